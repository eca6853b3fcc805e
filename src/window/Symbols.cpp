// Symbol outlines, each star-shaped around a centre and filled as a fan (the ring as a band).
#include "window/Symbols.h"

#include <cmath>

namespace tintbox::desktop {
namespace {

constexpr float kPi = 3.14159265358979f;

std::vector<SymbolTriangle> Fan(glm::vec2 centre, const std::vector<glm::vec2>& rim) {
  std::vector<SymbolTriangle> out;
  for (size_t i = 0; i < rim.size(); ++i)
    out.push_back({centre, rim[i], rim[(i + 1) % rim.size()]});
  return out;
}

// Points at angles from straight up, counter-clockwise, at a radius given per angle.
template <class R>
std::vector<glm::vec2> Polar(int points, R radius, glm::vec2 centre = {0, 0}) {
  std::vector<glm::vec2> rim;
  for (int i = 0; i < points; ++i) {
    const float a = kPi / 2 + 2 * kPi * static_cast<float>(i) / static_cast<float>(points);
    const float r = radius(i, a);
    rim.push_back(centre + glm::vec2(std::cos(a), std::sin(a)) * r);
  }
  return rim;
}

}  // namespace

int SymbolIndex(const std::string& name) {
  for (int i = 0; i < kSymbolCount; ++i)
    if (name == kSymbolNames[i]) return i;
  return -1;
}

namespace {

std::vector<SymbolTriangle> BuildShape(int index) {
  switch (index) {
    case 0:  // Circle
      return Fan({0, 0}, Polar(32, [](int, float) { return 0.46f; }));
    case 1:  // Triangle, apex up
      return Fan({0, -0.1f}, {{0, 0.48f}, {-0.5f, -0.4f}, {0.5f, -0.4f}});
    case 2:  // Square
      return Fan({0, 0}, {{0.38f, 0.38f}, {-0.38f, 0.38f}, {-0.38f, -0.38f}, {0.38f, -0.38f}});
    case 3:  // Star, five points
      return Fan({0, 0}, Polar(10, [](int i, float) { return i % 2 ? 0.21f : 0.5f; }));
    case 4: {  // Heart
      std::vector<glm::vec2> rim;
      for (int i = 0; i < 40; ++i) {
        const float t = 2 * kPi * static_cast<float>(i) / 40.0f;
        const float x = 16 * std::pow(std::sin(t), 3.0f);
        const float y =
            13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        rim.push_back({-x / 34.0f, (y + 2.5f) / 32.0f});
      }
      return Fan({0, -0.05f}, rim);
    }
    case 5: {  // Cross (a plus)
      const float w = 0.16f, l = 0.48f;
      return Fan({0, 0}, {{w, w},
                          {w, l},
                          {-w, l},
                          {-w, w},
                          {-l, w},
                          {-l, -w},
                          {-w, -w},
                          {-w, -l},
                          {w, -l},
                          {w, -w},
                          {l, -w},
                          {l, w}});
    }
    case 6:  // Diamond
      return Fan({0, 0}, {{0, 0.5f}, {-0.36f, 0}, {0, -0.5f}, {0.36f, 0}});
    case 7: {  // Arrow, pointing up: a head over a shaft
      std::vector<SymbolTriangle> out = {{{0, 0.5f}, {-0.44f, 0.02f}, {0.44f, 0.02f}}};
      const float w = 0.15f;
      out.push_back({{-w, -0.48f}, {w, -0.48f}, {w, 0.03f}});
      out.push_back({{-w, -0.48f}, {w, 0.03f}, {-w, 0.03f}});
      return out;
    }
    case 8: {  // Drop, point up: a round bottom and two straight sides up to the tip
      const glm::vec2 c(0, -0.17f), tip(0, 0.5f);
      const float r = 0.31f, side = std::asin(r / (tip.y - c.y));
      std::vector<glm::vec2> rim{tip};
      const float from = kPi - side, to = 2 * kPi + side;
      for (int i = 0; i <= 24; ++i) {
        const float a = from + (to - from) * static_cast<float>(i) / 24.0f;
        rim.push_back(c + glm::vec2(std::cos(a), std::sin(a)) * r);
      }
      return Fan(c, rim);
    }
    case 9:  // Flower, six petals
      return Fan({0, 0}, Polar(48, [](int, float a) {
                   return 0.22f + 0.27f * std::fabs(std::cos(3 * (a - kPi / 2)));
                 }));
    default:
      return {};
  }
}

}  // namespace

const std::vector<SymbolTriangle>& SymbolShape(int index) {
  // Built once: the palette draws these every frame in the colour-blind mode.
  static const auto shapes = [] {
    std::vector<std::vector<SymbolTriangle>> all;
    for (int i = 0; i < kSymbolCount; ++i) all.push_back(BuildShape(i));
    return all;
  }();
  static const std::vector<SymbolTriangle> none;
  return index >= 0 && index < kSymbolCount ? shapes[static_cast<size_t>(index)] : none;
}

}  // namespace tintbox::desktop
