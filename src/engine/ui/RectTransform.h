// Where a user-interface element sits: anchors in its parent's rectangle, a pivot, an anchored
// position and a size delta, as on any UI toolkit with anchors.
//
//   size            = (anchorMax - anchorMin) * parentSize + sizeDelta
//   pivot position  = lerp(parent corner at anchorMin, parent corner at anchorMax, pivot)
//                     + anchoredPosition            (parent units, origin at the parent's pivot)
//
// The layout pass (ui::UpdateLayout) writes the pivot position into the object's Transform
// localPosition (x, y), so the Transform is always the element's real place: on a canvas, world
// positions are screen pixels (origin bottom-left). A move made through the Transform between two
// passes (a tween, an animator, SetPosition) is carried back into anchoredPosition by the next
// pass, so both stay in step. The Transform's rotation and scale turn and scale the element about
// its pivot. A pass places an element again only when its fields, its Transform's x and y or its
// parent's rectangle differ from what its last placement was made from; what it shows (text,
// image) never sizes it, so changing that places nothing.
#pragma once

#include <array>
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace engine {

struct Rect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // x, y: the lower-left corner

  glm::vec2 Min() const { return {x, y}; }
  glm::vec2 Max() const { return {x + width, y + height}; }
  glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  glm::vec2 Size() const { return {width, height}; }
  bool Contains(glm::vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
};

class RectTransform : public Behaviour<RectTransform> {
 public:
  static constexpr const char* kTypeName = "RectTransform";

  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};

  // Computed by the last layout pass, in the element's own units with the origin at its pivot.
  const Rect& rect() const { return rect_; }
  // The four corners in world space (screen pixels on a canvas): bottom-left, top-left, top-right,
  // bottom-right.
  std::array<glm::vec2, 4> WorldCorners() const;
  // The axis-aligned bounds of the corners.
  Rect ScreenRect() const;
  bool LaidOut() const { return laidOut_; }
  // How many times a pass has placed this element. A pass leaves an element alone when nothing it
  // is placed from (its own fields, its Transform's x and y, its parent's rectangle) changed since
  // it was placed last, so this counts the placements that were needed.
  std::uint64_t TimesPlaced() const { return timesPlaced_; }

  // Sets the size on the axes whose anchors are together (as sizeDelta) or stretched (as the
  // rectangle's size), like SetSizeWithCurrentAnchors.
  void SetSize(glm::vec2 size);

 private:
  friend struct LayoutAccess;
  Rect rect_;
  glm::vec2 written_{0.0f};       // the local x, y the last pass wrote into the Transform
  glm::vec2 anchoredSeen_{0.0f};  // anchoredPosition as the last pass left it
  bool laidOut_ = false;
  // What the last placement was made from. The fields are public and written in many ways (a
  // designer's data, tweens through the Transform, layout groups, the content reader through
  // pointers), so the next pass compares them bit for bit with these rather than trusting a flag
  // that every writer would have to raise.
  struct PlacedFrom {
    Rect parent;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    glm::vec2 position;  // the local x, y the placement put into the Transform
  };
  PlacedFrom placedFrom_{};
  // False until placed, and whenever rect_ was last set by other than a placement.
  bool placedValid_ = false;
  std::uint64_t timesPlaced_ = 0;
};

}  // namespace engine
