// The input script format: one JSON object per line, parsed into commands up front so a bad line
// stops the run before anything plays, with its line number.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace tintbox::session {

struct Options;

struct Command {
  enum class Kind {
    Frames,      // {"frames": N}
    Seconds,     // {"seconds": S}
    Until,       // {"until": "puzzle_complete" | ..., "timeout": S}
    Pick,        // {"pick": K}
    Tap,         // {"tap": I}
    PressPiece,  // {"press_piece": I}
    Press,       // {"press": [x, y]}
    Move,        // {"move": [x, y]}
    Release,     // {"release": true}
    Click,       // {"click": "/Path/To/Button"}
    Dump,        // {"dump": true}
    Quit,        // {"quit": true}
    Seed,        // {"seed": N}  (recorded scripts: must come first)
    Level,       // {"level": N} (recorded scripts: the debug level of the run)
  } kind;
  int line = 0;
  int n = 0;
  double seconds = 0.0;
  double timeout = 60.0;
  std::string text;
  glm::vec2 point{0.0f};
};

// Parses the whole script. On error returns false with "line N: message".
bool ParseScript(const std::string& text, std::vector<Command>& out, std::string& error);
// Reads and parses a script file ("-": standard input). Errors name the file.
bool ReadScript(const std::string& path, std::vector<Command>& out, std::string& error);
// A recorded script carries its seed and level; the command line wins where it gives them.
void ApplyScriptHeader(const std::vector<Command>& cmds, Options& o);

// The wait conditions that `until` knows.
const std::vector<std::string>& UntilConditions();

}  // namespace tintbox::session
