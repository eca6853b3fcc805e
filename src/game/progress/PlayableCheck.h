// What a content folder needs beyond reading cleanly for the game to be playable, checked by the
// authoring tool's --check: the game scene's level templates each hold a board builder on a board
// that can be seen (no scale of 0 on the way to it).
//
// Does not: read what the engine's check already reads (CheckContent), or change anything.
#pragma once

#include <string>
#include <vector>

#include "engine/content/Content.h"

namespace tintbox {

// One message per fault, each naming the file and the JSON path; empty when the game can be
// played. A build list or scene that does not read is left to CheckContent (nothing is said here).
std::vector<std::string> CheckPlayable(engine::content::Content& content);

}  // namespace tintbox
