// The interface manager driven through engine frames: creation and first frame, the game-over
// branches, counters, progress bar, compliments, keyed objects, boost window and the palette fade.
#include <set>

#include "interface_fixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/presentation/MediaManager.h"
#include "game/progress/KIT.h"
#include "game/ui/EventManager.h"
#include "game/ui/InterfaceManager.h"

namespace {

using uitest::Counter;
using uitest::InterfaceTest;

TEST_F(InterfaceTest, AddingTheManagerBringsTheHubAndFillsTheSlots) {
  Boot();
  engine::SceneObject* o = scene().Create("Another");
  // A fresh object in the live scene: creation runs as the component is added.
  auto* im = o->AddComponent<InterfaceManager>();
  auto* hub = o->GetComponent<EventManager>();
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->manager, im);
  EXPECT_EQ(InterfaceManager::get, im);
  EXPECT_EQ(KIT::Manager, im);
  engine::Engine::Get().DestroyImmediate(o);
  EXPECT_EQ(InterfaceManager::get, nullptr);
  EXPECT_EQ(KIT::Manager, nullptr);
}

TEST_F(InterfaceTest, CreationResetsTheRunAndFirstFrameWritesTextsAndSettings) {
  KIT::Data::GameOver = true;
  KIT::Data::Score = 40;
  KIT::Settings::Sound = false;
  level = 7;
  onLoad = [] {
    KIT::Data::BestScore = 12;
    KIT::Data::Money = 10000;
  };
  Boot();
  EXPECT_FALSE(KIT::Data::GameOver);
  EXPECT_EQ(KIT::Data::Score, 0);
  EXPECT_EQ(KIT::Data::NextPatternIndex, -1);
  EXPECT_EQ(TextAt("UI/LevelFrom")->text, "7");
  EXPECT_EQ(TextAt("UI/LevelNumber")->text, "Level 7");
  EXPECT_EQ(TextAt("UI/LevelTo")->text, "8");
  EXPECT_EQ(TextAt("UI/BestScore")->text, "12");
  EXPECT_EQ(TextAt("UI/Money2")->text, "10.0K");
  auto& store = engine::SaveStore::Get();
  EXPECT_TRUE(store.HasKey("Sound"));
  EXPECT_FALSE(store.GetBool("Sound", true));
  EXPECT_TRUE(store.GetBool("Haptic", false));
  EXPECT_FALSE(Find("UI/SoundOn")->ActiveSelf());
  EXPECT_TRUE(Find("UI/SoundOff")->ActiveSelf());
}

TEST_F(InterfaceTest, LevelNumbersPastThreeDigitsShrinkToFitTheirCircles) {
  // 999 and its next level 1000: only the four-digit number shrinks, by three quarters.
  level = 999;
  Boot();
  EXPECT_EQ(TextAt("UI/LevelFrom")->fontSize, 40);
  EXPECT_EQ(TextAt("UI/LevelTo")->text, "1000");
  EXPECT_EQ(TextAt("UI/LevelTo")->fontSize, 30);
}

TEST_F(InterfaceTest, MoneyCountersTextAndFontSize) {
  Boot();
  struct Case {
    int money;
    const char* text;
    int size;
  };
  const Case cases[] = {{0, "0", 25},
                        {9999, "9999", 25},
                        {10000, "10.0K", 22},
                        {100000, "100.0K", 19},
                        {12345, "12.3K", 22}};
  for (const Case& c : cases) {
    KIT::Data::Money = 0;
    ui()->AddMoney(c.money, false);
    for (const char* path : {"UI/Money1", "UI/Money2"}) {
      EXPECT_EQ(TextAt(path)->text, c.text) << c.money;
      EXPECT_EQ(TextAt(path)->fontSize, c.size) << c.money;
    }
  }
  KIT::Data::FakeMoney = 9990;
  ui()->AddFakeMoney(10);
  EXPECT_EQ(TextAt("UI/Money1")->text, "10.0K");
  EXPECT_EQ(KIT::Data::Money, 12345);
}

TEST_F(InterfaceTest, MoneyHookRunsBeforeTheCountersAreRewritten) {
  Boot();
  std::string seen;
  hub()->OnMoneyAdd.AddListener([&] { seen = TextAt("UI/Money1")->text; });
  ui()->AddMoney(50, true);
  EXPECT_EQ(seen, "0");
  EXPECT_EQ(TextAt("UI/Money1")->text, "50");
  Counter c;
  c.Attach(hub()->OnMoneyAdd);
  ui()->AddMoney(-20, false);
  EXPECT_EQ(c.n, 0);
  EXPECT_EQ(KIT::Data::Money, 30);
}

TEST_F(InterfaceTest, StartGameRaisesItsHookOnce) {
  Boot();
  Counter started;
  started.Attach(hub()->OnGameStarted);
  ui()->StartGame();
  ui()->StartGame();
  EXPECT_TRUE(KIT::Data::GameStarted);
  EXPECT_EQ(started.n, 1);
}

TEST_F(InterfaceTest, LossOffersTheReviveOnceThenEnds) {
  Boot();
  media()->showReviveVideo = true;
  Counter over, lost, shown;
  over.Attach(hub()->OnGameOver);
  lost.Attach(hub()->OnGameOverLost);
  shown.Attach(media()->OnReviveWindowShow);
  KIT::Data::Money = 70;

  ui()->GameOver(false);
  EXPECT_TRUE(Find("UI/Revive")->ActiveSelf());
  EXPECT_TRUE(KIT::Data::PreGameOver);
  EXPECT_TRUE(KIT::Data::RewardReviveVideo);
  EXPECT_FALSE(KIT::Data::GameOver);
  EXPECT_EQ(shown.n, 1);
  EXPECT_EQ(over.n, 0);
  EXPECT_FALSE(engine::SaveStore::Get().HasKey("Money"));

  ui()->GameOver(false);
  EXPECT_TRUE(KIT::Data::GameOver);
  EXPECT_FALSE(KIT::Data::GameWin);
  EXPECT_EQ(shown.n, 1);
  EXPECT_EQ(over.n, 1);
  EXPECT_EQ(lost.n, 1);
  EXPECT_EQ(engine::SaveStore::Get().GetInt("Money", -1), 70);
}

TEST_F(InterfaceTest, WinNeverOffersTheReviveAndProceedingTwiceEndsOnce) {
  Boot();
  media()->showReviveVideo = true;
  Counter over, win, lost;
  over.Attach(hub()->OnGameOver);
  win.Attach(hub()->OnGameOverWin);
  lost.Attach(hub()->OnGameOverLost);
  ui()->AddScore(9, false);
  ui()->GameOver(true);
  ui()->ProceedGameOver(true);
  ui()->ProceedGameOver(false);
  EXPECT_FALSE(Find("UI/Revive")->ActiveSelf());
  EXPECT_EQ(over.n, 1);
  EXPECT_EQ(win.n, 1);
  EXPECT_EQ(lost.n, 0);
  EXPECT_TRUE(KIT::Data::GameWin);
  EXPECT_EQ(TextAt("UI/EndScore")->text, "9");
  EXPECT_EQ(engine::SaveStore::Get().GetInt("Level", 0), 2);
  EXPECT_EQ(engine::SaveStore::Get().GetInt("BestScore", 0), 9);
}

struct BonusCase {
  int level;
  bool win;
  bool paid;
};

class InterfaceBonusTest : public InterfaceTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(InterfaceBonusTest, RewardLevelsPayTheBonusIntoTheSavedBalance) {
  const BonusCase c = GetParam();
  level = c.level;
  Boot();
  KIT::Data::Money = 100;
  ui()->SetBonus(15, 3);
  ui()->ProceedGameOver(c.win);
  EXPECT_EQ(Find("UI/Cup")->ActiveSelf(), !c.paid);
  EXPECT_EQ(Find("UI/Reward")->ActiveSelf(), c.paid);
  EXPECT_EQ(KIT::Data::Money, c.paid ? 145 : 100);
  EXPECT_EQ(KIT::Data::FakeMoney, c.paid ? 100 : 0);
  EXPECT_EQ(engine::SaveStore::Get().GetInt("Money", -1), KIT::Data::Money);
  // The counters keep the old balance until the notes land.
  EXPECT_EQ(TextAt("UI/Money1")->text, "0");
}

INSTANTIATE_TEST_SUITE_P(Levels, InterfaceBonusTest,
                         ::testing::Values(BonusCase{3, true, true}, BonusCase{6, true, true},
                                           BonusCase{9, true, true}, BonusCase{4, true, false},
                                           BonusCase{3, false, false}));

TEST_F(InterfaceTest, ProgressBarFillAndColour) {
  Boot();
  auto* fill = Find("UI/Progress")->GetComponent<engine::Image>();
  struct Case {
    float max, current, fill;
  };
  for (const Case& c : {Case{0, 5, 0}, Case{10, 5, 0.5f}, Case{10, 15, 1}, Case{10, -1, 0}}) {
    ui()->UpdateLevelProgress(c.max, c.current);
    EXPECT_FLOAT_EQ(fill->fillAmount, c.fill) << c.max << " " << c.current;
  }
  ui()->ProgressBarColor(engine::Color{0.2f, 0.4f, 0.6f, 1.0f});
  EXPECT_EQ(fill->color, (engine::Color{0.2f, 0.4f, 0.6f, 1.0f}));
}

TEST_F(InterfaceTest, ComplimentsShowEachOnceInRandomOrder) {
  Boot();
  ui()->Compliment();  // empty list: nothing
  std::vector<engine::SceneObject*> all;
  for (int i = 0; i < 3; ++i)
    all.push_back(uitest::AddHidden(scene(), "C" + std::to_string(i), nullptr));
  ui()->complimentList = all;
  std::set<engine::SceneObject*> shown;
  for (int call = 0; call < 4; ++call) {
    ui()->Compliment();
    for (auto* o : all)
      if (o->ActiveSelf()) shown.insert(o);
    EXPECT_EQ(shown.size(), static_cast<size_t>(std::min(call + 1, 3)));
  }
  EXPECT_TRUE(ui()->complimentList.empty());
}

TEST_F(InterfaceTest, KeyedObjectsSwitchEveryMatch) {
  Boot();
  auto* a = scene().Create("A");
  auto* b = scene().Create("B");
  auto* c = scene().Create("C");
  ui()->customObject = {{"tip", a}, {"other", b}, {"tip", c}};
  ui()->CustomObjectActive("tip", false);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_TRUE(b->ActiveSelf());
  EXPECT_FALSE(c->ActiveSelf());
  ui()->CustomObjectActive("Tip", true);  // case-sensitive: no match
  ui()->CustomObjectActive("missing", true);
  EXPECT_FALSE(a->ActiveSelf());
}

TEST_F(InterfaceTest, BoostWindowRoutineAndStop) {
  Boot();
  Counter ended;
  ended.Attach(hub()->OnBoostEnd);
  auto* boost = Find("UI/Boost");
  ui()->BoostWindow(false);  // nothing started: hides, raises, stops nothing
  EXPECT_EQ(ended.n, 1);
  ui()->BoostWindow(1.0f);
  EXPECT_TRUE(boost->ActiveSelf());
  Seconds(0.9f);
  EXPECT_TRUE(boost->ActiveSelf());
  Seconds(0.2f);
  EXPECT_FALSE(boost->ActiveSelf());
  EXPECT_EQ(ended.n, 2);
  // Stopped early: the routine's own end never comes.
  ui()->BoostWindow(1.0f);
  ui()->BoostWindow(false);
  Seconds(1.5f);
  EXPECT_EQ(ended.n, 3);
}

TEST_F(InterfaceTest, HideLayoutFadesThePaletteAndSettingsToggles) {
  Boot();
  ui()->HideLayout();
  EXPECT_EQ(ui()->colorLayoutAnimator->CurrentState(), "MP Fade-out");
  hub()->SettingsButtonClick();
  EXPECT_TRUE(ui()->settingsAnimator->GetBool("show"));
  hub()->SettingsButtonClick();
  EXPECT_FALSE(ui()->settingsAnimator->GetBool("show"));
}

}  // namespace
