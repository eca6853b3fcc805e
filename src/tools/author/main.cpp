// tintbox-author: the board authoring actions (Grid, Select, EditorSwap, Save) on a level template
// loaded outside the game, then the template written back through the content writer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Check.h"
#include "engine/content/ContentRoot.h"
#include "engine/content/Content.h"
#include "engine/content/Json.h"
#include "engine/content/Paths.h"
#include "engine/content/Registry.h"
#include "engine/content/Writer.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/BoardLimits.h"
#include "game/board/BoardModelFromLevel.h"
#include "game/board/ColourTemplates.h"
#include "game/board/Item.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelProof.h"
#include "game/board/MaterialConfig.h"
#include "game/progress/PlayableCheck.h"
#include "game/registry.h"
#include "tools/NumberArgs.h"
#include "board/solver/Solver.h"

namespace {

// Printed to stdout by --help, which ends the run with 0 before later options are looked at. The
// figures in it, such as the 10 second solver limit, are plain text and have to be changed
// together with the defaults in main.
const char* kHelp =
    "tintbox-author: lay out, paint and store a level template.\n"
    "\n"
    "usage: tintbox-author [options] LEVEL.json\n"
    "  LEVEL.json is a file under the content folder (e.g. templates/levels/level05.json).\n"
    "\n"
    "  --content DIR        content folder (default: ./content, else the source tree's)\n"
    "  --from FILE          start from another template (e.g. templates/levels/skeleton.json)\n"
    "  --size W H           board width (local units, W/sx columns) and number of rows\n"
    "  --palette A,B,...    the authoring palette: material files under materials/ by name\n"
    "                       (red,blue -> materials/red.json, materials/blue.json)\n"
    "  --colour K           choose palette entry K (0-based) as the authoring colour (Select)\n"
    "  --grid               lay the board out anew (Grid); with a colour chosen, every piece is\n"
    "                       painted with it\n"
    "  --paint I:K,...      paint piece I (items order) with palette entry K (EditorSwap)\n"
    "  --map FILE           paint the slots from a character map: one line per row, top row "
    "first,\n"
    "                       one letter per column, 'a' = palette entry 0, 'b' = 1, ...; '.' keeps\n"
    "                       the piece as it is\n"
    "  --fixed I,J,...      make pieces I, J (items order) untappable: they take a colour only\n"
    "                       from a wave, and are drawn as flat discs so a player sees it\n"
    "  --still I,J,...      make pieces I, J keep a repaint to themselves (swapOthers off), drawn\n"
    "                       as a narrow post\n"
    "  --remove I,J,...     take slots I, J out of the board (holes); the indices are those "
    "before\n"
    "                       any is removed\n"
    "  --save               store the colour indices (Save)\n"
    "  --moves N            set recommendedMoves to N\n"
    "  --solve L            set recommendedMoves to the solver's proven fewest moves + L\n"
    "  --proof              prove the fewest moves and store them, the time the proof took and\n"
    "                       one shortest way in the level's LevelProof (fails when the solver\n"
    "                       cannot prove them within --time-limit)\n"
    "  --time-limit S       solver time limit in seconds (default 10)\n"
    "  --centre             move the level so the board's rows are centred on the origin\n"
    "  --out FILE           write to FILE instead of LEVEL.json (under the content folder; an\n"
    "                       absolute path must lie inside it)\n"
    "  --force              overwrite a file the game reads (a shipped level or template)\n"
    "  --check              read every file of the content folder as the game would and print\n"
    "                       each fault (file and JSON path); fails when there is one\n"
    "  --colour-templates A,B,...  write the colour templates of LEVEL's slot and border "
    "templates\n"
    "                       for these colours (templates/board/slot-red.json, ...) and stop;\n"
    "                       levels written later store their pieces as instances of them\n"
    "  --relink A,B,...     a file written with its pieces expanded: every object shaped like the\n"
    "                       slot or border template, or one of the templates named, and named\n"
    "                       after it, is written back as an instance of it\n"
    "\n"
    "The actions run in this order: relink, size and palette, colour, grid, map, paint, fixed,\n"
    "still, remove, save, moves, proof.\n"
    "The file is written atomically, the previous one kept as FILE.bak. A file the game reads\n"
    "(reached from build.json: the shipped levels, the board templates) is overwritten only with\n"
    "--force.\n"
    "\n"
    "example: a 3 x 3 two-colour level with a red cross on blue, in a new file\n"
    "  printf 'bab\\naaa\\nbab\\n' > /tmp/cross.txt\n"
    "  tintbox-author --from templates/levels/skeleton.json --size 3 3 --palette red,blue \\\n"
    "      --colour 1 --grid --map /tmp/cross.txt --save --solve 2 templates/levels/cross.json\n";

// Returns the exit status 1, so that main can report and stop in one statement, `return
// Fail(...)`.
int Fail(const std::string& msg) {
  std::fprintf(stderr, "tintbox-author: %s\n", msg.c_str());
  return 1;
}

// Empty parts are dropped: "red,,blue" gives two names and an empty string gives none. An option
// that was not given can therefore be passed through the same loops as one that was.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  std::istringstream in(s);
  while (std::getline(in, cur, sep))
    if (!cur.empty()) out.push_back(cur);
  return out;
}

using tintbox::tools::ParseReal;
using tintbox::tools::ParseWhole;
using tintbox::tools::RangeText;

constexpr int kMaxInt = 2147483647;
// Caps both --moves and the leniency of --solve. The leniency is later added to the solver's count
// in an int, and a million leaves that sum more than two billion of headroom.
constexpr int kMaxMoves = 1000000;
constexpr double kMaxSeconds = 86400.0;

// The range starts at 0, so the -1 that main keeps for "not given" cannot be entered as a palette
// or piece index.
bool ToInt(const std::string& s, int& out) { return ParseWhole(s, 0, kMaxInt, out); }

}  // namespace

// Reads all options first, then acts in a fixed order whatever their order on the command line.
// --check and --colour-templates return early. The other actions change the loaded scene in
// memory, and the level file is written by the last step, so a failure on the way leaves that file
// as it was.
int main(int argc, char** argv) {
  std::string contentDir = engine::content::DefaultContentRoot(), from, level, out, palette,
              mapFile, paint, relink, fixedList, stillList, removeList;
  // --relink needs its own flag because an empty list is a valid value: it still relinks pieces to
  // the builder's slot and border templates.
  bool relinkGiven = false, check = false;
  std::string colourTemplates;
  // Negative values mean "not given". They are tested further down, so a level keeps its stored
  // size and recommendedMoves unless an option replaces them.
  float width = -1, height = -1;
  int colour = -1, moves = -1, solveLeniency = -1;
  double timeLimit = 10.0;
  bool grid = false, save = false, centre = false, force = false, proof = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Must run before argv is read past i. With argc 4 and i at 3, one value would be argv[4],
    // beyond the last argument, so 3 + 1 >= 4 stops the run. It exits directly, with status 2,
    // because a lambda cannot return from main.
    auto need = [&](int n) {
      if (i + n >= argc) {
        std::fprintf(stderr, "tintbox-author: %s needs %d value(s)\n", a.c_str(), n);
        std::exit(2);
      }
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--content") {
      need(1);
      contentDir = argv[++i];
    } else if (a == "--from") {
      need(1);
      from = argv[++i];
    } else if (a == "--size") {
      // Both values are read by offset and i moves on afterwards, so the message can quote the two
      // of them even when the first is the bad one.
      need(2);
      double w = 0, h = 0;
      const double side = kMaxBoardSide;
      if (!ParseReal(argv[i + 1], 0.0, side, w) || !ParseReal(argv[i + 2], 0.0, side, h))
        return Fail("--size needs a width and a number of rows, each " + RangeText(0.0, side) +
                    ", got " + argv[i + 1] + " " + argv[i + 2]);
      i += 2;
      width = static_cast<float>(w);
      height = static_cast<float>(h);
    } else if (a == "--palette") {
      need(1);
      palette = argv[++i];
    } else if (a == "--colour" || a == "--color") {
      need(1);
      // The increment happens inside the condition, so argv[i] in the message below is already the
      // rejected value.
      if (!ToInt(argv[++i], colour))
        return Fail(std::string("--colour needs a palette index (a whole number from 0), got ") +
                    argv[i]);
    } else if (a == "--grid") {
      grid = true;
    } else if (a == "--paint") {
      need(1);
      paint = argv[++i];
    } else if (a == "--map") {
      need(1);
      mapFile = argv[++i];
    } else if (a == "--fixed") {
      need(1);
      fixedList = argv[++i];
    } else if (a == "--still") {
      need(1);
      stillList = argv[++i];
    } else if (a == "--remove") {
      need(1);
      removeList = argv[++i];
    } else if (a == "--save") {
      save = true;
    } else if (a == "--moves") {
      need(1);
      if (!ParseWhole(argv[++i], 1, kMaxMoves, moves))
        return Fail("--moves needs a whole number " + RangeText(1, kMaxMoves) + ", got " + argv[i]);
    } else if (a == "--solve") {
      need(1);
      // A leniency of 0 is allowed and makes recommendedMoves equal to the solver's count, which
      // is why "not given" is -1 here and the later test is >= 0.
      if (!ParseWhole(argv[++i], 0, kMaxMoves, solveLeniency))
        return Fail("--solve needs a leniency, a whole number " + RangeText(0, kMaxMoves) +
                    ", got " + argv[i]);
    } else if (a == "--proof") {
      proof = true;
    } else if (a == "--time-limit") {
      need(1);
      if (!ParseReal(argv[++i], 0.0, kMaxSeconds, timeLimit))
        return Fail("--time-limit needs seconds " + RangeText(0.0, kMaxSeconds) + ", got " +
                    argv[i]);
    } else if (a == "--centre" || a == "--center") {
      centre = true;
    } else if (a == "--check") {
      check = true;
    } else if (a == "--force") {
      force = true;
    } else if (a == "--colour-templates" || a == "--color-templates") {
      need(1);
      colourTemplates = argv[++i];
    } else if (a == "--relink") {
      need(1);
      relink = argv[++i];
      relinkGiven = true;
    } else if (a == "--out") {
      need(1);
      out = argv[++i];
    } else if (!a.empty() && a[0] == '-') {
      // Stops a mistyped option from being taken for the level's name by the branch below.
      return Fail("unknown option " + a + " (see --help)");
    } else {
      // When several plain names are given, the last one is used.
      level = a;
    }
  }
  // Type registration and the content root are set up ahead of the first use of content, which is
  // either the check just below or the template load.
  engine::content::RegisterEngineTypes();
  RegisterGame();
  engine::Engine eng;
  auto& content = engine::content::Content::Get();
  content.SetRoot(contentDir);
  // Placed before the test for a level name, since a check covers the whole content folder and
  // needs no LEVEL. Editing options given with it have no effect.
  if (check) {
    int files = 0;
    std::vector<std::string> errors = engine::content::CheckContent(content, &files);
    // The playability faults join the same list, so the printed count and the exit status cover
    // both kinds.
    for (std::string& e : tintbox::CheckPlayable(content)) errors.push_back(std::move(e));
    // Faults go to stderr and the one JSON line to stdout, so a script can read the summary
    // without filtering.
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    engine::content::Json line = engine::content::Json::Object();
    engine::content::Put(line, "files", files);
    engine::content::Put(line, "faults", errors.size());
    std::printf("%s\n", engine::content::DumpJsonLine(line).c_str());
    return errors.empty() ? 0 : 1;
  }
  if (level.empty()) return Fail("no level file given (see --help)");
  // Noted before out falls back to the level's name, because afterwards the two cases look the
  // same and the message could not say which argument was at fault.
  const bool outGiven = !out.empty();
  if (out.empty()) out = level;
  // Checked before any work: the file written must be a content file, not a path that climbs out
  // of the folder (or a link that leads out of it).
  std::string outName, outPath, pathErr;
  // Yields two forms of the target: outName, relative to the content folder, is looked up among
  // the files the game reads, and outPath is the path the writer gets at the end.
  if (!engine::content::ContentRelativeName(contentDir, out, outName, pathErr) ||
      !engine::content::ResolveUnderRoot(contentDir, outName, outPath, pathErr))
    return Fail((outGiven ? "--out: " : "") + pathErr);
  // A pasted example or a slip of the level's name must not silently replace what ships.
  if (!force && std::filesystem::exists(outPath) &&
      engine::content::ReachedFiles(content).count(outName))
    return Fail(outName +
                " is a file the game reads (reached from build.json); --force overwrites "
                "it, --out NAME.json writes a new file instead");

  engine::Scene scene("authoring");
  std::string err;
  // With --from, the level argument serves as the output name alone, so that file need not exist
  // yet. Without it the same file is both read and, unless --out is given, written.
  engine::SceneObject* root = content.LoadTemplateInto(from.empty() ? level : from, scene, err);
  if (!root) return Fail(err);
  // The builder must sit on the root object itself. The scene owns it, and b is used by the steps
  // below up to the write.
  LevelBuilder* b = root->GetComponent<LevelBuilder>();
  if (!b) return Fail(content.DisplayName(from.empty() ? level : from) + ": / has no LevelBuilder");

  // Colours named as in --palette: a material's name, or a file under the content folder.
  auto materials = [&](const std::string& list, std::vector<const MaterialConfig*>& out) {
    for (const std::string& name : Split(list, ',')) {
      // A bare name such as red becomes materials/red.json; a name holding a slash is used as it
      // stands.
      std::string file = name.find('/') == std::string::npos ? "materials/" + name + ".json" : name;
      const MaterialConfig* m = content.Asset<MaterialConfig>(file, err);
      if (!m) return false;
      out.push_back(m);
    }
    return true;
  };
  // Stops after the colour templates are made: the level was loaded for its slot and border
  // templates and is not written back.
  if (!colourTemplates.empty()) {
    std::vector<const MaterialConfig*> colours;
    if (!materials(colourTemplates, colours)) return Fail(err);
    if (!tintbox::board::MakeColourTemplates(*b, colours, content, err)) return Fail(err);
    engine::content::Json line = engine::content::Json::Object();
    // Two files for each colour, one slot and one border template, so three colours are reported
    // as 6.
    engine::content::Put(line, "colour_templates", 2 * colours.size());
    std::printf("%s\n", engine::content::DumpJsonLine(line).c_str());
    return 0;
  }
  if (relinkGiven) {
    // Either of the builder's templates may be null, which is why the walk below tests t before
    // using it.
    std::vector<const engine::SceneObject*> templates{b->itemTemplate, b->borderTemplate};
    for (const std::string& file : Split(relink, ',')) {
      const engine::SceneObject* t = content.Template(file, err);
      if (!t) return Fail(err);
      templates.push_back(t);
    }
    int linked = 0;
    // The lambda receives itself as self because it cannot refer to its own name while being
    // defined; the recursion also needs the written return type.
    auto walk = [&](auto& self, engine::SceneObject& o) -> void {
      // An object is a candidate when it is not yet an instance and its name begins with the
      // template's name, so "Slot 12" would fit a template named "Slot". The first template that
      // links wins, and the walk does not go down into the new instance. Objects that match
      // nothing still have their children visited.
      for (const engine::SceneObject* t : templates)
        if (t && !o.TemplateOrigin() && o.name.rfind(t->name, 0) == 0 &&
            engine::content::LinkToTemplate(o, *t)) {
          ++linked;
          return;
        }
      for (engine::Transform* ch : o.transform().Children()) self(self, *ch->Owner());
    };
    walk(walk, *root);
    std::fprintf(stderr, "tintbox-author: %d object(s) relinked to their templates\n", linked);
  }
  // Sets the fields alone. The pieces are laid out to the new size by Grid, further down.
  if (width >= 0) b->width = width;
  if (height >= 0) b->height = height;
  // Replaces the palette as a whole, once every material has loaded. Indices in --colour, --map
  // and --paint then count the new entries; without --palette they count those stored in the
  // level.
  if (!palette.empty()) {
    std::vector<const MaterialConfig*> colours;
    if (!materials(palette, colours)) return Fail(err);
    b->materials.clear();
    for (const MaterialConfig* m : colours) {
      LevelBuilder::MaterialData d;
      d.Material = m;
      b->materials.push_back(d);
    }
  }
  // Chooses the colour for the EditorSwap calls that follow. EditorSwap takes no argument, so the
  // choice travels as shared state and each swap below has to come right after its own select. An
  // index outside the palette is refused with the choice left as it was.
  auto select = [&](int k) {
    if (k < 0 || k >= static_cast<int>(b->materials.size())) return false;
    b->materials[static_cast<size_t>(k)].Select();
    return true;
  };
  // Comes before the grid step because Grid paints the new pieces with the colour chosen at that
  // moment.
  if (colour >= 0 && !select(colour))
    return Fail("--colour " + std::to_string(colour) + " is not in the palette");
  if (grid) {
    if (!b->itemTemplate || !b->borderTemplate || !b->gridHolder)
      return Fail("the builder needs itemTemplate, borderTemplate and gridHolder for --grid");
    // Lays the board out anew, so the piece indices in the options handled below refer to the
    // items list as it stands after this call.
    b->Grid();
  }
  if (!mapFile.empty()) {
    // A folder opens as a stream that reads nothing: named as what it is, not as an empty map.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(mapFile, ec))
      return Fail(
          "cannot read map " + mapFile +
          (std::filesystem::is_directory(mapFile, ec) ? ": it is a folder" : ": no such file"));
    std::ifstream f(mapFile);
    if (!f) return Fail("cannot read map " + mapFile);
    std::vector<std::string> rows;
    // Trailing blanks and the carriage return of a CRLF file are cut, and lines left empty are
    // dropped, so a final blank line does not count as a row.
    for (std::string line; std::getline(f, line);) {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      if (!line.empty()) rows.push_back(line);
    }
    // Slots are listed column by column, each column from z = 0 upward; the map's first line is
    // the top row.
    std::vector<engine::SceneObject*> slots;
    // The items list also holds frame pieces. Filtering them out gives the map its own numbering,
    // which differs from the items index used by --paint.
    for (engine::SceneObject* o : b->items)
      if (o && LevelBuilder::IsSlot(*o)) slots.push_back(o);
    // The row count is the whole part of height. Refusing 0 here also protects the division below.
    int rowsN = static_cast<int>(b->height);
    if (rowsN <= 0 || static_cast<int>(rows.size()) != rowsN)
      return Fail("map has " + std::to_string(rows.size()) + " rows, the board " +
                  std::to_string(rowsN));
    // Nine slots in three rows give 3 columns. The index arithmetic below relies on each column
    // holding exactly rowsN slots.
    int cols = static_cast<int>(slots.size()) / rowsN;
    for (int r = 0; r < rowsN; ++r) {
      if (static_cast<int>(rows[static_cast<size_t>(r)].size()) != cols)
        return Fail("map row " + std::to_string(r + 1) + " needs " + std::to_string(cols) +
                    " letters");
      for (int c = 0; c < cols; ++c) {
        char ch = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
        if (ch == '.') continue;
        // 'a' gives 0 and 'c' gives 2. Characters that sort before 'a' give a negative number ('A'
        // gives -32), which select refuses.
        int k = ch - 'a';
        if (!select(k)) return Fail(std::string("map letter '") + ch + "' is not in the palette");
        // Turns the map upside down: with 3 rows, the first line (r = 0) is z = 2, and its second
        // letter (c = 1) lands on slot 1 * 3 + 2 = 5.
        int z = rowsN - 1 - r;
        Item* it = slots[static_cast<size_t>(c * rowsN + z)]->GetComponent<Item>();
        if (it) it->EditorSwap();
      }
    }
  }
  // Runs after the map, so a piece named here ends up with this colour whatever its map letter
  // was.
  if (!paint.empty()) {
    for (const std::string& pair : Split(paint, ',')) {
      auto parts = Split(pair, ':');
      int piece = 0, k = 0;
      if (parts.size() != 2 || !ToInt(parts[0], piece) || !ToInt(parts[1], k))
        return Fail("--paint entries are PIECE:COLOUR, got " + pair);
      // Counts in the full items list, frame pieces included, so a border piece can be painted
      // here although the map cannot reach it.
      if (piece < 0 || piece >= static_cast<int>(b->items.size()))
        return Fail("--paint piece " + std::to_string(piece) + " is not on the board");
      if (!select(k)) return Fail("--paint colour " + std::to_string(k) + " is not in the palette");
      if (Item* it = b->items[static_cast<size_t>(piece)]->GetComponent<Item>()) it->EditorSwap();
    }
  }
  // Pieces by items index, each named once, checked before any is changed.
  auto pieces = [&](const std::string& list, const char* option, std::vector<int>& out) {
    for (const std::string& part : Split(list, ',')) {
      int piece = 0;
      // The order of the tests matters: the text must parse and lie below the size before items is
      // indexed, and the entry must be non-null before its Item is asked for.
      if (!ToInt(part, piece) || piece >= static_cast<int>(b->items.size()) ||
          !b->items[static_cast<size_t>(piece)] ||
          !b->items[static_cast<size_t>(piece)]->GetComponent<Item>()) {
        err = std::string(option) + ": " + part + " is not a piece of the board";
        return false;
      }
      // A repeat would do harm in --remove: with 4,4 the second round would take out the piece
      // that had moved up from index 5.
      if (std::find(out.begin(), out.end(), piece) != out.end()) {
        err = std::string(option) + ": piece " + part + " is named twice";
        return false;
      }
      out.push_back(piece);
    }
    return true;
  };
  // A twist piece keeps its colour template; only its switch and its body's shape change, so the
  // writer stores them as overrides of the instance.
  auto reshape = [](engine::SceneObject* o, const char* mesh, glm::vec3 scale) {
    // A piece without this child keeps its shape; its switch has been changed by the caller all
    // the same.
    engine::Transform* body = o->transform().Find("Render/Body");
    if (!body) return;
    body->localScale = scale;
    if (auto* r = body->Owner()->GetComponent<engine::MeshRenderer>()) r->mesh = mesh;
  };
  // The three lists are resolved together, before any piece is changed or removed, so their
  // indices all refer to the same board.
  std::vector<int> fixedPieces, stillPieces, removed;
  if (!pieces(fixedList, "--fixed", fixedPieces) || !pieces(stillList, "--still", stillPieces) ||
      !pieces(removeList, "--remove", removed))
    return Fail(err);
  for (int piece : fixedPieces) {
    engine::SceneObject* o = b->items[static_cast<size_t>(piece)];
    o->GetComponent<Item>()->clickable = false;
    reshape(o, "Cylinder", {0.9f, 0.12f, 0.9f});
  }
  // Runs after the fixed pieces: one named in both lists has both switches off and is drawn as the
  // post, since the second reshape replaces the first.
  for (int piece : stillPieces) {
    engine::SceneObject* o = b->items[static_cast<size_t>(piece)];
    o->GetComponent<Item>()->swapOthers = false;
    reshape(o, "RoundedBox", {0.55f, 0.55f, 0.55f});
  }
  if (!removed.empty()) {
    // Goes through the whole list before the first removal, telling slots from frame pieces by
    // "Item" in the object's name.
    for (int piece : removed)
      if (b->items[static_cast<size_t>(piece)]->name.find("Item") == std::string::npos)
        return Fail("--remove: piece " + std::to_string(piece) + " is a frame piece, not a slot");
    // Sorting through reverse iterators gives descending order. Removing 7, then 5, then 2 leaves
    // the lower indices valid, while going upward would shift the ones still to come.
    std::sort(removed.rbegin(), removed.rend());
    for (int piece : removed) {
      // The object is destroyed and its entry erased in the same round, so the later loops over
      // items do not meet a pointer to a destroyed piece.
      engine::DestroyImmediate(b->items[static_cast<size_t>(piece)]);
      b->items.erase(b->items.begin() + piece);
    }
  }
  // Each entry must have an authoring colour before Save runs. Frame pieces are included, and a
  // null entry fails too, reported as "?".
  if (save) {
    for (engine::SceneObject* o : b->items) {
      Item* it = o ? o->GetComponent<Item>() : nullptr;
      if (!it || !it->EditorMaterialReference)
        return Fail("--save: piece " + (o ? o->name : std::string("?")) +
                    " has no authoring colour (choose --colour before --grid)");
    }
    b->Save();
  }
  if (centre) {
    // The whole level moves, so bottles, tray and lid keep their places around the board.
    glm::vec3 p = root->transform().localPosition;
    // Rows lie at z = 0 to height - 1, so their middle is (height - 1) / 2: five rows move the
    // root to z = -2, four rows to -1.5. Its x and y stay as they are.
    p.z = -(b->height - 1.0f) / 2.0f;
    root->transform().localPosition = p;
  }
  // When --solve is given as well, its result replaces this value.
  if (moves > 0) b->recommendedMoves = moves;
  if (solveLeniency >= 0) {
    // Built here, after the editing steps, so the solver gets the board as it is about to be
    // written.
    tintbox::board::BoardModel model;
    if (!tintbox::board::BoardModelFromLevel(*b, model, &err)) return Fail(err);
    tintbox::solver::SolveOptions so;
    so.timeLimitSeconds = timeLimit;
    auto s = tintbox::solver::Solve(model, so);
    if (s.moves < 0) return Fail("the solver found no way to one colour");
    // An unproven count is still used, with a warning: recommendedMoves then rests on the best
    // solution found in time. --proof below refuses that case.
    if (!s.proven) std::fprintf(stderr, "tintbox-author: warning: optimum not proven in time\n");
    b->recommendedMoves = s.moves + solveLeniency;
    engine::content::Json line = engine::content::Json::Object();
    engine::content::Put(line, "fewest", s.moves);
    engine::content::Put(line, "proven", s.proven);
    engine::content::Put(line, "recommendedMoves", b->recommendedMoves);
    // Rounded to milliseconds: 1.23456 is printed as 1.235.
    engine::content::Put(line, "seconds", std::round(s.seconds * 1000.0) / 1000.0);
    std::printf("%s\n", engine::content::DumpJsonLine(line).c_str());
  }
  // Solves the board again by itself, so it works with or without --solve, and it leaves
  // recommendedMoves alone.
  if (proof) {
    tintbox::board::BoardModel model;
    if (!tintbox::board::BoardModelFromLevel(*b, model, &err)) return Fail(err);
    tintbox::solver::SolveOptions so;
    so.timeLimitSeconds = timeLimit;
    const auto s = tintbox::solver::Solve(model, so);
    if (s.moves < 0 || !s.proven)
      return Fail("--proof: the solver did not prove the fewest moves within " +
                  std::to_string(timeLimit) + " s");
    LevelProof* record = root->GetComponent<LevelProof>();
    // A record already on the root is reused, so proving a level again updates that one component
    // instead of adding a second.
    if (!record) record = root->AddComponent<LevelProof>();
    record->fewest = s.moves;
    record->proofSeconds = static_cast<float>(s.seconds);
    // Emptied first because the loop appends, and a reused record would otherwise keep its old
    // steps in front.
    record->solution.clear();
    // Stored flat, two numbers to a step: piece 4 to colour 1, then piece 0 to colour 2, becomes
    // 4, 1, 0, 2. A reader has to take the entries in pairs.
    for (const auto& step : s.sequence) {
      record->solution.push_back(step.piece);
      record->solution.push_back(step.colour);
    }
    std::printf("{\"fewest\": %d, \"seconds\": %.3f}\n", s.moves, s.seconds);
  }
  // The chosen colour is a static member and would otherwise keep its value past the authoring
  // steps.
  LevelBuilder::CurrentMaterial = nullptr;
  // Tested on the final value, so it also catches --solve 0 on a board that needs no moves, as
  // well as a template that came with 0.
  if (b->recommendedMoves < 1) return Fail("recommendedMoves must be at least 1 (use --moves)");
  // Has to come before the write, since it decides which pieces are stored as instances of a
  // colour template.
  tintbox::board::LinkToColourTemplates(*b, content);
  if (!engine::content::WriteTemplate(*root, outPath, err)) return Fail(err);
  return 0;
}
