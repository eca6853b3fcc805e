// The program's command line: one table of options that both parses and prints `--help`, so the
// two cannot drift apart. Each row also says which runs read it (play, --screenshot, --headless
// --script, ...): the program refuses an option its run would ignore.
//
//   Options o; std::string err;
//   if (!ParseOptions(argc, argv, o, err) || !CheckOptionsForRun(o, err)) {
//     fprintf(stderr, "%s\n%s", err, UsageText()); ...
//   }
//   if (o.help) fputs(UsageText(), stdout);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/ContentRoot.h"

namespace tintbox::session {

struct Options {
  // Modes (none of them: play in a window).
  bool headless = false;
  std::string script;  // path or "-"
  int autoplay = -1;
  std::string bot = "optimal";  // the autoplay player: optimal, greedy or novice
  std::string screenshot;
  int frames = 0;
  int frameStats = -1;
  std::string edit;
  std::string record;
  bool help = false;
  // Common to every front end.
  std::string content = engine::content::DefaultContentRoot();
  std::string save;  // empty: the default location
  std::uint64_t seed = 1;
  bool seedGiven = false;  // named by --seed; a script's header does not override it
  // No seed named by --seed or a script's header: Boot draws one from the platform's entropy, so
  // every launch plays new draws (the dump and a recording's header say which). ParseOptions sets
  // it; Options built by hand keep seed 1.
  bool drawSeed = false;
  int fps = 60;
  int level = 0;  // debug level override, 0 = none
  bool debug = false;
  // The window's.
  bool demo = false;   // a real level on a save of its own (the board a newcomer sees first)
  bool empty = false;  // clear and swap only: the baseline of the frame figures
  bool paced = false;  // --frame-stats at the target frame rate, as a player sees it
  bool vsync = true;
  int width = 540, height = 960;  // window size in screen points
  // The options as given, by name ("--seed"), in order.
  std::vector<std::string> given;
};

// Reads argv[1..]. False with a message naming the option on an unknown option or a bad value.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error);
// Refuses two kinds of run at once (--autoplay with --screenshot) and an option that the run given
// does not read (--bot without --autoplay, --demo in a headless run), with a message naming both.
// (The browser page passes a few options of its own and does not call it.)
bool CheckOptionsForRun(const Options& o, std::string& error);
// The `--help` text, made from the option table.
const char* UsageText();

}  // namespace tintbox::session
