// The shipped levels keep the goals of their curve, measured as the level report measures them
// (with the proofs stored in the levels, a sample proved again): fewest moves on the plan, the
// novice wins the first ten almost always and the hard ones about half the time, no simple rule
// takes three stars on a hard level, and past the twentieth the simple rules take three stars on
// few normal levels. Also: the first level tells the goal.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "TestPaths.h"
#include "JsonView.h"
#include "board/solver_boards.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "game/registry.h"
#include "tools/report/Report.h"

namespace {

const std::string kContent = std::string(TINTBOX_SOURCE_DIR) + "/content";

TEST(LevelReport, TheShippedCurveMeetsItsGoals) {
  engine::content::RegisterEngineTypes();
  RegisterGame();
  engine::Engine eng;
  std::vector<tintbox::report::Row> rows;
  std::string err;
  tintbox::report::Options options;
  // The proofs stored with the levels are replayed, not proved again (a sample is, below).
  options.stored = true;
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer build measures a sample; the plain build checks the whole curve.
  options.stride = 15;
  options.seeds = 20;
  ASSERT_TRUE(tintbox::report::ReportContent(kContent, options, rows, err)) << err;
  ASSERT_EQ(rows.size(), 20u);
  GTEST_SKIP() << "goals checked by the plain build";
#endif
  ASSERT_TRUE(tintbox::report::ReportContent(kContent, options, rows, err)) << err;
  ASSERT_EQ(rows.size(), 300u);
  for (const std::string& f : tintbox::report::CheckGoals(rows)) ADD_FAILURE() << f;
  // Level 1 is a real choice; the budget bites on the fifth (three stars only at the fewest
  // moves, which careless play misses more often than not).
  EXPECT_GE(rows[0].fewest, 2);
  EXPECT_EQ(rows[4].threeStarMax, rows[4].fewest);
  EXPECT_LT(rows[4].noviceThreeStar, 0.5);
  int hard = 0;
  for (const auto& r : rows) hard += r.hard;
  EXPECT_EQ(hard, 57);
  // No two neighbours alike in size.
  for (size_t i = 1; i < rows.size(); ++i)
    EXPECT_FALSE(rows[i].columns == rows[i - 1].columns && rows[i].rows == rows[i - 1].rows)
        << "levels " << i << " and " << i + 1 << " have one size";
  for (const auto& r : rows) {
    EXPECT_LE(r.columns, 7) << r.file << ": wider than a phone shows";
    EXPECT_LE(r.rows, 12) << r.file;
  }
}

// The stored figures are what the solver proves: a sample of the list, the hardest third
// included, proved again. The deepest boards take the solver up to a second and a half in an
// optimised build and several times that in this one, so each gets three seconds here: one whose
// stored proof was quick must be proved again, and no answer, proved or not, may beat a stored
// fewest.
TEST(LevelReport, StoredProofsHoldForASampleProvedAgain) {
  engine::content::RegisterEngineTypes();
  RegisterGame();
  engine::Engine eng;
  std::string err;
  tintbox::report::Options stored, proved;
  stored.stored = true;
  stored.seeds = proved.seeds = 1;
  stored.stride = proved.stride = 37;
  proved.solveTimeLimit = 3.0;
#if defined(__SANITIZE_ADDRESS__)
  const double quick = 0.05;  // the sanitizer build is several times slower again
#else
  const double quick = 0.3;
#endif
  std::vector<tintbox::report::Row> a, b;
  ASSERT_TRUE(tintbox::report::ReportContent(kContent, stored, a, err)) << err;
  ASSERT_TRUE(tintbox::report::ReportContent(kContent, proved, b, err)) << err;
  ASSERT_EQ(a.size(), b.size());
  ASSERT_GE(a.size(), 8u);
  int lastThird = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ASSERT_GE(b[i].fewest, a[i].fewest) << a[i].file << ": shorter than its stored proof";
    if (a[i].solveSeconds < quick) {
      EXPECT_TRUE(b[i].proven) << b[i].file;
      lastThird += a[i].level > 200;
    }
    if (b[i].proven) {
      EXPECT_EQ(a[i].fewest, b[i].fewest) << a[i].file;
    }
  }
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_GE(lastThird, 1) << "no level of the last third was proved again";
#endif
}

// A stored way that does not solve the board in its moves is refused, not believed.
TEST(LevelReport, AStoredProofThatDoesNotSolveIsRefused) {
  const tintbox::board::BoardModel board = tintbox::testing::Grid({"012"});
  std::string why;
  // Piece 1 (the middle) to 0 joins the left; then the left patch to 2 solves it.
  EXPECT_TRUE(tintbox::report::ReplayProof(board, {2, 0, {1, 0, 0, 2}}, why)) << why;
  EXPECT_FALSE(tintbox::report::ReplayProof(board, {1, 0, {1, 0}}, why));
  EXPECT_FALSE(tintbox::report::ReplayProof(board, {2, 0, {1, 0}}, why)) << "moves missing";
  EXPECT_FALSE(tintbox::report::ReplayProof(board, {2, 0, {1, 1, 0, 2}}, why))
      << "a tap that changes nothing is no move";
  EXPECT_FALSE(tintbox::report::ReplayProof(board, {2, 0, {1, 0, 9, 2}}, why)) << "no piece 9";
}

// A budget of two billion moves draws as the top of an axis no level comes near, as quickly as any
// other chart (the axis once had a grid line every five moves up to it).
TEST(LevelReport, AHugeBudgetIsDrawnAtTheTopOfTheChart) {
  std::vector<tintbox::report::Row> rows(3);
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].level = static_cast<int>(i) + 1;
    rows[i].recommended = 6;
    rows[i].fewest = 4;
  }
  const std::string dir = ::testing::TempDir();
  auto chart = [&](int budget, const std::string& name) {
    rows[1].recommended = budget;
    std::string err;
    EXPECT_TRUE(tintbox::report::WriteChart(rows, dir + name, err)) << err;
    std::ifstream in(dir + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string huge = chart(2147483647, "huge.png"), top = chart(500, "top.png");
  EXPECT_FALSE(huge.empty());
  EXPECT_EQ(huge, top);
  std::remove((dir + "huge.png").c_str());
  std::remove((dir + "top.png").c_str());
}

TEST(LevelReport, PastTheListTheHarderLevelsComeBack) {
  tintbox::report::GameLevels game;
  std::string err;
  ASSERT_TRUE(tintbox::report::ReadGameLevels(kContent, game, err)) << err;
  EXPECT_GE(game.repeatFrom, static_cast<int>(game.files.size()) / 2);
  EXPECT_LT(game.repeatFrom, static_cast<int>(game.files.size()));
}

TEST(LevelReport, TheFirstLevelsHintSaysTheGoal) {
  std::ifstream in(kContent + "/scenes/game.json");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Make the whole board one colour in as few moves as you can"),
            std::string::npos);
}

}  // namespace
