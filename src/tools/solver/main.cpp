// tintbox-solve: the fewest taps that bring a level's board to one colour, read from its template.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/content/ContentRoot.h"
#include "engine/content/Content.h"
#include "engine/content/Json.h"
#include "engine/content/Paths.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/board/BoardModelFromLevel.h"
#include "game/board/LevelBuilder.h"
#include "game/registry.h"
#include "tools/NumberArgs.h"
#include "board/solver/Solver.h"

namespace {

// Parses the whole command line first, then takes the levels one at a time: resolve the name, load
// the template into a scene, turn its LevelBuilder into a BoardModel, solve that and print the
// result. Because parsing finishes before the first level is read, an option applies to every
// level wherever it stands among the names. A bad option ends the run at once, while a level that
// cannot be read is reported on stderr and the loop goes on to the next.
const char* kHelp =
    "tintbox-solve: fewest taps to bring a level's board to one colour.\n"
    "\n"
    "usage: tintbox-solve [options] LEVEL.json...\n"
    "  LEVEL.json is a level template, named under the content folder\n"
    "  (templates/levels/level05.json) or by a path to a file inside it.\n"
    "\n"
    "  --content DIR     content folder (default: ./content, else the source tree's)\n"
    "  --time-limit S    stop after S seconds a level (default 10; reading and building the level\n"
    "                    count) and give the best sequence found, marked \"proven\": false, or\n"
    "                    \"moves\": -1 when none was found in time\n"
    "  --max-nodes N     stop the search after N search nodes (the game's hint caps its work so)\n"
    "                    and give the best sequence found the same way\n"
    "  --all-colours     also try colours that no neighbour of the tapped patch shows\n"
    "  --text            a readable account instead of the JSON line\n"
    "\n"
    "Prints one JSON line per level: {\"moves\": 4, \"proven\": true, \"sequence\": [[12, 2], "
    "...]},\n"
    "each step a piece index in the builder's items order and a colour index; with several\n"
    "levels each line starts with \"level\". Exit status 1 when a level cannot be read or no\n"
    "sequence was found.\n";

// The constant 1 serves two uses: main returns it to stop on a bad command line, and the level
// loop stores it in status and continues.
int Fail(const std::string& msg) {
  std::fprintf(stderr, "tintbox-solve: %s\n", msg.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string contentDir = engine::content::DefaultContentRoot();
  std::vector<std::string> levels;
  tintbox::solver::SolveOptions options;
  bool text = false;
  // An option that takes a value matches only when another argument follows. As the last argument
  // it falls through to the leading '-' test and ends the run there.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--content" && i + 1 < argc) {
      contentDir = argv[++i];
    } else if (a == "--time-limit" && i + 1 < argc) {
      constexpr double kMaxSeconds = 86400.0;
      // The ++i here consumes the value, so argv[i] in the message below is the rejected text, not
      // the option's name.
      if (!tintbox::tools::ParseReal(argv[++i], 0.0, kMaxSeconds, options.timeLimitSeconds))
        return Fail(std::string("--time-limit needs seconds ") +
                    tintbox::tools::RangeText(0.0, kMaxSeconds) + ", got " + argv[i]);
    } else if (a == "--max-nodes" && i + 1 < argc) {
      constexpr long long kMaxNodes = 1000000000000LL;
      long long nodes = 0;
      if (!tintbox::tools::ParseWhole(argv[++i], 1LL, kMaxNodes, nodes))
        return Fail(std::string("--max-nodes needs a whole number from 1 to ") +
                    std::to_string(kMaxNodes) + ", got " + argv[i]);
      // The accepted range starts at 1, so the cast to unsigned never sees a negative number.
      options.maxNodes = static_cast<std::uint64_t>(nodes);
    } else if (a == "--all-colours" || a == "--all-colors") {
      options.allColours = true;
    } else if (a == "--text") {
      text = true;
    } else if (!a.empty() && a[0] == '-') {
      return Fail("unknown option " + a + " (see --help)");
    } else {
      levels.push_back(a);
    }
  }
  if (levels.empty()) return Fail("no level file given (see --help)");

  engine::content::RegisterEngineTypes();
  RegisterGame();
  engine::Engine eng;
  auto& content = engine::content::Content::Get();
  content.SetRoot(contentDir);
  // Only ever raised to 1: with three levels of which the second fails, the third still prints its
  // line and the exit status stays 1.
  int status = 0;
  for (const std::string& arg : levels) {
    // The time limit covers reading and building the level as well as the search.
    options.since = std::chrono::steady_clock::now();
    std::string level, err;
    if (!engine::content::ContentRelativeName(contentDir, arg, level, err)) {
      status = Fail(err);
      continue;
    }
    // A fresh scene for each level, so nothing carries over from the last one. It has to outlive
    // root and builder, which are used until the board is made.
    engine::Scene scene("solve");
    engine::SceneObject* root = content.LoadTemplateInto(level, scene, err);
    if (!root) {
      status = Fail(err);
      continue;
    }
    // Looks on the template's root object, which the message below calls "/".
    const LevelBuilder* builder = root->GetComponent<LevelBuilder>();
    if (!builder) {
      status = Fail(content.DisplayName(level) + ": / has no LevelBuilder");
      continue;
    }
    tintbox::board::BoardModel board;
    if (!tintbox::board::BoardModelFromLevel(*builder, board, &err)) {
      status = Fail(content.DisplayName(level) + ": " + err);
      continue;
    }
    const tintbox::solver::Solution s = tintbox::solver::Solve(board, options);
    // A negative count marks the run as failed but still prints its line, unlike the errors above,
    // which leave no line on stdout.
    if (s.moves < 0) status = 1;
    if (text) {
      std::printf("%s: %d pieces, %d colours, %zu patches\n%s", level.c_str(), board.PieceCount(),
                  board.ColourCount(), board.Patches().size(), tintbox::solver::ToText(s).c_str());
    } else {
      // Through the JSON writer: a level's file name may hold quotes or backslashes.
      using engine::content::Put;
      engine::content::Json line = engine::content::Json::Object();
      // Counts the levels named, not those solved: with two named and one unreadable, the
      // remaining line still carries its level.
      if (levels.size() > 1) Put(line, "level", level);
      Put(line, "moves", s.moves);
      Put(line, "proven", s.proven);
      std::vector<std::vector<int>> sequence;
      // A step on piece 12 with colour 2 becomes the inner array [12, 2].
      for (const auto& step : s.sequence) sequence.push_back({step.piece, step.colour});
      Put(line, "sequence", sequence);
      std::printf("%s\n", engine::content::DumpJsonLine(line).c_str());
    }
    // Output to a pipe or file is normally held in a buffer; flushing here lets a reader see each
    // level's result before the next search, which may take long.
    std::fflush(stdout);
  }
  return status;
}
