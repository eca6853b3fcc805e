// Authored camera shakes: a fading sum of sines per axis, added to the main camera's pose.
#include "engine/core/InstanceList.h"
#include "engine/render/CameraShake.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
InstanceList<CameraShake>& List() {
  static InstanceList<CameraShake> list;
  return list;
}

constexpr float kTwoPi = 6.28318530718f;

// Two incommensurate sines per axis, with fixed phases, so the axes never move in lockstep.
glm::vec3 Wobble(float t, float f, float phase) {
  auto axis = [&](float p) {
    return 0.65f * std::sin(kTwoPi * f * t + p) +
           0.35f * std::sin(kTwoPi * f * 1.73f * t + 2.1f * p);
  };
  return {axis(phase), axis(phase + 2.3f), axis(phase + 4.1f)};
}
}  // namespace

void CameraShake::Play() {
  playing_ = duration > 0.0f;
  elapsed_ = 0.0f;
}

void CameraShake::Stop() {
  playing_ = false;
  elapsed_ = 0.0f;
}

void CameraShake::Update(float dt) {
  if (!playing_) return;
  elapsed_ += dt;
  if (elapsed_ >= duration) Stop();
}

static float Fade(bool fadeOut, float elapsed, float duration) {
  if (!fadeOut || duration <= 0.0f) return 1.0f;
  return std::clamp(1.0f - elapsed / duration, 0.0f, 1.0f);
}

glm::vec3 CameraShake::PositionOffset() const {
  if (!playing_) return glm::vec3(0.0f);
  return Wobble(elapsed_, frequency, 0.4f) * (amplitude * Fade(fadeOut, elapsed_, duration));
}

glm::vec3 CameraShake::RotationOffsetDeg() const {
  if (!playing_) return glm::vec3(0.0f);
  return Wobble(elapsed_, frequency * 0.8f, 1.3f) *
         (rotationAmplitude * Fade(fadeOut, elapsed_, duration));
}

CameraPose CameraShake::Apply(const CameraPose& pose) {
  CameraPose out = pose;
  for (CameraShake* s : List().All()) {
    if (!s->playing_) continue;
    out.position += pose.rotation * s->PositionOffset();
    out.rotation = glm::normalize(out.rotation * EulerToQuat(s->RotationOffsetDeg()));
  }
  return out;
}

void CameraShake::OnEnable() { List().Add(this); }

void CameraShake::OnDisable() {
  List().Remove(this);
  Stop();
}

CameraShake::~CameraShake() { List().Remove(this); }

}  // namespace engine
