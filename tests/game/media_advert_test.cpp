// The advert stand-in bound to the ad pacing as content binds it, and the two hook raisers.
#include "engine/core/HookRaisers.h"
#include "engine/services/AdvertStandIn.h"
#include "engine/services/Clock.h"
#include "interface_fixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Text.h"
#include "game/presentation/MediaManager.h"
#include "game/ui/EventManager.h"
#include "game/ui/InterfaceManager.h"

namespace {

using uitest::Counter;
using uitest::InterfaceTest;

class AdvertTest : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    engine::services::Clock::Set(std::make_unique<engine::services::FakeClock>(1700000000.0));
    engine::SaveStore::Get().SetInt("LastInterstitial", 1699990000);
    extra = [](engine::Scene& s, engine::SceneObject* ui) {
      engine::SceneObject* ads = s.Create("Ads");
      auto* stand = ads->AddComponent<engine::AdvertStandIn>();
      stand->interstitialCard = s.Create("Interstitial", &ads->transform());
      stand->rewardedCard = s.Create("Rewarded", &ads->transform());
      stand->countdownText = uitest::AddText(s, "Countdown", &ads->transform());
      stand->interstitialSeconds = 2.0f;
      stand->rewardedSeconds = 3.0f;
      auto* media = ui->GetComponent<MediaManager>();
      media->showInterstitialGameOver = true;
      media->interstitialInterval = 60;
      media->OnGameOverInterstitialStart.AddListener([stand] { stand->ShowInterstitial(); });
      stand->OnInterstitialClosed.AddListener([media] { media->InterstitialGameOverCallback(); });
    };
  }
  void TearDown() override {
    engine::AdvertStandIn::interstitialsFill = true;
    engine::services::Clock::Set(nullptr);
    InterfaceTest::TearDown();
  }
  engine::AdvertStandIn* ads() { return Find("Ads")->GetComponent<engine::AdvertStandIn>(); }
};

TEST_F(AdvertTest, CardsStartHidden) {
  Boot();
  EXPECT_FALSE(Find("Ads/Interstitial")->ActiveSelf());
  EXPECT_FALSE(Find("Ads/Rewarded")->ActiveSelf());
  EXPECT_STREQ(ads()->StateName(), "none");
}

TEST_F(AdvertTest, RestartRunsTheInterstitialCardThenReloads) {
  Boot();
  hub()->RestartButtonClick();
  EXPECT_STREQ(ads()->StateName(), "interstitial");
  EXPECT_TRUE(Find("Ads/Interstitial")->ActiveSelf());
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  EXPECT_EQ(TextAt("Ads/Countdown")->text, "2");
  Seconds(1.5f);
  EXPECT_EQ(Loads(), 1);
  EXPECT_EQ(TextAt("Ads/Countdown")->text, "1");
  EXPECT_NEAR(ads()->TimeLeft(), 0.5f, 0.02f);
  Seconds(0.6f);
  EXPECT_EQ(Loads(), 2);
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  EXPECT_STREQ(ads()->StateName(), "none");
}

// With no advert network behind the game nothing is ready: the restart goes on at the next frame,
// with no card and game time running.
TEST_F(AdvertTest, AnUnfilledInterstitialClosesAtOnceWithNoCard) {
  engine::AdvertStandIn::interstitialsFill = false;
  Boot();
  hub()->RestartButtonClick();
  EXPECT_STREQ(ads()->StateName(), "none");
  EXPECT_FALSE(Find("Ads/Interstitial")->ActiveSelf());
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  EXPECT_EQ(Loads(), 1);
  Seconds(0.1f);
  EXPECT_EQ(Loads(), 2);
  EXPECT_GE(engine::SaveStore::Get().GetInt("LastInterstitial"), 1700000000)
      << "paced as one shown";
}

TEST_F(AdvertTest, RewardedCardCompletesOrClosesEarly) {
  Boot();
  Counter done, closed;
  done.Attach(ads()->OnRewardedCompleted);
  closed.Attach(ads()->OnRewardedClosed);
  ads()->ShowRewarded();
  ads()->ShowInterstitial();  // one card at a time
  EXPECT_EQ(ads()->Showing(), engine::AdvertStandIn::Card::Rewarded);
  EXPECT_FALSE(Find("Ads/Interstitial")->ActiveSelf());
  // Game time stands still behind the card: a routine waiting in game time does not move on.
  ui()->BoostWindow(0.5f);
  Seconds(2.9f);
  EXPECT_TRUE(Find("UI/Boost")->ActiveSelf());
  EXPECT_EQ(done.n, 0);
  Seconds(0.2f);
  EXPECT_EQ(done.n, 1);
  EXPECT_FALSE(Find("Ads/Rewarded")->ActiveSelf());
  Seconds(0.6f);
  EXPECT_FALSE(Find("UI/Boost")->ActiveSelf());

  ads()->ShowRewarded();
  ads()->Close();
  EXPECT_EQ(closed.n, 1);
  EXPECT_EQ(done.n, 1);
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(AdvertTest, ASceneTornDownUnderACardGivesTimeBack) {
  Boot();
  ads()->ShowRewarded();
  ui()->RestartScene();
  Frame();
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(InterfaceTest, HookRaisersFireOnFirstFrameAndOnEachEnable) {
  int first = 0, enabled = 0;
  bool loaded = false, loadedBefore = false;
  onLoad = [&] { loaded = true; };
  extra = [&](engine::Scene& s, engine::SceneObject*) {
    s.Create("First")->AddComponent<engine::FirstFrameHook>()->OnFirstFrame.AddListener([&] {
      ++first;
      loadedBefore = loaded;  // the managers' first frames came before
    });
    s.Create("Enable")->AddComponent<engine::EnableHook>()->OnEnabled.AddListener(
        [&] { ++enabled; });
  };
  Boot();
  Frame(3);
  EXPECT_EQ(first, 1);
  EXPECT_TRUE(loadedBefore);
  EXPECT_EQ(enabled, 1);
  Find("Enable")->SetActive(false);
  Find("Enable")->SetActive(true);
  Find("First")->SetActive(false);
  Find("First")->SetActive(true);
  Frame();
  EXPECT_EQ(enabled, 2);
  EXPECT_EQ(first, 1);
}

}  // namespace
