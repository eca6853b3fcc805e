// The input script format: one JSON object per line, parsed into commands up front so a bad line
// stops the run before anything plays, with its line number.
//
// Each command is one row of the command table (ScriptCommands.cpp): its key, its form as the
// docs write it, its parser, its printer and its interpreter. A new command is a new row; the
// reader, the recorder, the session's interpreter and the docs' check all go through the table.
//
//   std::vector<Command> cmds; std::string err;
//   ReadScript("play.jsonl", cmds, err);        // every line parsed before anything plays
//   ApplyScriptHeader(cmds, options);           // seed and level, before boot
//   session.RunScript(cmds, std::cout, err);    // each command's row plays it
//   PrintCommand(cmds[0]);                      // the line back, as the recorder writes it
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine::content {
class Json;
}

namespace tintbox::session {

struct Options;
class Session;
struct CommandRow;

// One parsed line: the row it belongs to and the values its row reads.
struct Command {
  const CommandRow* row = nullptr;
  int line = 0;
  std::int64_t n = 0;
  double seconds = 0.0;
  double timeout = 60.0;
  std::string text;
  glm::vec2 point{0.0f};

  // The row's key ("frames"); empty without a row.
  std::string_view Name() const;
};

// One command of the script language.
struct CommandRow {
  const char* key;       // the JSON key that names it: "frames"
  const char* form;      // as the docs write it: {"frames": N}
  const char* extraKey;  // a second key its line may carry ("timeout" of "until"); null: none
  // Reads the line's values into `c`; false with a message (without the line number).
  bool (*parse)(const engine::content::Json& line, Command& c, std::string& error);
  // The one JSON line that parses back to the same command.
  std::string (*print)(const Command& c);
  // Plays it; false with a message when it cannot. `out` takes what it prints.
  bool (*run)(Session& s, const Command& c, std::ostream& out, std::string& error);
  // A header command (seed, level) is read before boot and plays nothing; null for the others.
  void (*header)(const Command& c, Options& o);
  bool ends;          // the run ends after it (quit)
  bool readsRecords;  // it reports the records a session keeps for it (dump)
};

// Every command, in the order the docs list them.
const std::vector<CommandRow>& CommandTable();
// The row of `key`; null when no command has it.
const CommandRow* FindCommand(std::string_view key);
// An empty command of the row named `key` (which must exist), to fill and print.
Command MakeCommand(std::string_view key);
// The command's JSON line, without a newline.
std::string PrintCommand(const Command& c);

// Parses the whole script. On error returns false with "line N: message".
bool ParseScript(const std::string& text, std::vector<Command>& out, std::string& error);
// Reads and parses a script file ("-": standard input). Errors name the file.
bool ReadScript(const std::string& path, std::vector<Command>& out, std::string& error);
// A recorded script carries its seed and level; the command line wins where it gives them.
void ApplyScriptHeader(const std::vector<Command>& cmds, Options& o);

// The wait conditions that `until` knows.
const std::vector<std::string>& UntilConditions();

}  // namespace tintbox::session
