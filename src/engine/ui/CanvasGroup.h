// Fades and gates a whole branch of the interface: alpha multiplies into every element below it
// (nested groups multiply), interactable false disables the buttons below it, blocksRaycasts false
// lets presses pass through its elements (to what is behind, or to the colliders of the scene).
#pragma once

#include "engine/core/Object.h"

namespace engine {

class CanvasGroup : public Behaviour<CanvasGroup> {
 public:
  static constexpr const char* kTypeName = "CanvasGroup";

  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  float GetAlpha() const { return alpha; }
  void SetAlpha(float a) { alpha = a; }
};

}  // namespace engine
