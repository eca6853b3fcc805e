// Lines up the active children of its element from left to right: `spacing` apart, inside
// `padding`, the row placed by `childAlignment`. Children keep their sizes unless
// childControlHeight stretches them to the padded height. The layout pass drives the children's
// anchors and anchored positions (writes to them are overwritten); children without a RectTransform
// are skipped.
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace engine {

struct RectOffset {
  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};

class HorizontalLayoutGroup : public Behaviour<HorizontalLayoutGroup> {
 public:
  static constexpr const char* kTypeName = "HorizontalLayoutGroup";

  float spacing = 0.0f;
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::MiddleCenter;
  bool childControlHeight = false;
  bool reverseArrangement = false;
};

}  // namespace engine
