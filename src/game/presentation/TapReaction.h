// How a board piece answers a press that the move rules ignore. Sits beside Item on the piece
// templates: a piece that takes no tap (a frame piece) gives a short wobble, so the press was seen,
// and a press before any colour is picked points the player at the palette bar (its animator's
// "Nudge" state). Nothing once the level is over or the board is solved.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"

class TapReaction : public engine::Behaviour<TapReaction> {
 public:
  static constexpr const char* kTypeName = "TapReaction";

  engine::Transform* target = nullptr;  // what wobbles: the piece's visual part
  float wobbleDuration = 0.25f;
  float wobbleStrength = 0.12f;
  int wobbleVibrato = 12;

  void Start() override;
  void OnTap() override;

 private:
  glm::vec3 restScale_{1.0f};  // the target's scale, that a wobble returns to
};
