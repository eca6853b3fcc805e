// Cash reward, bonus track and tap gauge through engine frames.
#include "engine/input/Input.h"
#include "game/ui/BonusProgress.h"
#include "game/ui/Booster.h"
#include "interface_fixture.h"
#include "engine/core/Engine.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progress/KIT.h"
#include "game/ui/CashManager.h"
#include "game/ui/EventManager.h"
#include "game/ui/InterfaceManager.h"

namespace {

using uitest::Counter;
using uitest::InterfaceTest;

class CashTest : public InterfaceTest {
 protected:
  CashManager* cash() { return ui()->cashManager; }
  int ActiveNotes() {
    int n = 0;
    for (Cash* c : cash()->cash)
      if (c->Object().ActiveSelf()) ++n;
    return n;
  }
};

TEST_F(CashTest, WonBonusLevelCountsTheCountersUpNoteByNote) {
  level = 3;
  Boot();
  KIT::Data::Money = 200;
  ui()->WriteMoney();
  ui()->SetBonus(15, 3);
  EXPECT_EQ(cash()->Bonus(), 45);
  Counter landed;
  landed.Attach(hub()->OnEachBonusCash);
  std::vector<int> shown;
  hub()->OnEachBonusCash.AddListener([&] { shown.push_back(KIT::Data::FakeMoney); });

  ui()->ProceedGameOver(true);
  EXPECT_EQ(engine::SaveStore::Get().GetInt("Money", 0), 245);
  Frame();  // the reward panel opened: the cash manager's first frame
  EXPECT_FLOAT_EQ(cash()->interval, 0.1f);
  EXPECT_EQ(ActiveNotes(), 0);
  Seconds(0.5f);
  Frame();
  EXPECT_EQ(ActiveNotes(), 1);  // the first note leaves after the start delay
  Seconds(0.1f);
  EXPECT_EQ(ActiveNotes(), 2);
  Seconds(3.0f);
  EXPECT_EQ(landed.n, 15);
  EXPECT_EQ(ActiveNotes(), 0);
  EXPECT_EQ(KIT::Data::FakeMoney, 245);
  ASSERT_EQ(shown.size(), 15u);
  // Each landing raises its hook, then adds its value: the hook sees the balance before it.
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], 200 + 3 * static_cast<int>(i));
  EXPECT_EQ(TextAt("UI/Money1")->text, "245");
}

// A purchase while the notes still fly: the counters show the real balance at once and never
// count back down from it as the notes still in the air land; they end on the real balance, not
// on the old balance plus the whole bonus.
TEST_F(CashTest, APurchaseWhileTheNotesFlyNeverCountsTheCountersBack) {
  level = 3;
  Boot();
  KIT::Data::Money = 10;
  ui()->WriteMoney();
  ui()->SetBonus(15, 3);
  ui()->ProceedGameOver(true);  // Money 55, shown 10 and counting up
  Frame();
  for (int f = 0; f < 120 && KIT::Data::FakeMoney == 10; ++f) Frame();
  ASSERT_GT(KIT::Data::FakeMoney, 10);
  ASSERT_LT(KIT::Data::FakeMoney, 40);  // far below the balance after the purchase
  ui()->AddMoney(-5, true);             // what a bought upgrade takes
  std::vector<std::string> shown = {TextAt("UI/Money1")->text};
  for (int f = 0; f < 180; ++f) {
    Frame();
    if (shown.back() != TextAt("UI/Money1")->text) shown.push_back(TextAt("UI/Money1")->text);
  }
  EXPECT_EQ(KIT::Data::Money, 50);
  EXPECT_EQ(shown, std::vector<std::string>{"50"}) << "every text the counter showed";
}

TEST_F(CashTest, NotesLandOnTheTargetAndLeaveTheirScaleAtOne) {
  level = 3;
  Boot();
  ui()->SetBonus(1, 5);
  ui()->ProceedGameOver(true);
  Frame();
  Seconds(0.5f);
  Frame(3);
  Cash* note = cash()->cash[0];
  EXPECT_TRUE(note->Object().ActiveSelf());
  Seconds(0.25f);
  EXPECT_EQ(note->GetTransform().localScale, glm::vec3(1.0f));
  Seconds(0.4f);
  EXPECT_FALSE(note->Object().ActiveSelf());
  EXPECT_NEAR(note->GetTransform().Position().x, 500.0f, 1e-3f);
  EXPECT_NEAR(note->GetTransform().Position().y, 900.0f, 1e-3f);
}

TEST_F(CashTest, MoreNotesConfiguredThanTheSceneHoldsStillEndOnTheBalance) {
  level = 3;
  Boot();
  cash()->cash.resize(4);  // the scene holds four notes
  KIT::Data::Money = 10;
  ui()->SetBonus(20, 2);
  ui()->ProceedGameOver(true);
  Frame();
  Seconds(4.0f);
  EXPECT_EQ(KIT::Data::FakeMoney, 50);
  EXPECT_EQ(KIT::Data::Money, 50);
}

TEST_F(CashTest, NoNotesAtAllRewritesTheCounters) {
  level = 3;
  Boot();
  cash()->cash.clear();
  KIT::Data::Money = 10;
  ui()->SetBonus(15, 3);
  ui()->ProceedGameOver(true);
  Frame();
  Seconds(1.0f);
  EXPECT_EQ(TextAt("UI/Money1")->text, "55");
}

TEST_F(CashTest, ZeroNotesLaunchNothing) {
  level = 3;
  Boot();
  ui()->SetBonus(0, 3);
  ui()->ProceedGameOver(true);
  Frame();
  Seconds(2.0f);
  EXPECT_EQ(ActiveNotes(), 0);
  EXPECT_EQ(KIT::Data::FakeMoney, 0);
}

TEST(BonusTrack, NodeStatesTable) {
  struct Case {
    int level;
    bool won;
    const char* states[3];
  };
  const Case cases[] = {
      {4, false, {"CURRENT", "EMPTY", "EMPTY"}}, {6, false, {"DONE", "DONE", "CURRENT"}},
      {5, true, {"DONE", "DONE", "CURRENT"}},    {6, true, {"DONE", "DONE", "DONE"}},
      {1, true, {"DONE", "CURRENT", "EMPTY"}},   {0, false, {"CURRENT", "EMPTY", "EMPTY"}},
  };
  for (const Case& c : cases)
    for (int id = 1; id <= 3; ++id)
      EXPECT_STREQ(BonusProgress::StateFor(id, c.level, c.won), c.states[id - 1])
          << c.level << " " << id;
}

TEST_F(InterfaceTest, BonusNodeShowsItsPartsOnItsFirstFrame) {
  level = 5;
  extra = [](engine::Scene& s, engine::SceneObject*) {
    auto* node = s.Create("Node")->AddComponent<BonusProgress>();
    node->id = 2;
    engine::Transform* t = &node->Object().transform();
    node->lineWhite = s.Create("White", t);
    node->lineGreen = s.Create("Green", t);
    node->emptyState = s.Create("Empty", t);
    node->currentState = s.Create("Current", t);
    node->doneState = s.Create("Done", t);
  };
  Boot();
  EXPECT_TRUE(Find("Node/Current")->ActiveSelf());
  EXPECT_TRUE(Find("Node/White")->ActiveSelf());
  EXPECT_FALSE(Find("Node/Green")->ActiveSelf());
  EXPECT_FALSE(Find("Node/Empty")->ActiveSelf());
  EXPECT_FALSE(Find("Node/Done")->ActiveSelf());
}

TEST_F(InterfaceTest, TapGaugeDrainsFillsAndClamps) {
  extra = [](engine::Scene& s, engine::SceneObject* ui) {
    auto* b = s.Create("Gauge")->AddComponent<Booster>();
    b->fillImage = b->Object().AddComponent<engine::Image>();
    b->fillImage->fillAmount = 0.0f;
    b->step = 0.2f;
    b->resist = 0.5f;
    b->eventManager = ui->GetComponent<EventManager>();
  };
  Boot();
  auto* gauge = Find("Gauge")->GetComponent<Booster>();
  Counter taps;
  taps.Attach(hub()->OnBoostTap);
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(KIT::Data::Boost, 0.0f);
  gauge->fillImage->fillAmount = 0.9f;
  engine::Input::FeedPress({10.0f, 10.0f});
  Frame();
  EXPECT_FLOAT_EQ(KIT::Data::Boost, 1.0f);
  EXPECT_EQ(taps.n, 1);
  engine::Input::FeedRelease({10.0f, 10.0f});
  Seconds(1.0f);
  EXPECT_NEAR(KIT::Data::Boost, 0.5f, 0.01f);
  engine::Input::Reset();
}

}  // namespace
