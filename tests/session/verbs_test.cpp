// The verbs the session gives its front ends, over the shipped game: a template played in the
// place of a level of the game's list, the level's state and board as they stand, and a restart
// through the game's own button that ends the played template.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "TestPaths.h"
#include "board/BoardModel.h"
#include "engine/content/Content.h"
#include "engine/core/Scene.h"
#include "engine/store/SaveStore.h"
#include "game/board/BoardModelFromLevel.h"
#include "game/board/LevelBuilder.h"
#include "session/Session.h"

using tintbox::session::Options;
using tintbox::session::Session;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SessionVerbs : public ::testing::Test {
 protected:
  void SetUp() override {
    save_ = std::string(TINTBOX_BINARY_DIR) + "/session-verbs-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
    std::remove(save_.c_str());
    Options o;
    o.content = std::string(TINTBOX_SOURCE_DIR) + "/content";
    o.save = save_;
    o.headless = true;
    session_ = std::make_unique<Session>(o);
    std::string err;
    ASSERT_TRUE(session_->Boot(err)) << err;
  }
  void TearDown() override {
    template_.reset();
    session_.reset();
    engine::SaveStore::Get().Close();
    std::remove(save_.c_str());
    std::remove((save_ + "-wal").c_str());
  }

  bool WaitReady() {
    for (int i = 0; i < 600 && !session_->Level().ready; ++i) session_->Step();
    return session_->Level().ready;
  }

  std::string save_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<engine::Scene> template_ = std::make_unique<engine::Scene>("Played");
};

TEST_F(SessionVerbs, APlayedTemplateTakesItsLevelsPlaceAndARestartEndsIt) {
  const std::string file = "templates/levels/level07.json";
  std::string err;
  engine::SceneObject* level = engine::content::Content::Get().LoadTemplateText(
      ReadFile(std::string(TINTBOX_SOURCE_DIR) + "/content/" + file), file, *template_, err);
  ASSERT_NE(level, nullptr) << err;
  tintbox::board::BoardModel expected;
  ASSERT_TRUE(
      tintbox::board::BoardModelFromLevel(*level->GetComponent<LevelBuilder>(), expected, &err))
      << err;
  int left = 0;
  session_->PlayTemplate(level, file, [&] { ++left; });

  ASSERT_TRUE(WaitReady());
  tintbox::session::LevelState s = session_->Level();
  EXPECT_EQ(s.level, 7) << "the template plays in its file's place in the list";
  EXPECT_EQ(s.recommendedMoves, level->GetComponent<LevelBuilder>()->recommendedMoves);
  EXPECT_FALSE(s.solved || s.over || s.won);
  tintbox::board::BoardModel live;
  ASSERT_TRUE(session_->ReadBoard(live, err)) << err;
  EXPECT_EQ(live.PieceCount(), expected.PieceCount());
  EXPECT_EQ(live.Colours(), expected.Colours());

  EXPECT_EQ(left, 0) << "the game has not moved on while the level plays";
  ASSERT_TRUE(session_->Restart(5, err)) << err;
  for (int i = 0; i < 600 && left == 0; ++i) session_->Step();
  EXPECT_EQ(left, 1) << "the restart's reload ends the played template";
}

// A reload builds the scene again: the buttons the game makes during play stay read, however
// many levels pass (a file read again gets new objects), while the level itself is read again.
TEST_F(SessionVerbs, AReloadKeepsTheButtonTemplatesRead) {
  auto& content = engine::content::Content::Get();
  const char* buttons[] = {"templates/ui/upgrade_button.json", "templates/ui/palette_button.json"};
  std::string err;
  ASSERT_TRUE(WaitReady());
  auto firstChildren = [&] {
    std::vector<engine::ObjectId> ids;
    for (const char* file : buttons) {
      const engine::SceneObject* root = content.Template(file, err);
      EXPECT_NE(root, nullptr) << err;
      if (!root || root->transform().Children().empty()) return std::vector<engine::ObjectId>{};
      ids.push_back(root->transform().Children()[0]->Object().Id());
    }
    return ids;
  };
  const std::vector<engine::ObjectId> before = firstChildren();
  ASSERT_EQ(before.size(), 2u);
  for (int reload = 0; reload < 2; ++reload) {
    const size_t read = content.TemplatesRead();
    ASSERT_TRUE(session_->Restart(5, err)) << err;
    for (int i = 0; i < 600 && content.TemplatesRead() == read; ++i) session_->Step();
    ASSERT_GT(content.TemplatesRead(), read) << "the level is read again";
    ASSERT_TRUE(WaitReady());
    EXPECT_EQ(firstChildren(), before) << "a button template was read again";
  }
}

TEST_F(SessionVerbs, BeforeTheGameThereIsNoBoardAndNoRestart) {
  // Booted, the launch scene stands: nothing is built yet and nothing restarts.
  std::string err;
  tintbox::board::BoardModel model;
  EXPECT_FALSE(session_->Level().ready);
  EXPECT_FALSE(session_->ReadBoard(model, err));
  EXPECT_FALSE(err.empty());
  err.clear();
  EXPECT_FALSE(session_->Restart(0, err));
  EXPECT_EQ(err, "no restart button came up");
}

}  // namespace
