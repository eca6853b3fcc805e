// Ad pacing: the readiness rules on a fake clock, the interstitial path of a restart, the revive
// hooks.
#include "engine/services/Clock.h"
#include "interface_fixture.h"
#include "engine/core/Engine.h"
#include "engine/store/SaveStore.h"
#include "game/presentation/MediaManager.h"
#include "game/progress/KIT.h"
#include "game/ui/EventManager.h"
#include "game/ui/InterfaceManager.h"

namespace {

using uitest::Counter;
using uitest::InterfaceTest;

constexpr double kT0 = 1700000000.0;

class MediaTest : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    auto clock = std::make_unique<engine::services::FakeClock>(kT0);
    clock_ = clock.get();
    engine::services::Clock::Set(std::move(clock));
  }
  void TearDown() override {
    engine::services::Clock::Set(nullptr);
    InterfaceTest::TearDown();
  }
  int Stamp() { return engine::SaveStore::Get().GetInt("LastInterstitial", -1); }
  engine::services::FakeClock* clock_ = nullptr;
};

TEST_F(MediaTest, ZeroIntervalNeverShowsAndNeverWrites) {
  Boot();
  media()->interstitialInterval = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(media()->InterstitialReady());
    clock_->Advance(1000);
  }
  EXPECT_FALSE(engine::SaveStore::Get().HasKey("LastInterstitial"));
}

TEST_F(MediaTest, FirstCheckStampsThenTheIntervalMustBeExceeded) {
  Boot();
  media()->interstitialInterval = 60;
  EXPECT_FALSE(media()->InterstitialReady());  // first check on the device: starts the clock
  EXPECT_EQ(Stamp(), static_cast<int>(kT0));
  EXPECT_EQ(media()->lastInterstitialTime, 0);
  clock_->Advance(60);
  EXPECT_FALSE(media()->InterstitialReady());  // exactly 60 s: not yet
  EXPECT_EQ(Stamp(), static_cast<int>(kT0));
  clock_->Advance(1);
  EXPECT_TRUE(media()->InterstitialReady());
  EXPECT_EQ(media()->lastInterstitialTime, static_cast<int>(kT0));
  // Starting the interstitial stamps the new time.
  media()->InterstitialGameOver();
  EXPECT_EQ(Stamp(), static_cast<int>(kT0) + 61);
  EXPECT_FALSE(media()->InterstitialReady());
}

TEST_F(MediaTest, StoredZeroCountsAsNoRecord) {
  engine::SaveStore::Get().SetInt("LastInterstitial", 0);
  Boot();
  media()->interstitialInterval = 60;
  EXPECT_FALSE(media()->InterstitialReady());
  EXPECT_EQ(Stamp(), static_cast<int>(kT0));
}

TEST_F(MediaTest, ClockMovedBackKeepsRefusing) {
  engine::SaveStore::Get().SetInt("LastInterstitial", static_cast<int>(kT0) + 500);
  Boot();
  media()->interstitialInterval = 60;
  EXPECT_FALSE(media()->InterstitialReady());
  clock_->Advance(560);
  EXPECT_FALSE(media()->InterstitialReady());
  clock_->Advance(1);
  EXPECT_TRUE(media()->InterstitialReady());
  EXPECT_EQ(Stamp(), static_cast<int>(kT0) + 500);  // refusals and the ready answer write nothing
}

TEST_F(MediaTest, StampNearTheEndOfTheRangeDoesNotWrap) {
  engine::SaveStore::Get().SetInt("LastInterstitial", 2147483600);
  Boot();
  media()->interstitialInterval = 100;
  EXPECT_FALSE(media()->InterstitialReady());
}

TEST_F(MediaTest, RestartWaitsForTheInterstitialToEnd) {
  engine::SaveStore::Get().SetInt("LastInterstitial", static_cast<int>(kT0) - 100);
  Boot();
  media()->showInterstitialGameOver = true;
  media()->interstitialInterval = 60;
  Counter start, end, restart;
  start.Attach(media()->OnGameOverInterstitialStart);
  end.Attach(media()->OnGameOverInterstitialEnd);
  restart.Attach(hub()->OnRestartGame);
  hub()->RestartButtonClick();
  Frame(10);
  EXPECT_EQ(start.n, 1);
  EXPECT_EQ(restart.n, 0);
  EXPECT_EQ(Loads(), 1);  // nobody closed the advert: no reload
  media()->InterstitialGameOverCallback();
  EXPECT_EQ(end.n, 1);
  EXPECT_EQ(restart.n, 1);
  Frame();
  EXPECT_EQ(Loads(), 2);
}

TEST_F(MediaTest, SwitchedOffInterstitialsRestartAtOnce) {
  engine::SaveStore::Get().SetInt("LastInterstitial", static_cast<int>(kT0) - 100);
  Boot();
  media()->showInterstitialGameOver = false;
  media()->interstitialInterval = 60;
  ui()->RestartGame();
  Frame();
  EXPECT_EQ(Loads(), 2);
}

TEST_F(MediaTest, ReviveSuccessClearsTheOfferFlagOnly) {
  Boot();
  media()->showReviveVideo = true;
  Counter success, fail;
  success.Attach(media()->OnReviveVideoSuccess);
  fail.Attach(media()->OnReviveVideoFail);
  ui()->GameOver(false);
  ASSERT_TRUE(KIT::Data::PreGameOver);
  bool flagSeen = true;
  media()->OnReviveVideoSuccess.AddListener([&] { flagSeen = KIT::Data::PreGameOver; });
  media()->OnReviveVideoSuccessEvent();
  EXPECT_FALSE(flagSeen);
  EXPECT_FALSE(KIT::Data::PreGameOver);
  EXPECT_TRUE(KIT::Data::RewardReviveVideo);
  EXPECT_EQ(success.n, 1);
  media()->OnReviveVideoFailEvent();
  EXPECT_EQ(fail.n, 1);
}

TEST_F(MediaTest, NoReviveWhenTheSwitchIsOff) {
  Boot();
  media()->showReviveVideo = false;
  ui()->GameOver(false);
  EXPECT_FALSE(Find("UI/Revive")->ActiveSelf());
  EXPECT_TRUE(KIT::Data::GameOver);
}

TEST_F(MediaTest, RevivePerSceneLoadAndRestartFlows) {
  level = 4;
  Boot();
  media()->showReviveVideo = true;
  ui()->GameOver(false);
  EXPECT_TRUE(Find("UI/Revive")->ActiveSelf());
  ui()->ProceedGameOver(false);
  ui()->RestartGame();
  Frame();
  // A lost level is replayed: the level stays, and the new scene load offers the revive again.
  EXPECT_EQ(engine::SaveStore::Get().HasKey("Level"), false);
  media()->showReviveVideo = true;
  ui()->GameOver(false);
  EXPECT_TRUE(Find("UI/Revive")->ActiveSelf());
}

}  // namespace
