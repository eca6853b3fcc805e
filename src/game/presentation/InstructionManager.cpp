// Showing and fading the hints.
#include "game/presentation/InstructionManager.h"

#include "engine/anim/Animator.h"
#include "game/progress/KIT.h"

namespace {
constexpr const char* kFadeOut = "MP Fade-out";
}  // namespace

void InstructionManager::Awake() { Get = this; }

void InstructionManager::OnDestroy() {
  if (Get == this) Get = nullptr;
}

engine::Animator* InstructionManager::AnimatorOf(Type type) const {
  switch (type) {
    case Type::SelectColor:
      return instructionSelectColorAnimator;
    case Type::SelectSlot:
      return instructionSlotTapAnimator;
    case Type::Organize:
      return instructionHoldToOrganizeAnimator;
  }
  return nullptr;
}

void InstructionManager::Active(Type type, bool state) {
  engine::Animator* animator = AnimatorOf(type);
  if (!animator) return;
  if (!state) {
    // The hint's object stays active: the fade-out state leaves it invisible.
    animator->Play(kFadeOut);
    return;
  }
  animator->Object().SetActive(true);
  if (type == Type::Organize && KIT::Data::Level == 1)
    for (engine::SceneObject* arrow : organizedArrows)
      if (arrow) arrow->SetActive(true);
}
