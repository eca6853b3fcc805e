// SplitMix64 for the board's tools (the solver's hash keys, the bots' choices). The engine has its
// own copy (engine/core/SplitMix.h): the board model includes nothing of the engine.
#pragma once

#include <cstdint>

namespace tintbox::board {

// Advances `state` and returns its next output.
inline std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace tintbox::board
