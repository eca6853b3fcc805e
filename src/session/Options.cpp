// The option table: each row parses one option and documents it in `--help`.
#include "session/Options.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Numbers.h"

namespace tintbox::session {

namespace {

enum class Group { Mode, Common, Window };

// What a row takes after its name.
enum class Arg { None, Text, Number, Size };

struct Row {
  const char* name;
  const char* value;  // shown after the name in the help ("N", "DIR"); null for a flag
  Group group;
  Arg arg;
  long long lo, hi;  // the range of a number
  const char* help;
  void (*apply)(Options&, const char* text, long long n);
};

// clang-format off
const Row kRows[] = {
  {"--headless", nullptr, Group::Mode, Arg::None, 0, 0,
   "no window: with --script F, run a script of input commands (F or - for stdin), print JSON lines",
   [](Options& o, const char*, long long) { o.headless = true; }},
  {"--script", "F", Group::Mode, Arg::Text, 0, 0,
   "the script to play (headless, or before --screenshot / --frame-stats in a window)",
   [](Options& o, const char* v, long long) { o.script = v; }},
  {"--autoplay", "N", Group::Mode, Arg::Number, 0, 100000,
   "play N levels with a bot (--bot), one JSON line per level (no window)",
   [](Options& o, const char*, long long n) { o.autoplay = static_cast<int>(n); }},
  {"--bot", "NAME", Group::Mode, Arg::Text, 0, 0,
   "the autoplay player: optimal (the solver), greedy (joins the most pieces each move) or novice "
   "(a random joining move, from --seed)",
   [](Options& o, const char* v, long long) { o.bot = v; }},
  {"--screenshot", "PNG", Group::Mode, Arg::Text, 0, 0,
   "run the script (if any) with drawn frames, then --frames N more (default 60), write the last",
   [](Options& o, const char* v, long long) { o.screenshot = v; }},
  {"--frames", "N", Group::Mode, Arg::Number, 1, 10000000,
   "frames drawn after the script of a --screenshot run",
   [](Options& o, const char*, long long n) { o.frames = static_cast<int>(n); }},
  {"--frame-stats", "N", Group::Mode, Arg::Number, 1, 10000000,
   "run N frames, print frame-time figures as one JSON line",
   [](Options& o, const char*, long long n) { o.frameStats = static_cast<int>(n); }},
  {"--edit", "LEVEL.json", Group::Mode, Arg::Text, 0, 0, "the level editor in a window",
   [](Options& o, const char* v, long long) { o.edit = v; }},
  {"--record", "F", Group::Mode, Arg::Text, 0, 0,
   "play in a window and write the input as a headless script",
   [](Options& o, const char* v, long long) { o.record = v; }},
  {"--help", nullptr, Group::Mode, Arg::None, 0, 0, "this text",
   [](Options& o, const char*, long long) { o.help = true; }},
  {"-h", nullptr, Group::Mode, Arg::None, 0, 0, nullptr,
   [](Options& o, const char*, long long) { o.help = true; }},

  {"--content", "DIR", Group::Common, Arg::Text, 0, 0, "the game's content folder (default: ./content, else the source tree's)",
   [](Options& o, const char* v, long long) { o.content = v; }},
  {"--save", "PATH", Group::Common, Arg::Text, 0, 0, "the save store (default: the data folder's)",
   [](Options& o, const char* v, long long) { o.save = v; }},
  {"--seed", "N", Group::Common, Arg::Number, 0, 0x7fffffffffffffffLL,
   "seed of the game's random generator (default 1)",
   [](Options& o, const char*, long long n) {
     o.seed = static_cast<std::uint64_t>(n);
     o.seedGiven = true;
   }},
  {"--fps", "N", Group::Common, Arg::Number, 1, 1000, "frames per second of the fixed step (default 60)",
   [](Options& o, const char*, long long n) { o.fps = static_cast<int>(n); }},
  {"--level", "N", Group::Common, Arg::Number, 1, 1000000, "play level N (a debug override)",
   [](Options& o, const char*, long long n) { o.level = static_cast<int>(n); }},
  {"--debug", nullptr, Group::Common, Arg::None, 0, 0, "show the debug overlay (F1 toggles it)",
   [](Options& o, const char*, long long) { o.debug = true; }},

  {"--demo", nullptr, Group::Window, Arg::None, 0, 0,
   "play the game on a save of its own, from the first level (the player's save is untouched)",
   [](Options& o, const char*, long long) { o.demo = true; }},
  {"--empty", nullptr, Group::Window, Arg::None, 0, 0, "clear and swap only (the baseline of the frame figures)",
   [](Options& o, const char*, long long) { o.empty = true; }},
  {"--size", "WxH", Group::Window, Arg::Size, 64, 8192, "window size in points (default 540x960)",
   [](Options& o, const char*, long long n) {
     o.width = static_cast<int>(n >> 16);
     o.height = static_cast<int>(n & 0xffff);
   }},
  {"--no-vsync", nullptr, Group::Window, Arg::None, 0, 0,
   "do not wait for the display (frames are still paced to the target rate)",
   [](Options& o, const char*, long long) { o.vsync = false; }},
  {"--paced", nullptr, Group::Window, Arg::None, 0, 0,
   "--frame-stats at the target frame rate, as a player sees it",
   [](Options& o, const char*, long long) { o.paced = true; }},
};
// clang-format on

bool ParseInt(const char* s, long long lo, long long hi, long long& out) {
  return s && engine::ParseWhole(std::string(s), lo, hi, out);
}

// "WxH" with both sides in lo..hi, packed as W << 16 | H.
bool ParseSize(const char* s, long long lo, long long hi, long long& out) {
  if (!s) return false;
  const char* x = std::strchr(s, 'x');
  if (!x) return false;
  const std::string w(s, x);
  long long wv = 0, hv = 0;
  if (!ParseInt(w.c_str(), lo, hi, wv) || !ParseInt(x + 1, lo, hi, hv)) return false;
  out = (wv << 16) | hv;
  return true;
}

constexpr size_t kHelpColumn = 22;
constexpr size_t kWidth = 100;

// One option's help: its name and value, then its words wrapped under the first within kWidth.
std::string HelpLine(const Row& r) {
  std::string out = std::string("  ") + r.name;
  if (r.value) out += std::string(" ") + r.value;
  out += out.size() < kHelpColumn ? std::string(kHelpColumn - out.size(), ' ') : "  ";
  size_t lineStart = 0;
  std::string word;
  bool first = true;
  for (const char* c = r.help;; ++c) {
    if (*c && *c != ' ') {
      word += *c;
      continue;
    }
    if (!word.empty()) {
      if (!first && out.size() - lineStart + 1 + word.size() > kWidth) {
        out += "\n";
        lineStart = out.size();
        out += std::string(kHelpColumn, ' ');
      } else if (!first) {
        out += ' ';
      }
      out += word;
      word.clear();
      first = false;
    }
    if (!*c) break;
  }
  return out + "\n";
}

std::string MakeUsage() {
  std::string s = "usage: tintbox [mode] [options]   (no mode: play in a window)\n";
  const char* titles[] = {"modes:\n", "options:\n", "window options:\n"};
  for (int g = 0; g < 3; ++g) {
    s += titles[g];
    for (const Row& r : kRows)
      if (static_cast<int>(r.group) == g && r.help) s += HelpLine(r);
  }
  return s;
}

}  // namespace

const char* UsageText() {
  static const std::string text = MakeUsage();
  return text.c_str();
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const Row* row = nullptr;
    for (const Row& r : kRows)
      if (a == r.name) row = &r;
    if (!row) {
      error = "unknown option " + a;
      return false;
    }
    const char* text = nullptr;
    long long n = 0;
    if (row->arg != Arg::None) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      text = argv[++i];
    }
    if (row->arg == Arg::Number && !ParseInt(text, row->lo, row->hi, n)) {
      error = a + " needs a whole number from " + std::to_string(row->lo) + " to " +
              std::to_string(row->hi);
      return false;
    }
    if (row->arg == Arg::Size && !ParseSize(text, row->lo, row->hi, n)) {
      error = a + " needs WxH, e.g. 540x960 (each side " + std::to_string(row->lo) + " to " +
              std::to_string(row->hi) + ")";
      return false;
    }
    row->apply(o, text, n);
  }
  if (o.bot != "optimal" && o.bot != "greedy" && o.bot != "novice") {
    error = "--bot needs optimal, greedy or novice, not " + o.bot;
    return false;
  }
  return true;
}

}  // namespace tintbox::session
