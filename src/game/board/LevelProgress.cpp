// Moves, the draining bar, the stars and the lost level.
#include "game/board/LevelProgress.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelManager.h"
#include "game/presentation/Feedback.h"
#include "game/presentation/Vibration.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/ui/InterfaceManager.h"

namespace {
void Disable(engine::Animator* a) {
  if (a) a->Play("Disable");
}
}  // namespace

void LevelProgress::Awake() { Get = this; }

void LevelProgress::OnDestroy() {
  if (Get == this) Get = nullptr;
}

void LevelProgress::Start() {
  if (fillImage) fillImage->fillAmount = desiredFillAmount;
}

void LevelProgress::Configure(int recommendedMovesCount) {
  maxMoves = recommendedMovesCount;
  widthPerMove = (1.0f - star3Position) / static_cast<float>(recommendedMovesCount);
  budget = tintbox::board::MoveBudget::Of(recommendedMovesCount, star1Position, star2Position,
                                          star3Position);
}

void LevelProgress::Move() {
  // A settle countdown still running belongs to the move before; left to run, it could end while
  // this move's wave is still on its way and lose the level on a board the wave is about to
  // solve. This move's own landings start it again.
  if (LevelManager::Get) LevelManager::Get->TimeSinceLastSwap = 0.0f;
  engine::Tweens::Kill("FillProgress");
  moves += 1;
  if (movesCountText) movesCountText->text = std::to_string(moves);
  // The markers are tested on whole moves: a float bar drained by repeated subtraction can stop a
  // hair above a marker and let one move more through for some recommended counts.
  drainedMoves += 1;
  desiredFillAmount = budget.FillAfter(drainedMoves);
  if (fillImage) engine::Tweens::Fill(*fillImage, desiredFillAmount, 0.4f).SetId("FillProgress");
  if (!star3Disabled && drainedMoves >= budget.ThirdStarMove()) {
    Disable(start3Animator);
    Vibration::Medium();
    star3Disabled = true;
    LevelData::Stars -= 1;
  }
  if (!star2Disabled && drainedMoves >= budget.SecondStarMove()) {
    Disable(start2Animator);
    Vibration::Medium();
    star2Disabled = true;
    LevelData::Stars -= 1;
  }
  if (!star1Disabled && drainedMoves >= budget.LastMove()) {
    waitingLastMove = true;
    LevelData::IgnoreInput = true;
  }
}

void LevelProgress::MoveFinished() {
  if (!waitingLastMove) return;
  if (LevelBuilder::Get && LevelBuilder::Get->IfLevelComplete()) return;
  Disable(start1Animator);
  Vibration::Medium();
  star1Disabled = true;
  LevelData::Stars -= 1;
  StartRoutine(GameLostRoutine());
}

engine::Routine LevelProgress::GameLostRoutine() {
  co_await engine::WaitForSeconds(0.5f);
  Feedback::Lost();
  if (KIT::Manager) KIT::Manager->GameOver(false);
}
