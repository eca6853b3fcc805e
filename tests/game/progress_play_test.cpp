// Whole plays of the small test level through the headless host, from a first launch: a win (pick,
// tap, repaint waves, puzzle complete, hold to organize, boxes close, game over won, level 2 saved,
// the restart plays level 2) and a loss through the move budget.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "JsonView.h"
#include "engine/store/SaveStore.h"
#include "game/progress/GameManager.h"
#include "game/progress/KIT.h"
#include "game/ui/InterfaceManager.h"
#include "session/Session.h"

namespace {

using tintbox::session::Session;

std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    save = std::string(TINTBOX_BINARY_DIR) + "/board-play-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
    std::remove(save.c_str());
    tintbox::session::Options o;
    o.content = std::string(TINTBOX_TEST_CONTENT) + "/board";
    o.save = save;
    o.headless = true;
    host = std::make_unique<Session>(o);
    std::string err;
    ASSERT_TRUE(host->Boot(err)) << err;
  }
  void TearDown() override {
    host.reset();
    engine::SaveStore::Get().Close();
    std::remove(save.c_str());
  }
  // Runs a script of the test content; returns the dumps it printed.
  std::vector<testjson::View> Run(const std::string& script) {
    std::vector<tintbox::session::Command> cmds;
    std::string err;
    EXPECT_TRUE(tintbox::session::ParseScript(
        ReadFile(std::string(TINTBOX_TEST_CONTENT) + "/board/scripts/" + script), cmds, err))
        << err;
    std::stringstream out;
    EXPECT_TRUE(host->RunScript(cmds, out, err)) << err;
    std::vector<testjson::View> dumps;
    for (std::string line; std::getline(out, line);)
      if (!line.empty()) dumps.push_back(testjson::Parse(line));
    return dumps;
  }

  std::string save;
  std::unique_ptr<Session> host;
};

TEST_F(PlayTest, AFirstLaunchToAWin) {
  auto dumps = Run("win.jsonl");
  ASSERT_EQ(dumps.size(), 2u);
  const auto& start = dumps[0];
  EXPECT_EQ(start["scene"], "Game");
  EXPECT_EQ(start["progress"]["level"], 1);
  EXPECT_EQ(start["pieces"].size(), 16u);
  EXPECT_EQ(start["bar_fill"], 1.0);

  const auto& end = dumps[1];
  EXPECT_EQ(end["progress"]["game_over"], true);
  EXPECT_EQ(end["progress"]["game_win"], true);
  EXPECT_EQ(end["level_state"]["puzzle_completed"], true);
  EXPECT_EQ(end["level_state"]["level_completed"], true);
  EXPECT_EQ(end["moves"], 2);
  EXPECT_EQ(end["slots_left"], 0);
  EXPECT_EQ(end["analytics"].size(), 2u);
  EXPECT_EQ(engine::SaveStore::Get().GetInt("Level", -1), 2);

  // The restart reloads the game scene, which plays level 2 with the second template.
  KIT::Manager->RestartGame();
  host->StepFrames(3);
  EXPECT_EQ(KIT::Data::Level, 2);
  ASSERT_NE(GameManager::get, nullptr);
  EXPECT_EQ(GameManager::get->levelTemplateIndex, 1);
  EXPECT_FALSE(KIT::Data::GameOver);
}

TEST_F(PlayTest, ALossThroughTheMoveBudget) {
  auto dumps = Run("loss.jsonl");
  ASSERT_EQ(dumps.size(), 1u);
  const auto& end = dumps[0];
  EXPECT_EQ(end["progress"]["game_over"], true);
  EXPECT_EQ(end["progress"]["game_win"], false);
  EXPECT_EQ(end["moves"], 4);
  EXPECT_EQ(end["bar_fill"], 0.0);
  EXPECT_EQ(end["level_state"]["stars"], 0);
  EXPECT_EQ(end["level_state"]["ignore_input"], true);
  EXPECT_EQ(end["level_state"]["puzzle_completed"], false);
  EXPECT_FALSE(engine::SaveStore::Get().HasKey("Level"));
  // A restart plays the same level again.
  KIT::Manager->RestartGame();
  host->StepFrames(3);
  EXPECT_EQ(KIT::Data::Level, 1);
  EXPECT_EQ(GameManager::get->levelTemplateIndex, 0);
}

}  // namespace
