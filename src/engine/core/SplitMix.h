// SplitMix64, the engine's one small generator: it seeds the shared random generator and drives
// the particles and the shakes, each from a state of its own, the same on every platform.
#pragma once

#include <cstdint>

namespace engine {

// Advances `state` and returns its next output.
inline std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The output that follows the state `x`, x left as it is (a 64-bit hash of x).
inline std::uint64_t SplitMix64Of(std::uint64_t x) { return SplitMix64(x); }

}  // namespace engine
