// Level report: reading the game's level list, measuring boards, the goals, the table.
#include "tools/report/Report.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/content/Content.h"
#include "engine/content/Json.h"
#include "engine/core/Engine.h"
#include "game/board/BoardModelFromLevel.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelProof.h"
#include "board/solver/Solver.h"

namespace tintbox::report {
namespace {

using engine::content::Json;
using engine::content::Put;

// The whole file goes into one string before parsing. Both failures put the path in front of the
// message, so a caller can pass `error` on as it stands.
bool ReadJson(const std::string& path, Json& out, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = path + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << f.rdbuf();
  std::string why;
  if (!engine::content::ParseJson(text.str(), out, why)) {
    error = path + ": " + why;
    return false;
  }
  return true;
}

// Calls `visit` for every component object of a given type anywhere in the document, with its
// JSON path.
void FindComponents(const Json& node, const std::string& path, const std::string& type,
                    const std::function<void(const Json&, const std::string&)>& visit) {
  // Depth first, a node before its children. The search goes on below a match, so components
  // nested inside one another are found too. The path grows by one step per level: element 0 of an
  // array under key "a" is reached as "/a/0" when the search starts from "".
  if (node.IsObject()) {
    const Json* t = node.Find("type");
    // A "type" that is missing or not a string simply doesn't match; the children are searched
    // either way.
    if (t && t->IsString() && t->AsString() == type) visit(node, path);
    for (size_t i = 0; i < node.Size(); ++i)
      FindComponents(node[i], path + "/" + node.Key(i), type, visit);
  } else if (node.IsArray()) {
    for (size_t i = 0; i < node.Size(); ++i)
      FindComponents(node[i], path + "/" + std::to_string(i), type, visit);
  }
}

// A missing key, or no fields object at all, is a success that leaves `out` as it was, so the
// defaults in GameLevels stand for markers the scene doesn't give. Only a value of the wrong kind
// is an error.
bool ReadFloat(const Json* fields, const char* key, float& out, const std::string& where,
               std::string& error) {
  const Json* v = fields ? fields->Find(key) : nullptr;
  if (!v) return true;
  if (!v->IsNumber()) {
    error = where + "/fields/" + key + ": not a number";
    return false;
  }
  out = static_cast<float>(v->AsDouble());
  return true;
}

}  // namespace

// Works in two steps: build.json names the scene file, then the scene is searched for the two
// components. ReportContent needs the level list and the markers; the evaluator in main.cpp uses
// only the markers.
bool ReadGameLevels(const std::string& contentDir, GameLevels& out, std::string& error) {
  Json build;
  const std::string buildPath = contentDir + "/build.json";
  if (!ReadJson(buildPath, build, error)) return false;
  const Json* scenes = build.IsObject() ? build.Find("scenes") : nullptr;
  // The size is tested before element 1 is touched, and each wrong shape ends in a null, so the
  // one test below covers a missing list, a short list and an entry without a file.
  const Json* file = scenes && scenes->IsArray() && scenes->Size() >= 2 && (*scenes)[1].IsObject()
                         ? (*scenes)[1].Find("file")
                         : nullptr;
  if (!file || !file->IsString()) {
    error = buildPath + ": /scenes/1/file: the game scene is not listed";
    return false;
  }
  const std::string scenePath = contentDir + "/" + file->AsString();
  Json scene;
  if (!ReadJson(scenePath, scene, error)) return false;
  // The visitor has no way to stop the search, so the callbacks count what they see and carry
  // failure in `ok`; the counts are judged after both walks.
  int managers = 0, bars = 0;
  bool ok = true;
  FindComponents(scene, "", "GameManager", [&](const Json& c, const std::string& at) {
    ++managers;
    const Json* fields = c.Find("fields");
    const Json* levels = fields ? fields->Find("levels") : nullptr;
    // Cleared so that a reused `out` doesn't keep an earlier list. A component without a levels
    // array leaves the list empty and is not an error here.
    out.files.clear();
    // `ok` in the condition ends the loop at the first entry that isn't a string, so `error` names
    // that entry.
    for (size_t i = 0; levels && levels->IsArray() && i < levels->Size() && ok; ++i) {
      if (!(*levels)[i].IsString()) {
        error = scenePath + ": " + at + "/fields/levels/" + std::to_string(i) + ": not a file";
        ok = false;
      } else {
        out.files.push_back((*levels)[i].AsString());
      }
    }
    // Anything but an integer leaves the default of GameLevels in place.
    const Json* repeat = fields ? fields->Find("repeatFrom") : nullptr;
    if (repeat && repeat->IsInt()) out.repeatFrom = static_cast<int>(repeat->AsInt());
  });
  FindComponents(scene, "", "LevelProgress", [&](const Json& c, const std::string& at) {
    ++bars;
    const Json* fields = c.Find("fields");
    const std::string where = scenePath + ": " + at;
    // The chain stops at the first failure. Starting it with `ok` also keeps a message already set
    // by the level list from being overwritten.
    ok = ok && ReadFloat(fields, "star1Position", out.star1Position, where, error) &&
         ReadFloat(fields, "star2Position", out.star2Position, where, error) &&
         ReadFloat(fields, "star3Position", out.star3Position, where, error);
  });
  // Tested before the counts: the message in `error` names the exact spot, and the count message
  // below would replace it.
  if (!ok) return false;
  if (managers != 1 || bars != 1) {
    error = scenePath + ": expected one GameManager and one LevelProgress";
    return false;
  }
  return true;
}

// The palette bar's buttons that fit across a phone's width.
constexpr int kMostColours = 6;
// The longest a level's proof may take (the deep boards of the last third take up to a few
// seconds in an optimised build).
constexpr double kLongestProof = 5.0;

// Gives 20, 25, 30 and so on; 5, 10 and 15 are not hard, though they are multiples of five.
bool IsHardLevel(int level) { return level >= 20 && level % 5 == 0; }

// Plays the stored moves on a copy and asks the board itself whether they count. ReportContent
// calls this before it hands a stored proof to Measure, which doesn't replay it.
bool ReplayProof(const board::BoardModel& board, const StoredProof& proof, std::string& why) {
  // The sign is tested first because a negative number cast to size_t becomes huge. The length
  // test makes every `i + 1` below a valid index: 3 moves need exactly 6 numbers.
  if (proof.fewest < 0 || proof.solution.size() != 2 * static_cast<std::size_t>(proof.fewest)) {
    why = "the stored solution does not hold " + std::to_string(proof.fewest) + " moves";
    return false;
  }
  // The moves change the board, and the caller still measures the one it passed in.
  board::BoardModel b = board;
  for (std::size_t i = 0; i < proof.solution.size(); i += 2) {
    const int piece = proof.solution[i], colour = proof.solution[i + 1];
    // The palette test comes first, so ApplyInPlace doesn't get a colour past the palette's end. A
    // result of 0 counts as no move. The message numbers moves from 1: i = 4 is move 3.
    if (colour >= b.PaletteSize() || b.ApplyInPlace(piece, colour) == 0) {
      why = "stored move " + std::to_string(i / 2 + 1) + " is not a move on the board";
      return false;
    }
  }
  // This also settles the empty solution: 0 moves pass only on a board that is solved from the
  // start.
  if (!b.IsSolved()) {
    why = "the stored solution leaves the board unsolved";
    return false;
  }
  return true;
}

// `row.level` must be set before the call, because `hard` is derived from it. The depth comes
// after both the fewest moves and the best rule, since it is their difference.
void Measure(const board::BoardModel& board, const bots::Budget& budget, const Options& options,
             Row& row, const StoredProof* stored) {
  row.hard = IsHardLevel(row.level);
  row.colours = board.ColourCount();
  row.patches = static_cast<int>(board.Patches().size());
  // A stored proof fills the same three fields as the solver does, so the rest of the row and the
  // goals don't depend on where the numbers came from.
  if (stored) {
    row.fewest = stored->fewest;
    row.proven = true;
    row.solveSeconds = stored->seconds;
  } else {
    solver::SolveOptions so;
    so.timeLimitSeconds = options.solveTimeLimit;
    const solver::Solution s = solver::Solve(board, so);
    row.fewest = s.moves;
    row.proven = s.proven;
    row.solveSeconds = s.seconds;
  }
  row.lastMove = bots::LastMove(budget);
  // Counts up while one more move would still keep three stars, and never goes past the last move.
  // If three stars hold after 6 moves but not after 7, this ends at 6; it stays 0 when the first
  // move already costs a star.
  row.threeStarMax = 0;
  while (row.threeStarMax < row.lastMove && bots::StarsAfter(budget, row.threeStarMax + 1) == 3)
    ++row.threeStarMax;
  row.greedy = bots::Play(board, bots::Player::Greedy, budget);
  row.first = bots::Play(board, bots::Player::FirstPiece, budget);
  // The outcomes are stored in the order of SimpleRules(). JsonLine and RulesTable match them to
  // names by index, so that order must be kept.
  row.rules.clear();
  for (const bots::Rule& rule : bots::SimpleRules())
    row.rules.push_back(bots::PlayRule(board, rule, budget));
  row.best = bots::BestSimpleRule(board, budget);
  // A rule that needs 9 moves where 6 are proven gives a depth of 3. Without a proof the
  // difference would mean little, so it stays -1.
  row.depth =
      row.best.moves >= 0 && row.fewest >= 0 && row.proven ? row.best.moves - row.fewest : -1;
  row.seeds = options.seeds;
  int wins = 0, stars = 0, three = 0;
  long moves = 0;
  // Seeds run from 1 for every level, so the levels are compared over the same set of seeds.
  for (int seed = 1; seed <= options.seeds; ++seed) {
    const bots::Outcome o =
        bots::Play(board, bots::Player::Novice, budget, static_cast<std::uint64_t>(seed));
    // A loss adds nothing to the sums but still counts in the divisor `n` below, which is how it
    // pulls the average stars down.
    if (!o.won) continue;
    ++wins;
    stars += o.stars;
    three += o.stars == 3;
    moves += o.moves;
  }
  // With no seeds the divisor is 1, so the rates come out as 0 instead of dividing by zero.
  const double n = options.seeds > 0 ? options.seeds : 1;
  row.noviceWinRate = wins / n;
  row.noviceStars = stars / n;
  row.noviceThreeStar = three / n;
  // Averaged over wins, not seeds. With 200 seeds, 120 wins and 1200 moves in those wins, the win
  // rate is 0.6 and the average is 10 moves.
  row.noviceMoves = wins ? static_cast<double>(moves) / wins : 0;
}

// The first level that can't be loaded, read or replayed ends the whole report with false; rows
// measured before it stay in `rows`.
bool ReportContent(const std::string& contentDir, const Options& options, std::vector<Row>& rows,
                   std::string& error) {
  GameLevels game;
  if (!ReadGameLevels(contentDir, game, error)) return false;
  auto& content = engine::content::Content::Get();
  // The level files are listed relative to the content folder, so the root is set before the first
  // template is loaded.
  content.SetRoot(contentDir);
  rows.clear();
  // At least 1, since a step of 0 would never leave the first level. A stride of 5 measures levels
  // 1, 6, 11 and so on.
  const std::size_t stride = static_cast<std::size_t>(std::max(1, options.stride));
  for (std::size_t i = 0; i < game.files.size(); i += stride) {
    // Each level gets its own scene, which ends with the iteration. `root`, `builder` and `record`
    // point to objects loaded into it and must not be kept longer.
    engine::Scene scene("report");
    engine::SceneObject* root = content.LoadTemplateInto(game.files[i], scene, error);
    if (!root) return false;
    const LevelBuilder* builder = root->GetComponent<LevelBuilder>();
    if (!builder) {
      error = content.DisplayName(game.files[i]) + ": /root: no LevelBuilder";
      return false;
    }
    board::BoardModel model;
    std::string why;
    if (!board::BoardModelFromLevel(*builder, model, &why)) {
      error = content.DisplayName(game.files[i]) + ": /root: " + why;
      return false;
    }
    Row row;
    // Taken from the index in the full list, so a sampled level keeps its real number.
    row.level = static_cast<int>(i) + 1;
    row.file = game.files[i];
    row.rows = static_cast<int>(builder->height);
    // Columns as the slots stand: a board with holes has fewer slots than columns times rows.
    std::vector<float> xs;
    // Counts the distinct x positions of the objects named as items; empty entries and other
    // objects are passed over. Positions are compared exactly, so two slots share a column only
    // when their x is the same number.
    for (const engine::SceneObject* o : builder->items) {
      if (!o || o->name.find("Item") == std::string::npos) continue;
      const float x = o->transform().localPosition.x;
      if (std::find(xs.begin(), xs.end(), x) == xs.end()) xs.push_back(x);
    }
    row.columns = static_cast<int>(xs.size());
    row.recommended = builder->recommendedMoves;
    // Checked here so that the budget is only built from a recommended count of at least 1.
    if (row.recommended < 1) {
      error = content.DisplayName(game.files[i]) + ": /root: recommendedMoves is below 1";
      return false;
    }
    bots::Budget budget{row.recommended, game.star1Position, game.star2Position,
                        game.star3Position};
    // Declared outside the `if` because Measure gets its address further down.
    StoredProof proof;
    const LevelProof* record = options.stored ? root->GetComponent<LevelProof>() : nullptr;
    if (record) {
      proof.fewest = record->fewest;
      proof.seconds = record->proofSeconds;
      proof.solution = record->solution;
      // A stored proof that no longer fits its board stops the report; the solver doesn't step in
      // for it. The solver runs only when the level has no LevelProof or stored proofs weren't
      // asked for.
      if (!ReplayProof(model, proof, why)) {
        error = content.DisplayName(game.files[i]) + ": /root: LevelProof: " + why;
        return false;
      }
    }
    Measure(model, budget, options, row, record ? &proof : nullptr);
    rows.push_back(row);
  }
  return true;
}

// Expects the rows in level order, because the last row's level is taken as the length of the
// list. A level can fail several goals and then gets one line for each.
std::vector<std::string> CheckGoals(const std::vector<Row>& rows) {
  std::vector<std::string> failures;
  char buf[256];
  auto fail = [&](const Row& r, const char* what) {
    // A line that doesn't fit the buffer is cut short; the copy into `failures` lets the buffer be
    // used again.
    std::snprintf(buf, sizeof buf, "level %d (%s): %s", r.level, r.file.c_str(), what);
    failures.emplace_back(buf);
  };
  // For a last level of 30 this is 20, so the last third starts at 21. The goals tied to thirds
  // apply only when the last level is 30 or higher.
  const int lastThird = rows.empty() ? 0 : rows.back().level * 2 / 3;
  const bool thirds = !rows.empty() && rows.back().level >= 30;
  for (const Row& r : rows) {
    // These two goals also apply to a board without a known solution. With stored proofs the
    // seconds are those recorded with the proof, so a slow one still shows.
    if (!r.proven) fail(r, "the solver did not prove the fewest moves");
    if (r.solveSeconds >= kLongestProof) fail(r, "the solver took 5 s or more");
    // The goals below compare against the fewest moves, which such a row doesn't have.
    if (r.fewest < 0) continue;
    if (r.threeStarMax < r.fewest) fail(r, "three stars cannot be won");
    if (r.level == 1 && r.fewest < 2) fail(r, "level 1 needs no choice (fewer than two moves)");
    if (r.level <= 10 && r.noviceWinRate < 0.95) fail(r, "the novice wins under 95 % of seeds");
    // A board that needs 8 moves or more of a thinking player needs some 30 of a novice, past
    // the last move of any budget that keeps three stars from the simple rules: the window holds
    // before the last third.
    if (r.hard && !(thirds && r.level > lastThird) &&
        (r.noviceWinRate < 0.30 || r.noviceWinRate > 0.70))
      fail(r, "a hard level the novice wins outside 30 % .. 70 % of seeds");
    if (!r.hard && r.level > 10 && !(thirds && r.level > lastThird) && r.noviceWinRate < 0.30)
      fail(r, "a normal level the novice wins under 30 % of seeds (less often than a hard one)");
    if (r.hard && r.greedy.won && r.greedy.stars > 2)
      fail(r, "a hard level the greedy bot wins with three stars");
    if (r.level > 10 && r.first.won && r.first.stars == 3)
      fail(r, "\"first piece, palette in order\" wins three stars");
    if (r.colours > kMostColours)
      fail(r, "more colours than the palette bar shows across a phone (six)");
    // A first level of one move fails here and at the level 1 goal above, so it is listed twice.
    if (r.level <= 10 && (r.fewest < 2 || r.fewest > 4))
      fail(r, "one of the first ten levels needs other than 2 to 4 moves");
    if (r.level > lastThird && thirds && (r.fewest < 8 || r.fewest > 12))
      fail(r, "a level of the last third needs other than 8 to 12 moves");
    if (r.hard && r.best.stars == 3) fail(r, "a hard level a simple rule wins with three stars");
    // An unknown depth is -1 and fails as well, so a hard level can't pass without a proof and a
    // rule that solves it.
    if (r.hard && r.depth < 2)
      fail(r, "a hard level the best simple rule solves in fewer than the fewest moves + 2");
  }
  // The fewest moves rise along the list: each third needs more on average than the one before.
  if (!rows.empty() && rows.back().level >= 30) {
    double sum[3] = {0, 0, 0};
    int count[3] = {0, 0, 0};
    for (const Row& r : rows) {
      // With a last level of 30, level 10 gives 27 / 30 = 0, level 11 gives 30 / 30 = 1 and level
      // 21 gives 60 / 30 = 2. The cap keeps the index inside the arrays.
      const int third = std::min(2, (r.level - 1) * 3 / rows.back().level);
      sum[third] += r.fewest;
      ++count[third];
    }
    for (int t = 1; t < 3; ++t) {
      // The counts come first because a sampled list may leave a third empty, and its average
      // would divide by zero. Equal averages are a failure too.
      if (count[t] && count[t - 1] && sum[t] / count[t] <= sum[t - 1] / count[t - 1]) {
        std::snprintf(buf, sizeof buf,
                      "the fewest moves do not rise: third %d averages %.2f, third %d %.2f", t,
                      sum[t - 1] / count[t - 1], t + 1, sum[t] / count[t]);
        failures.emplace_back(buf);
      }
    }
  }
  int normal = 0, shallow = 0;
  for (const Row& r : rows) {
    if (r.level <= 20 || r.hard) continue;
    ++normal;
    shallow += r.best.stars == 3;
  }
  // "One in five" in whole numbers: of 20 normal levels, 4 pass (20 > 20 is false) and 5 fail.
  // With no normal levels past 20 it is 0 > 0, which passes.
  if (shallow * 5 > normal) {
    std::snprintf(buf, sizeof buf,
                  "a simple rule takes three stars on %d of %d normal levels past 20 (at most one "
                  "in five)",
                  shallow, normal);
    failures.emplace_back(buf);
  }
  return failures;
}

// The columns are lined up by hand with the widths in TableLine's format, so the two have to
// change together.
std::string TableHeader() {
  return "level  size   col patch fewest  s.solve  rec 3*max last | greedy   first  | "
         "novice win  stars  3*    moves | rule depth  best simple rule";
}

// The two players are marked by their `won` flag, the best rule by whether it has stars. The `-`
// stands where no simple rule solved the board.
std::string TableLine(const Row& r) {
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "%4d%s %2dx%-2d  %3d %5d %5d%s %7.3f %4d %5d %4d | %3d %s%d  %3d %s%d | %6.1f%% "
                "%5.2f %5.1f%% %6.1f | %3d %s%d %4d  %s",
                r.level, r.hard ? "H" : " ", r.columns, r.rows, r.colours, r.patches, r.fewest,
                r.proven ? " " : "?", r.solveSeconds, r.recommended, r.threeStarMax, r.lastMove,
                r.greedy.moves, r.greedy.won ? "*" : "x", r.greedy.stars, r.first.moves,
                r.first.won ? "*" : "x", r.first.stars, 100 * r.noviceWinRate, r.noviceStars,
                100 * r.noviceThreeStar, r.noviceMoves, r.best.moves, r.best.stars ? "*" : "x",
                r.best.stars, r.depth,
                r.best.moves >= 0 ? bots::RuleName(r.best.rule).c_str() : "-");
  return buf;
}

// Rates stay fractions from 0 to 1 here, while TableLine multiplies them by 100.
std::string JsonLine(const Row& r) {
  auto outcome = [](const bots::Outcome& o) {
    Json j = Json::Object();
    Put(j, "won", o.won);
    Put(j, "moves", o.moves);
    Put(j, "stars", o.stars);
    return j;
  };
  Json j = Json::Object();
  Put(j, "level", r.level);
  Put(j, "file", r.file);
  Put(j, "hard", r.hard);
  Put(j, "columns", r.columns);
  Put(j, "rows", r.rows);
  Put(j, "colours", r.colours);
  Put(j, "patches", r.patches);
  Put(j, "fewest", r.fewest);
  Put(j, "proven", r.proven);
  Put(j, "solveSeconds", r.solveSeconds);
  Put(j, "recommended", r.recommended);
  Put(j, "threeStarMax", r.threeStarMax);
  Put(j, "lastMove", r.lastMove);
  Put(j, "greedy", outcome(r.greedy));
  Put(j, "first", outcome(r.first));
  Json novice = Json::Object();
  Put(novice, "seeds", r.seeds);
  Put(novice, "winRate", r.noviceWinRate);
  Put(novice, "stars", r.noviceStars);
  Put(novice, "threeStars", r.noviceThreeStar);
  Put(novice, "moves", r.noviceMoves);
  Put(j, "novice", std::move(novice));
  Json best = Json::Object();
  Put(best, "rule", r.best.moves >= 0 ? bots::RuleName(r.best.rule) : std::string());
  Put(best, "moves", r.best.moves);
  Put(best, "stars", r.best.stars);
  Put(j, "bestRule", std::move(best));
  Put(j, "depth", r.depth);
  Json rules = Json::Object();
  const std::vector<bots::Rule> all = bots::SimpleRules();
  // Bounded by both lists, so a row without rule outcomes gives an empty object.
  for (std::size_t i = 0; i < all.size() && i < r.rules.size(); ++i)
    Put(rules, bots::RuleName(all[i]), outcome(r.rules[i]));
  Put(j, "rules", std::move(rules));
  return engine::content::DumpJsonLine(j);
}

std::string RulesTable(const std::vector<Row>& rows) {
  std::string out = "rule                        wins  three stars  (hard)\n";
  const std::vector<bots::Rule> all = bots::SimpleRules();
  char buf[160];
  for (std::size_t i = 0; i < all.size(); ++i) {
    int wins = 0, three = 0, hardThree = 0;
    for (const Row& r : rows) {
      // A rule counts only where it won within the level's budget; rows that hold no outcome for
      // it are skipped.
      if (i >= r.rules.size() || !r.rules[i].won) continue;
      ++wins;
      if (r.rules[i].stars == 3) {
        ++three;
        hardThree += r.hard;
      }
    }
    std::snprintf(buf, sizeof buf, "%-26s %5d  %11d  (%d)\n", bots::RuleName(all[i]).c_str(), wins,
                  three, hardThree);
    out += buf;
  }
  int solved = 0, three = 0, hardThree = 0;
  for (const Row& r : rows) {
    // This last line counts the levels the best rule solves at all, so its first number is not a
    // sum or maximum of the wins above it.
    solved += r.best.moves >= 0;
    if (r.best.stars == 3) {
      ++three;
      hardThree += r.hard;
    }
  }
  std::snprintf(buf, sizeof buf, "%-26s %5d  %11d  (%d)\n", "best rule per level", solved, three,
                hardThree);
  out += buf;
  return out;
}

}  // namespace tintbox::report
