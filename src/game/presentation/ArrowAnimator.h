// A hint arrow that bobs from its rest position to an offset and back, without end.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

class ArrowAnimator : public engine::Behaviour<ArrowAnimator> {
 public:
  static constexpr const char* kTypeName = "ArrowAnimator";

  glm::vec3 offset{0.0f};  // the far end of the bob, local space
  float duration = 0.0f;   // seconds, each half
  engine::Ease ease = engine::Ease::Linear;
  glm::vec3 position{0.0f};  // the rest local position, taken on the first frame

  void Start() override;

 private:
  void Out();
  void Back();
};
