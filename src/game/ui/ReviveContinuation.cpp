// Revive outcomes.
#include "game/ui/ReviveContinuation.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/LevelProgress.h"
#include "game/presentation/WindowDrawer.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/ui/UpgradeValue.h"
#include "game/ui/InterfaceManager.h"

void ReviveContinuation::OnEnable() {
  // The window is switched on when the offer is made: the upgrade may have changed since the
  // last one.
  if (!grantedMovesText) return;
  std::string text = grantedMovesFormat;
  const std::string key = "{moves}";
  if (auto at = text.find(key); at != std::string::npos)
    text.replace(at, key.size(), std::to_string(GrantedMoves()));
  grantedMovesText->text = text;
}

void ReviveContinuation::CloseWindow() {
  InterfaceManager* ui = InterfaceManager::get;
  if (!ui || !ui->reviveMediaWindow) return;
  // Closing a window leaves its blur on; the extra moves are played on a clear board.
  if (auto* drawer = ui->reviveMediaWindow->GetComponent<WindowDrawer>()) drawer->Blur(false);
  // Switching the window off also ends its countdown.
  ui->reviveMediaWindow->SetActive(false);
}

void ReviveContinuation::Continue() {
  // The level may already have ended (the countdown ran out while the answer was on its way).
  if (KIT::Data::GameOver) return;
  CloseWindow();
  LevelData::IgnoreInput = false;
  LevelProgress* budget = LevelProgress::Get;
  if (!budget || !budget->star1Disabled) return;
  budget->waitingLastMove = false;
  budget->star1Disabled = false;
  LevelData::Stars += 1;
  if (budget->start1Animator && !starShownState.empty())
    budget->start1Animator->Play(starShownState);
  const int moves = GrantedMoves();
  const int last = budget->budget.LastMove();
  if (last != tintbox::board::MoveBudget::kNever && moves > 0) {
    // The bar winds back to where it stood `moves` moves before the last one.
    budget->drainedMoves = last - moves;
    budget->desiredFillAmount = budget->budget.FillAfter(budget->drainedMoves);
    engine::Tweens::Kill("FillProgress");
    if (budget->fillImage)
      engine::Tweens::Fill(*budget->fillImage, budget->desiredFillAmount, 0.4f)
          .SetId("FillProgress");
  }
}

int ReviveContinuation::GrantedMoves() const {
  const float upgrade = UpgradeValue(extraMovesUpgradeKey, 0.0f);
  // A saved value is outside input: only a sane whole number of moves is added.
  const int bonus = upgrade > 0.0f && upgrade < 100.0f ? static_cast<int>(upgrade) : 0;
  return extraMoves > 0 ? std::max(1, extraMoves + bonus) : 0;
}

void ReviveContinuation::Decline() {
  CloseWindow();
  if (KIT::Manager) KIT::Manager->ProceedGameOver(false);
}
