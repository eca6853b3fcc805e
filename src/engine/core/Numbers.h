// Numbers read from text strictly, for command lines and scripts: the whole text must be the
// number (no leading blank, nothing after it), and it must lie in the caller's range. strtol and
// strtod alone accept " 5" and "12abc", clamp what overflows to the type's end (which a range
// would then accept), and strtod takes "nan" and "inf".
#pragma once

#include <string>

namespace engine {

// A decimal whole number in lo..hi (a sign may lead).
bool ParseWhole(const std::string& text, long long lo, long long hi, long long& out);
bool ParseWhole(const std::string& text, int lo, int hi, int& out);
// A finite decimal number in lo..hi.
bool ParseReal(const std::string& text, double lo, double hi, double& out);

}  // namespace engine
