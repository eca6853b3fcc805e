// What a revive answer does to the level: a taken revive plays on with extra moves and the first
// star back; a declined one ends the level as lost; the extra moves running out end it with no
// second offer.
#include "game/board/LevelProgress.h"
#include "game/ui/ReviveContinuation.h"
#include "game/ui/ReviveController.h"
#include "interface_fixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/presentation/MediaManager.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/ui/EventManager.h"
#include "game/ui/InterfaceManager.h"

namespace {

using uitest::Counter;
using uitest::InterfaceTest;

class ReviveTest : public InterfaceTest {
 protected:
  void SetUp() override {
    InterfaceTest::SetUp();
    extra = [](engine::Scene& s, engine::SceneObject* ui) {
      auto* budget = s.Create("Budget")->AddComponent<LevelProgress>();
      budget->fillImage = budget->Object().AddComponent<engine::Image>();
      budget->star3Position = 0.5f;
      budget->star2Position = 0.25f;
      budget->star1Position = 0.0f;
      budget->start1Animator =
          uitest::AddAnimator(s, "Star1", &budget->Object().transform(), {"Shown", "Disable"});
      // On the revive window, as in the game's scene.
      auto* c = ui->GetComponent<InterfaceManager>()
                    ->reviveMediaWindow->AddComponent<ReviveContinuation>();
      c->extraMoves = 3;
      c->grantedMovesText = uitest::AddText(s, "Moves", &c->Object().transform());
      c->grantedMovesText->text = "+5 moves";  // what the window was authored with
      auto* media = ui->GetComponent<MediaManager>();
      media->showReviveVideo = true;
      media->OnReviveVideoSuccess.AddListener([c] { c->Continue(); });
      media->OnReviveVideoFail.AddListener([c] { c->Decline(); });
      auto* r =
          ui->GetComponent<InterfaceManager>()->reviveMediaWindow->AddComponent<ReviveController>();
      r->duration = 5;
      r->delay = 0.0f;
    };
  }
  LevelProgress* budget() { return LevelProgress::Get; }
  bool On() { return Find("UI/Revive")->ActiveSelf(); }
  ReviveController* window() { return Find("UI/Revive")->GetComponent<ReviveController>(); }
  // Spends moves until the budget locks input, then lets the pieces come to rest.
  void RunOutOfMoves() {
    while (!LevelData::IgnoreInput) budget()->Move();
    budget()->MoveFinished();
    Seconds(0.6f);  // the lost routine's half second
  }
  void Boot4() {
    Boot();
    budget()->Configure(4);
  }
};

TEST_F(ReviveTest, ContinuePlaysOnWithExtraMovesThenLosesWithoutASecondOffer) {
  Boot4();
  Counter shown, lost;
  shown.Attach(media()->OnReviveWindowShow);
  lost.Attach(hub()->OnGameOverLost);
  RunOutOfMoves();
  EXPECT_EQ(budget()->moves, 8);
  EXPECT_EQ(LevelData::Stars, 0);
  ASSERT_TRUE(On());
  EXPECT_EQ(Find("UI/Revive/Moves")->GetComponent<engine::Text>()->text, "+3 moves");
  Frame();
  window()->ContinueButtonClick();
  EXPECT_FALSE(On());
  EXPECT_FALSE(LevelData::IgnoreInput);
  EXPECT_FALSE(KIT::Data::PreGameOver);
  EXPECT_FALSE(KIT::Data::GameOver);
  EXPECT_EQ(LevelData::Stars, 1);
  EXPECT_EQ(budget()->start1Animator->CurrentState(), "Shown");
  // The countdown ended with the window: no late fail.
  Seconds(6.0f);
  EXPECT_FALSE(KIT::Data::GameOver);

  for (int i = 0; i < 2; ++i) {
    budget()->Move();
    EXPECT_FALSE(LevelData::IgnoreInput) << i;
  }
  budget()->Move();
  EXPECT_TRUE(LevelData::IgnoreInput);
  EXPECT_EQ(budget()->moves, 11);
  budget()->MoveFinished();
  Seconds(0.6f);
  EXPECT_TRUE(KIT::Data::GameOver);
  EXPECT_FALSE(KIT::Data::GameWin);
  EXPECT_EQ(LevelData::Stars, 0);
  EXPECT_EQ(shown.n, 1);
  EXPECT_EQ(lost.n, 1);
}

TEST_F(ReviveTest, SkipEndsTheLevelAsLost) {
  Boot4();
  Counter lost;
  lost.Attach(hub()->OnGameOverLost);
  RunOutOfMoves();
  Frame();
  window()->SkipButtonClick();
  EXPECT_FALSE(On());
  EXPECT_TRUE(KIT::Data::GameOver);
  EXPECT_EQ(lost.n, 1);
  EXPECT_TRUE(engine::SaveStore::Get().HasKey("Money"));
}

TEST_F(ReviveTest, CountdownRunningOutEndsTheLevelAsLost) {
  Boot4();
  RunOutOfMoves();
  Seconds(5.5f);
  EXPECT_FALSE(On());
  EXPECT_TRUE(KIT::Data::GameOver);
  // An answer arriving after the end changes nothing.
  media()->OnReviveVideoSuccessEvent();
  EXPECT_TRUE(LevelData::IgnoreInput);
  EXPECT_EQ(LevelData::Stars, 0);
}

}  // namespace
