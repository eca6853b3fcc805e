// The option table: each row parses one option and documents it in `--help`.
#include "session/Options.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Numbers.h"

namespace tintbox::session {

namespace {

enum class Group { Mode, Common, Window };

// What a row takes after its name.
enum class Arg { None, Text, Number, Size };

// The runs an option is for; one given to a run that does not use it is refused, so nothing
// is silently ignored.
enum Uses : unsigned {
  kPlay = 1,       // play in a window (and --record)
  kShot = 2,       // --screenshot
  kStats = 4,      // --frame-stats
  kEdit = 8,       // --edit
  kScript = 16,    // --headless --script
  kAutoplay = 32,  // --autoplay
  kAll = 63,
  kGame = kPlay | kShot | kStats | kScript | kAutoplay,  // every run that plays the game
  kDrawn = kPlay | kShot | kStats,                       // every run that draws the game
};

struct Row {
  const char* name;
  const char* value;  // shown after the name in the help ("N", "DIR"); null for a flag
  Group group;
  Arg arg;
  long long lo, hi;  // the range of a number
  unsigned uses;     // the runs that read it (Uses)
  const char* help;
  void (*apply)(Options&, const char* text, long long n);
};

// clang-format off
const Row kRows[] = {
  {"--headless", nullptr, Group::Mode, Arg::None, 0, 0, kScript | kAutoplay,
   "no window: with --script F, run a script of input commands (F or - for stdin), print JSON "
   "lines; on a throwaway save unless --save names one",
   [](Options& o, const char*, long long) { o.headless = true; }},
  {"--script", "F", Group::Mode, Arg::Text, 0, 0, kScript | kShot | kStats,
   "the script to play (headless, or before --screenshot / --frame-stats in a window)",
   [](Options& o, const char* v, long long) { o.script = v; }},
  {"--autoplay", "N", Group::Mode, Arg::Number, 0, 100000, kAutoplay,
   "play N levels with a bot (--bot), one JSON line per level (no window)",
   [](Options& o, const char*, long long n) { o.autoplay = static_cast<int>(n); }},
  {"--bot", "NAME", Group::Mode, Arg::Text, 0, 0, kAutoplay,
   "the autoplay player: optimal (the solver), greedy (joins the most pieces each move) or novice "
   "(a random joining move, from --seed)",
   [](Options& o, const char* v, long long) { o.bot = v; }},
  {"--screenshot", "PNG", Group::Mode, Arg::Text, 0, 0, kShot,
   "run the script (if any) with drawn frames, then --frames N more (default 60), write the last",
   [](Options& o, const char* v, long long) { o.screenshot = v; }},
  {"--frames", "N", Group::Mode, Arg::Number, 1, 10000000, kShot,
   "frames drawn after the script of a --screenshot run",
   [](Options& o, const char*, long long n) { o.frames = static_cast<int>(n); }},
  {"--frame-stats", "N", Group::Mode, Arg::Number, 1, 10000000, kStats,
   "run N frames, print frame-time figures as one JSON line",
   [](Options& o, const char*, long long n) { o.frameStats = static_cast<int>(n); }},
  {"--edit", "LEVEL.json", Group::Mode, Arg::Text, 0, 0, kEdit, "the level editor in a window",
   [](Options& o, const char* v, long long) { o.edit = v; }},
  {"--record", "F", Group::Mode, Arg::Text, 0, 0, kPlay,
   "play in a window and write the input as a headless script",
   [](Options& o, const char* v, long long) { o.record = v; }},
  {"--help", nullptr, Group::Mode, Arg::None, 0, 0, kAll, "this text",
   [](Options& o, const char*, long long) { o.help = true; }},
  {"-h", nullptr, Group::Mode, Arg::None, 0, 0, kAll, nullptr,
   [](Options& o, const char*, long long) { o.help = true; }},

  {"--content", "DIR", Group::Common, Arg::Text, 0, 0, kAll, "the game's content folder (default: ./content, else the source tree's)",
   [](Options& o, const char* v, long long) { o.content = v; }},
  {"--save", "PATH", Group::Common, Arg::Text, 0, 0, kGame, "the save store, in a folder that exists (default: the data folder's in a window, a "
   "throwaway one in a headless run)",
   [](Options& o, const char* v, long long) { o.save = v; }},
  {"--seed", "N", Group::Common, Arg::Number, 0, 0x7fffffffffffffffLL, kAll,
   "seed of the game's random generator (default: a new one each launch, shown in the dump "
   "and a recording's header)",
   [](Options& o, const char*, long long n) {
     o.seed = static_cast<std::uint64_t>(n);
     o.seedGiven = true;
   }},
  {"--fps", "N", Group::Common, Arg::Number, 1, 1000, kPlay | kShot | kScript | kAutoplay, "frames per second of the fixed step (default 60)",
   [](Options& o, const char*, long long n) { o.fps = static_cast<int>(n); }},
  {"--level", "N", Group::Common, Arg::Number, 1, 1000000, kGame, "play level N (a debug override)",
   [](Options& o, const char*, long long n) { o.level = static_cast<int>(n); }},
  {"--debug", nullptr, Group::Common, Arg::None, 0, 0, kAll, "show the debug overlay (F1 toggles it)",
   [](Options& o, const char*, long long) { o.debug = true; }},

  {"--demo", nullptr, Group::Window, Arg::None, 0, 0, kDrawn,
   "play the game on a save of its own, from the first level (the player's save is untouched)",
   [](Options& o, const char*, long long) { o.demo = true; }},
  {"--empty", nullptr, Group::Window, Arg::None, 0, 0, kStats, "clear and swap only (the baseline of the frame figures)",
   [](Options& o, const char*, long long) { o.empty = true; }},
  {"--size", "WxH", Group::Window, Arg::Size, 64, 8192, kDrawn | kEdit, "window size in points (default 540x960)",
   [](Options& o, const char*, long long n) {
     o.width = static_cast<int>(n >> 16);
     o.height = static_cast<int>(n & 0xffff);
   }},
  {"--no-vsync", nullptr, Group::Window, Arg::None, 0, 0, kPlay | kStats,
   "do not wait for the display (frames are still paced to the target rate)",
   [](Options& o, const char*, long long) { o.vsync = false; }},
  {"--paced", nullptr, Group::Window, Arg::None, 0, 0, kStats,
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
    if (row->arg == Arg::Text && !*text) {
      // An empty path would quietly mean the default one (--save "" the player's own save).
      error = a + " needs a value, not an empty text";
      return false;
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
    o.given.push_back(row->name);
  }
  o.drawSeed = !o.seedGiven;
  if (o.bot != "optimal" && o.bot != "greedy" && o.bot != "novice") {
    error = "--bot needs optimal, greedy or novice, not " + o.bot;
    return false;
  }
  return true;
}

namespace {

// The runs by their bit in Uses, as a message names them.
const char* const kRunNames[] = {"play in a window", "--screenshot",        "--frame-stats",
                                 "--edit",           "--headless --script", "--autoplay"};

std::string RunNames(unsigned uses) {
  std::string s;
  int count = 0, total = 0;
  for (unsigned bit = 0; bit < 6; ++bit) total += (uses >> bit) & 1u;
  for (unsigned bit = 0; bit < 6; ++bit) {
    if (!(uses & (1u << bit))) continue;
    if (count > 0) s += count + 1 == total ? " and " : ", ";
    s += kRunNames[bit];
    ++count;
  }
  return s;
}

}  // namespace

bool CheckOptionsForRun(const Options& o, std::string& error) {
  // One run at a time: the modes that pick a run, in the order a message names them.
  std::vector<const char*> modes;
  if (o.autoplay >= 0) modes.push_back("--autoplay");
  if (!o.screenshot.empty()) modes.push_back("--screenshot");
  if (o.frameStats > 0) modes.push_back("--frame-stats");
  if (!o.edit.empty()) modes.push_back("--edit");
  if (!o.record.empty()) modes.push_back("--record");
  if (modes.size() > 1) {
    error = std::string(modes[0]) + " and " + modes[1] + " are two kinds of run: give one";
    return false;
  }
  if (o.headless && !modes.empty() && std::string(modes[0]) != "--autoplay") {
    error = std::string("--headless has no window for ") + modes[0] +
            (std::string(modes[0]) == "--screenshot" || std::string(modes[0]) == "--frame-stats"
                 ? " (it draws offscreen without a display: SDL_VIDEODRIVER=offscreen)"
                 : "");
    return false;
  }
  const unsigned run = o.autoplay >= 0         ? kAutoplay
                       : o.headless            ? kScript
                       : !o.screenshot.empty() ? kShot
                       : o.frameStats > 0      ? kStats
                       : !o.edit.empty()       ? kEdit
                                               : kPlay;
  for (const std::string& name : o.given) {
    const Row* row = nullptr;
    for (const Row& r : kRows)
      if (name == r.name) row = &r;
    if (row && !(row->uses & run)) {
      error =
          name + " is not used by " + RunNames(run) + " (it is for " + RunNames(row->uses) + ")";
      return false;
    }
  }
  if (o.demo && !o.save.empty()) {
    error = "--demo plays on a save of its own and --save names one: give one of them";
    return false;
  }
  return true;
}

}  // namespace tintbox::session
