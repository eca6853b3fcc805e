// The end windows: the star reveal and the revive countdown.
#include "game/ui/GameOverWindow.h"
#include "game/ui/ReviveController.h"
#include "interface_fixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/presentation/MediaManager.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/ui/InterfaceManager.h"

namespace {

using uitest::Counter;
using uitest::InterfaceTest;

class WindowsTest : public InterfaceTest {
 protected:
  void AddStarWindow() {
    extra = [](engine::Scene& s, engine::SceneObject*) {
      engine::SceneObject* w = uitest::AddHidden(s, "EndWindow", nullptr);
      auto* g = w->AddComponent<GameOverWindow>();
      for (int i = 0; i < 3; ++i)
        g->stars.push_back(uitest::AddHidden(s, "Star" + std::to_string(i), &w->transform()));
      g->cup = uitest::AddHidden(s, "Cup", &w->transform());
      g->startDelay = 0.5f;
      g->starDelay = 0.4f;
    };
  }
  void AddReviveWindow(int duration, int skip) {
    extra = [duration, skip](engine::Scene& s, engine::SceneObject* ui) {
      engine::SceneObject* w = ui->GetComponent<InterfaceManager>()->reviveMediaWindow;
      auto* r = w->AddComponent<ReviveController>();
      r->duration = duration;
      r->skipDuration = skip;
      r->delay = 0.5f;
      r->levelText = uitest::AddText(s, "Level", &w->transform());
      r->timerText = uitest::AddText(s, "Timer", &w->transform());
      r->timerText->Object().SetActive(false);
      r->timerTextAnimator =
          uitest::AddAnimator(s, "TimerAnim", &w->transform(), {"Idle", "Pulse"});
      r->button = uitest::AddHidden(s, "Skip", &w->transform());
    };
  }
  bool On(const std::string& path) { return Find(path)->ActiveSelf(); }
};

TEST_F(WindowsTest, TwoStarsComeUpApartWithoutTheCup) {
  AddStarWindow();
  Boot();
  LevelData::Stars = 2;
  Find("EndWindow")->SetActive(true);
  Frame();
  Seconds(0.45f);
  EXPECT_FALSE(On("EndWindow/Star0"));
  Seconds(0.1f);
  EXPECT_TRUE(On("EndWindow/Star0"));
  EXPECT_FALSE(On("EndWindow/Star1"));
  Seconds(0.4f);
  EXPECT_TRUE(On("EndWindow/Star1"));
  Seconds(2.0f);
  EXPECT_FALSE(On("EndWindow/Star2"));
  EXPECT_FALSE(On("EndWindow/Cup"));
}

TEST_F(WindowsTest, ThreeStarsBringTheCupOneStepAfterTheLast) {
  AddStarWindow();
  Boot();
  LevelData::Stars = 3;
  Find("EndWindow")->SetActive(true);
  Frame();
  Seconds(1.35f);  // third star at 0.5 + 2 * 0.4 = 1.3
  EXPECT_TRUE(On("EndWindow/Star2"));
  EXPECT_FALSE(On("EndWindow/Cup"));
  Seconds(0.4f);  // cup at 0.5 + 3 * 0.4 = 1.7
  EXPECT_TRUE(On("EndWindow/Cup"));
}

TEST_F(WindowsTest, NoStarsShowNothing) {
  AddStarWindow();
  Boot();
  LevelData::Stars = 0;
  Find("EndWindow")->SetActive(true);
  Seconds(3.0f);
  for (const char* p : {"EndWindow/Star0", "EndWindow/Cup"}) EXPECT_FALSE(On(p));
}

TEST_F(WindowsTest, ReviveCountdownShowsEachNumberThenFails) {
  AddReviveWindow(5, 3);
  level = 8;
  Boot();
  media()->showReviveVideo = true;
  Counter fail;
  fail.Attach(media()->OnReviveVideoFail);
  ui()->GameOver(false);
  Frame();
  auto* revive = Find("UI/Revive")->GetComponent<ReviveController>();
  EXPECT_EQ(TextAt("UI/Revive/Level")->text, "8");
  EXPECT_FALSE(On("UI/Revive/Timer"));
  Seconds(0.55f);
  EXPECT_TRUE(On("UI/Revive/Timer"));
  EXPECT_EQ(TextAt("UI/Revive/Timer")->text, "5");
  EXPECT_EQ(revive->timerTextAnimator->CurrentState(), "Pulse");
  EXPECT_FALSE(On("UI/Revive/Skip"));
  std::vector<std::string> seen{"5"};
  for (int i = 0; i < 4; ++i) {
    Seconds(1.0f);
    seen.push_back(TextAt("UI/Revive/Timer")->text);
    if (seen.back() == "3") {
      EXPECT_TRUE(On("UI/Revive/Skip"));
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  EXPECT_EQ(fail.n, 0);
  Seconds(1.0f);
  EXPECT_EQ(fail.n, 1);
  EXPECT_EQ(revive->Count(), 0);
}

TEST_F(WindowsTest, ZeroDurationFailsRightAfterTheDelay) {
  AddReviveWindow(0, 0);
  Boot();
  media()->showReviveVideo = true;
  Counter fail;
  fail.Attach(media()->OnReviveVideoFail);
  ui()->GameOver(false);
  Frame();
  Seconds(0.45f);
  EXPECT_EQ(fail.n, 0);
  Seconds(0.1f);
  EXPECT_EQ(fail.n, 1);
  EXPECT_FALSE(On("UI/Revive/Timer"));
}

TEST_F(WindowsTest, ButtonsReportToTheAdPacing) {
  AddReviveWindow(5, 3);
  Boot();
  media()->showReviveVideo = true;
  Counter success, fail;
  success.Attach(media()->OnReviveVideoSuccess);
  fail.Attach(media()->OnReviveVideoFail);
  ui()->GameOver(false);
  Frame();
  auto* revive = Find("UI/Revive")->GetComponent<ReviveController>();
  revive->SkipButtonClick();
  EXPECT_EQ(fail.n, 1);
  revive->ContinueButtonClick();
  EXPECT_EQ(success.n, 1);
  EXPECT_FALSE(KIT::Data::PreGameOver);
  // Closing the window ends the countdown.
  Find("UI/Revive")->SetActive(false);
  Seconds(7.0f);
  EXPECT_EQ(fail.n, 1);
}

}  // namespace
