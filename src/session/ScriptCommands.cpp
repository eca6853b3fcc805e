// The command table: each row parses one script command, prints it back and plays it.
//
// Index:
//   [SECTION] Values: the checked readers and the printers of a line's values
//   [SECTION] The table
//   [SECTION] Lookup and printing
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>

#include "engine/content/Json.h"
#include "session/Options.h"
#include "session/Script.h"
#include "session/Session.h"

namespace tintbox::session {

namespace {

using engine::content::Json;

// ---------------------------------------------------------------------------------------------
// [SECTION] Values

// Game time a single wait may ask for: a day (5.2 million frames at 60 fps), far past any real
// script, and small enough that its frame count fits an int at the highest --fps.
constexpr double kMaxSeconds = 86400.0;
// Screen points a press may name: well outside any window, yet a finite float.
constexpr double kMaxPoint = 1e6;
// Counts, indices and levels: far past any board or run, and they fit an int.
constexpr std::int64_t kMaxCount = 100000000;
// The level override takes what --level takes.
constexpr std::int64_t kMaxLevel = 1000000;
// A seed takes what --seed takes, so a recorded header always reads back.
constexpr std::int64_t kMaxSeed = 0x7fffffffffffffffLL;

bool WholeNumber(const Json& line, const char* key, std::int64_t hi, std::int64_t& out,
                 std::string& err) {
  const Json& v = *line.Find(key);
  if (!v.IsInt() || v.AsInt() < 0 || v.AsInt() > hi) {
    err = std::string("\"") + key + "\" needs a whole number >= 0";
    return false;
  }
  out = v.AsInt();
  return true;
}

bool ScreenPoint(const Json& line, const char* key, glm::vec2& out, std::string& err) {
  const Json& v = *line.Find(key);
  if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber() ||
      !(std::fabs(v[0].AsDouble()) <= kMaxPoint) || !(std::fabs(v[1].AsDouble()) <= kMaxPoint)) {
    err = std::string("\"") + key + "\" needs [x, y] in screen points (each within 1000000)";
    return false;
  }
  out = {static_cast<float>(v[0].AsDouble()), static_cast<float>(v[1].AsDouble())};
  return true;
}

bool Text(const Json& line, const char* key, const char* needs, std::string& out,
          std::string& err) {
  const Json& v = *line.Find(key);
  if (!v.IsString()) {
    err = std::string("\"") + key + "\" needs " + needs;
    return false;
  }
  out = v.AsString();
  return true;
}

// A number as the shortest text that reads back the same (a point's coordinate reads back as the
// same float).
std::string Number(double v) { return v == 0.0 ? "0" : engine::content::ShortestNumberText(v); }

std::string Line(const char* key, const std::string& value) {
  return std::string("{\"") + key + "\": " + value + "}";
}

std::string PointText(glm::vec2 p) {
  return "[" + Number(static_cast<double>(p.x)) + ", " + Number(static_cast<double>(p.y)) + "]";
}

std::string Quoted(const std::string& s) { return engine::content::DumpJsonLine(Json::String(s)); }

// ---------------------------------------------------------------------------------------------
// [SECTION] The table
//
// A row: key, form for the docs, the second key its line may carry, then parse, print, run,
// header, ends, readsRecords. Parsers and runners stay one or two lines; what they call lives in
// the session.

using S = Session;
using C = Command;
using O = std::ostream;
using E = std::string;

// clang-format off
const std::vector<CommandRow> kRows = {
  // Time
  {"frames", "{\"frames\": N}", nullptr,
   [](const Json& j, C& c, E& e) { return WholeNumber(j, "frames", kMaxCount, c.n, e); },
   [](const C& c) { return Line("frames", std::to_string(c.n)); },
   [](S& s, const C& c, O&, E&) { s.StepFrames(static_cast<int>(c.n)); return true; },
   nullptr, false, false},
  {"seconds", "{\"seconds\": S}", nullptr,
   [](const Json& j, C& c, E& e) {
     const Json& v = *j.Find("seconds");
     if (!v.IsNumber() || !(v.AsDouble() >= 0 && v.AsDouble() <= kMaxSeconds)) {
       e = "\"seconds\" needs a number of seconds from 0 to 86400";
       return false;
     }
     c.seconds = v.AsDouble();
     return true;
   },
   [](const C& c) { return Line("seconds", Number(c.seconds)); },
   [](S& s, const C& c, O&, E&) { s.StepSeconds(c.seconds); return true; },
   nullptr, false, false},
  {"until", "{\"until\": \"CONDITION\", \"timeout\": S}", "timeout",
   [](const Json& j, C& c, E& e) {
     if (!Text(j, "until", "a condition name", c.text, e)) return false;
     auto& conds = UntilConditions();
     if (std::find(conds.begin(), conds.end(), c.text) == conds.end()) {
       e = "unknown condition \"" + c.text + "\"";
       return false;
     }
     if (const Json* t = j.Find("timeout")) {
       if (!t->IsNumber() || !(t->AsDouble() > 0 && t->AsDouble() <= kMaxSeconds)) {
         e = "\"timeout\" needs a number of seconds above 0, at most 86400";
         return false;
       }
       c.timeout = t->AsDouble();
     }
     return true;
   },
   [](const C& c) {
     return "{\"until\": " + Quoted(c.text) + ", \"timeout\": " + Number(c.timeout) + "}";
   },
   [](S& s, const C& c, O&, E& e) {
     if (s.RunUntil(c.text, c.timeout) || s.Stopped()) return true;
     e = "\"" + c.text + "\" did not happen within " + std::to_string(c.timeout) + " s";
     return false;
   },
   nullptr, false, false},

  // Input
  {"pick", "{\"pick\": K}", nullptr,
   [](const Json& j, C& c, E& e) { return WholeNumber(j, "pick", kMaxCount, c.n, e); },
   [](const C& c) { return Line("pick", std::to_string(c.n)); },
   [](S& s, const C& c, O&, E& e) { return s.Pick(static_cast<int>(c.n), e); },
   nullptr, false, false},
  {"tap", "{\"tap\": I}", nullptr,
   [](const Json& j, C& c, E& e) { return WholeNumber(j, "tap", kMaxCount, c.n, e); },
   [](const C& c) { return Line("tap", std::to_string(c.n)); },
   [](S& s, const C& c, O&, E& e) { return s.TapPiece(static_cast<int>(c.n), e); },
   nullptr, false, false},
  {"press_piece", "{\"press_piece\": I}", nullptr,
   [](const Json& j, C& c, E& e) { return WholeNumber(j, "press_piece", kMaxCount, c.n, e); },
   [](const C& c) { return Line("press_piece", std::to_string(c.n)); },
   [](S& s, const C& c, O&, E& e) { return s.PressPiece(static_cast<int>(c.n), e); },
   nullptr, false, false},
  {"press", "{\"press\": [x, y]}", nullptr,
   [](const Json& j, C& c, E& e) { return ScreenPoint(j, "press", c.point, e); },
   [](const C& c) { return Line("press", PointText(c.point)); },
   [](S& s, const C& c, O&, E&) { return s.PressAt(c.point); },
   nullptr, false, false},
  {"move", "{\"move\": [x, y]}", nullptr,
   [](const Json& j, C& c, E& e) { return ScreenPoint(j, "move", c.point, e); },
   [](const C& c) { return Line("move", PointText(c.point)); },
   [](S& s, const C& c, O&, E&) { s.MoveTo(c.point); s.Step(); return true; },
   nullptr, false, false},
  {"release", "{\"release\": true}", nullptr,
   [](const Json&, C&, E&) { return true; },
   [](const C&) { return Line("release", "true"); },
   [](S& s, const C&, O&, E&) { s.Release(); return true; },
   nullptr, false, false},
  {"click", "{\"click\": \"/Canvas/HUD/TopBar/RestartButton\"}", nullptr,
   [](const Json& j, C& c, E& e) { return Text(j, "click", "an object path", c.text, e); },
   [](const C& c) { return Line("click", Quoted(c.text)); },
   [](S& s, const C& c, O&, E& e) { return s.Click(c.text, e); },
   nullptr, false, false},

  {"hint", "{\"hint\": true}", nullptr,
   [](const Json&, C&, E&) { return true; },
   [](const C&) { return Line("hint", "true"); },
   [](S& s, const C&, O&, E& e) { return s.AskHint(e); },
   nullptr, false, false},

  // Output and control
  {"dump", "{\"dump\": true}", nullptr,
   [](const Json&, C&, E&) { return true; },
   [](const C&) { return Line("dump", "true"); },
   [](S& s, const C&, O& out, E&) {
     out << engine::content::DumpJsonLine(s.Dump()) << "\n";
     out.flush();
     return true;
   },
   nullptr, false, true},
  {"quit", "{\"quit\": true}", nullptr,
   [](const Json&, C&, E&) { return true; },
   [](const C&) { return Line("quit", "true"); },
   [](S&, const C&, O&, E&) { return true; },
   nullptr, true, false},
  {"seed", "{\"seed\": N}", nullptr,
   [](const Json& j, C& c, E& e) { return WholeNumber(j, "seed", kMaxSeed, c.n, e); },
   [](const C& c) { return Line("seed", std::to_string(c.n)); },
   [](S&, const C&, O&, E&) { return true; },
   [](const C& c, Options& o) {
     if (o.seedGiven) return;
     o.seed = static_cast<std::uint64_t>(c.n);
     o.drawSeed = false;
   },
   false, false},
  {"level", "{\"level\": N}", nullptr,
   [](const Json& j, C& c, E& e) {
     // As --level: a level from 1 (a run without the override has no "level" line at all).
     const Json& v = *j.Find("level");
     if (!v.IsInt() || v.AsInt() < 1 || v.AsInt() > kMaxLevel) {
       e = "\"level\" needs a level number from 1 to 1000000";
       return false;
     }
     c.n = v.AsInt();
     return true;
   },
   [](const C& c) { return Line("level", std::to_string(c.n)); },
   [](S&, const C&, O&, E&) { return true; },
   [](const C& c, Options& o) {
     if (o.level == 0) o.level = static_cast<int>(c.n);
   },
   false, false},
};
// clang-format on

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Lookup and printing

const std::vector<CommandRow>& CommandTable() { return kRows; }

const CommandRow* FindCommand(std::string_view key) {
  for (const CommandRow& r : kRows)
    if (key == r.key) return &r;
  return nullptr;
}

Command MakeCommand(std::string_view key) {
  Command c;
  c.row = FindCommand(key);
  return c;
}

std::string PrintCommand(const Command& c) { return c.row ? c.row->print(c) : std::string(); }

std::string_view Command::Name() const { return row ? row->key : std::string_view(); }

}  // namespace tintbox::session
