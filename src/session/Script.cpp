// Reading scripts: the stream split into lines under its caps, each line handed to the row of its
// command (ScriptCommands.cpp).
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
      "scene_loaded",    "idle",         "color_selected", "moved"};
  return v;
}

namespace {

using engine::content::Json;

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
  // true} never dumps). Only a command with a second key of its own ("until" and its timeout)
  // takes one, wherever it stands in the line.
  const CommandRow* lead = nullptr;
  for (const CommandRow& r : CommandTable())
    if (!lead && r.extraKey && j.Find(r.key)) lead = &r;
  for (size_t i = 0; i < j.Size(); ++i) {
    const std::string& k = j.Key(i);
    if (lead ? (k != lead->key && k != lead->extraKey) : i > 0) {
      err = "one command a line: \"" + (lead ? std::string(lead->key) : j.Key(0)) + "\" and \"" +
            k + "\" (put each on its own line)";
      return false;
    }
  }
  c.row = lead ? lead : FindCommand(j.Key(0));
  if (!c.row) {
    err = "unknown command \"" + j.Key(0) + "\"";
    return false;
  }
  return c.row->parse(j, c, err);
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
  for (const Command& c : cmds)
    if (c.row && c.row->header) c.row->header(c, o);
}

}  // namespace tintbox::session
