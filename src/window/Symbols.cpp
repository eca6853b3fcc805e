// Symbol outlines: most are star-shaped around a centre and filled as a fan; the moon and the bolt
// are cut into triangles by ear clipping.
#include "window/Symbols.h"

#include <cmath>

namespace tintbox::window {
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

// A simple polygon, counter-clockwise, cut into triangles by clipping ears: for the outlines that
// are not star-shaped around any point (the moon, the bolt).
std::vector<SymbolTriangle> Polygon(std::vector<glm::vec2> rim) {
  const auto cross = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  };
  std::vector<SymbolTriangle> out;
  while (rim.size() > 3) {
    const size_t n = rim.size();
    size_t ear = 0;
    for (size_t i = 0; i < n; ++i) {
      const glm::vec2 a = rim[(i + n - 1) % n], b = rim[i], c = rim[(i + 1) % n];
      if (cross(a, b, c) <= 0) continue;  // a reflex corner is no ear
      bool empty = true;
      for (size_t j = 0; j < n && empty; ++j) {
        if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
        const glm::vec2 p = rim[j];
        empty = !(cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0);
      }
      if (empty) {
        ear = i;
        break;
      }
    }
    out.push_back({rim[(ear + n - 1) % n], rim[ear], rim[(ear + 1) % n]});
    rim.erase(rim.begin() + static_cast<std::ptrdiff_t>(ear));
  }
  if (rim.size() == 3) out.push_back({rim[0], rim[1], rim[2]});
  return out;
}

}  // namespace

const char* SymbolName(int index) {
  if (index < 0 || index >= kSymbolCount) return "none";
  return engine::MeshSymbolName(static_cast<engine::MeshSymbol>(index + 1));
}

int SymbolIndex(const std::string& name) {
  engine::MeshSymbol s = engine::MeshSymbol::None;
  if (name.empty() || !engine::MeshSymbolFromName(name, s) || s == engine::MeshSymbol::None)
    return -1;
  return static_cast<int>(s) - 1;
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
    case 6:  // Bolt: a slanted bar, a jog to the right and a spike down to the left
      return Polygon({{-0.02f, 0.5f},
                      {-0.3f, -0.06f},
                      {-0.06f, -0.06f},
                      {-0.24f, -0.5f},
                      {0.34f, 0.1f},
                      {0.1f, 0.1f},
                      {0.32f, 0.5f}});
    case 7: {  // Arrow, pointing up: a head over a shaft
      std::vector<SymbolTriangle> out = {{{0, 0.5f}, {-0.44f, 0.02f}, {0.44f, 0.02f}}};
      const float w = 0.15f;
      out.push_back({{-w, -0.48f}, {w, -0.48f}, {w, 0.03f}});
      out.push_back({{-w, -0.48f}, {w, 0.03f}, {-w, 0.03f}});
      return out;
    }
    case 8: {  // Moon: a crescent, the disc with a bite out of its upper right
      const glm::vec2 bite(0.2f, 0.13f);
      const float outer = 0.48f, inner = 0.38f;
      // The two horns: where the bite's circle crosses the disc's.
      const float d = glm::length(bite);
      const float along = (d * d + outer * outer - inner * inner) / (2 * d);
      const float across = std::sqrt(outer * outer - along * along);
      const glm::vec2 axis = bite / d, normal(-axis.y, axis.x);
      const glm::vec2 horn1 = axis * along + normal * across,
                      horn2 = axis * along - normal * across;
      const float o1 = std::atan2(horn1.y, horn1.x), o2 = std::atan2(horn2.y, horn2.x) + 2 * kPi;
      float i1 = std::atan2(horn1.y - bite.y, horn1.x - bite.x);
      const float i2 = std::atan2(horn2.y - bite.y, horn2.x - bite.x);
      // Back along the side of the bite that lies inside the disc, clockwise round the bite.
      if (i1 > i2) i1 -= 2 * kPi;
      std::vector<glm::vec2> rim;
      // Counter-clockwise: the long way round the disc, then back along the bite's edge.
      for (int i = 0; i <= 28; ++i) {
        const float a = o1 + (o2 - o1) * static_cast<float>(i) / 28.0f;
        rim.push_back(glm::vec2(std::cos(a), std::sin(a)) * outer);
      }
      for (int i = 1; i < 16; ++i) {
        const float a = i2 + (i1 - i2) * static_cast<float>(i) / 16.0f;
        rim.push_back(bite + glm::vec2(std::cos(a), std::sin(a)) * inner);
      }
      return Polygon(rim);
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

}  // namespace tintbox::window
