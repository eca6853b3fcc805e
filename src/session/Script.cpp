// Script parsing.
#include "session/Script.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/content/Json.h"
#include "session/Options.h"

namespace tintbox::session {

const std::vector<std::string>& UntilConditions() {
  static const std::vector<std::string> v = {
      "puzzle_complete", "can_organize", "level_complete", "game_over", "revive_offered",
      "scene_loaded",    "idle"};
  return v;
}

namespace {

using engine::content::Json;

// Game time a single wait may ask for: a day (5.2 million frames at 60 fps), far past any real
// script, and small enough that its frame count fits an int at the highest --fps.
constexpr double kMaxSeconds = 86400.0;
// Screen points a press may name: well outside any window, yet a finite float.
constexpr double kMaxPoint = 1e6;
// A script is read up to the size of the largest content file; one line up to what a JSON line
// of the script is parsed with.
constexpr size_t kMaxScriptBytes = 16u << 20;
constexpr size_t kMaxLineBytes = 1u << 16;

bool ParseLine(const Json& j, Command& c, std::string& err) {
  if (!j.IsObject() || j.Size() == 0) {
    err = "expected a JSON object with one command";
    return false;
  }
  // One command a line: a second key would be dropped without a word ({"frames": 1, "dump":
  // true} never dumps). "until" alone takes a second key, its timeout.
  const bool until = j.Find("until") != nullptr;
  for (size_t i = 0; i < j.Size(); ++i) {
    const std::string& k = j.Key(i);
    if (until ? (k != "until" && k != "timeout") : i > 0) {
      err = "one command a line: \"" + (until ? std::string("until") : j.Key(0)) + "\" and \"" + k +
            "\" (put each on its own line)";
      return false;
    }
  }
  auto intField = [&](const char* key, int& out) {
    const Json& v = *j.Find(key);
    if (!v.IsInt() || v.AsInt() < 0 || v.AsInt() > 100000000) {
      err = std::string("\"") + key + "\" needs a whole number >= 0";
      return false;
    }
    out = static_cast<int>(v.AsInt());
    return true;
  };
  auto point = [&](const char* key) {
    const Json& v = *j.Find(key);
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber() ||
        !(std::fabs(v[0].AsDouble()) <= kMaxPoint) || !(std::fabs(v[1].AsDouble()) <= kMaxPoint)) {
      err = std::string("\"") + key + "\" needs [x, y] in screen points (each within 1000000)";
      return false;
    }
    c.point = {static_cast<float>(v[0].AsDouble()), static_cast<float>(v[1].AsDouble())};
    return true;
  };
  auto has = [&](const char* key) { return j.Find(key) != nullptr; };
  if (has("frames")) {
    c.kind = Command::Kind::Frames;
    return intField("frames", c.n);
  }
  if (const Json* v = j.Find("seconds")) {
    c.kind = Command::Kind::Seconds;
    if (!v->IsNumber() || !(v->AsDouble() >= 0 && v->AsDouble() <= kMaxSeconds)) {
      err = "\"seconds\" needs a number of seconds from 0 to 86400";
      return false;
    }
    c.seconds = v->AsDouble();
    return true;
  }
  if (const Json* v = j.Find("until")) {
    c.kind = Command::Kind::Until;
    if (!v->IsString()) {
      err = "\"until\" needs a condition name";
      return false;
    }
    c.text = v->AsString();
    auto& conds = UntilConditions();
    if (std::find(conds.begin(), conds.end(), c.text) == conds.end()) {
      err = "unknown condition \"" + c.text + "\"";
      return false;
    }
    if (const Json* t = j.Find("timeout")) {
      if (!t->IsNumber() || !(t->AsDouble() > 0 && t->AsDouble() <= kMaxSeconds)) {
        err = "\"timeout\" needs a number of seconds above 0, at most 86400";
        return false;
      }
      c.timeout = t->AsDouble();
    }
    return true;
  }
  if (has("pick")) {
    c.kind = Command::Kind::Pick;
    return intField("pick", c.n);
  }
  if (has("tap")) {
    c.kind = Command::Kind::Tap;
    return intField("tap", c.n);
  }
  if (has("press_piece")) {
    c.kind = Command::Kind::PressPiece;
    return intField("press_piece", c.n);
  }
  if (has("press")) {
    c.kind = Command::Kind::Press;
    return point("press");
  }
  if (has("move")) {
    c.kind = Command::Kind::Move;
    return point("move");
  }
  if (has("release")) {
    c.kind = Command::Kind::Release;
    return true;
  }
  if (const Json* v = j.Find("click")) {
    c.kind = Command::Kind::Click;
    if (!v->IsString()) {
      err = "\"click\" needs an object path";
      return false;
    }
    c.text = v->AsString();
    return true;
  }
  if (has("dump")) {
    c.kind = Command::Kind::Dump;
    return true;
  }
  if (has("quit")) {
    c.kind = Command::Kind::Quit;
    return true;
  }
  if (has("seed")) {
    c.kind = Command::Kind::Seed;
    return intField("seed", c.n);
  }
  if (has("level")) {
    c.kind = Command::Kind::Level;
    return intField("level", c.n);
  }
  err = "unknown command \"" + j.Key(0) + "\"";
  return false;
}

bool ParseScriptLine(const std::string& line, int number, std::vector<Command>& out,
                     std::string& error) {
  auto first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos || line[first] == '#') return true;
  Json j;
  std::string why;
  // A script line is short; the caps keep a hostile one from costing more than its bytes.
  if (!engine::content::ParseJson(line, j, why, {.maxBytes = kMaxLineBytes, .maxDepth = 8})) {
    if (why.rfind("line 1, ", 0) == 0) why.erase(0, 8);
    error = "line " + std::to_string(number) + ": not valid JSON (" + why + ")";
    return false;
  }
  Command c{};
  c.line = number;
  std::string err;
  if (!ParseLine(j, c, err)) {
    error = "line " + std::to_string(number) + ": " + err;
    return false;
  }
  out.push_back(std::move(c));
  return true;
}

bool ParseScriptStream(std::istream& in, std::vector<Command>& out, std::string& error) {
  std::string line;
  int number = 0;
  size_t total = 0;
  char buf[8192];
  bool atEnd = false;
  while (!atEnd) {
    in.read(buf, sizeof buf);
    const size_t got = static_cast<size_t>(in.gcount());
    if (got < sizeof buf) {
      if (in.bad()) {
        error = "cannot be read (" + std::string(std::strerror(errno)) + ")";
        return false;
      }
      atEnd = true;
    }
    total += got;
    if (total > kMaxScriptBytes) {
      error = "longer than " + std::to_string(kMaxScriptBytes >> 20) +
              " MiB, the most a script may hold (an endless file?)";
      return false;
    }
    for (size_t i = 0; i < got;) {
      const char* nl = static_cast<const char*>(std::memchr(buf + i, '\n', got - i));
      const size_t end = nl ? static_cast<size_t>(nl - buf) : got;
      if (line.size() + (end - i) > kMaxLineBytes) {
        error = "line " + std::to_string(number + 1) + ": longer than " +
                std::to_string(kMaxLineBytes) + " bytes";
        return false;
      }
      line.append(buf + i, end - i);
      i = end;
      if (!nl) break;
      ++i;
      if (!ParseScriptLine(line, ++number, out, error)) return false;
      line.clear();
    }
  }
  if (!line.empty() && !ParseScriptLine(line, ++number, out, error)) return false;
  return true;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<Command>& out, std::string& error) {
  std::istringstream in(text);
  return ParseScriptStream(in, out, error);
}

bool ReadScript(const std::string& path, std::vector<Command>& out, std::string& error) {
  bool ok;
  if (path == "-") {
    ok = ParseScriptStream(std::cin, out, error);
  } else {
    // A folder opens for reading on some systems and reads as nothing: say so instead of playing
    // an empty script.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
      error = "cannot read script " + path + " (" + std::strerror(errno) + ")";
      return false;
    }
    if (S_ISDIR(st.st_mode)) {
      error = "cannot read script " + path + ": it is a folder, not a file";
      return false;
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) {
      error = "cannot read script " + path;
      return false;
    }
    ok = ParseScriptStream(f, out, error);
  }
  if (!ok) error = path + ": " + error;
  return ok;
}

void ApplyScriptHeader(const std::vector<Command>& cmds, Options& o) {
  for (const Command& c : cmds) {
    if (c.kind == Command::Kind::Seed && !o.seedGiven) o.seed = static_cast<std::uint64_t>(c.n);
    if (c.kind == Command::Kind::Level && o.level == 0) o.level = c.n;
  }
}

}  // namespace tintbox::session
