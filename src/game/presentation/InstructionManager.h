// The first-level hints: shows or fades the hint of each gesture (choose a colour, tap a slot, hold
// to organize) on request.
#pragma once

#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Animator;
}

class InstructionManager : public engine::Behaviour<InstructionManager> {
 public:
  static constexpr const char* kTypeName = "InstructionManager";

  enum class Type { SelectColor = 0, SelectSlot = 1, Organize = 2 };

  static inline InstructionManager* Get = nullptr;

  engine::Animator* instructionSelectColorAnimator = nullptr;
  engine::Animator* instructionSlotTapAnimator = nullptr;
  engine::Animator* instructionHoldToOrganizeAnimator = nullptr;
  std::vector<engine::SceneObject*> organizedArrows;  // shown with the organize hint on level 1

  // Shows (state true) or fades (state false) the hint of `type`.
  void Active(Type type, bool state);

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Animator* AnimatorOf(Type type) const;
};
