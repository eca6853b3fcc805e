// Puzzle complete, level complete with the box-closing routine, and the settle countdown.
#include "game/board/LevelManager.h"

#include "engine/tween/Tween.h"
#include "game/board/LevelProgress.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/Feedback.h"
#include "game/presentation/InstructionManager.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/ui/InterfaceManager.h"

void LevelManager::Awake() { Get = this; }

void LevelManager::OnDestroy() {
  if (Get == this) Get = nullptr;
}

void LevelManager::Update(float dt) {
  if (TimeSinceLastSwap > 0.0f) {
    TimeSinceLastSwap -= dt;
    if (TimeSinceLastSwap < 0.0f) {
      if (LevelProgress::Get) LevelProgress::Get->MoveFinished();
      TimeSinceLastSwap = 0.0f;
    }
  }
}

void LevelManager::PuzzleComplete() {
  if (LevelData::PuzzleCompleted) return;
  LevelData::PuzzleCompleted = true;
  if (KIT::Manager) KIT::Manager->Compliment();
  Feedback::Compliment();
  if (CameraManager::Get) CameraManager::Get->SetCamera(CameraManager::Type::Organization);
  if (KIT::Manager) KIT::Manager->HideLayout();
  StartRoutine(PuzzleCompleteRoutine());
}

engine::Routine LevelManager::PuzzleCompleteRoutine() {
  co_await engine::WaitForSeconds(1.0f);
  LevelData::CanOrganize = true;
  if (InstructionManager::Get)
    InstructionManager::Get->Active(InstructionManager::Type::Organize, true);
}

void LevelManager::LevelComplete() {
  if (LevelData::LevelCompleted) return;
  LevelData::LevelCompleted = true;
  LevelCompleteEvent.Raise();
  StartRoutine(LevelCompleteRoutine());
}

engine::Routine LevelManager::LevelCompleteRoutine() {
  if (KIT::Manager) KIT::Manager->Compliment();
  Feedback::Compliment();
  if (CameraManager::Get) CameraManager::Get->Confetti();
  co_await engine::WaitForSeconds(levelCompleteDelay);

  if (CameraManager::Get) CameraManager::Get->SetCamera(CameraManager::Type::Complete);
  co_await engine::WaitForSeconds(closeDelay);

  if (engine::Transform* first = boxes.empty() ? nullptr : boxes.front()) {
    if (grid) grid->SetParent(first, true);
    engine::Tweens::LocalMoveZ(*first, boxClosedPosition, boxCloseDuration)
        .SetEase(boxCloseEase)
        .OnComplete([this] {
          Feedback::CloseBox();
          if (CameraManager::Get) CameraManager::Get->Shake();
          ShakeEvent.Raise();
          if (confetti) confetti->SetActive(true);
        });
  }
  co_await engine::WaitForSeconds(boxCloseDuration);

  for (engine::Transform* box : boxes) {
    if (box) {
      engine::Transform* b = box;
      engine::Tweens::LocalMoveZ(*b, boxClosedPosition - boxShakePositionOffset, boxShakeDuration)
          .SetEase(boxShakeEase)
          .OnComplete([this, b] {
            engine::Tweens::LocalMoveZ(*b, boxClosedPosition, boxShakeDuration)
                .SetEase(boxShakeEase)
                .OnComplete([] { Feedback::Tap(); });
          });
    }
    co_await engine::WaitForSeconds(boxShakeInterval);
  }

  if (CameraManager::Get) CameraManager::Get->SetCamera(CameraManager::Type::GameOver);
  co_await engine::WaitForSeconds(0.5f);
  if (KIT::Manager) KIT::Manager->GameOver(true);
}
