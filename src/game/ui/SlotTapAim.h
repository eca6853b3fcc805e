// Sits between the tap-a-piece hint and its bobbing pointer: once a colour is picked it stands the
// pointer on a piece that colour repaints (the tappable piece of another colour nearest the spot
// the scene placed the pointer at), so the first tap the hint suggests always does something. With
// no colour picked, or no such piece, it stays where the scene put it.
#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Object.h"

class SlotTapAim : public engine::Behaviour<SlotTapAim> {
 public:
  static constexpr const char* kTypeName = "SlotTapAim";

  // The piece pointed at, in the builder's items order; -1: none, the scene's spot.
  int Piece() const { return piece_; }
  // Where a tap on piece `index` lands, in screen pixels (the middle of its collider).
  static std::optional<glm::vec2> PieceOnScreen(int index);

  void Update(float dt) override;

 private:
  std::optional<glm::vec2> restAnchored_;  // the scene's spot, as its anchored position
  int piece_ = -1;
};
