// The level flow: puzzle complete, level complete with the box-closing routine, the settle
// countdown; and the move budget with its stars.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/VirtualCamera.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/ItemConfig.h"
#include "game/board/LevelManager.h"
#include "game/board/LevelProgress.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/InstructionManager.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"

using namespace boardtest;

namespace {

class FlowTest : public GameTest {
 protected:
  BoardScene Simple(int recommendedMoves = 4) {
    BoardOptions o;
    o.pieces = {{{0, 0, 0}, 0}, {{5, 0, 0}, 1}};
    o.recommendedMoves = recommendedMoves;
    return LoadBoard(o);
  }
};

TEST_F(FlowTest, PuzzleCompleteHappensOnce) {
  BoardScene b = Simple();
  KIT::Settings::Haptic = true;
  b.level->PuzzleComplete();
  b.level->PuzzleComplete();
  EXPECT_EQ(Pulses(), std::vector<std::string>{"LightImpact"});
  EXPECT_EQ(b.cameras->organizationCamera->priority, 10);
  EXPECT_EQ(b.cameras->puzzleCamera->priority, 0);
  EXPECT_TRUE(b.cameras->organizationCameraConfetti->ActiveSelf());
  EXPECT_EQ(engine::Routines::RunningCount(b.level), 1);
  Seconds(0.9f);
  EXPECT_FALSE(LevelData::CanOrganize);
  Seconds(0.2f);
  EXPECT_TRUE(LevelData::CanOrganize);
  EXPECT_TRUE(b.hints->instructionHoldToOrganizeAnimator->Object().ActiveSelf());
}

TEST_F(FlowTest, LevelCompleteClosesTheBoxesAndEndsWithTheGameOverCamera) {
  BoardScene b = Simple();
  KIT::Settings::Haptic = true;
  const auto& boxes = b.level->boxes;
  int raised = 0;
  bool boxesAtRest = false;
  b.level->LevelCompleteEvent.Add(&raised, [&] {
    ++raised;
    boxesAtRest = boxes[0]->localPosition.z == 5.0f && engine::Tweens::Count() == 0;
  });
  int shakes = 0;
  double shakeTime = -1.0;
  b.level->ShakeEvent.Add(&shakes, [&] {
    ++shakes;
    shakeTime = engine::Time::time;
  });
  const double start = engine::Time::time;
  b.level->LevelComplete();
  b.level->LevelComplete();
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(boxesAtRest);
  EXPECT_TRUE(LevelData::LevelCompleted);
  EXPECT_TRUE(b.cameras->organizationCameraConfetti->ActiveSelf());

  // The bounces: each box dips below its closed spot, boxShakeInterval after the one before.
  std::vector<double> dips(boxes.size(), -1.0);
  for (int f = 0; f < 400; ++f) {
    Frame();
    for (size_t i = 0; i < boxes.size(); ++i)
      if (dips[i] < 0 && boxes[i]->localPosition.z < -1e-4f) dips[i] = engine::Time::time - start;
    if (b.cameras->gameOverCamera->priority == 10) break;
  }
  // levelCompleteDelay 0.5 + closeDelay 0.5 to the close, 0.4 to close; the shake comes with it.
  EXPECT_EQ(shakes, 1);
  EXPECT_NEAR(shakeTime - start, 1.4, 0.05);
  EXPECT_TRUE(b.level->confetti->ActiveSelf());
  EXPECT_EQ(b.level->grid->Parent(), boxes[0]);
  for (size_t i = 0; i < boxes.size(); ++i) {
    ASSERT_GE(dips[i], 0.0) << i;
    EXPECT_NEAR(dips[i], 1.4 + 0.15 * static_cast<double>(i), 0.04) << i;
  }
  // Game-over camera after the last box's interval: 1.4 + 3 x 0.15.
  EXPECT_NEAR(engine::Time::time - start, 1.85, 0.05);
  Seconds(0.6f);
  for (Transform* box : boxes) EXPECT_NEAR(box->localPosition.z, 0.0f, 1e-5f);
  // Pulses: compliment, close, then one tap per settled box.
  std::vector<std::string> want = {"LightImpact", "RigidImpact", "Selection", "Selection",
                                   "Selection"};
  EXPECT_EQ(Pulses(), want);
}

// The first box is the one that closes, whatever stands closed after it: a lid listed before the
// tray that carries the board shuts with the shake and the confetti; with no board given to move
// onto it, the board stays where it is.
TEST_F(FlowTest, TheFirstBoxClosesWithTheShakeAndTheBoxesAfterItOnlyBounce) {
  BoardScene b = Simple();
  auto& boxes = b.level->boxes;
  boxes[0]->localPosition.z = 5.0f;  // the lid, open
  boxes[1]->localPosition.z = 0.0f;  // the tray, closed
  Transform* board = b.level->grid;
  Transform* boardParent = board->Parent();
  b.level->grid = nullptr;
  float lidAtShake = -1.0f;
  int shakes = 0;
  b.level->ShakeEvent.Add(&shakes, [&] {
    ++shakes;
    lidAtShake = boxes[0]->localPosition.z;
  });
  b.level->LevelComplete();
  ASSERT_TRUE(Until([&] { return shakes > 0; }, 3.0f));
  EXPECT_NEAR(lidAtShake, 0.0f, 1e-4f);
  EXPECT_TRUE(b.level->confetti->ActiveSelf());
  EXPECT_EQ(board->Parent(), boardParent);
  Seconds(2.0f);
  EXPECT_EQ(shakes, 1);
  for (Transform* box : boxes) EXPECT_NEAR(box->localPosition.z, 0.0f, 1e-5f);
}

TEST_F(FlowTest, TheSettleCountdownReportsOnceAfterTheLastLanding) {
  BoardScene b = Simple();
  b.progress->waitingLastMove = true;  // MoveFinished then takes the first star
  b.level->TimeSinceLastSwap = 0.1f;
  Seconds(0.05f);
  b.level->TimeSinceLastSwap = 0.1f;  // a later landing replaces the countdown
  Seconds(0.08f);
  EXPECT_EQ(LevelData::Stars, 3);
  Seconds(0.05f);
  EXPECT_EQ(LevelData::Stars, 2);
  EXPECT_EQ(b.level->TimeSinceLastSwap, 0.0f);
  Seconds(1.0f);
  EXPECT_EQ(LevelData::Stars, 2);
}

TEST_F(FlowTest, TheBudgetDrainsByTheSameWidthAndLosesStarsAtTheMarkers) {
  BoardScene b = Simple(4);  // star3 0.5, star2 0.25, star1 0
  KIT::Settings::Haptic = true;
  const float fills[] = {0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0.0f};
  const int stars[] = {3, 3, 3, 2, 2, 1, 1, 1};
  for (int m = 0; m < 8; ++m) {
    SCOPED_TRACE(m + 1);
    EXPECT_FALSE(LevelData::IgnoreInput);
    b.progress->Move();
    EXPECT_EQ(b.progress->movesCountText->text, std::to_string(m + 1));
    EXPECT_FLOAT_EQ(b.progress->desiredFillAmount, fills[m]);
    EXPECT_EQ(LevelData::Stars, stars[m]);
    Seconds(0.45f);
    EXPECT_FLOAT_EQ(b.progress->fillImage->fillAmount, fills[m]);
  }
  EXPECT_EQ(b.progress->start3Animator->CurrentState(), "Disable");
  EXPECT_EQ(b.progress->start2Animator->CurrentState(), "Disable");
  EXPECT_TRUE(b.progress->waitingLastMove);
  EXPECT_TRUE(LevelData::IgnoreInput);
  EXPECT_EQ(Pulses(), (std::vector<std::string>{"MediumImpact", "MediumImpact"}));

  // The pieces rest on an unsolved board: the first star goes, and half a second later the loss.
  b.progress->MoveFinished();
  EXPECT_EQ(LevelData::Stars, 0);
  EXPECT_EQ(b.progress->start1Animator->CurrentState(), "Disable");
  EXPECT_EQ(Pulses(), std::vector<std::string>{"MediumImpact"});
  Seconds(0.45f);
  EXPECT_TRUE(Pulses().empty());
  Seconds(0.1f);
  EXPECT_EQ(Pulses(), std::vector<std::string>{"Failure"});
}

// The bar loses each star on the move the budget rule names for every recommended count, also
// where repeated float subtraction would stop a hair above a marker (0.8, or R = 6 at 0.5).
TEST_F(FlowTest, EachStarGoesOnTheMoveTheBudgetRuleNames) {
  struct Case {
    int recommended;
    float star3, star2, star1;
    int third, second, last;
  } cases[] = {
      {5, 0.5f, 0.25f, 0.0f, 5, 8, 10},   {6, 0.5f, 0.25f, 0.0f, 6, 9, 12},
      {7, 0.5f, 0.25f, 0.0f, 7, 11, 14},  {10, 0.8f, 0.5f, 0.2f, 10, 25, 40},
      {13, 0.8f, 0.5f, 0.2f, 13, 33, 52}, {3, 0.6f, 0.3f, 0.05f, 3, 6, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recommended);
    ResetRecords();
    BoardOptions o;
    o.pieces = {{{0, 0, 0}, 0}};
    o.recommendedMoves = c.recommended;
    o.star3 = c.star3;
    o.star2 = c.star2;
    o.star1 = c.star1;
    BoardScene b = LoadBoard(o);
    int third = 0, second = 0, last = 0;
    for (int m = 1; m <= 100 && !last; ++m) {
      b.progress->Move();
      if (!third && b.progress->star3Disabled) third = m;
      if (!second && b.progress->star2Disabled) second = m;
      if (b.progress->waitingLastMove) last = m;
    }
    EXPECT_EQ(third, c.third);
    EXPECT_EQ(second, c.second);
    EXPECT_EQ(last, c.last);
    EXPECT_LE(b.progress->desiredFillAmount, c.star1);
  }
}

// The last move tapped while the move before it still settles: that countdown must not end the
// level while the last wave is still on its way over the board.
TEST_F(FlowTest, TheLastMoveWinsWhateverTheRhythmOfTheTapsBeforeIt) {
  for (float gap : {0.0f, 0.1f, 0.18f, 0.22f, 0.26f}) {
    SCOPED_TRACE(gap);
    ResetRecords();
    BoardOptions o;
    o.pieces = {{{0, 0, 0}, 0}, {{1, 0, 0}, 1}, {{2, 0, 0}, 1}};
    o.colours = 3;
    o.recommendedMoves = 1;  // move 2 is the last
    BoardScene b = LoadBoard(o);
    PickColour(2);
    Tap(b.pieces[0]);
    ASSERT_TRUE(Until([&] { return b.level->TimeSinceLastSwap > 0.0f; }, 1.0f));
    Seconds(gap);
    ASSERT_GT(b.level->TimeSinceLastSwap, 0.0f) << "the first move is still settling";
    Tap(b.pieces[1]);  // repaints piece 1 now, piece 2 at the top of its jump
    EXPECT_TRUE(b.progress->waitingLastMove);
    Seconds(1.5f);
    EXPECT_TRUE(LevelData::PuzzleCompleted);
    EXPECT_FALSE(b.progress->star1Disabled);
    EXPECT_EQ(LevelData::Stars, 1);
    EXPECT_FALSE(KIT::Data::GameOver);
  }
}

TEST_F(FlowTest, TheMoveThatSolvesTheBoardOnTheLastMarkerKeepsTheFirstStar) {
  Jump().swapDistance = 1.0f;
  BoardOptions o;
  o.pieces = {{{0, 0, 0}, 0}, {{1, 0, 0}, 1}};
  o.recommendedMoves = 1;
  o.star3 = 0.5f;
  o.star2 = 0.5f;
  o.star1 = 0.5f;  // one move reaches every marker
  BoardScene b = LoadBoard(o);
  PickColour(1);
  Tap(b.pieces[0]);
  EXPECT_TRUE(b.progress->waitingLastMove);
  ASSERT_TRUE(Until([] { return LevelData::PuzzleCompleted; }, 3.0f));
  Seconds(2.0f);
  EXPECT_EQ(LevelData::Stars, 1);
  EXPECT_FALSE(b.progress->star1Disabled);
  EXPECT_TRUE(LevelData::CanOrganize);
  EXPECT_TRUE(LevelData::IgnoreInput);
}

TEST_F(FlowTest, ASecondMoveStopsTheBarWhereItStands) {
  BoardScene b = Simple(4);
  b.progress->Move();
  Seconds(0.2f);
  const float mid = b.progress->fillImage->fillAmount;
  EXPECT_GT(mid, 0.875f);
  EXPECT_LT(mid, 1.0f);
  b.progress->Move();
  Frame();
  EXPECT_LT(b.progress->fillImage->fillAmount, mid);
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(b.progress->fillImage->fillAmount, 0.75f);
}

}  // namespace
