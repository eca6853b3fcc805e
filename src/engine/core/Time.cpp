// The shared random generator: xoshiro256** seeded through splitmix64, identical on every platform.
#include "engine/core/Time.h"

#include <cmath>

#include "engine/core/SplitMix.h"

namespace engine {
namespace {
std::uint64_t g_s[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                        0x2545F4914F6CDD1Dull};
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(std::uint64_t seed) {
  for (auto& s : g_s) s = SplitMix64(seed);
}

std::uint64_t Random::NextU64() {
  std::uint64_t result = Rotl(g_s[1] * 5, 7) * 9;
  std::uint64_t t = g_s[1] << 17;
  g_s[2] ^= g_s[0];
  g_s[3] ^= g_s[1];
  g_s[1] ^= g_s[2];
  g_s[0] ^= g_s[3];
  g_s[2] ^= t;
  g_s[3] = Rotl(g_s[3], 45);
  return result;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(NextU64() % span));
}

float Random::Value() {
  // 24 random bits over [0, 2^24 - 1] mapped onto [0, 1] with both ends reachable.
  return static_cast<float>(NextU64() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace engine
