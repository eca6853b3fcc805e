// The shipped levels keep the goals of their curve, measured as the level report measures them:
// the solver proves each one quickly, the novice wins the first ten almost always and the hard
// ones about half the time, the greedy bot never gets three stars on a hard one, and past the
// tenth "first piece, palette in order" never does either. Also: the first level tells the goal.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "JsonView.h"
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
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer build measures a sample; the plain build checks the whole curve.
  options.stride = 15;
  options.seeds = 20;
  ASSERT_TRUE(tintbox::report::ReportContent(kContent, options, rows, err)) << err;
  ASSERT_EQ(rows.size(), 10u);
  for (const auto& r : rows) EXPECT_TRUE(r.proven) << r.file;
  GTEST_SKIP() << "goals checked by the plain build";
#endif
  ASSERT_TRUE(tintbox::report::ReportContent(kContent, options, rows, err)) << err;
  ASSERT_EQ(rows.size(), 150u);
  for (const std::string& f : tintbox::report::CheckGoals(rows)) ADD_FAILURE() << f;
  // Level 1 is a real choice; the budget bites on the fifth (three stars only at the fewest
  // moves, which careless play misses more often than not).
  EXPECT_GE(rows[0].fewest, 2);
  EXPECT_EQ(rows[4].threeStarMax, rows[4].fewest);
  EXPECT_LT(rows[4].noviceThreeStar, 0.5);
  int hard = 0;
  for (const auto& r : rows) hard += r.hard;
  EXPECT_EQ(hard, 27);
  // No two neighbours alike in size and colours.
  for (size_t i = 1; i < rows.size(); ++i)
    EXPECT_FALSE(rows[i].columns == rows[i - 1].columns && rows[i].rows == rows[i - 1].rows)
        << "levels " << i << " and " << i + 1 << " have one size";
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
