// Pointer events of one interface element, as hooks for handlers bound in content (an on-screen
// joystick, a sticky touch area). The element (or a raycast-target child) must be hit by the press;
// the nearest EventTrigger at or above the hit object takes it. While a handler runs,
// ui::CurrentPointerEvent() tells where the pointer is.
//
//   onPointerDown  the press went down on it
//   onBeginDrag    the held pointer first moved more than dragThreshold pixels from the press
//   onDrag         every later frame the held pointer moved (and on the frame the drag began)
//   onEndDrag      the release after a drag
//   onPointerUp    the release of a press that went down on it (wherever the release is)
//   onPointerClick the release came over it again
#pragma once

#include <glm/glm.hpp>

#include "engine/core/EventHook.h"
#include "engine/core/Object.h"

namespace engine {

class EventTrigger : public Behaviour<EventTrigger> {
 public:
  static constexpr const char* kTypeName = "EventTrigger";

  EventHook onPointerDown;
  EventHook onPointerUp;
  EventHook onPointerClick;
  EventHook onBeginDrag;
  EventHook onDrag;
  EventHook onEndDrag;
  float dragThreshold = 10.0f;  // screen pixels

  void RemapReferences(const RefMap& map) override {
    for (EventHook* h :
         {&onPointerDown, &onPointerUp, &onPointerClick, &onBeginDrag, &onDrag, &onEndDrag})
      h->Remap(map);
  }
};

namespace ui {

struct PointerEventData {
  glm::vec2 position{0.0f};       // now, screen pixels, origin bottom-left
  glm::vec2 pressPosition{0.0f};  // where the press went down
  glm::vec2 delta{0.0f};          // movement since the previous frame
  bool dragging = false;
};

// The pointer as the interface last saw it (updated each frame before any event is raised).
const PointerEventData& CurrentPointerEvent();

}  // namespace ui
}  // namespace engine
