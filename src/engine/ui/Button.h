// A clickable element: a press and a release both over it (and it interactable) raise `onClick`.
// It tints the Image on its object: pressed while held, dimmed while not interactable.
#pragma once

#include "engine/core/Color.h"
#include "engine/core/EventHook.h"
#include "engine/core/Object.h"

namespace engine {

class Button : public Behaviour<Button> {
 public:
  static constexpr const char* kTypeName = "Button";

  EventHook onClick;
  bool interactable = true;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Interactable itself, through its canvas groups, and active and enabled.
  bool IsInteractable() const;
  bool IsPressed() const;
  // The tint the renderer multiplies the button's own Image by.
  Color Tint() const;
  // Raises onClick as a click would (when interactable).
  void Click();

  void RemapReferences(const RefMap& map) override { onClick.Remap(map); }
};

}  // namespace engine
