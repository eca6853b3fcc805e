// The level tools' command lines: numbers out of range or not numbers at all, and output paths
// that leave the content folder, are refused with a message before anything is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestPaths.h"

namespace {

namespace fs = std::filesystem;

// Runs the two built command-line tools as child processes and checks their exit status, their
// error text and the files they leave behind. RunTool starts a tool through the shell and brings
// back its status and stderr. The author tests work in a scratch content folder that the fixture
// makes afresh for each test, and compare the level's bytes with a copy read at the start. The
// solver tests have no such folder and point the tool at the shipped content.
const std::string kAuthor = std::string(TINTBOX_BINARY_DIR) + "/src/tools/author/tintbox-author";
const std::string kSolver = std::string(TINTBOX_BINARY_DIR) + "/src/tools/solver/tintbox-solve";
const fs::path kShipped = fs::path(TINTBOX_SOURCE_DIR) / "content";
const std::string kLevel = "templates/levels/level01.json";

// The status is what std::system returns, so only zero against non-zero carries meaning here: on
// Linux an exit code of 1 arrives as 256.
struct ToolRun {
  int status = 0;
  std::string err;
};

// The arguments go to the shell unquoted, so spaces part them and one string can hold several
// options. Stdout is thrown away and stderr goes to a file named after the process id, which keeps
// test processes running side by side apart.
ToolRun RunTool(const std::string& tool, const std::string& args) {
  const fs::path errFile =
      fs::temp_directory_path() / ("tool_args_err_" + std::to_string(::getpid()));
  const std::string command = tool + " " + args + " >/dev/null 2>" + errFile.string();
  ToolRun r;
  r.status = std::system(command.c_str());
  std::ifstream f(errFile);
  std::stringstream s;
  s << f.rdbuf();
  r.err = s.str();
  fs::remove(errFile);
  return r;
}

// Reads in binary so that a comparison sees every byte. A file that cannot be opened gives an
// empty string.
std::string Bytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A scratch content folder holding level 1 and what it names, so writes never touch the shipped
// one.
class AuthorArgs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kAuthor)) GTEST_SKIP() << "tintbox-author not built";
    base = fs::temp_directory_path() / ("author_args_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left; the copies below fail on
    // files that already exist.
    fs::remove_all(base);
    root = base / "content";
    for (const char* dir : {"config", "materials", "templates/board"}) {
      // Made first because the copy creates only the last folder of its target, and
      // templates/board needs its parent too.
      fs::create_directories(root / dir);
      fs::copy(kShipped / dir, root / dir, fs::copy_options::recursive);
    }
    fs::create_directories(root / "templates/levels");
    fs::copy_file(kShipped / kLevel, root / kLevel);
    original = Bytes(root / kLevel);
  }
  void TearDown() override { fs::remove_all(base); }
  ToolRun Author(const std::string& args) {
    return RunTool(kAuthor, "--content " + root.string() + " " + args);
  }

  fs::path base, root;
  std::string original;
};

// Each case sets an option to a value that must be refused, and the message must name that option.
// 4294967297 is 2^32 + 1, which would turn into a plausible 1 if it were cut to 32 bits, and
// 4294967296 would turn into 0. 12abc starts with a good number, so the whole word has to be
// checked.
TEST_F(AuthorArgs, NumbersOutOfRangeOrNotNumbersAreRefused) {
  struct Case {
    const char* args;
    const char* says;
  };
  const Case cases[] = {
      {"--size 1e9 3 --grid", "--size"},
      {"--size inf 3 --grid", "--size"},
      {"--size abc 3", "--size"},
      {"--size 3 nan", "--size"},
      {"--size -1 3", "--size"},
      {"--moves 4294967297", "--moves"},
      {"--moves 0", "--moves"},
      {"--moves 12abc", "--moves"},
      {"--colour 4294967296", "--colour"},
      {"--colour -1", "--colour"},
      {"--time-limit nan --solve 0", "--time-limit"},
      {"--time-limit inf", "--time-limit"},
      {"--solve 99999999999", "--solve"},
      {"--paint 4294967296:0", "--paint"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolRun r = Author(std::string(c.args) + " " + kLevel);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(Bytes(root / kLevel), original);
  }
}

TEST_F(AuthorArgs, TheOutputStaysInsideTheContentFolder) {
  fs::create_directories(base / "elsewhere");
  // The path through this link reads as if it were inside the folder, but it leads to elsewhere,
  // so comparing the text of paths is not enough to refuse it.
  fs::create_directory_symlink(base / "elsewhere", root / "templates" / "linked");
  const std::string refused[] = {"../x.json", "templates/../../x.json",
                                 (base / "elsewhere" / "x.json").string(),
                                 "templates/linked/x.json"};
  for (const std::string& out : refused) {
    SCOPED_TRACE(out);
    const ToolRun r = Author("--moves 3 --out " + out + " " + kLevel);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("--out"), std::string::npos) << r.err;
  }
  // Both paths with dots would land here, one level above the content folder; the absolute path
  // and the linked one would both land in elsewhere.
  EXPECT_FALSE(fs::exists(base / "x.json"));
  EXPECT_TRUE(fs::is_empty(base / "elsewhere"));
  // Where the temp folder is /tmp, this would appear if an absolute path were joined on below the
  // content folder.
  EXPECT_FALSE(fs::exists(root / "tmp"));

  // An absolute path inside the folder is that content file.
  const fs::path inside = root / "templates" / "levels" / "copy.json";
  const ToolRun ok = Author("--moves 3 --out " + inside.string() + " " + kLevel);
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_TRUE(fs::exists(inside));
}

// A file the game reads (reached from the build list) is overwritten only with --force; a new
// file, or one the game does not read, is written as asked.
TEST_F(AuthorArgs, AFileTheGameReadsIsOverwrittenOnlyWithForce) {
  fs::create_directories(root / "scenes");
  // The chain is build list, scene, level: build.json names the scene and the scene's object lists
  // level01. Each stream is a temporary that closes at the end of its statement, so the files are
  // complete before the tool starts.
  std::ofstream(root / "build.json") << R"({"scenes": [{"name": "G", "file": "scenes/g.json"}]})";
  std::ofstream(root / "scenes" / "g.json")
      << R"({"objects": [{"name": "M", "levels": ["templates/levels/level01.json"]}]})";
  ToolRun r = Author("--moves 3 " + kLevel);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
  EXPECT_EQ(Bytes(root / kLevel), original);

  r = Author("--moves 3 --out templates/levels/new.json " + kLevel);
  EXPECT_EQ(r.status, 0) << r.err;
  // With no --out the level is written back in place. No scene lists new.json, so no --force is
  // needed although it exists by now.
  r = Author("--moves 4 templates/levels/new.json");
  EXPECT_EQ(r.status, 0) << r.err;

  r = Author("--moves 3 --force " + kLevel);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(Bytes(root / kLevel), original);
}

// The base folder is the second case because on Linux a directory can be opened like a file and
// then yields no data. The error must be about reading the map, not about its rows.
TEST_F(AuthorArgs, AMapThatIsNotAFileIsNamedAsSuch) {
  for (const std::string& map : {std::string("/nonexistent"), base.string()}) {
    SCOPED_TRACE(map);
    const ToolRun r = Author("--map " + map + " " + kLevel);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("cannot read map " + map + ":"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("rows"), std::string::npos) << r.err;
  }
}

TEST(SolverArgs, ALevelOutsideTheContentFolderIsNamedOnce) {
  if (!fs::exists(kSolver)) GTEST_SKIP() << "tintbox-solve not built";
  const fs::path outside =
      fs::temp_directory_path() / ("solver_outside_" + std::to_string(::getpid()) + ".json");
  // A copy of a good level, so its place is the only reason to refuse it.
  fs::copy_file(kShipped / kLevel, outside, fs::copy_options::overwrite_existing);
  const ToolRun r = RunTool(kSolver, "--content " + kShipped.string() + " " + outside.string());
  fs::remove(outside);
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("is not inside the content folder"), std::string::npos) << r.err;
  // The first and the last find agree only if the path does not appear twice.
  EXPECT_EQ(r.err.find(outside.string()), r.err.rfind(outside.string())) << r.err;
}

// 1e400 is too big for a double, while 1e9 is finite and still refused, so there is an upper limit
// as well. The run with 2.5 shows that fractions are accepted.
TEST(SolverArgs, TheTimeLimitIsAFiniteNumberOfSeconds) {
  if (!fs::exists(kSolver)) GTEST_SKIP() << "tintbox-solve not built";
  for (const char* limit : {"nan", "inf", "-1", "1e400", "ten", "1e9"}) {
    SCOPED_TRACE(limit);
    const ToolRun r = RunTool(
        kSolver, "--content " + kShipped.string() + " --time-limit " + limit + " " + kLevel);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("--time-limit"), std::string::npos) << r.err;
  }
  EXPECT_EQ(
      RunTool(kSolver, "--content " + kShipped.string() + " --time-limit 2.5 " + kLevel).status, 0);
}

// The last cap is about 10^20, more than 64 bits can hold, and 1.5 begins with a valid whole
// number.
TEST(SolverArgs, TheNodeCapIsAWholeNumberAboveZero) {
  if (!fs::exists(kSolver)) GTEST_SKIP() << "tintbox-solve not built";
  for (const char* cap : {"0", "-5", "1.5", "many", "99999999999999999999"}) {
    SCOPED_TRACE(cap);
    const ToolRun r =
        RunTool(kSolver, "--content " + kShipped.string() + " --max-nodes " + cap + " " + kLevel);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("--max-nodes"), std::string::npos) << r.err;
  }
  EXPECT_EQ(
      RunTool(kSolver, "--content " + kShipped.string() + " --max-nodes 3000 " + kLevel).status, 0);
}

}  // namespace
