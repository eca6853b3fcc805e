// Where the game's content folder is when no --content names it, so that the programs run from any
// folder (the repository root, a build folder, an installed copy).
#pragma once

#include <string>

namespace engine::content {

// The first of these that holds a build list (build.json): ./content; the content folder of the
// source tree the program was built from; <program folder>/../share/tintbox/content (an installed
// copy). "content" when none does, so the error that follows names the usual place.
std::string DefaultContentRoot();

}  // namespace engine::content
