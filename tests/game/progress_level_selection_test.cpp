// The launch scene's start-up, and level selection on the game manager's first frame: overrides,
// patterns, the bonus of every third level, the first-level hint, the template choice, and the
// analytics reports.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "board_fixture.h"
#include "game/progress/GameManager.h"
#include "game/progress/RunOverrides.h"
#include "game/progress/StartManager.h"
#include "game/ui/CashManager.h"
#include "game/ui/InterfaceManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/services/Services.h"
#include "engine/store/SaveStore.h"
#include "game/presentation/InstructionManager.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"

using namespace boardtest;

namespace {

class LevelSelectionTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (int i = 0; i < 10; ++i) templates_.push_back(tmpl.Create("Level" + std::to_string(i)));
  }
  void TearDown() override {
    RunOverrides::level = 0;
    GameTest::TearDown();
  }
  // A game scene with the interface manager (and its cash manager), the hints and a game manager
  // with `templates` level templates, `preMade` pre-made entries and `patterns` patterns.
  void Play(int templates, int preMade, int patterns, std::function<void(GameManager&)> tune = {}) {
    std::vector<SceneObject*> levels(templates_.begin(), templates_.begin() + templates);
    Load([=](engine::Scene& s) {
      SceneObject* ui = s.Create("Interface");
      auto* im = ui->AddComponent<InterfaceManager>();
      im->cashManager = ui->AddComponent<CashManager>();
      SceneObject* hints = s.Create("Hints");
      auto* ins = hints->AddComponent<InstructionManager>();
      ins->instructionSelectColorAnimator =
          MakeAnimator(s, "SelectColorHint", &hints->transform(), {"MP Fade-out"}, false);
      SceneObject* game = s.Create("Game");
      auto* gm = game->AddComponent<GameManager>();
      game->AddComponent<RunOverrides>();
      gm->levels = levels;
      gm->preMadeLevels.resize(static_cast<size_t>(preMade));
      gm->patterns.resize(static_cast<size_t>(patterns));
      if (tune) tune(*gm);
    });
    gm = GameManager::get;
  }
  int Template() const { return gm->levelTemplateIndex; }
  CashManager* Cash() const { return InterfaceManager::get->cashManager; }

  engine::Scene tmpl{"templates"};
  std::vector<SceneObject*> templates_;
  GameManager* gm = nullptr;
};

TEST_F(LevelSelectionTest, AFirstLaunchPlaysTemplateZeroWithTheColourHintAndNoBonus) {
  Play(10, 10, 4);
  EXPECT_EQ(KIT::Data::Level, 1);
  EXPECT_EQ(Template(), 0);
  ASSERT_NE(gm->levelInstance, nullptr);
  EXPECT_EQ(gm->levelInstance->name, "Level0");
  EXPECT_EQ(gm->levelInstance->transform().Parent(), nullptr);
  EXPECT_TRUE(InstructionManager::Get->instructionSelectColorAnimator->Object().ActiveSelf());
  EXPECT_EQ(Cash()->noteCount, 0);
  EXPECT_EQ(KIT::Data::NextPatternIndex, -1);
}

TEST_F(LevelSelectionTest, TheBonusOfEveryThirdLevel) {
  struct Case {
    int level, count, balance;
  };
  const Case cases[] = {{3, 15, 3},   {12, 16, 12},   {30, 25, 30},
                        {42, 30, 42}, {300, 30, 100}, {4, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ResetRecords();
    engine::SaveStore::Get().SetInt("Level", c.level);
    Play(10, 10, 4);
    EXPECT_EQ(Cash()->noteCount, c.count);
    EXPECT_EQ(Cash()->noteBalance, c.balance);
    EXPECT_EQ(Cash()->Bonus(), c.count * c.balance);
    EXPECT_FALSE(InstructionManager::Get->instructionSelectColorAnimator->Object().ActiveSelf());
  }
}

TEST_F(LevelSelectionTest, TemplatesByLevelWithinTheListAndAtRandomFromTheThirdBeyondIt) {
  engine::SaveStore::Get().SetInt("Level", 10);
  Play(10, 10, 4);
  EXPECT_EQ(Template(), 9);
  std::set<int> seen;
  for (int i = 0; i < 60; ++i) {
    ResetRecords();
    engine::SaveStore::Get().SetInt("Level", 11 + i);
    Play(10, 10, 4);
    seen.insert(Template());
  }
  EXPECT_EQ(*seen.begin(), 2);
  EXPECT_EQ(*seen.rbegin(), 9);
  EXPECT_EQ(seen.size(), 8u);
}

// Designers keep the tutorial out of the replays past the list; a start past the list's end
// falls back to the usual third template on.
TEST_F(LevelSelectionTest, ReplaysPastTheListStartWhereTheDesignersSay) {
  for (int from : {6, 10, -1}) {
    SCOPED_TRACE(from);
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
      ResetRecords();
      engine::SaveStore::Get().SetInt("Level", 11 + i);
      Play(10, 10, 4, [&](GameManager& g) { g.repeatFrom = from; });
      seen.insert(Template());
    }
    EXPECT_EQ(*seen.begin(), from == 6 ? 6 : 2);
    EXPECT_EQ(*seen.rbegin(), 9);
  }
}

TEST_F(LevelSelectionTest, PatternsOnlyBeyondThePreMadeLevelsAndNeverTheSameTwice) {
  engine::SaveStore::Get().SetInt("Level", 10);
  Play(10, 10, 4);
  EXPECT_EQ(KIT::Data::NextPatternIndex, -1);
  EXPECT_EQ(LevelData::Pattern, nullptr);

  std::map<int, int> next;
  for (int i = 0; i < 300; ++i) {
    ResetRecords();
    engine::SaveStore::Get().SetInt("Level", 11);
    engine::SaveStore::Get().SetInt("PatternIndex", 2);
    Play(10, 10, 4);
    EXPECT_EQ(LevelData::Pattern, &gm->patterns[2]);
    ++next[KIT::Data::NextPatternIndex];
  }
  ASSERT_EQ(next.size(), 3u);
  EXPECT_EQ(next.count(2), 0u);
  for (auto& [index, n] : next) EXPECT_GT(n, 70) << index;
}

TEST_F(LevelSelectionTest, DebugOverrides) {
  // The level override makes level 6 a bonus level with template 5; the difficulty override has no
  // effect on a pre-made level.
  Play(10, 10, 4, [](GameManager& g) {
    g.debugLevel = true;
    g.debugLevelNumber = 6;
    g.debugMoney = true;
    g.debugMoneyCount = 500;
    g.debugDifficulty = true;
    g.debugDifficultyLevel = 1;
  });
  EXPECT_EQ(KIT::Data::Level, 6);
  EXPECT_EQ(KIT::Data::Money, 500);
  EXPECT_EQ(Template(), 5);
  EXPECT_EQ(Cash()->noteCount, 15);
  EXPECT_EQ(KIT::Data::MaxDifficulty, 2);
  // On a pattern level it sets the window without clamping.
  ResetRecords();
  Play(10, 2, 4, [](GameManager& g) {
    g.debugLevel = true;
    g.debugLevelNumber = 5;
    g.debugDifficulty = true;
    g.debugDifficultyLevel = 1;
    g.debugPattern = true;
    g.debugPatternIndex = 3;
  });
  EXPECT_EQ(KIT::Data::MaxDifficulty, 1);
  EXPECT_EQ(KIT::Data::MinDifficulty, -1);
  EXPECT_EQ(LevelData::Pattern, &gm->patterns[3]);
  // The command line's level acts like the level override.
  ResetRecords();
  RunOverrides::level = 4;
  Play(10, 10, 4);
  EXPECT_EQ(KIT::Data::Level, 4);
  EXPECT_EQ(Template(), 3);
}

TEST_F(LevelSelectionTest, ListsTooShortForTheLevelDoNotBreakTheSelection) {
  // Beyond the list with fewer than three templates: any template serves.
  engine::SaveStore::Get().SetInt("Level", 5);
  Play(2, 2, 4);
  EXPECT_GE(Template(), 0);
  EXPECT_LT(Template(), 2);
  // No templates at all: nothing is instantiated.
  ResetRecords();
  Play(0, 0, 0);
  EXPECT_EQ(gm->levelInstance, nullptr);
  // A single pattern: the next attempt plays it again.
  ResetRecords();
  engine::SaveStore::Get().SetInt("Level", 5);
  Play(10, 2, 1);
  EXPECT_EQ(LevelData::Pattern, &gm->patterns[0]);
  EXPECT_EQ(KIT::Data::NextPatternIndex, 0);
  // A pattern index outside the list from the debug override selects no pattern.
  for (int index : {-1, 4}) {
    ResetRecords();
    Play(10, 2, 4, [index](GameManager& g) {
      g.debugLevel = true;
      g.debugLevelNumber = 5;
      g.debugPattern = true;
      g.debugPatternIndex = index;
    });
    EXPECT_EQ(LevelData::Pattern, nullptr) << index;
    EXPECT_EQ(KIT::Data::NextPatternIndex, -1) << index;
  }
  // A saved index past the list is brought into it, so the pattern levels go on moving the window.
  for (int saved : {4, 6, 1000000}) {
    ResetRecords();
    engine::SaveStore::Get().SetInt("Level", 5);
    engine::SaveStore::Get().SetInt("PatternIndex", saved);
    Play(10, 2, 4);
    EXPECT_EQ(LevelData::Pattern, &gm->patterns[static_cast<size_t>(saved % 4)]) << saved;
    EXPECT_GE(KIT::Data::NextPatternIndex, 0) << saved;
  }
  // The generator itself with nothing to draw from.
  KIT::Data::PatternIndex = -1;
  gm->patterns.clear();
  EXPECT_EQ(gm->GeneratePatternIndex(), -1);
}

TEST_F(LevelSelectionTest, TheAnalyticsReports) {
  engine::SaveStore::Get().SetInt("Level", 7);
  Play(10, 10, 4);
  KIT::Data::Score = 42;
  gm->OnGameStarted();
  gm->OnGameFinished(true);
  auto calls = analytics->Take();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].event, "game_started");
  EXPECT_EQ(calls[0].level, "7");
  EXPECT_EQ(calls[1].event, "game_finished");
  EXPECT_TRUE(calls[1].complete);
  EXPECT_EQ(calls[1].score, 42.0f);
  EXPECT_EQ(calls[1].level, "7");
}

}  // namespace

namespace {

class StartUpTest : public GameTest {};

TEST_F(StartUpTest, TheLaunchSceneSetsTheFrameRateKeepsTheScreenAwakeAndLoadsTheNextScene) {
  engine::Application::targetFrameRate = -1;
  engine::Screen::sleepTimeout = engine::Screen::kSystemSetting;
  engine.Scenes().SetBuildList({{"launch",
                                 [](engine::Scene& s, std::string&) {
                                   s.Create("Start")->AddComponent<StartManager>()->delay = 0.5f;
                                   return true;
                                 }},
                                {"game", [](engine::Scene& s, std::string&) {
                                   s.Create("Marker");
                                   return true;
                                 }}});
  ASSERT_TRUE(engine.LoadSceneNow(0));
  Frame();
  EXPECT_EQ(engine::Application::targetFrameRate, 60);
  EXPECT_EQ(engine::Screen::sleepTimeout, engine::Screen::kNeverSleep);
  Seconds(0.4f);
  EXPECT_EQ(engine.ActiveScene().BuildIndex(), 0);
  Seconds(0.2f);
  EXPECT_EQ(engine.ActiveScene().BuildIndex(), 1);
  EXPECT_NE(engine.ActiveScene().Find("Marker"), nullptr);
  engine::Application::targetFrameRate = -1;
  engine::Screen::sleepTimeout = engine::Screen::kSystemSetting;
}

}  // namespace
