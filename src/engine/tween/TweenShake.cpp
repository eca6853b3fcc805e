// Shake paths: random swings with a bounded turn between them, regenerated on the fly.
#include "engine/tween/TweenShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SplitMix.h"

namespace engine {

namespace {
constexpr float kTau = 6.28318530718f;

}  // namespace

ShakePath::ShakePath(const glm::vec3& strength, float duration, int vibrato, float randomness,
                     bool fadeOut, std::uint64_t seed)
    : strength_(strength),
      randomness_(std::clamp(randomness, 0.0f, 180.0f)),
      fadeOut_(fadeOut),
      seed_(seed) {
  float swings = std::isfinite(duration) ? static_cast<float>(vibrato) * duration : 0.0f;
  points_ = std::max(2, static_cast<int>(std::lround(std::min(swings, 100000.0f))));
}

float ShakePath::NextFloat() {
  return static_cast<float>(SplitMix64(rng_) >> 40) * (1.0f / 16777216.0f);
}

glm::vec3 ShakePath::NextDirection() {
  if (at_ == 0) {  // the first swing goes anywhere
    float z = 2.0f * NextFloat() - 1.0f;
    float phi = kTau * NextFloat();
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
  }
  // Later swings head back the way the last one came, turned by up to `randomness_`.
  glm::vec3 back = -next_;
  glm::vec3 helper = std::fabs(back.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  glm::vec3 u = glm::normalize(glm::cross(back, helper));
  glm::vec3 v = glm::cross(back, u);
  float turn = glm::radians(randomness_) * NextFloat();
  float roll = kTau * NextFloat();
  glm::vec3 side = u * std::cos(roll) + v * std::sin(roll);
  return glm::normalize(back * std::cos(turn) + side * std::sin(turn));
}

void ShakePath::Seek(int k) {
  if (at_ == 0 || k < at_) {
    rng_ = seed_;
    at_ = 0;
    next_ = NextDirection();
    at_ = 1;
    cur_ = next_;
    next_ = NextDirection();
  }
  while (at_ < k) {
    cur_ = next_;
    next_ = NextDirection();
    ++at_;
  }
}

glm::vec3 ShakePath::Swing(int k) {
  float amp = fadeOut_ ? static_cast<float>(points_ - k) / static_cast<float>(points_) : 1.0f;
  return (k == at_ ? cur_ : next_) * strength_ * amp;
}

glm::vec3 ShakePath::OffsetAt(float progress) {
  float s = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(points_);
  int k = static_cast<int>(s);
  if (k >= points_) return glm::vec3(0.0f);
  float frac = s - static_cast<float>(k);
  Seek(std::max(1, k));
  glm::vec3 a = k == 0 ? glm::vec3(0.0f) : Swing(k);
  glm::vec3 b = k + 1 >= points_ ? glm::vec3(0.0f) : Swing(k + 1);
  return a + (b - a) * frac;
}

}  // namespace engine
