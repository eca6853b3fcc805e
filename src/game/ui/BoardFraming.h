// On the puzzle's virtual camera: narrows its view until the board fills the share of the screen
// it may take (`fill` of the width, `fillHeight` of the height), so a small board uses the room a
// phone has instead of sitting small in the middle. It never widens the view past the scene's own
// field of view (a large board is framed as authored) nor narrows it past `closest` times it.
#pragma once

#include <optional>

#include "engine/core/Object.h"

class BoardFraming : public engine::Behaviour<BoardFraming> {
 public:
  static constexpr const char* kTypeName = "BoardFraming";

  float fill = 0.85f;       // of the screen's width the board may span
  float fillHeight = 0.5f;  // of its height
  float closest = 0.5f;     // the narrowest view, as a share of the authored field of view

  void Update(float dt) override;

 private:
  std::optional<float> authored_;  // the scene's field of view, degrees
};
