// Spins its object about one of its own local axes at a constant speed in game time.
#pragma once

#include "engine/core/Object.h"

class Rotate : public engine::Behaviour<Rotate> {
 public:
  static constexpr const char* kTypeName = "Rotate";

  enum class WhichWayToRotate { AroundX = 0, AroundY = 1, AroundZ = 2 };

  float RotationSpeed = 10.0f;  // degrees per second
  WhichWayToRotate Way = WhichWayToRotate::AroundX;

  void Update(float dt) override;

 private:
  bool haveTurn_ = false;
  glm::vec3 step_{0.0f};
  glm::quat turn_{1.0f, 0.0f, 0.0f, 0.0f};
};
