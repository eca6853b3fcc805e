// Numbers from the tools' command lines: read strictly by the engine's one reader, and their
// ranges written out for the error messages.
#pragma once

#include <string>

#include "engine/core/Numbers.h"

namespace tintbox::tools {

using engine::ParseReal;
using engine::ParseWhole;

// "from LO to HI", for the error messages.
inline std::string RangeText(double lo, double hi) {
  auto text = [](double v) {
    std::string t = std::to_string(v);
    if (t.find('.') != std::string::npos) {
      while (t.back() == '0') t.pop_back();
      if (t.back() == '.') t.pop_back();
    }
    return t;
  };
  return "from " + text(lo) + " to " + text(hi);
}

}  // namespace tintbox::tools
