// The curve as a PNG: a small raster of lines and dots, no text (the docs page carries the key).
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/report/Report.h"

namespace tintbox::report {
namespace {

struct Rgb {
  std::uint8_t r, g, b;
};

class Canvas {
 public:
  // White to start with: three bytes per pixel, rows from the top.
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h * 3), 255) {}
  void Set(int x, int y, Rgb c) {
    // Points off the canvas are dropped, so Rect and Line need no clipping of their own.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    std::uint8_t* p = &px_[static_cast<std::size_t>((y * w_ + x) * 3)];
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
  }
  // Corners may come in either order and both are painted, so a rectangle from 3 to 5 is three
  // pixels wide.
  void Rect(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
      for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) Set(x, y, c);
  }
  void Line(double x0, double y0, double x1, double y1, Rgb c, int thick) {
    // At least one step per pixel of the longer axis leaves no gaps, and the added one keeps a
    // zero-length line from dividing by zero.
    const int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
      const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
      // An even thickness leans to the top left: 2 covers x - 1 and x, while 3 covers x - 1 to x +
      // 1.
      Rect(x - thick / 2, y - thick / 2, x + (thick - 1) / 2, y + (thick - 1) / 2, c);
    }
  }
  bool Write(const std::string& path) const {
    return stbi_write_png(path.c_str(), w_, h_, 3, px_.data(), w_ * 3) != 0;
  }

 private:
  int w_, h_;
  std::vector<std::uint8_t> px_;
};

}  // namespace

bool WriteChart(const std::vector<Row>& rows, const std::string& pngPath, std::string& error) {
  if (rows.empty()) {
    error = "no levels to draw";
    return false;
  }
  const int n = static_cast<int>(rows.size());
  const int step = std::max(6, 1200 / n);
  const int left = 40, right = 40, top = 20, bottom = 30;
  const int plotW = step * n, plotH = 360;
  Canvas c(left + plotW + right, top + plotH + bottom);
  // A budget of two billion moves would give the axis as many grid lines (and overflow the
  // rounding below): the axis stops at a height no level comes near, and taller values are drawn
  // at the top.
  constexpr int kMostChartMoves = 500;
  int maxMoves = 1;
  for (const Row& r : rows)
    maxMoves = std::max({maxMoves, r.recommended, r.fewest, r.greedy.moves, r.best.moves});
  maxMoves = (std::min(maxMoves, kMostChartMoves) + 4) / 5 * 5;
  auto x = [&](int i) { return left + step * i + step / 2.0; };
  auto yMoves = [&](double m) {
    return top + plotH - plotH * std::min(m, static_cast<double>(maxMoves)) / maxMoves;
  };
  auto yRate = [&](double rate) { return top + plotH - plotH * rate; };

  const Rgb grid{225, 225, 225}, axis{90, 90, 90}, hard{255, 226, 214};
  for (int i = 0; i < n; ++i)
    if (rows[static_cast<std::size_t>(i)].hard)
      c.Rect(left + step * i, top, left + step * (i + 1) - 1, top + plotH, hard);
  // A grid line every five moves; a tick every ten levels.
  for (int m = 0; m <= maxMoves; m += 5) c.Line(left, yMoves(m), left + plotW, yMoves(m), grid, 1);
  for (int i = 9; i < n; i += 10) c.Line(x(i), top + plotH, x(i), top + plotH + 8, axis, 2);
  c.Line(left, top, left, top + plotH, axis, 2);
  c.Line(left + plotW, top, left + plotW, top + plotH, axis, 2);
  c.Line(left, top + plotH, left + plotW, top + plotH, axis, 2);

  // Depth as a bar from the floor, on the moves scale: the gap a thinking player gains.
  const Rgb depthBar{200, 40, 40};
  for (int i = 0; i < n; ++i) {
    const int d = rows[static_cast<std::size_t>(i)].depth;
    if (d > 0)
      c.Rect(left + step * i + 1, static_cast<int>(yMoves(d)), left + step * (i + 1) - 2,
             top + plotH - 1, depthBar);
  }

  struct Series {
    Rgb colour;
    std::function<double(const Row&)> value;
    bool rate;
  };
  const Series series[] = {
      {{120, 190, 120}, [](const Row& r) { return r.recommended; }, false},
      {{240, 150, 40}, [](const Row& r) { return r.greedy.moves; }, false},
      {{130, 130, 130}, [](const Row& r) { return r.best.moves; }, false},
      {{30, 70, 170}, [](const Row& r) { return r.fewest; }, false},
      {{170, 60, 170}, [](const Row& r) { return r.noviceWinRate; }, true},
  };
  for (const Series& s : series) {
    for (int i = 0; i < n; ++i) {
      const double v = s.value(rows[static_cast<std::size_t>(i)]);
      const double y = s.rate ? yRate(v) : yMoves(v);
      if (i > 0) {
        const double pv = s.value(rows[static_cast<std::size_t>(i - 1)]);
        c.Line(x(i - 1), s.rate ? yRate(pv) : yMoves(pv), x(i), y, s.colour, 2);
      }
      c.Rect(static_cast<int>(x(i)) - 2, static_cast<int>(y) - 2, static_cast<int>(x(i)) + 2,
             static_cast<int>(y) + 2, s.colour);
    }
  }
  if (!c.Write(pngPath)) {
    error = pngPath + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace tintbox::report
