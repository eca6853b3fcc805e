// The launch scene's component: fixes the frame rate, keeps the screen awake and, after a short
// delay, loads the next scene of the build list (the game scene).
#pragma once

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

class StartManager : public engine::Behaviour<StartManager> {
 public:
  static constexpr const char* kTypeName = "StartManager";

  float delay = 0.0f;  // seconds before the game scene is loaded

  void Start() override;

 private:
  engine::Routine StartUpRoutine();
};
