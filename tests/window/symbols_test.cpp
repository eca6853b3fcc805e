// The colour-blind symbols tell colours apart by outline alone: none is another one turned or
// resized (a square on its corner is still a square), and each fills enough of its square to read.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "window/Symbols.h"

namespace {

using tintbox::window::kSymbolCount;
using tintbox::window::SymbolName;
using tintbox::window::SymbolShape;
using tintbox::window::SymbolTriangle;

constexpr int kGrid = 64;        // samples a side
constexpr float kExtent = 1.0f;  // the grid covers [-kExtent, kExtent] after normalising
constexpr float kPi = 3.14159265358979f;

float Cross(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool Inside(const std::vector<SymbolTriangle>& shape, glm::vec2 p) {
  for (const SymbolTriangle& t : shape) {
    const float d1 = Cross(t.a, t.b, p), d2 = Cross(t.b, t.c, p), d3 = Cross(t.c, t.a, p);
    if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
  }
  return false;
}

// A symbol moved to its centre of area, scaled to the area of a disc of radius 0.5 and sampled
// on a fine grid, so that a turned copy is read from the grid instead of the triangles.
class Silhouette {
 public:
  explicit Silhouette(int index) {
    const std::vector<SymbolTriangle>& shape = SymbolShape(index);
    double area = 0, cx = 0, cy = 0;
    for (const SymbolTriangle& t : shape) {
      const double a = std::fabs(Cross(t.a, t.b, t.c)) / 2;
      area += a;
      cx += a * (t.a.x + t.b.x + t.c.x) / 3;
      cy += a * (t.a.y + t.b.y + t.c.y) / 3;
    }
    const glm::vec2 centre(static_cast<float>(cx / area), static_cast<float>(cy / area));
    const auto scale = static_cast<float>(std::sqrt(area / (kPi * 0.25)));
    mask_.resize(kFine * kFine);
    for (int y = 0; y < kFine; ++y)
      for (int x = 0; x < kFine; ++x)
        mask_[static_cast<size_t>(y * kFine + x)] =
            Inside(shape, centre + Point(x, y, kFine) * scale);
  }
  // Whether the normalised point p, turned by angle, lies in the symbol.
  bool At(glm::vec2 p, float angle) const {
    const float c = std::cos(angle), s = std::sin(angle);
    const glm::vec2 q(c * p.x - s * p.y, s * p.x + c * p.y);
    const int x = static_cast<int>((q.x + kExtent) / (2 * kExtent) * kFine);
    const int y = static_cast<int>((q.y + kExtent) / (2 * kExtent) * kFine);
    return x >= 0 && y >= 0 && x < kFine && y < kFine && mask_[static_cast<size_t>(y * kFine + x)];
  }
  // The middle of sample (x, y) of a grid of n a side over the normalised square.
  static glm::vec2 Point(int x, int y, int n) {
    return {-kExtent + (static_cast<float>(x) + 0.5f) * 2 * kExtent / static_cast<float>(n),
            -kExtent + (static_cast<float>(y) + 0.5f) * 2 * kExtent / static_cast<float>(n)};
  }

 private:
  static constexpr int kFine = 192;
  std::vector<char> mask_;
};

// The least share of the two outlines' union that only one covers, over turns of 5 degrees.
double Apart(const Silhouette& a, const Silhouette& b) {
  double least = 1.0;
  for (int step = 0; step < 72; ++step) {
    const float angle = 2 * kPi * static_cast<float>(step) / 72.0f;
    int onlyOne = 0, either = 0;
    for (int y = 0; y < kGrid; ++y)
      for (int x = 0; x < kGrid; ++x) {
        const glm::vec2 p = Silhouette::Point(x, y, kGrid);
        const bool inA = a.At(p, 0.0f), inB = b.At(p, angle);
        onlyOne += inA != inB;
        either += inA || inB;
      }
    least = std::min(least, static_cast<double>(onlyOne) / either);
  }
  return least;
}

TEST(Symbols, EveryPairDiffersInOutlineWhateverTheTurn) {
  std::vector<Silhouette> all;
  for (int i = 0; i < kSymbolCount; ++i) {
    ASSERT_FALSE(SymbolShape(i).empty()) << SymbolName(i);
    all.emplace_back(i);
  }
  // A turned copy scores 0 up to the sampling; the closest pair today, the disc and the square,
  // scores 0.15.
  for (int i = 0; i < kSymbolCount; ++i)
    for (int j = i + 1; j < kSymbolCount; ++j) {
      const double apart = Apart(all[static_cast<size_t>(i)], all[static_cast<size_t>(j)]);
      EXPECT_GT(apart, 0.12) << SymbolName(i) << " against " << SymbolName(j);
    }
}

TEST(Symbols, ShapesStayInTheirSquareAndTurnCounterClockwise) {
  for (int i = 0; i < kSymbolCount; ++i) {
    double area = 0;
    for (const SymbolTriangle& t : SymbolShape(i)) {
      for (glm::vec2 p : {t.a, t.b, t.c}) {
        EXPECT_LE(std::fabs(p.x), 0.5f) << SymbolName(i);
        EXPECT_LE(std::fabs(p.y), 0.5f) << SymbolName(i);
      }
      EXPECT_GE(Cross(t.a, t.b, t.c), 0.0f) << SymbolName(i);
      area += Cross(t.a, t.b, t.c) / 2;
    }
    // Big enough to read: at least a fifth of the square.
    EXPECT_GT(area, 0.2) << SymbolName(i);
  }
}

}  // namespace
