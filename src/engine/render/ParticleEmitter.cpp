// Burst particles: spawn in a cone, fall under gravity, slow by drag, fade at the end of life.
#include "engine/core/InstanceList.h"
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SplitMix.h"

namespace engine {

namespace {
InstanceList<ParticleEmitter>& List() {
  static InstanceList<ParticleEmitter> list;
  return list;
}

}  // namespace

float Particle::Alpha() const {
  float fadeSpan = lifetime * 0.25f;
  float left = lifetime - age;
  float k = fadeSpan > 0.0f ? std::clamp(left / fadeSpan, 0.0f, 1.0f) : 1.0f;
  return color.a * k;
}

const std::vector<ParticleEmitter*>& ParticleEmitter::All() { return List().All(); }

float ParticleEmitter::Rand01() {
  rng_ = SplitMix64Of(rng_);
  return static_cast<float>(rng_ >> 40) / static_cast<float>(1ull << 24);
}

void ParticleEmitter::Play() {
  ++plays_;
  rng_ = SplitMix64Of((static_cast<std::uint64_t>(seed) << 32) ^ plays_);
  if (!OwnerPtr()) return;
  const Transform& t = GetTransform();
  glm::vec3 origin = t.Position();
  glm::vec3 up = glm::normalize(t.Up());
  // An orthonormal basis around the cone axis.
  glm::vec3 helper = std::fabs(up.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  glm::vec3 side = glm::normalize(glm::cross(helper, up));
  glm::vec3 fwd = glm::cross(up, side);
  float cosMax = std::cos(glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f)));
  int n = std::max(0, count);
  particles_.reserve(particles_.size() + static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    float cosT = 1.0f - Rand01() * (1.0f - cosMax);
    float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    float phi = Rand01() * 6.28318530718f;
    glm::vec3 dir = up * cosT + (side * std::cos(phi) + fwd * std::sin(phi)) * sinT;
    Particle p;
    p.position = origin;
    p.velocity = dir * (speed * (1.0f + (Rand01() * 2.0f - 1.0f) * speedRandom));
    p.lifetime = std::max(0.05f, lifetime + (Rand01() * 2.0f - 1.0f) * lifetimeRandom);
    p.size = std::max(0.0f, size * (1.0f + (Rand01() * 2.0f - 1.0f) * sizeRandom));
    p.rotation = Rand01() * 360.0f;
    p.spinSpeed = spin ? (Rand01() * 2.0f - 1.0f) * 540.0f : 0.0f;
    if (!colors.empty()) {
      size_t k = std::min(colors.size() - 1, static_cast<size_t>(Rand01() * colors.size()));
      p.color = colors[k];
    }
    particles_.push_back(p);
  }
}

void ParticleEmitter::Clear() { particles_.clear(); }

void ParticleEmitter::Update(float dt) {
  if (particles_.empty()) return;
  float keep = std::max(0.0f, 1.0f - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.velocity *= keep;
    p.position += p.velocity * dt;
    p.rotation += p.spinSpeed * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
}

void ParticleEmitter::OnEnable() {
  List().Add(this);
  if (playOnEnable) Play();
}

void ParticleEmitter::OnDisable() {
  List().Remove(this);
  Clear();
}

ParticleEmitter::~ParticleEmitter() { List().Remove(this); }

}  // namespace engine
