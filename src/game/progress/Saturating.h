// Integer arithmetic on saved values that stops at the ends of the int range instead of wrapping:
// a save edited by hand (or a designer's extreme value) must never turn a sum into its opposite.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace sat {

inline int Clamp64(std::int64_t v) {
  constexpr std::int64_t lo = std::numeric_limits<int>::min();
  constexpr std::int64_t hi = std::numeric_limits<int>::max();
  return static_cast<int>(v < lo ? lo : (v > hi ? hi : v));
}

inline int Add(int a, int b) { return Clamp64(static_cast<std::int64_t>(a) + b); }
inline int Sub(int a, int b) { return Clamp64(static_cast<std::int64_t>(a) - b); }
inline int Mul(int a, int b) { return Clamp64(static_cast<std::int64_t>(a) * b); }

// A float to int the same way: NaN is 0, anything past the ends stops there (a plain cast of an
// out-of-range float is undefined).
inline int FromFloat(float f) {
  if (std::isnan(f)) return 0;
  if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (f < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(f);
}

}  // namespace sat
