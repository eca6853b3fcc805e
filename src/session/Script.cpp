// Script parsing.
#include "session/Script.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "session/Options.h"

namespace tintbox::session {

const std::vector<std::string>& UntilConditions() {
  static const std::vector<std::string> v = {
      "puzzle_complete", "can_organize", "level_complete", "game_over", "revive_offered",
      "scene_loaded",    "idle"};
  return v;
}

namespace {

bool ParseLine(const nlohmann::json& j, Command& c, std::string& err) {
  if (!j.is_object() || j.empty()) {
    err = "expected a JSON object with one command";
    return false;
  }
  auto intField = [&](const char* key, int& out) {
    const auto& v = j.at(key);
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 100000000) {
      err = std::string("\"") + key + "\" needs a whole number >= 0";
      return false;
    }
    out = v.get<int>();
    return true;
  };
  auto point = [&](const char* key) {
    const auto& v = j.at(key);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
      err = std::string("\"") + key + "\" needs [x, y]";
      return false;
    }
    c.point = {v[0].get<float>(), v[1].get<float>()};
    return true;
  };
  if (j.contains("frames")) {
    c.kind = Command::Kind::Frames;
    return intField("frames", c.n);
  }
  if (j.contains("seconds")) {
    c.kind = Command::Kind::Seconds;
    if (!j["seconds"].is_number() || j["seconds"].get<double>() < 0) {
      err = "\"seconds\" needs a number >= 0";
      return false;
    }
    c.seconds = j["seconds"].get<double>();
    return true;
  }
  if (j.contains("until")) {
    c.kind = Command::Kind::Until;
    if (!j["until"].is_string()) {
      err = "\"until\" needs a condition name";
      return false;
    }
    c.text = j["until"].get<std::string>();
    auto& conds = UntilConditions();
    if (std::find(conds.begin(), conds.end(), c.text) == conds.end()) {
      err = "unknown condition \"" + c.text + "\"";
      return false;
    }
    if (j.contains("timeout")) {
      if (!j["timeout"].is_number() || j["timeout"].get<double>() <= 0) {
        err = "\"timeout\" needs a number of seconds > 0";
        return false;
      }
      c.timeout = j["timeout"].get<double>();
    }
    return true;
  }
  if (j.contains("pick")) {
    c.kind = Command::Kind::Pick;
    return intField("pick", c.n);
  }
  if (j.contains("tap")) {
    c.kind = Command::Kind::Tap;
    return intField("tap", c.n);
  }
  if (j.contains("press_piece")) {
    c.kind = Command::Kind::PressPiece;
    return intField("press_piece", c.n);
  }
  if (j.contains("press")) {
    c.kind = Command::Kind::Press;
    return point("press");
  }
  if (j.contains("move")) {
    c.kind = Command::Kind::Move;
    return point("move");
  }
  if (j.contains("release")) {
    c.kind = Command::Kind::Release;
    return true;
  }
  if (j.contains("click")) {
    c.kind = Command::Kind::Click;
    if (!j["click"].is_string()) {
      err = "\"click\" needs an object path";
      return false;
    }
    c.text = j["click"].get<std::string>();
    return true;
  }
  if (j.contains("dump")) {
    c.kind = Command::Kind::Dump;
    return true;
  }
  if (j.contains("quit")) {
    c.kind = Command::Kind::Quit;
    return true;
  }
  if (j.contains("seed")) {
    c.kind = Command::Kind::Seed;
    return intField("seed", c.n);
  }
  if (j.contains("level")) {
    c.kind = Command::Kind::Level;
    return intField("level", c.n);
  }
  err = "unknown command \"" + j.begin().key() + "\"";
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
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) {
      error = "line " + std::to_string(number) + ": not valid JSON";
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
