// A hint's state as the player sees it.
#include "game/presentation/HintState.h"

#include "engine/anim/Animator.h"

const char* HintState(const InstructionManager& hints, InstructionManager::Type type) {
  using T = InstructionManager::Type;
  const engine::Animator* animator = nullptr;
  switch (type) {
    case T::SelectColor:
      animator = hints.instructionSelectColorAnimator;
      break;
    case T::SelectSlot:
      animator = hints.instructionSlotTapAnimator;
      break;
    case T::Organize:
      animator = hints.instructionHoldToOrganizeAnimator;
      break;
  }
  if (!animator) return "none";
  if (!animator->Object().ActiveSelf()) return "hidden";
  if (animator->CurrentState() == "MP Fade-out") return "faded";
  return "shown";
}
