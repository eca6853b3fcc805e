// Where a hint of the instruction manager stands, read from its animator's object and state, for
// the state dump and tests: "hidden" (the object is inactive), "shown", "faded" (it played
// "MP Fade-out"), or "none" when the hint has no animator.
#pragma once

#include "game/presentation/InstructionManager.h"

const char* HintState(const InstructionManager& hints, InstructionManager::Type type);
