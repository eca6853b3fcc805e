// The shipped levels keep the goals of their curve, measured as the level report measures them:
// the solver proves each one quickly, the novice wins the first ten almost always and the hard
// ones about half the time, the greedy bot never gets three stars on a hard one, and past the
// tenth "first piece, palette in order" never does either. Also: the first level tells the goal.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "TestPaths.h"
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
