// The win/lose window's star reveal: the stars earned come up one by one, and a cup for three.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

class GameOverWindow : public engine::Behaviour<GameOverWindow> {
 public:
  static constexpr const char* kTypeName = "GameOverWindow";

  std::vector<engine::SceneObject*> stars;  // reveal order; all hidden at first
  engine::SceneObject* cup = nullptr;       // shown for three stars
  float starDelay = 0.0f;                   // from one star to the next; at least 0.15
  float startDelay = 0.0f;                  // before the first star

  void Start() override;

 private:
  engine::Routine RevealRoutine();
};
