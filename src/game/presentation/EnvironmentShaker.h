// A decoration that answers the level manager's shake event (the first box has closed) with a
// scale punch of its own object. It subscribes two seconds after its first frame, so shakes
// raised earlier go unseen, and unsubscribes for good when disabled.
#pragma once

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Ease.h"

class EnvironmentShaker : public engine::Behaviour<EnvironmentShaker> {
 public:
  static constexpr const char* kTypeName = "EnvironmentShaker";

  float duration = 0.0f;  // seconds, one scale shake
  float strength = 0.0f;  // the same on all three axes
  engine::Ease ease = engine::Ease::Linear;

  void Start() override;
  void OnDisable() override;

 private:
  engine::Routine SubscribeRoutine();
  void Shake();
};
