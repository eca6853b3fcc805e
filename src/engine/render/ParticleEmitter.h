// A burst emitter for effects like confetti: Play() throws `count` particles from the object's
// position in a cone around its Up(); they fly, fall, flutter and fade over their lifetime.
// Particles live in world space on the CPU; the renderer reads Particles() and draws each as a
// small quad facing the camera (or a spinning flake when `spin` is set).
//
// Each emitter draws its own random numbers from a generator seeded by `seed` and the play count,
// so effects never shift the game's shared random sequence.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Object.h"

namespace engine {

struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  Color color;
  float size = 0.1f;
  float rotation = 0.0f;   // degrees about the view axis
  float spinSpeed = 0.0f;  // degrees per second
  float age = 0.0f;
  float lifetime = 1.0f;
  float Alpha() const;  // colour alpha with the fade of the last quarter of life applied
};

class ParticleEmitter : public Behaviour<ParticleEmitter> {
 public:
  static constexpr const char* kTypeName = "ParticleEmitter";
  ListSlot listSlot;  // its place among the enabled ones

  int count = 80;               // particles per burst
  float lifetime = 2.0f;        // seconds
  float lifetimeRandom = 0.5f;  // +- seconds
  float speed = 6.0f;           // initial speed, world units per second
  float speedRandom = 0.4f;     // +- fraction of speed
  float spreadAngle = 35.0f;    // cone half-angle around Up(), degrees
  float gravity = 9.81f;        // downward acceleration
  float drag = 1.5f;            // velocity loss per second (a fraction)
  float size = 0.12f;
  float sizeRandom = 0.3f;  // +- fraction of size
  bool spin = true;
  std::vector<Color> colors;  // picked at random per particle; white when empty
  bool playOnEnable = true;   // burst whenever the object is activated
  std::uint32_t seed = 1;

  void Play();  // a new burst (joins particles still flying)
  void Clear();
  bool IsAlive() const { return !particles_.empty(); }
  const std::vector<Particle>& Particles() const { return particles_; }

  // The enabled emitters of the live scene (for the renderer).
  static const std::vector<ParticleEmitter*>& All();

  void OnEnable() override;
  void OnDisable() override;
  void Update(float dt) override;
  ~ParticleEmitter() override;

 private:
  float Rand01();
  std::vector<Particle> particles_;
  std::uint32_t plays_ = 0;
  std::uint64_t rng_ = 0;
};

}  // namespace engine
