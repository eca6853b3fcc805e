// The event hub: hook order, the switches, the restart button and unset hooks.
#include "engine/services/Audio.h"
#include "interface_fixture.h"
#include "engine/core/Engine.h"
#include "engine/store/SaveStore.h"
#include "game/progress/KIT.h"
#include "game/ui/EventManager.h"

namespace {

using uitest::Counter;
using uitest::InterfaceTest;

TEST_F(InterfaceTest, GameOverEventRaisesTheGeneralHookFirst) {
  Boot();
  std::string order;
  hub()->OnGameOver.AddListener([&] { order += "over "; });
  hub()->OnGameOverWin.AddListener([&] { order += "win "; });
  hub()->OnGameOverLost.AddListener([&] { order += "lost "; });
  hub()->OnGameOverEvent(true);
  EXPECT_EQ(order, "over win ");
  order.clear();
  hub()->OnGameOverEvent(false);
  EXPECT_EQ(order, "over lost ");
}

TEST_F(InterfaceTest, IncrementEventPicksItsHook) {
  Boot();
  Counter ok, fail;
  ok.Attach(hub()->OnIncrementButtonSuccess);
  fail.Attach(hub()->OnIncrementButtonFail);
  hub()->OnIncrementButtonEvent(true);
  hub()->OnIncrementButtonEvent(false);
  hub()->OnIncrementButtonEvent(false);
  EXPECT_EQ(ok.n, 1);
  EXPECT_EQ(fail.n, 2);
}

TEST_F(InterfaceTest, UnsetHooksLeaveTheRaisesNoOps) {
  Boot();
  hub()->OnStartGameEvent();
  hub()->OnScoreEvent();
  hub()->OnMoneyAddEvent();
  hub()->OnBoostEndEvent();
  hub()->OnBoostTapEvent();
  hub()->OnRestartGameEvent();
  hub()->GDPRButtonClick();
  EXPECT_EQ(Loads(), 1);
  EXPECT_EQ(&hub()->OnEachBonusCashEvent(), &hub()->OnEachBonusCash);
}

TEST_F(InterfaceTest, SoundSwitchFlipsFirstThenAppliesSavesAndRaises) {
  Boot();
  bool seen = true;
  int raised = 0;
  hub()->OnSoundButton.AddListener([&] {
    seen = KIT::Settings::Sound;
    ++raised;
  });
  hub()->SoundButtonClick();
  EXPECT_FALSE(seen);
  EXPECT_FLOAT_EQ(engine::services::Audio::Get().MasterVolume(), 0.0f);
  EXPECT_FALSE(Find("UI/SoundOn")->ActiveSelf());
  EXPECT_TRUE(Find("UI/SoundOff")->ActiveSelf());
  EXPECT_FALSE(engine::SaveStore::Get().GetBool("Sound", true));
  hub()->SoundButtonClick();
  EXPECT_TRUE(KIT::Settings::Sound);
  EXPECT_FLOAT_EQ(engine::services::Audio::Get().MasterVolume(), 1.0f);
  EXPECT_TRUE(Find("UI/SoundOn")->ActiveSelf());
  EXPECT_TRUE(engine::SaveStore::Get().GetBool("Sound", false));
  EXPECT_EQ(raised, 2);
}

TEST_F(InterfaceTest, HapticSwitchShowsBothLinesOrNone) {
  Boot();
  Counter raised;
  raised.Attach(hub()->OnHapticButton);
  hub()->HapticButtonClick();
  EXPECT_FALSE(KIT::Settings::Haptic);
  EXPECT_FALSE(Find("UI/HapticLine1")->ActiveSelf());
  EXPECT_FALSE(Find("UI/HapticLine2")->ActiveSelf());
  EXPECT_FALSE(engine::SaveStore::Get().GetBool("Haptic", true));
  hub()->HapticButtonClick();
  EXPECT_TRUE(Find("UI/HapticLine1")->ActiveSelf());
  EXPECT_TRUE(Find("UI/HapticLine2")->ActiveSelf());
  EXPECT_EQ(raised.n, 2);
}

TEST_F(InterfaceTest, SettingsSurviveARestart) {
  Boot();
  hub()->SoundButtonClick();
  hub()->HapticButtonClick();
  hub()->RestartButtonClick();
  Frame(2);
  // A reload keeps the settings record; the new manager applies and saves it again.
  EXPECT_EQ(Loads(), 2);
  EXPECT_FALSE(engine::SaveStore::Get().GetBool("Sound", true));
  EXPECT_FALSE(engine::SaveStore::Get().GetBool("Haptic", true));
  EXPECT_TRUE(Find("UI/SoundOff")->ActiveSelf());
  EXPECT_FALSE(Find("UI/HapticLine1")->ActiveSelf());
}

TEST_F(InterfaceTest, RestartButtonRaisesBothHooksOncePerReload) {
  Boot();
  Counter button, restart;
  button.Attach(hub()->OnRestartButton);
  restart.Attach(hub()->OnRestartGame);
  bool sceneStood = false;
  hub()->OnRestartButton.AddListener([&] { sceneStood = Find("UI") != nullptr; });
  hub()->RestartButtonClick();
  EXPECT_EQ(button.n, 1);
  EXPECT_EQ(restart.n, 1);
  EXPECT_TRUE(sceneStood);
  Frame();
  EXPECT_EQ(Loads(), 2);
}

}  // namespace
