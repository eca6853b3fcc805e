// A text label on the interface. The renderer draws it inside the element's rectangle with the
// given alignment; font size is in reference units (the canvas scale turns it into pixels). Labels
// are not raycast targets unless asked, so a caption never steals a press from what is under it.
#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Object.h"

namespace engine {

// Where content sits in its rectangle (also a layout group's child alignment).
enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Behaviour<Text> {
 public:
  static constexpr const char* kTypeName = "Text";

  std::string text;
  int fontSize = 40;
  Color color = Color::Black();
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool wrap = true;  // break lines at the rectangle's width
  bool raycastTarget = false;

  const std::string& GetText() const { return text; }
  void SetText(const std::string& t) { text = t; }
};

}  // namespace engine
