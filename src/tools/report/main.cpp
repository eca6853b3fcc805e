// tintbox-report: the level report over a content folder (a table, JSON lines, a PNG chart, the
// goals of the curve), and the candidate evaluator that scripts/make-levels searches with.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/content/ContentRoot.h"
#include "engine/content/Content.h"
#include "engine/content/Json.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Numbers.h"
#include "game/board/BoardModelFromLevel.h"
#include "game/board/LevelBuilder.h"
#include "game/registry.h"
#include "tools/report/Report.h"
#include "board/solver/Solver.h"

namespace {

using engine::content::Json;
using engine::content::Put;

const char* kHelp =
    "tintbox-report: the levels of the game measured by the solver and the bots.\n"
    "\n"
    "usage: tintbox-report [options]\n"
    "  --content DIR   content folder (default: ./content, else the source tree's)\n"
    "  --seeds N       novice plays per level, seeds 1..N (default 200)\n"
    "  --json          one JSON line per level instead of the table\n"
    "  --png FILE      also draw the curve as a PNG chart\n"
    "  --check         exit 1 when a goal of the curve is missed (listed on stderr)\n"
    "  --stored        take each level's proven fewest moves from its LevelProof (replayed,\n"
    "                  not proved again); quick, for a look at the curve\n"
    "  --rules         after the table, each simple rule's wins and three-star levels\n"
    "  --evaluate      read candidate boards as JSON lines on stdin and measure them (below)\n"
    "\n"
    "Table: size, colours, patches, proven fewest moves (? = not proven), solver seconds,\n"
    "recommended moves, the most moves that keep three stars, the last move the budget allows;\n"
    "the greedy bot and the \"first piece, palette in order\" player: moves, * won / x lost,\n"
    "stars; the novice over the seeds: win rate, average stars, three-star rate, average moves;\n"
    "the best simple rule (each corner grown with the colour that grows it most, the biggest\n"
    "patch grown, the commonest colour around a corner, the palette in order on a corner): its\n"
    "moves, won with its stars, and the depth (its moves minus the fewest).\n"
    "H marks the hard levels (every fifth from 20).\n"
    "\n"
    "--evaluate input, one board a line, laid out as the skeleton level's Grid lays it out:\n"
    "  {\"columns\": 3, \"rows\": 3, \"map\": [\"bab\", \"aaa\", \"bab\"], \"border\": 0}\n"
    "  map rows top first, one letter per slot ('a' = colour 0); border = the frame's colour;\n"
    "  an optional \"timeLimit\" gives the solver's seconds (default 5); optional \"fixed\",\n"
    "  \"still\" and \"holes\" list cells [column, row from the top] that cannot be tapped, keep\n"
    "  a repaint to themselves, or are not on the board.\n"
    "example:\n"
    "  echo '{\"columns\": 3, \"rows\": 3, \"map\": [\"bab\", \"aaa\", \"bab\"], \"border\": 0}' "
    "|\n"
    "      tintbox-report --evaluate --seeds 20\n"
    "Output, one line each: fewest, proven, seconds, colours, patches, the greedy and first\n"
    "players' moves, the best simple rule's moves and name, every novice seed's moves (no\n"
    "budget), and for recommended moves from\n"
    "fewest + 1 to fewest + 8 the three-star limit and the last move.\n";

int Fail(const std::string& msg) {
  std::fprintf(stderr, "tintbox-report: %s\n", msg.c_str());
  return 1;
}

bool ToInt(const char* s, int& out) { return engine::ParseWhole(std::string(s), 1, 1000000, out); }

// The slot and frame layout of a size, built once by the skeleton's own Grid.
class Layouts {
 public:
  explicit Layouts(std::string skeleton) : skeleton_(std::move(skeleton)) {}
  const tintbox::board::BoardModel* Get(int columns, int rows, int& slots, std::string& error) {
    auto key = std::make_pair(columns, rows);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
      engine::Scene scene("evaluate");
      auto& content = engine::content::Content::Get();
      engine::SceneObject* root = content.LoadTemplateInto(skeleton_, scene, error);
      if (!root) return nullptr;
      LevelBuilder* b = root->GetComponent<LevelBuilder>();
      if (!b || !b->itemTemplate || !b->borderTemplate || !b->gridHolder) {
        error =
            content.DisplayName(skeleton_) + ": /root: no LevelBuilder with templates to lay out";
        return nullptr;
      }
      LevelBuilder::CurrentMaterial = nullptr;
      b->width = static_cast<float>(columns);
      b->height = static_cast<float>(rows);
      b->Grid();
      Entry e;
      e.slots = b->SlotCount();
      if (!tintbox::board::BoardModelFromLevel(*b, e.model, &error)) return nullptr;
      it = cache_.emplace(key, std::move(e)).first;
    }
    slots = it->second.slots;
    return &it->second.model;
  }

 private:
  struct Entry {
    tintbox::board::BoardModel model;
    int slots = 0;
  };
  std::string skeleton_;
  std::map<std::pair<int, int>, Entry> cache_;
};

bool IntField(const Json& in, const char* key, int& out) {
  const Json* v = in.Find(key);
  if (!v || !v->IsInt() || v->AsInt() < -1000000 || v->AsInt() > 1000000) return false;
  out = static_cast<int>(v->AsInt());
  return true;
}

bool Evaluate(const Json& in, Layouts& layouts, int seeds, const tintbox::report::GameLevels& game,
              Json& out, std::string& error) {
  using tintbox::board::BoardModel;
  namespace bots = tintbox::bots;
  int columns = 0, rows = 0, border = 0;
  const Json* map = in.IsObject() ? in.Find("map") : nullptr;
  if (!in.IsObject() || !IntField(in, "columns", columns) || !IntField(in, "rows", rows) || !map ||
      !map->IsArray() || !IntField(in, "border", border)) {
    error = "needs columns, rows, map and border";
    return false;
  }
  if (columns < 1 || columns > 20 || rows < 1 || rows > 20 || border < 0 || border > 25) {
    error = "columns and rows must be 1..20, border 0..25";
    return false;
  }
  if (static_cast<int>(map->Size()) != rows) {
    error = "map needs one line per row";
    return false;
  }
  int slots = 0;
  const BoardModel* layout = layouts.Get(columns, rows, slots, error);
  if (!layout) return false;
  if (slots != columns * rows) {
    error = "the skeleton lays out " + std::to_string(slots) + " slots for this size";
    return false;
  }
  // Letters per piece in items order (slots column by column from the bottom row, then the
  // frame), renumbered by first appearance as the builder's Save numbers a level's colours.
  std::vector<int> letter(static_cast<std::size_t>(layout->PieceCount()), border);
  for (int r = 0; r < rows; ++r) {
    const Json& line = (*map)[static_cast<std::size_t>(r)];
    if (!line.IsString() || static_cast<int>(line.AsString().size()) != columns) {
      error =
          "map line " + std::to_string(r + 1) + " needs " + std::to_string(columns) + " letters";
      return false;
    }
    const std::string& s = line.AsString();
    for (int c = 0; c < columns; ++c) {
      const char ch = s[static_cast<std::size_t>(c)];
      if (ch < 'a' || ch > 'z') {
        error = "map letters are a..z";
        return false;
      }
      letter[static_cast<std::size_t>(c * rows + (rows - 1 - r))] = ch - 'a';
    }
  }
  std::vector<int> index(26, -1);
  int colours = 0;
  for (int l : letter)
    if (index[static_cast<std::size_t>(l)] < 0) index[static_cast<std::size_t>(l)] = colours++;
  // Twists, as cells [column, row from the top]: untappable pieces, pieces that keep a repaint to
  // themselves, and holes.
  enum Twist : std::uint8_t { kPlain, kFixed, kStill, kHole };
  std::vector<std::uint8_t> twist(static_cast<std::size_t>(layout->PieceCount()), kPlain);
  const std::pair<const char*, Twist> lists[] = {
      {"fixed", kFixed}, {"still", kStill}, {"holes", kHole}};
  for (const auto& [key, kind] : lists) {
    const Json* cells = in.Find(key);
    if (!cells) continue;
    for (size_t i = 0; cells->IsArray() && i < cells->Size(); ++i) {
      const Json& cell = (*cells)[i];
      if (!cell.IsArray() || cell.Size() != 2 || !cell[0].IsInt() || !cell[1].IsInt() ||
          cell[0].AsInt() < 0 || cell[0].AsInt() >= columns || cell[1].AsInt() < 0 ||
          cell[1].AsInt() >= rows) {
        error =
            std::string(key) + "/" + std::to_string(i) + ": a cell is [column, row] on the board";
        return false;
      }
      const int c = static_cast<int>(cell[0].AsInt()), r = static_cast<int>(cell[1].AsInt());
      twist[static_cast<std::size_t>(c * rows + (rows - 1 - r))] = kind;
    }
    if (!cells->IsArray()) {
      error = std::string(key) + " must be a list of cells";
      return false;
    }
  }
  std::vector<tintbox::board::PieceEntry> pieces;
  for (int p = 0; p < layout->PieceCount(); ++p) {
    const auto t = twist[static_cast<std::size_t>(p)];
    if (t == kHole) continue;
    tintbox::board::PieceEntry piece = layout->PieceAt(p);
    piece.colour = index[static_cast<std::size_t>(letter[static_cast<std::size_t>(p)])];
    if (t == kFixed) piece.clickable = false;
    if (t == kStill) piece.swapOthers = false;
    pieces.push_back(piece);
  }
  BoardModel board(pieces, layout->SwapDistance(), colours);
  tintbox::solver::SolveOptions so;
  so.timeLimitSeconds = 5.0;
  if (const Json* limit = in.Find("timeLimit")) {
    if (!limit->IsNumber() || !(limit->AsDouble() > 0) || limit->AsDouble() > 600) {
      error = "timeLimit must be seconds above 0, at most 600";
      return false;
    }
    so.timeLimitSeconds = limit->AsDouble();
  }
  auto s = tintbox::solver::Solve(board, so);
  const bots::Budget open{1000, game.star1Position, game.star2Position, game.star3Position};
  out = Json::Object();
  Put(out, "fewest", s.moves);
  Put(out, "proven", s.proven);
  Put(out, "seconds", s.seconds);
  Put(out, "colours", board.ColourCount());
  Put(out, "patches", board.Patches().size());
  Put(out, "greedy", bots::Play(board, bots::Player::Greedy, open).moves);
  Put(out, "first", bots::Play(board, bots::Player::FirstPiece, open).moves);
  const bots::BestRule best = bots::BestSimpleRule(board, open);
  Put(out, "rule", best.moves);
  Put(out, "ruleName", best.moves >= 0 ? bots::RuleName(best.rule) : std::string());
  Json novice = Json::Array();
  for (int seed = 1; seed <= seeds; ++seed)
    novice.Push(Json::Int(
        bots::Play(board, bots::Player::Novice, open, static_cast<std::uint64_t>(seed)).moves));
  Put(out, "novice", std::move(novice));
  Json budgets = Json::Array();
  for (int r = std::max(1, s.moves + 1); r <= s.moves + 8; ++r) {
    const bots::Budget b{r, game.star1Position, game.star2Position, game.star3Position};
    int three = 0;
    while (bots::StarsAfter(b, three + 1) == 3) ++three;
    Json entry = Json::Object();
    Put(entry, "recommended", r);
    Put(entry, "threeStarMax", three);
    Put(entry, "lastMove", bots::LastMove(b));
    budgets.Push(std::move(entry));
  }
  Put(out, "budgets", std::move(budgets));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string contentDir = engine::content::DefaultContentRoot(), png;
  tintbox::report::Options options;
  bool json = false, check = false, evaluate = false, rulesTable = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--content" && more) {
      contentDir = argv[++i];
    } else if (a == "--seeds" && more) {
      if (!ToInt(argv[++i], options.seeds)) return Fail("--seeds needs a number 1..1000000");
    } else if (a == "--png" && more) {
      png = argv[++i];
    } else if (a == "--json") {
      json = true;
    } else if (a == "--stored") {
      options.stored = true;
    } else if (a == "--rules") {
      rulesTable = true;
    } else if (a == "--check") {
      check = true;
    } else if (a == "--evaluate") {
      evaluate = true;
    } else {
      return Fail("unknown or incomplete option " + a + " (see --help)");
    }
  }
  engine::content::RegisterEngineTypes();
  RegisterGame();
  engine::Engine eng;
  std::string err;
  if (evaluate) {
    engine::content::Content::Get().SetRoot(contentDir);
    tintbox::report::GameLevels game;
    if (!tintbox::report::ReadGameLevels(contentDir, game, err)) return Fail(err);
    Layouts layouts("templates/levels/skeleton.json");
    int line = 0;
    for (std::string text; std::getline(std::cin, text);) {
      ++line;
      if (text.empty()) continue;
      Json in, out;
      std::string why;
      if (!engine::content::ParseJson(text, in, why))
        return Fail("stdin line " + std::to_string(line) + ": " + why);
      if (!Evaluate(in, layouts, options.seeds, game, out, err))
        return Fail("stdin line " + std::to_string(line) + ": " + err);
      std::cout << engine::content::DumpJsonLine(out) << "\n" << std::flush;
    }
    return 0;
  }
  std::vector<tintbox::report::Row> rows;
  if (!tintbox::report::ReportContent(contentDir, options, rows, err)) return Fail(err);
  if (!json) std::puts(tintbox::report::TableHeader().c_str());
  for (const auto& r : rows)
    std::puts((json ? tintbox::report::JsonLine(r) : tintbox::report::TableLine(r)).c_str());
  if (rulesTable) std::fputs(("\n" + tintbox::report::RulesTable(rows)).c_str(), stdout);
  if (!png.empty() && !tintbox::report::WriteChart(rows, png, err)) return Fail(err);
  if (check) {
    const auto failures = tintbox::report::CheckGoals(rows);
    for (const auto& f : failures) std::fprintf(stderr, "goal missed: %s\n", f.c_str());
    if (!failures.empty()) return 1;
  }
  return 0;
}
