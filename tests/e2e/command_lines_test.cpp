// Every program and script as a newcomer first meets it: --help prints its usage and does nothing
// else, an argument it does not take is refused, a run that cannot go on says why and stops
// (never waits forever), and the examples the help texts and the docs give run as written. The
// scripts run from a scratch copy of the tree and the programs on a scratch copy of the content,
// so a command that misbehaves changes nothing of the checkout.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = TINTBOX_SOURCE_DIR;
const fs::path kBuild = TINTBOX_BINARY_DIR;

struct ShellRun {
  int code = -1;
  std::string out;  // stdout and stderr
};

// Runs `command` with sh in `dir`, at most `seconds` (a run that hangs is killed: exit 124).
ShellRun Shell(const std::string& command, const fs::path& dir, int seconds = 60) {
  const std::string line = "cd '" + dir.string() + "' && timeout -k 5 " + std::to_string(seconds) +
                           " sh -c '" +
                           [&] {
                             std::string q;
                             for (char c : command)
                               q += c == '\'' ? std::string("'\\''") : std::string(1, c);
                             return q;
                           }() +
                           "' 2>&1 </dev/null";
  ShellRun r;
  FILE* p = popen(line.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

bool OnPath(const char* program) {
  return Shell(std::string("command -v ") + program + " >/dev/null", "/").code == 0;
}

// A scratch tree: the scripts, the benchmarks' scripts and the site server, and the content.
class CommandLines : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = fs::temp_directory_path() / ("tintbox-command-lines-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    tree = scratch / "tree";
    for (const char* part : {"scripts", "bench", "content", "src/web"}) {
      fs::create_directories(tree / part);
      fs::copy(kSource / part, tree / part, fs::copy_options::recursive);
    }
    work = scratch / "work";
    fs::create_directories(work);
  }
  void TearDown() override { fs::remove_all(scratch); }

  // "@B" the build folder, "@T" the scratch tree, "@W" the scratch working folder.
  std::string Expand(std::string s) const {
    for (auto [from, to] : {std::pair<std::string, std::string>{"@B", kBuild.string()},
                            {"@T", tree.string()},
                            {"@W", work.string()}}) {
      for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    }
    return s;
  }

  fs::path scratch, tree, work;
};

const char* const kTintbox = "@B/src/desktop/tintbox";

TEST_F(CommandLines, HelpPrintsTheUsageAndAnUnknownArgumentIsRefused) {
  struct Case {
    std::string program;  // run in the scratch working folder
    bool script;          // scripts refuse with exit 2 and point to their usage
    std::string bad = "--no-such-option";
  };
  std::vector<Case> cases;
  for (const char* s : {"check-layers", "format", "fuzz", "make-fonts", "make-levels",
                        "make-sounds", "make-web-icons", "setup", "test", "web-build", "web-deps"})
    cases.push_back({std::string("@T/scripts/") + s, true});
  // Without --web, play hands its arguments to the game it builds, which refuses its own.
  cases.push_back({"@T/scripts/play", true, "--web --no-such-option"});
  cases.push_back({"python3 @T/scripts/jsonfmt.py", true});
  cases.push_back({"@T/bench/desktop_bench.sh", true});
  cases.push_back({"node @T/src/web/serve.mjs", true});
  for (const char* p : {kTintbox, "@B/src/tools/author/tintbox-author",
                        "@B/src/tools/solver/tintbox-solve", "@B/src/tools/report/tintbox-report",
                        "@B/bench/engine_bench", "@B/bench/store_bench", "@B/bench/content_bench",
                        "@B/bench/board_bench", "@B/bench/solver_bench", "@B/bench/soak_bench"})
    cases.push_back({p, false});
  for (const Case& c : cases) {
    const std::string program = Expand(c.program);
    SCOPED_TRACE(program);
    const std::string file = program.substr(program.find_last_of(' ') + 1);
    if (!fs::exists(file)) {
      std::printf("skipped %s: not built\n", file.c_str());
      continue;
    }
    const ShellRun help = Shell(program + " --help", work, 20);
    EXPECT_EQ(help.code, 0) << help.out;
    EXPECT_TRUE(help.out.find("sage") != std::string::npos ||
                help.out.find("benchmark_filter") != std::string::npos)
        << help.out;
    const ShellRun bad = Shell(program + " " + c.bad, work, 20);
    if (c.script) {
      EXPECT_EQ(bad.code, 2) << bad.out;
      EXPECT_TRUE(bad.out.find("--help") != std::string::npos ||
                  bad.out.find("usage") != std::string::npos)
          << bad.out;
    } else {
      EXPECT_NE(bad.code, 0) << bad.out;
      EXPECT_NE(bad.out.find("--no-such-option"), std::string::npos) << bad.out;
    }
  }
  // Nothing of the scratch tree was touched by a --help (format would have reformatted, test
  // built, fuzz fuzzed, make-fonts written fonts).
  EXPECT_FALSE(fs::exists(tree / "build"));
  EXPECT_EQ(Read(tree / "content/fonts/DejaVuSans.ttf"),
            Read(kSource / "content/fonts/DejaVuSans.ttf"));
}

// What a run does when it cannot go on, or must not touch what it was not given.
TEST_F(CommandLines, ARunThatCannotGoOnSaysWhyAndStops) {
  if (!fs::exists(Expand(kTintbox))) GTEST_SKIP() << "the tintbox program is not built";
  struct Case {
    std::string command;
    int code;
    std::string says, never;  // in the output; `never` must not be
    std::string absent;       // a path the run must not have made
  };
  const std::string game = std::string(kTintbox) + " --content @T/content";
  std::vector<Case> cases = {
      // No display: a message and exit 1, not a window nobody sees, forever.
      {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + game + " --save @W/s.db", 1,
       "no display", "", ""},
      // A headless run plays on a throwaway save: the player's data folder is not made.
      {"XDG_DATA_HOME=@W/data " + game + " --headless --autoplay 1", 0, "", "", "@W/data/tintbox"},
      // An explicit save needs its folder: none is made for it.
      {game + " --headless --autoplay 1 --save @W/no/such/folder/s.db", 1, "there is no folder", "",
       "@W/no"},
      {game + " --headless --autoplay 1 --save ''", 2, "--save needs a value", "", ""},
      {game + " --headless --autoplay 1 --demo", 2, "--demo is not used by --autoplay", "", ""},
      // A machine without sound: one line of ours, none of libasound's search.
      {"SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa " + game + " --frame-stats 2 --save @W/a.db",
       0, "", "ALSA lib", ""},
  };
  if (OnPath("xvfb-run"))
    cases.push_back(
        {"env -u SDL_VIDEODRIVER xvfb-run -a " + game + " --edit templates/levels/nosuch.json", 1,
         "--edit: ", "", ""});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const ShellRun r = Shell(Expand(c.command), work, 60);
    EXPECT_EQ(r.code, c.code) << r.out;
    if (!c.says.empty()) {
      EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
    if (!c.never.empty()) {
      EXPECT_EQ(r.out.find(c.never), std::string::npos) << r.out;
    }
    if (!c.absent.empty()) {
      EXPECT_FALSE(fs::exists(Expand(c.absent))) << c.absent;
    }
  }
}

// The lines after "example:" in a help text, continuation lines joined.
std::string HelpExample(const std::string& help) {
  const size_t at = help.find("\nexample");
  if (at == std::string::npos) return {};
  std::istringstream in(help.substr(help.find('\n', at + 1) + 1));
  std::string out;
  for (std::string line; std::getline(in, line) && line.rfind("  ", 0) == 0;) out += line + "\n";
  return out;
}

// Each program named in `text` becomes its built binary, on the scratch content.
std::string WithBinaries(std::string text, const std::string& build, const std::string& content) {
  const std::pair<const char*, const char*> tools[] = {
      {"tintbox-author", "/src/tools/author/tintbox-author"},
      {"tintbox-report", "/src/tools/report/tintbox-report"},
      {"tintbox-solve", "/src/tools/solver/tintbox-solve"}};
  for (auto [name, path] : tools) {
    const std::string to = build + path + " --content " + content;
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + to.size()))
      text.replace(at, std::string(name).size(), to);
  }
  return text;
}

TEST_F(CommandLines, TheHelpExamplesRunAsWritten) {
  for (const char* tool :
       {"@B/src/tools/author/tintbox-author", "@B/src/tools/report/tintbox-report"}) {
    const std::string program = Expand(tool);
    SCOPED_TRACE(program);
    if (!fs::exists(program)) GTEST_SKIP() << program << " not built";
    const std::string example = HelpExample(Shell(program + " --help", work).out);
    ASSERT_FALSE(example.empty()) << "no example in " << program << " --help";
    // The example's scratch files go to the scratch folder.
    std::string command = example;
    const std::string into = work.string() + "/";
    for (size_t at = command.find("/tmp/"); at != std::string::npos;
         at = command.find("/tmp/", at + into.size()))
      command.replace(at, 5, into);
    command = WithBinaries(command, kBuild.string(), (tree / "content").string());
    const ShellRun r = Shell(command, work, 120);
    EXPECT_EQ(r.code, 0) << command << "\n" << r.out;
  }
  // The author's example made a new level and left the shipped ones as they were.
  EXPECT_TRUE(fs::exists(tree / "content/templates/levels/cross.json"));
  for (const auto& e : fs::directory_iterator(kSource / "content/templates/levels"))
    EXPECT_EQ(Read(e.path()), Read(tree / "content/templates/levels" / e.path().filename()))
        << e.path();
}

// The README's commands for the built programs, typed from inside the build folder (the script
// docs' example is played in script_commands_test.cpp).
TEST_F(CommandLines, TheReadmeCommandsRunAsWritten) {
  if (!fs::exists(kBuild / "src/tools/solver/tintbox-solve")) GTEST_SKIP() << "no tintbox-solve";
  const std::string readme = Read(kSource / "README.md");
  const std::string solve =
      "src/tools/solver/tintbox-solve ../../content/templates/levels/level05.json";
  ASSERT_NE(readme.find(solve), std::string::npos) << "the README's solver example changed";
  const ShellRun r = Shell(solve, kBuild, 60);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("\"proven\":true"), std::string::npos) << r.out;
}

// Debian's emscripten keeps its system libraries in a frozen cache: a user who cannot write it
// compiles with it as it is (an empty cache of their own is refused by a frozen emcc).
TEST_F(CommandLines, TheBrowserCompilerWorksForAUserWhoCannotWriteItsCache) {
  if (::geteuid() != 0 || !OnPath("em++") || !OnPath("su"))
    GTEST_SKIP() << "needs root (to run as another user), su and em++";
  if (Shell("id nobody", "/").code != 0) GTEST_SKIP() << "no user nobody";
  fs::permissions(scratch, fs::perms::all);
  fs::permissions(work, fs::perms::all);
  std::ofstream(work / "a.cpp")
      << "#include <vector>\nint main() { return std::vector<int>(3).size() == 3 ? 0 : 1; }\n";
  const ShellRun r = Shell(
      "su nobody -s /bin/sh -c 'export HOME=" + work.string() + " NODE_PATH=/usr/share/nodejs; . " +
          (tree / "scripts/em-cache.sh").string() + " && em++ -c a.cpp -o a.o'",
      work, 120);
  EXPECT_EQ(r.code, 0) << r.out;
}

}  // namespace
