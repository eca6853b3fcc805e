// Shared helpers.
#include "game/progress/Core.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/content/Json.h"
#include "engine/services/Clock.h"

const std::map<int, std::string>& Core::abbrevations() {
  static const std::map<int, std::string> table = {{1000, "K"}, {1000000, "M"}, {1000000000, "B"}};
  return table;
}

int Core::SecondsToInt(double seconds) {
  if (std::isnan(seconds)) return 0;
  if (seconds >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (seconds <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(seconds);  // truncation toward zero
}

int Core::CurrentTime() { return SecondsToInt(engine::services::Clock::Get().NowSeconds()); }

std::string Core::FloatText(float value) {
  char buf[64];
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15f) {
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
    if (buf[0] == '-' && buf[1] == '0' && buf[2] == '\0') return "0";
    return buf;
  }
  // Shortest text that reads back as the same float.
  return engine::content::ShortestNumberText(static_cast<double>(value));
}

std::string Core::FormatNumber(float number, float min) {
  if (number < min) return FloatText(number);
  const auto& table = abbrevations();
  for (auto it = table.rbegin(); it != table.rend(); ++it) {
    const int k = it->first;
    const float kf = static_cast<float>(k);
    if (std::fabs(number) < kf) continue;
    const float rest = std::fmod(number, kf);
    const float whole = (number - rest) / kf;
    const float tenth = rest / static_cast<float>(k / 10);
    float digit = std::nearbyint(tenth);  // halves to the even neighbour
    if (digit == 10.0f) digit = 9.0f;
    return FloatText(whole) + "." + FloatText(digit) + it->second;
  }
  return FloatText(number);
}
