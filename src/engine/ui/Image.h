// A filled shape on the interface: a rectangle, rounded rectangle, circle or a named sprite, tinted
// by `color`, optionally cut by a fill amount (progress bars, radial timers).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Object.h"

namespace engine {

class Image : public Behaviour<Image> {
 public:
  static constexpr const char* kTypeName = "Image";

  enum class Shape { Rect = 0, RoundedRect = 1, Circle = 2, Sprite = 3 };
  enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };

  Color color = Color::White();
  Shape shape = Shape::Rect;
  std::string sprite;          // one of SpriteNames() (shape Sprite), e.g. "star", "arrow"
  float cornerRadius = 24.0f;  // reference units (shape RoundedRect)
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;  // 0..1, used when fillMethod is not None
  // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;  // Radial360
  bool raycastTarget = true;

  float GetFillAmount() const { return fillAmount; }
  void SetFillAmount(float v) { fillAmount = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
  Color GetColor() const { return color; }
  void SetColor(const Color& c) { color = c; }
};

// The sprites the UI painter draws: "star", "heart", "arrow", "check", "tick", "ring", and
// "symbol.<name>" for each colour-blind symbol (MeshSymbolName). The loader refuses any other name
// (it would show as a plain box).
const std::vector<std::string>& SpriteNames();
// "" when `name` is a sprite's (or empty), else the content error naming the known ones.
std::string SpriteNameProblem(const std::string& name);

}  // namespace engine
