// One node of the three-step bonus track: how far the player is from the next bonus level.
#pragma once

#include <string>

#include "engine/core/Object.h"

class BonusProgress : public engine::Behaviour<BonusProgress> {
 public:
  static constexpr const char* kTypeName = "BonusProgress";

  int id = 0;  // the node's place in the track, 1 to 3
  engine::SceneObject* lineWhite = nullptr;
  engine::SceneObject* lineGreen = nullptr;
  engine::SceneObject* emptyState = nullptr;
  engine::SceneObject* currentState = nullptr;
  engine::SceneObject* doneState = nullptr;

  void Start() override { CalculateState(); }

  // "EMPTY", "CURRENT" or "DONE" for this node, from the level and whether it was won.
  static const char* StateFor(int id, int level, bool won);

 private:
  void CalculateState();
  void SetState(const std::string& state);
};
