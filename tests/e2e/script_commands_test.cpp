// The script command table: every command's printer gives back the line its parser read (the
// recorder writes through the printers, so a recording always replays), and the script docs list
// exactly the table's commands, its conditions and the dump's fields; the docs' example plays as
// written.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "engine/content/Json.h"
#include "session/Options.h"
#include "session/Script.h"
#include "session/Session.h"
#include "session/ThrowawaySave.h"

namespace {

using tintbox::session::Command;
using tintbox::session::CommandTable;
using tintbox::session::ParseScript;
using tintbox::session::PrintCommand;

TEST(ScriptCommands, EachPrinterGivesBackTheLineItsParserRead) {
  // Canonical lines: at least one per command, with the values that are easy to print wrong.
  const char* lines[] = {
      R"({"frames": 0})",
      R"({"frames": 100000000})",
      R"({"seconds": 0.25})",
      R"({"seconds": 86400})",
      R"({"until": "idle", "timeout": 60})",
      R"({"until": "scene_loaded", "timeout": 0.5})",
      R"({"pick": 3})",
      R"({"tap": 0})",
      R"({"press_piece": 12})",
      R"({"press": [540, 960.5]})",
      R"({"press": [-0.001, 1e-05]})",
      R"({"move": [1000000, -123.456]})",
      R"({"release": true})",
      R"({"click": "/Canvas/HUD/TopBar/RestartButton"})",
      R"({"click": "/A \"quoted\" \\ name"})",
      R"({"hint": true})",
      R"({"dump": true})",
      R"({"quit": true})",
      R"({"seed": 9223372036854775807})",
      R"({"level": 7})",
  };
  std::set<std::string> covered;
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    std::vector<Command> first, again;
    std::string error;
    ASSERT_TRUE(ParseScript(line, first, error)) << error;
    ASSERT_EQ(first.size(), 1u);
    const std::string printed = PrintCommand(first[0]);
    EXPECT_EQ(printed, line);
    ASSERT_TRUE(ParseScript(printed, again, error)) << error;
    ASSERT_EQ(again.size(), 1u);
    const Command &a = first[0], &b = again[0];
    EXPECT_EQ(a.row, b.row);
    EXPECT_EQ(a.n, b.n);
    EXPECT_EQ(a.seconds, b.seconds);
    EXPECT_EQ(a.timeout, b.timeout);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.point, b.point);
    covered.insert(std::string(a.Name()));
  }
  // A new command comes with its line here.
  for (const auto& row : CommandTable()) EXPECT_TRUE(covered.count(row.key)) << row.key;
}

TEST(ScriptCommands, UnknownAndMisplacedKeysAreRefused) {
  const struct {
    const char* line;
    const char* says;
  } cases[] = {
      {R"({"jump": 1})", "unknown command \"jump\""},
      {R"({"timeout": 5})", "unknown command \"timeout\""},
      {R"({"timeout": 5, "until": "idle"})", nullptr},  // the until's own key, in any order
      {R"({"tap": 1, "timeout": 5})", "one command a line: \"tap\" and \"timeout\""},
      {R"({"until": "soon"})", "unknown condition \"soon\""},
      {R"({"click": 4})", "\"click\" needs an object path"},
      {R"([1, 2])", "expected a JSON object"},
      {R"({"level": 0})", "\"level\" needs a level number from 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<Command> cmds;
    std::string error;
    EXPECT_EQ(ParseScript(c.line, cmds, error), c.says == nullptr);
    if (c.says) {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
  }
}

std::string ReadDoc(const char* relative) {
  std::ifstream f(std::string(TINTBOX_SOURCE_DIR) + "/" + relative);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The rows of the markdown table whose header row starts with `| header |`: each row's first cell
// (without its backticks) and the rest of the row.
std::vector<std::pair<std::string, std::string>> TableRows(const std::string& doc,
                                                           const std::string& header) {
  std::vector<std::pair<std::string, std::string>> rows;
  std::istringstream in(doc);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| " + header + " |", 0) == 0) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (line.empty() || line[0] != '|') {
      inside = false;
      continue;
    }
    std::smatch m;
    static const std::regex cell(R"(^\| `([^|]*)` \|(.*)$)");
    if (std::regex_search(line, m, cell)) rows.emplace_back(m[1], m[2]);
  }
  return rows;
}

TEST(ScriptCommands, TheDocsListEveryCommandAndConditionOfTheTable) {
  const std::string doc = ReadDoc("docs/script.md");
  ASSERT_FALSE(doc.empty());
  std::set<std::string> forms, conditions, rows;
  for (const auto& r : TableRows(doc, "Command")) forms.insert(r.first);
  for (const auto& r : TableRows(doc, "Condition")) conditions.insert(r.first);
  for (const auto& row : CommandTable()) rows.insert(row.form);
  EXPECT_EQ(forms, rows);
  const auto& known = tintbox::session::UntilConditions();
  EXPECT_EQ(conditions, std::set<std::string>(known.begin(), known.end()));
}

// The dump's fields are the docs' words: every field of a dump has its row, every row but the
// one that only appears after a failed load is in a dump, and the progress and level records
// name each of their fields.
TEST(ScriptCommands, TheDocsNameEveryFieldOfTheDump) {
  const auto rows = TableRows(ReadDoc("docs/script.md"), "Field");
  ASSERT_FALSE(rows.empty());
  tintbox::session::ThrowawaySave scratch;
  ASSERT_TRUE(scratch.Made()) << scratch.Error();
  tintbox::session::Options o;
  o.content = std::string(TINTBOX_SOURCE_DIR) + "/content";
  o.save = scratch.Path();
  std::string err;
  engine::content::Json dump;
  {
    tintbox::session::Session s(o);
    ASSERT_TRUE(s.Boot(err)) << err;
    ASSERT_TRUE(s.RunUntil("scene_loaded", 10));
    s.StepFrames(5);
    dump = s.Dump();
  }
  std::set<std::string> documented, dumped;
  for (const auto& r : rows) documented.insert(r.first);
  for (size_t i = 0; i < dump.Size(); ++i) dumped.insert(dump.Key(i));
  documented.erase("scene_error");
  EXPECT_EQ(dumped, documented);
  for (const auto& r : rows) {
    if (r.first != "progress" && r.first != "level_state") continue;
    const engine::content::Json* record = dump.Find(r.first);
    ASSERT_TRUE(record && record->IsObject()) << r.first;
    for (size_t i = 0; i < record->Size(); ++i)
      EXPECT_NE(r.second.find("`" + record->Key(i) + "`"), std::string::npos)
          << r.first << "." << record->Key(i);
  }
}

// The example the script docs give wins level 1 from a fresh save as it is written there.
TEST(ScriptCommands, TheDocumentedExampleWinsLevelOne) {
  const std::string doc = ReadDoc("docs/script.md");
  const size_t at = doc.find("## An example");
  ASSERT_NE(at, std::string::npos);
  // The example is the first indented block of JSON lines after the heading.
  std::istringstream in(doc.substr(at));
  std::string script;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("    {", 0) == 0)
      script += line.substr(4) + "\n";
    else if (!script.empty())
      break;
  }
  std::vector<tintbox::session::Command> cmds;
  std::string err;
  ASSERT_TRUE(tintbox::session::ParseScript(script, cmds, err)) << err << "\n" << script;
  tintbox::session::ThrowawaySave scratch;
  ASSERT_TRUE(scratch.Made()) << scratch.Error();
  tintbox::session::Options o;
  o.content = std::string(TINTBOX_SOURCE_DIR) + "/content";
  o.save = scratch.Path();
  std::ostringstream out;
  {
    tintbox::session::Session s(o);
    ASSERT_TRUE(s.Boot(err)) << err;
    ASSERT_TRUE(s.RunScript(cmds, out, err)) << err;
  }
  engine::content::Json dump;
  ASSERT_TRUE(engine::content::ParseJson(out.str(), dump, err)) << err << "\n" << out.str();
  const engine::content::Json* progress = dump.Find("progress");
  ASSERT_TRUE(progress && progress->Find("game_win")) << out.str();
  EXPECT_EQ(progress->Find("level")->AsInt(), 1);
  EXPECT_TRUE(progress->Find("game_win")->AsBool()) << out.str();
}

// The conditions a window script waits on while a real pointer plays hold only once the game has
// taken the pick and the move (until then the waits run out).
TEST(ScriptCommands, ColourSelectedAndMovedWaitForThePickAndTheMove) {
  tintbox::session::ThrowawaySave scratch;
  ASSERT_TRUE(scratch.Made()) << scratch.Error();
  tintbox::session::Options o;
  o.content = std::string(TINTBOX_SOURCE_DIR) + "/content";
  o.save = scratch.Path();
  tintbox::session::Session s(o);
  std::string err;
  ASSERT_TRUE(s.Boot(err)) << err;
  ASSERT_TRUE(s.RunUntil("scene_loaded", 10));
  s.StepFrames(5);
  EXPECT_FALSE(s.RunUntil("color_selected", 0.5));
  EXPECT_FALSE(s.RunUntil("moved", 0.5));
  auto play = [&](const char* line) {
    std::vector<Command> cmds;
    std::ostringstream out;
    ASSERT_TRUE(ParseScript(line, cmds, err)) << err;
    ASSERT_TRUE(s.RunScript(cmds, out, err)) << err;
  };
  play(R"({"pick": 1})");
  EXPECT_TRUE(s.RunUntil("color_selected", 0.1));
  EXPECT_FALSE(s.RunUntil("moved", 0.5));
  play(R"({"tap": 0})");
  EXPECT_TRUE(s.RunUntil("moved", 0.1));
}

}  // namespace
