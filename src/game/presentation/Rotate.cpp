// The per-frame turn.
#include "game/presentation/Rotate.h"

#include <cstring>

#include <glm/glm.hpp>

void Rotate::Update(float dt) {
  glm::vec3 axis;
  switch (Way) {
    case WhichWayToRotate::AroundX:
      axis = {1.0f, 0.0f, 0.0f};
      break;
    case WhichWayToRotate::AroundY:
      axis = {0.0f, 1.0f, 0.0f};
      break;
    case WhichWayToRotate::AroundZ:
      axis = {0.0f, 0.0f, 1.0f};
      break;
    default:
      return;
  }
  // dt is the scaled frame time: the spin slows and stops with game time.
  const glm::vec3 step = axis * dt * RotationSpeed;
  // The step is the same frame after frame at a fixed rate: its quaternion is worked out once
  // (as Transform::Rotate works it out, so the turn is the same to the bit).
  // Compared bit for bit: -0 and 0 give quaternions that differ in sign.
  if (!haveTurn_ || std::memcmp(&step, &step_, sizeof step) != 0) {
    step_ = step;
    turn_ = engine::EulerToQuat(step);
    haveTurn_ = true;
  }
  engine::Transform& t = GetTransform();
  t.localRotation = glm::normalize(t.localRotation * turn_);
}
