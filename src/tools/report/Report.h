// The level report: every level of the game's list measured by the solver and the bots (greedy,
// novice over many seeds, "first piece, palette in order", and the simple rules a person adopts),
// the goals of the level curve checked over the rows, and a chart of the curve. Used by
// tintbox-report and by the content tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardModel.h"
#include "board/bots/Bots.h"
#include "board/bots/Strategies.h"

namespace tintbox::report {

// What the game scene says about the levels: its level list in play order and the move bar's
// markers (shared by every level).
struct GameLevels {
  std::vector<std::string> files;  // under the content folder, e.g. templates/levels/level01.json
  float star1Position = 0.0f, star2Position = 0.25f, star3Position = 0.5f;
  // Lowest template index that comes back past the end of the list.
  int repeatFrom = 2;
};

// Reads build.json and the game scene (build index 1) for the GameManager's levels and the
// LevelProgress markers. False with a message naming the file and JSON path.
bool ReadGameLevels(const std::string& contentDir, GameLevels& out, std::string& error);

struct Row {
  int level = 0;  // 1-based, in the game's order
  std::string file;
  bool hard = false;  // the list's hard levels: every fifth from 20 on
  int columns = 0, rows = 0, colours = 0, patches = 0;
  int fewest = -1;
  bool proven = false;
  double solveSeconds = 0;
  int recommended = 0;
  int lastMove = 0;      // the most moves the budget allows
  int threeStarMax = 0;  // the most moves that keep three stars
  bots::Outcome greedy, first;
  // Every simple rule under the level's budget, in bots::SimpleRules() order, and the best of them
  // with no budget in the way.
  std::vector<bots::Outcome> rules;
  bots::BestRule best;
  // The best simple rule's moves minus the proven fewest: how much thinking the level rewards.
  // -1 when either is unknown.
  int depth = -1;
  int seeds = 0;
  double noviceWinRate = 0;    // 0..1
  double noviceStars = 0;      // average over seeds, a loss counting 0
  double noviceThreeStar = 0;  // share of seeds won with three stars
  double noviceMoves = 0;      // average moves of the won seeds
};

struct Options {
  int seeds = 200;
  double solveTimeLimit = 5.0;
  int stride = 1;  // measure every stride-th level of the list (a sample), from level 1
  // Take the fewest moves a level's LevelProof stored when it was made instead of proving them
  // again; its solution is replayed (it must solve the board in exactly that many moves). A level
  // without one is proved.
  bool stored = false;
};

bool IsHardLevel(int level);

// What a level's LevelProof says: the fewest moves, the seconds their proof took, one way.
struct StoredProof {
  int fewest = -1;
  double seconds = 0;
  std::vector<int> solution;  // piece, colour, piece, colour, ...
};

// Measures one board. `row.level`, `file`, `columns`, `rows` and `recommended` are the caller's.
// With a stored proof the solver does not run.
void Measure(const board::BoardModel& board, const bots::Budget& budget, const Options& options,
             Row& row, const StoredProof* stored = nullptr);

// Whether `proof` is a way to solve `board` in exactly proof.fewest moves, each a real move;
// false with the reason.
bool ReplayProof(const board::BoardModel& board, const StoredProof& proof, std::string& why);

// Every level of the list: loads each template, builds its board and measures it.
bool ReportContent(const std::string& contentDir, const Options& options, std::vector<Row>& rows,
                   std::string& error);

// The goals of the curve; each failure one line naming the level. Over the whole list: the
// fewest moves of levels 1 to 10 lie in 2..4, past two thirds of the list in 8..12, and each third
// of the list needs more on average than the one before; every level is proved in under 5 s; on a
// hard level no simple rule takes three stars and the best of them needs at least 2 moves more
// than the fewest, and before the last third the novice wins 30 % to 70 % of seeds (and at least
// 30 % of a normal level's from level 11); past level 20 the best simple rule takes three stars on
// at most one normal level in five; no level has more than six colours (the palette bar's buttons
// across a phone).
std::vector<std::string> CheckGoals(const std::vector<Row>& rows);

std::string TableHeader();
std::string TableLine(const Row& row);
std::string JsonLine(const Row& row);

// Per simple rule over the rows: levels won, won with three stars, and of those the hard ones.
std::string RulesTable(const std::vector<Row>& rows);

// The curve as a picture: proven fewest moves, recommended moves, the greedy bot's and the best
// simple rule's moves per level and the depth as bars (left scale), the novice's win rate (right
// scale, 0..100 %), hard levels shaded.
bool WriteChart(const std::vector<Row>& rows, const std::string& pngPath, std::string& error);

}  // namespace tintbox::report
