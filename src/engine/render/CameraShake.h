// A feedback player with one authored camera shake. Play() starts it (again from the beginning when
// it is already playing); while it plays it adds a position and rotation offset, fading out over
// its duration, to the main camera's live pose. The wobble is a fixed sum of sines, so a replay of
// the same input shakes the same way, and it draws nothing from the shared random generator.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/InstanceList.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace engine {

class CameraShake : public Behaviour<CameraShake> {
 public:
  static constexpr const char* kTypeName = "CameraShake";
  ListSlot listSlot;  // its place among the enabled ones

  float duration = 0.3f;           // seconds
  float amplitude = 0.15f;         // world units of positional wobble, at the start
  float rotationAmplitude = 1.0f;  // degrees of angular wobble, at the start
  float frequency = 20.0f;         // wobbles per second
  bool fadeOut = true;             // amplitude falls to 0 over the duration

  void Play();
  void PlayFeedbacks() { Play(); }  // the feedback player's default play call
  void Stop();
  bool IsPlaying() const { return playing_; }

  // This shake's current offset (zero when not playing).
  glm::vec3 PositionOffset() const;     // camera-local
  glm::vec3 RotationOffsetDeg() const;  // camera-local Euler degrees
  // Applies every playing shake of the scene to a pose.
  static CameraPose Apply(const CameraPose& pose);

  void Update(float dt) override;
  void OnEnable() override;
  void OnDisable() override;
  ~CameraShake() override;

 private:
  bool playing_ = false;
  float elapsed_ = 0.0f;
};

}  // namespace engine
