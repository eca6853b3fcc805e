// Script parsing.
#include "session/Script.h"

#include <algorithm>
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

bool ParseLine(const Json& j, Command& c, std::string& err) {
  if (!j.IsObject() || j.Size() == 0) {
    err = "expected a JSON object with one command";
    return false;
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
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) {
      err = std::string("\"") + key + "\" needs [x, y]";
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
    if (!v->IsNumber() || v->AsDouble() < 0) {
      err = "\"seconds\" needs a number >= 0";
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
      if (!t->IsNumber() || t->AsDouble() <= 0) {
        err = "\"timeout\" needs a number of seconds > 0";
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

}  // namespace

bool ParseScript(const std::string& text, std::vector<Command>& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    Json j;
    std::string why;
    // A script line is short; the caps keep a hostile one from costing more than its bytes.
    if (!engine::content::ParseJson(line, j, why, {.maxBytes = 1u << 16, .maxDepth = 8})) {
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
  }
  return true;
}

bool ReadScript(const std::string& path, std::vector<Command>& out, std::string& error) {
  std::stringstream text;
  if (path == "-") {
    text << std::cin.rdbuf();
  } else {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
      error = "cannot read script " + path;
      return false;
    }
    text << f.rdbuf();
  }
  if (!ParseScript(text.str(), out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

void ApplyScriptHeader(const std::vector<Command>& cmds, Options& o) {
  for (const Command& c : cmds) {
    if (c.kind == Command::Kind::Seed && !o.seedGiven) o.seed = static_cast<std::uint64_t>(c.n);
    if (c.kind == Command::Kind::Level && o.level == 0) o.level = c.n;
  }
}

}  // namespace tintbox::session
