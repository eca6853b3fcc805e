// Upgrades: loading, the purchase step and its price rounding, saving every pair, the buttons'
// texts and when the buttons show.
#include <climits>

#include "game/ui/BonusUpgrade.h"
#include "game/ui/ReviveContinuation.h"
#include "interface_fixture.h"
#include "engine/core/Engine.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Text.h"
#include "game/progress/KIT.h"
#include "game/ui/EventManager.h"
#include "game/ui/IncrementManager.h"
#include "game/ui/InterfaceManager.h"

namespace {

using uitest::Counter;
using uitest::InterfaceTest;

const engine::Color kGreen{0, 1, 0, 1};
const engine::Color kRed{1, 0, 0, 1};

IncrementData Record(const std::string& key, int price, bool percentage, int step) {
  IncrementData d;
  d.Key = key;
  d.Title1 = key + " one";
  d.Title2 = key + " two";
  d.Value = 1.0f;
  d.ValueStep = 0.5f;
  d.Price = price;
  d.Percentage = percentage;
  d.PriceStep = step;
  d.ValuePrefix = "x";
  d.ValutFormat = "0.0";
  d.MoneyColors = {kGreen, kRed};
  return d;
}

class IncrementTest : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    extra = [](engine::Scene& s, engine::SceneObject* ui) {
      // The button template lives in a dormant scene, as a loaded template would.
      static engine::Scene templates("templates");
      engine::SceneObject* tpl = templates.Find("Button");
      if (!tpl) {
        tpl = templates.Create("Button");
        auto* b = tpl->AddComponent<IncrementButton>();
        b->header1Text = uitest::AddText(templates, "H1", &tpl->transform());
        b->header2Text = uitest::AddText(templates, "H2", &tpl->transform());
        b->valueText = uitest::AddText(templates, "Value", &tpl->transform());
        b->priceText = uitest::AddText(templates, "Price", &tpl->transform());
      }
      auto* im = ui->GetComponent<IncrementManager>();
      im->buttonTemplate = tpl;
      im->buttonParent = &s.Create("Buttons")->transform();
      im->data = {Record("speed", 100, false, 50), Record("power", 125, true, 10)};
    };
  }
  IncrementManager* inc() { return IncrementManager::get; }
  IncrementButton* button(int i) { return inc()->data[static_cast<size_t>(i)].Button; }
  void Build() {
    inc()->LoadData();
    inc()->CreateButtons();
    inc()->UpdateData();
  }
};

TEST_F(IncrementTest, PercentageStepRoundsHalvesToEven) {
  Boot();
  struct Case {
    int price, percent, added;
  };
  for (const Case& c : {Case{125, 10, 12}, Case{135, 10, 14}, Case{100, 15, 15}, Case{99, 10, 10},
                        Case{10, 5, 0}, Case{30, 5, 2}}) {
    IncrementData d = Record("p", c.price, true, c.percent);
    inc()->ExecuteIncrement(d);
    EXPECT_EQ(d.Price, c.price + c.added) << c.price << " " << c.percent;
  }
  IncrementData flat = Record("f", 100, false, 7);
  inc()->ExecuteIncrement(flat);
  EXPECT_EQ(flat.Price, 107);
  EXPECT_FLOAT_EQ(flat.Value, 1.5f);
}

TEST_F(IncrementTest, PurchaseWithExactMoneyLeavesZeroAndRewritesEveryPair) {
  Boot();
  Build();
  KIT::Data::Money = 125;
  Counter ok, money;
  ok.Attach(hub()->OnIncrementButtonSuccess);
  money.Attach(hub()->OnMoneyAdd);
  button(1)->Click();
  EXPECT_EQ(KIT::Data::Money, 0);
  EXPECT_EQ(button(1)->price, 125);
  EXPECT_EQ(ok.n, 1);
  EXPECT_EQ(money.n, 1);
  auto& store = engine::SaveStore::Get();
  EXPECT_EQ(store.GetInt("power_PRICE", 0), 137);
  EXPECT_FLOAT_EQ(store.GetFloat("power_VALUE", 0), 1.5f);
  // The record not bought is written too.
  EXPECT_EQ(store.GetInt("speed_PRICE", 0), 100);
  EXPECT_FLOAT_EQ(store.GetFloat("speed_VALUE", 0), 1.0f);
  EXPECT_EQ(TextAt("UI/Money1")->text, "0");
  // The balance that paid is stored with the new price, so a restart cannot give the money back.
  EXPECT_EQ(store.GetInt("Money", -1), 0);
  // The click does not refresh the button's own texts.
  EXPECT_EQ(button(1)->priceText->text, "125");
}

TEST_F(IncrementTest, AButtonBuysItsRecordAfterTheListGrew) {
  Boot();
  Build();
  // Records added after the buttons were made move the list's storage.
  for (int i = 0; i < 64; ++i)
    inc()->data.push_back(Record("more" + std::to_string(i), 1, false, 1));
  KIT::Data::Money = 1000;
  button(1)->Click();
  EXPECT_EQ(inc()->data[1].Price, 137);
  EXPECT_EQ(button(1)->Record(), &inc()->data[1]);
}

TEST_F(IncrementTest, FailedClickChangesNothing) {
  Boot();
  Build();
  KIT::Data::Money = 99;
  Counter ok, fail, money;
  ok.Attach(hub()->OnIncrementButtonSuccess);
  fail.Attach(hub()->OnIncrementButtonFail);
  money.Attach(hub()->OnMoneyAdd);
  button(0)->Click();
  EXPECT_EQ(KIT::Data::Money, 99);
  EXPECT_EQ(inc()->data[0].Price, 100);
  EXPECT_FLOAT_EQ(inc()->data[0].Value, 1.0f);
  EXPECT_EQ(fail.n, 1);
  EXPECT_EQ(ok.n + money.n, 0);
  EXPECT_FALSE(engine::SaveStore::Get().HasKey("speed_PRICE"));
}

TEST_F(IncrementTest, LoadTakesOnlyTheKeysThatExist) {
  engine::SaveStore::Get().SetInt("speed_PRICE", 400);
  engine::SaveStore::Get().SetFloat("power_VALUE", 3.5f);
  Boot();
  inc()->LoadData();
  EXPECT_EQ(inc()->data[0].Price, 400);
  EXPECT_FLOAT_EQ(inc()->data[0].Value, 1.0f);
  EXPECT_EQ(inc()->data[1].Price, 125);
  EXPECT_FLOAT_EQ(inc()->data[1].Value, 3.5f);
  EXPECT_EQ(inc()->GetData("power"), &inc()->data[1]);
  EXPECT_EQ(inc()->GetData("Power"), nullptr);
}

TEST_F(IncrementTest, ButtonsAreBuiltNamedAndWritten) {
  Boot();
  KIT::Data::Money = 110;
  Build();
  ASSERT_NE(button(0), nullptr);
  EXPECT_EQ(button(0)->Object().name, "Button speed");
  EXPECT_EQ(button(0)->GetTransform().Parent(), &Find("Buttons")->transform());
  EXPECT_EQ(button(0)->header1Text->text, "speed one");
  EXPECT_EQ(button(0)->header2Text->text, "speed two");
  EXPECT_EQ(button(0)->valueText->text, "x 1.0");
  EXPECT_EQ(button(0)->priceText->text, "100");
  EXPECT_EQ(button(0)->priceText->color, kGreen);
  EXPECT_EQ(button(1)->priceText->color, kRed);
  // The copy's labels are its own, not the template's.
  EXPECT_NE(button(0)->priceText, button(1)->priceText);
  EXPECT_EQ(button(0)->priceText->Object().GetScene(), &scene());

  struct Case {
    int price;
    const char* text;
    int size;
  };
  for (const Case& c : {Case{100, "100", 33}, Case{1000, "1000", 28}, Case{10000, "10.0K", 24},
                        Case{123456, "123.5K", 22}, Case{5, "5", 33}}) {
    inc()->data[0].Price = c.price;
    button(0)->Configure(*inc(), 0);
    EXPECT_EQ(button(0)->priceText->text, c.text);
    EXPECT_EQ(button(0)->priceText->fontSize, c.size) << c.price;
  }
  inc()->DeleteButtons();
  EXPECT_EQ(button(0), nullptr);
  EXPECT_EQ(Find("Buttons")->transform().ChildCount(), 0);
  inc()->DeleteButtons();  // nothing left to delete
}

TEST_F(IncrementTest, ButtonsHideUntilFirstAffordableThenAlwaysShow) {
  Boot();
  KIT::Data::Money = 50;
  Build();
  EXPECT_FALSE(button(0)->Object().ActiveSelf());
  EXPECT_FALSE(button(1)->Object().ActiveSelf());
  EXPECT_FALSE(engine::SaveStore::Get().HasKey("IncrementDrawInstant"));
  ui()->AddMoney(60, true);
  inc()->UpdateData();
  EXPECT_TRUE(button(0)->Object().ActiveSelf());
  EXPECT_TRUE(button(1)->Object().ActiveSelf());
  EXPECT_TRUE(engine::SaveStore::Get().GetBool("IncrementDrawInstant", false));

  // A later scene load shows them with no money at all, and stops touching them.
  ui()->RestartScene();
  Frame();
  KIT::Data::Money = 0;
  Build();
  EXPECT_TRUE(button(0)->Object().ActiveSelf());
  EXPECT_TRUE(inc()->drawInstant);
  button(0)->Object().SetActive(false);
  inc()->UpdateData();
  EXPECT_FALSE(button(0)->Object().ActiveSelf());
}

}  // namespace

namespace {

TEST_F(IncrementTest, PricesAtTheEndsOfTheRangeNeitherWrapNorPay) {
  Boot();
  // The step saturates, flat or as a percentage (a float past the int range has no plain cast).
  IncrementData flat = Record("f", INT_MAX - 5, false, 50);
  inc()->ExecuteIncrement(flat);
  EXPECT_EQ(flat.Price, INT_MAX);
  IncrementData percent = Record("p", 2000000000, true, 1000);
  inc()->ExecuteIncrement(percent);
  EXPECT_EQ(percent.Price, INT_MAX);

  // A negative price (a hand-edited save) is free: it never adds money.
  for (int price : {-100, INT_MIN}) {
    SCOPED_TRACE(price);
    Build();
    inc()->data[0].Price = price;
    KIT::Data::Money = 50;
    button(0)->Click();
    EXPECT_EQ(KIT::Data::Money, 50);
    EXPECT_EQ(button(0)->price, 0);
    inc()->DeleteButtons();
  }
}

}  // namespace

namespace {

// What the upgrades do in play: the bonus upgrade makes every note of a bonus level worth more
// (paid and counted up by the larger value), the revive upgrade adds whole moves to a revive.
TEST_F(IncrementTest, TheBonusUpgradeMultipliesTheNotesAndTheReviveUpgradeAddsMoves) {
  level = 3;
  Boot();
  inc()->GetData("power")->Value = 1.5f;
  KIT::Data::Money = 0;
  ui()->SetBonus(10, 4);  // as the game manager configures the bonus
  auto* bonus = ui()->Object().AddComponent<BonusUpgrade>();
  bonus->cashManager = ui()->cashManager;
  bonus->upgradeKey = "power";
  bonus->Apply();  // bound after the upgrades load
  bonus->Apply();  // once per level
  ui()->ProceedGameOver(true);
  EXPECT_EQ(KIT::Data::Money, 60);
  EXPECT_EQ(engine::SaveStore::Get().GetInt("Money", 0), 60);
  Seconds(4.0f);
  EXPECT_EQ(KIT::Data::FakeMoney, 60);

  ReviveContinuation revive;
  revive.extraMoves = 5;
  EXPECT_EQ(revive.GrantedMoves(), 5) << "no upgrade named";
  revive.extraMovesUpgradeKey = "speed";
  inc()->GetData("speed")->Value = 2.0f;
  EXPECT_EQ(revive.GrantedMoves(), 7);
  inc()->GetData("speed")->Value = 1e9f;  // a damaged save adds nothing
  EXPECT_EQ(revive.GrantedMoves(), 5);
}

}  // namespace
