// Numbers from the tools' command lines: read strictly by the engine's one reader, and their
// ranges written out for the error messages.
#pragma once

#include <string>

#include "engine/content/Json.h"
#include "engine/core/Numbers.h"

namespace tintbox::tools {

using engine::ParseReal;
using engine::ParseWhole;

// "from LO to HI", for the error messages.
inline std::string RangeText(double lo, double hi) {
  return "from " + engine::content::ShortestNumberText(lo) + " to " +
         engine::content::ShortestNumberText(hi);
}

}  // namespace tintbox::tools
