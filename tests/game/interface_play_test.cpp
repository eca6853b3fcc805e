// Whole plays of the interface test content through the headless host: a won bonus level pays its
// notes into the counters, the revive offer and its two answers, restarts after a win and after a
// loss, the interstitial pacing on a fake clock, upgrades bought in play and the settings switches
// across a restart.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "JsonView.h"
#include "engine/services/Clock.h"
#include "engine/services/Install.h"
#include "engine/store/SaveStore.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "session/Session.h"

namespace {

using testjson::View;
using tintbox::session::Session;

std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class InterfacePlayTest : public ::testing::Test {
 protected:
  void TearDown() override {
    host.reset();
    engine::SaveStore::Get().Close();
    engine::services::Clock::Set(nullptr);
    std::remove(save.c_str());
  }

  // The static records outlive a host; a fresh run starts from their process-start values.
  static void FreshRecords() {
    LevelData::Pattern = nullptr;
    LevelData::Items.Clear();
    LevelData::Materials.clear();
    LevelData::CurrentMaterialID = 0;
    LevelData::PuzzleCompleted = LevelData::LevelCompleted = LevelData::ColorSelected = false;
    LevelData::CanOrganize = LevelData::IgnoreInput = false;
    LevelData::Stars = 3;
    KIT::Data::Level = 0;
  }

  // Starts the host on a save that already holds `keys` (as a previous run would have left it) and
  // runs it into the game scene.
  void Start(const std::map<std::string, int>& keys = {}, int level = 0) {
    FreshRecords();
    save = std::string(TINTBOX_BINARY_DIR) + "/ui-play-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
    std::remove(save.c_str());
    if (!keys.empty()) {
      engine::SaveStore store;
      ASSERT_TRUE(store.Open(save));
      for (auto& [k, v] : keys) store.SetInt(k, v);
      store.Close();
    }
    tintbox::session::Options o;
    o.content = std::string(TINTBOX_TEST_CONTENT) + "/ui";
    o.save = save;
    o.headless = true;
    o.level = level;
    host = std::make_unique<Session>(o);
    std::string err;
    ASSERT_TRUE(host->Boot(err)) << err;
  }

  // Runs a script of the test content; returns the dumps it printed.
  std::vector<View> Run(const std::string& script) {
    std::vector<tintbox::session::Command> cmds;
    std::string err;
    EXPECT_TRUE(tintbox::session::ParseScript(
        ReadFile(std::string(TINTBOX_TEST_CONTENT) + "/ui/scripts/" + script), cmds, err))
        << err;
    std::stringstream out;
    EXPECT_TRUE(host->RunScript(cmds, out, err)) << script << ": " << err;
    std::vector<View> dumps;
    for (std::string line; std::getline(out, line);)
      if (!line.empty()) dumps.push_back(testjson::Parse(line));
    return dumps;
  }

  static int Count(const View& dump, const std::string& hook) {
    int n = 0;
    for (const auto& h : dump["hooks"])
      if (h == hook) ++n;
    return n;
  }
  static bool Saved(const View& dump, const std::string& key) {
    for (const auto& k : dump["saved_keys"])
      if (k == key) return true;
    return false;
  }

  std::string save;
  std::unique_ptr<Session> host;
};

TEST_F(InterfacePlayTest, WonBonusLevelCountsTheNotesUpThenBuysAndMovesOn) {
  Start({{"Level", 3}, {"Money", 100}});
  auto d = Run("bonus_win.jsonl");
  ASSERT_EQ(d.size(), 7u);
  EXPECT_EQ(d[0]["progress"]["level"], 3);
  EXPECT_EQ(d[0]["ui"]["money_texts"][0], "100");
  EXPECT_EQ(d[0]["ui"]["upgrades"][0]["shown"], true);  // 100 covers the first price
  EXPECT_TRUE(Saved(d[0], "IncrementDrawInstant"));

  // The level is won: the whole bonus (15 notes of 3) is saved at once, the counters still show
  // the old balance and the reward panel replaces the cup.
  const View over = d[1];
  EXPECT_EQ(over["progress"]["game_win"], true);
  EXPECT_EQ(over["progress"]["money"], 145);
  EXPECT_EQ(over["progress"]["fake_money"], 100);
  EXPECT_EQ(over["ui"]["money_texts"][0], "100");
  EXPECT_EQ(over["ui"]["game_over_reward"], true);
  EXPECT_EQ(over["ui"]["keyed"], testjson::Parse(R"({"win": true, "lose": false})"));
  EXPECT_TRUE(Saved(over, "Money"));
  EXPECT_TRUE(Saved(over, "Level"));

  // Note by note, from the old balance to the new one.
  int landed = 0, last = 100;
  for (size_t i = 2; i <= 4; ++i) {
    int shown = d[i]["progress"]["fake_money"].get<int>();
    landed += Count(d[i], "Cash.OnEachBonusCash");
    EXPECT_GE(shown, last);
    EXPECT_EQ(shown, 100 + 3 * landed) << i;
    EXPECT_EQ(d[i]["ui"]["money_texts"][0], std::to_string(shown));
    last = shown;
  }
  EXPECT_GT(d[2]["progress"]["fake_money"].get<int>(), 100);
  EXPECT_LT(d[3]["progress"]["fake_money"].get<int>(), 145);
  EXPECT_EQ(landed, 15);
  EXPECT_EQ(last, 145);

  // An upgrade bought in play: the money drops by the old price, the buttons refresh through the
  // money hook, and every record's pair is stored.
  const View bought = d[5];
  EXPECT_EQ(bought["progress"]["money"], 95);
  EXPECT_EQ(bought["ui"]["money_texts"][0], "95");
  EXPECT_EQ(bought["ui"]["upgrades"][0]["price"], 75);
  EXPECT_EQ(bought["ui"]["upgrades"][0]["price_text"], "75");
  EXPECT_EQ(bought["ui"]["upgrades"][0]["value_text"], "x 1.25");
  for (const char* k : {"speed_VALUE", "speed_PRICE", "income_VALUE", "income_PRICE", "Money"})
    EXPECT_TRUE(Saved(bought, k)) << k;
  EXPECT_EQ(Count(bought, "EventManager.OnIncrementButtonSuccess"), 1);

  // Next: the won level advances.
  EXPECT_EQ(d[6]["progress"]["level"], 4);
  EXPECT_EQ(d[6]["progress"]["game_over"], false);
  EXPECT_EQ(d[6]["progress"]["money"], 95);
  EXPECT_EQ(d[6]["ui"]["upgrades"][0]["price"], 75);  // loaded back from the save
}

TEST_F(InterfacePlayTest, PurchasesWithExactMoneyAndThePercentageStep) {
  Start({{"Money", 175}});
  auto d = Run("buy.jsonl");
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0]["ui"]["upgrades"][1]["price_text"], "125");
  EXPECT_EQ(d[1]["progress"]["money"], 125);
  // 125 buys the 125 upgrade and leaves 0; its 10 percent step of 12.5 rounds to the even 12.
  const View exact = d[2];
  EXPECT_EQ(exact["progress"]["money"], 0);
  EXPECT_EQ(exact["ui"]["upgrades"][1]["price"], 137);
  EXPECT_EQ(exact["ui"]["upgrades"][1]["value_text"], "+ 15");
  for (const char* k : {"speed_VALUE", "speed_PRICE", "income_VALUE", "income_PRICE"})
    EXPECT_TRUE(Saved(exact, k)) << k;
  EXPECT_EQ(engine::SaveStore::Get().GetInt("income_PRICE", 0), 137);
  EXPECT_EQ(engine::SaveStore::Get().GetInt("speed_PRICE", 0), 75);
  // Without the money: the failure hook only.
  const View refused = d[3];
  EXPECT_EQ(Count(refused, "EventManager.OnIncrementButtonFail"), 1);
  EXPECT_TRUE(refused["saved_keys"].is_array());
  EXPECT_EQ(refused["saved_keys"].size(), 0u);
  EXPECT_EQ(refused["ui"]["upgrades"][1]["price"], 137);
}

TEST_F(InterfacePlayTest, LossOffersTheReviveOncePerLoadAndSkipEndsIt) {
  Start();
  auto d = Run("loss_skip.jsonl");
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(d[0]["ui"]["revive"], true);
  EXPECT_EQ(d[0]["progress"]["game_over"], false);
  EXPECT_EQ(Count(d[0], "MediaManager.OnReviveWindowShow"), 1);
  EXPECT_FALSE(Saved(d[0], "Money"));
  EXPECT_EQ(d[1]["ui"]["revive_count"], 3);  // the skip button's moment

  const View skipped = d[2];
  EXPECT_EQ(skipped["ui"]["revive"], false);
  EXPECT_EQ(skipped["progress"]["game_over"], true);
  EXPECT_EQ(skipped["progress"]["game_win"], false);
  EXPECT_EQ(Count(skipped, "EventManager.OnGameOverLost"), 1);
  EXPECT_EQ(skipped["ui"]["keyed"]["lose"], true);
  EXPECT_FALSE(Saved(skipped, "Level"));

  // The retry replays the same level; the new scene load offers the revive again.
  EXPECT_EQ(d[3]["progress"]["level"], 1);
  EXPECT_EQ(d[3]["moves"], 0);
  EXPECT_EQ(d[4]["ui"]["revive"], true);
}

TEST_F(InterfacePlayTest, ContinuePlaysOnWithExtraMovesAndTheFirstStar) {
  Start();
  auto d = Run("loss_continue.jsonl");
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0]["ui"]["advert"], "rewarded");
  EXPECT_EQ(d[0]["ui"]["revive"], true);
  const View back = d[1];
  EXPECT_EQ(back["ui"]["revive"], false);
  EXPECT_EQ(back["level_state"]["ignore_input"], false);
  EXPECT_EQ(back["level_state"]["stars"], 1);
  EXPECT_EQ(back["progress"]["game_over"], false);
  EXPECT_EQ(Count(back, "MediaManager.OnReviveVideoSuccess"), 1);
  const View won = d[2];
  EXPECT_EQ(won["progress"]["game_win"], true);
  EXPECT_EQ(won["level_state"]["stars"], 1);
  EXPECT_EQ(won["moves"], 6);
}

TEST_F(InterfacePlayTest, ExtraMovesRunningOutLoseWithoutASecondOffer) {
  Start();
  auto d = Run("loss_continue_runout.jsonl");
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[1]["moves"], 9);  // four of the five extra moves: still playing
  EXPECT_EQ(d[1]["level_state"]["ignore_input"], false);
  const View lost = d[2];
  EXPECT_EQ(lost["moves"], 10);
  EXPECT_EQ(lost["progress"]["game_over"], true);
  EXPECT_EQ(lost["progress"]["game_win"], false);
  EXPECT_EQ(lost["ui"]["revive"], false);
  EXPECT_EQ(Count(lost, "MediaManager.OnReviveWindowShow"), 0);
  EXPECT_EQ(lost["level_state"]["stars"], 0);
}

TEST_F(InterfacePlayTest, InterstitialPacingOnAFakeClock) {
  Start();
  auto* clock = &engine::services::Install<engine::services::FakeClock>(1700000000.0);
  Run("start.jsonl");
  // No record yet: the first check only stamps; the scene reloads at once.
  auto d = Run("restart.jsonl");
  EXPECT_EQ(engine::SaveStore::Get().GetInt("LastInterstitial", 0), 1700000000);
  EXPECT_FALSE(d[0]["ui"].contains("advert"));
  EXPECT_EQ(Count(d[0], "EventManager.OnRestartGame"), 1);

  clock->Advance(60);  // exactly the interval: refused
  d = Run("restart.jsonl");
  EXPECT_FALSE(d[0]["ui"].contains("advert"));
  EXPECT_EQ(Count(d[0], "EventManager.OnRestartGame"), 1);

  clock->Advance(1);  // 61 s: the interstitial runs and the reload waits for it
  d = Run("restart.jsonl");
  EXPECT_EQ(d[0]["ui"]["advert"], "interstitial");
  EXPECT_EQ(Count(d[0], "MediaManager.OnGameOverInterstitialStart"), 1);
  EXPECT_EQ(Count(d[0], "EventManager.OnRestartGame"), 0);
  EXPECT_EQ(engine::SaveStore::Get().GetInt("LastInterstitial", 0), 1700000061);
  host->StepFrames(150);
  EXPECT_EQ(testjson::Hold(host->Dump())["hooks"],
            testjson::Parse(R"(["AdvertStandIn.OnInterstitialClosed",
                               "MediaManager.OnGameOverInterstitialEnd",
                               "EventManager.OnRestartGame", "FirstFrameHook.OnFirstFrame"])"));

  clock->SetNow(1700000000.0);  // the clock moved back: refused until the stamp is passed again
  d = Run("restart.jsonl");
  EXPECT_FALSE(d[0]["ui"].contains("advert"));
  clock->SetNow(1700000122.0);
  d = Run("restart.jsonl");
  EXPECT_EQ(d[0]["ui"]["advert"], "interstitial");
}

TEST_F(InterfacePlayTest, SettingsSwitchesPersistAcrossARestart) {
  Start();
  auto d = Run("settings.jsonl");
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]["ui"]["settings"], true);
  EXPECT_EQ(d[0]["progress"]["sound"], false);
  EXPECT_EQ(d[0]["progress"]["haptic"], false);
  EXPECT_TRUE(Saved(d[0], "Sound"));
  EXPECT_TRUE(Saved(d[0], "Haptic"));
  EXPECT_EQ(d[1]["progress"]["sound"], false);
  EXPECT_EQ(d[1]["progress"]["haptic"], false);
  EXPECT_EQ(d[1]["ui"]["settings"], false);
  EXPECT_FALSE(engine::SaveStore::Get().GetBool("Sound", true));
  EXPECT_FALSE(engine::SaveStore::Get().GetBool("Haptic", true));
}

}  // namespace
