// Numbers from the command line, read strictly: the whole text must be the number, and it must lie
// in the option's range. strtol and strtod alone accept "12abc", wrap 4294967297 into an int as 1
// when narrowed, and take "nan" and "inf" as seconds.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tintbox::tools {

inline bool ParseWhole(const std::string& s, long long lo, long long hi, long long& out) {
  if (s.empty() || s.front() == ' ' || s.front() == '\t') return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno == ERANGE || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

inline bool ParseWhole(const std::string& s, int lo, int hi, int& out) {
  long long v = 0;
  if (!ParseWhole(s, static_cast<long long>(lo), static_cast<long long>(hi), v)) return false;
  out = static_cast<int>(v);
  return true;
}

// A finite decimal number in lo..hi.
inline bool ParseReal(const std::string& s, double lo, double hi, double& out) {
  if (s.empty() || s.front() == ' ' || s.front() == '\t') return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  if (errno == ERANGE || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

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
