// Builds the pure board model from a level's builder, live in a scene or loaded from a template:
// the pieces in the builder's `items` order with their positions, colours and switches.
#pragma once

#include <string>

#include "board/BoardModel.h"

class LevelBuilder;

namespace tintbox::board {

// False with a message when the builder has no pieces with an Item, a colour index lies outside
// 0..254, or the pieces disagree on the reach of a repaint.
bool BoardModelFromLevel(const LevelBuilder& builder, BoardModel& out,
                         std::string* error = nullptr);

}  // namespace tintbox::board
