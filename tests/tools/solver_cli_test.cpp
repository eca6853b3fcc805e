// tintbox-solve on shipped level templates: one JSON line per level, a sequence that solves the
// board the template describes, and a failing status for files it cannot read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "TestPaths.h"
#include "JsonView.h"

namespace {

const std::string kTool = std::string(TINTBOX_BINARY_DIR) + "/src/tools/solver/tintbox-solve";
const std::string kContent = std::string(TINTBOX_SOURCE_DIR) + "/content";

// Runs the tool; returns its standard output and sets the exit status.
std::string RunTool(const std::string& args, int& status) {
  const std::string command = kTool + " --content " + kContent + " " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  status = pipe ? pclose(pipe) : -1;
  return out;
}

}  // namespace

TEST(SolveTool, PrintsOneJsonLinePerLevel) {
  if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "tintbox-solve not built";
  int status = 0;
  const std::string one = RunTool("templates/levels/level01.json", status);
  EXPECT_EQ(status, 0);
  const testjson::View line = testjson::Parse(one);
  EXPECT_EQ(line.size(), 3u) << one;
  EXPECT_TRUE(line["proven"].get<bool>());
  EXPECT_GE(line["moves"].get<int>(), 1);
  ASSERT_EQ(line["sequence"].size(), line["moves"].get<std::size_t>());
  for (const auto& step : line["sequence"]) EXPECT_EQ(step.size(), 2u);

  // A path inside the content folder names the same level; several levels get one line each.
  const std::string two = RunTool(
      kContent + "/templates/levels/level01.json " + kContent + "/templates/levels/level02.json",
      status);
  EXPECT_EQ(status, 0);
  const auto newline = two.find('\n');
  ASSERT_NE(newline, std::string::npos);
  const testjson::View first = testjson::Parse(two.substr(0, newline));
  EXPECT_EQ(first["level"], "templates/levels/level01.json");
  EXPECT_EQ(first["sequence"], line["sequence"]);
}

// A level's file name is written as JSON text: quotes in it are escaped.
TEST(SolveTool, ALevelNamedWithQuotesGivesValidJson) {
  if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "tintbox-solve not built";
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("solve_names_" + std::to_string(::getpid()));
  fs::remove_all(root);
  for (const char* dir : {"config", "materials", "templates/board"}) {
    fs::create_directories(root / dir);
    fs::copy(fs::path(kContent) / dir, root / dir, fs::copy_options::recursive);
  }
  fs::create_directories(root / "templates/levels");
  const std::string name = "templates/levels/my \"best\".json";
  fs::copy_file(fs::path(kContent) / "templates/levels/level01.json", root / name);
  fs::copy_file(fs::path(kContent) / "templates/levels/level01.json",
                root / "templates/levels/level01.json");
  const std::string command =
      kTool + " --content " + root.string() +
      " 'templates/levels/my \"best\".json' templates/levels/level01.json 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  const int status = pipe ? pclose(pipe) : -1;
  fs::remove_all(root);
  ASSERT_EQ(status, 0) << out;
  const std::string first = out.substr(0, out.find('\n'));
  EXPECT_EQ(testjson::Parse(first)["level"], name) << first;
}

TEST(SolveTool, FailsOnAFileItCannotRead) {
  if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "tintbox-solve not built";
  int status = 0;
  EXPECT_EQ(RunTool("templates/levels/no-such-level.json", status), "");
  EXPECT_NE(status, 0);
}

// Run from the build folder with no --content, as a newcomer would: the tool finds the content
// folder itself and takes an absolute path or one relative to the current folder that leads into
// it.
TEST(SolveTool, FindsTheContentFolderFromTheBuildFolder) {
  if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "tintbox-solve not built";
  const std::string fromBuild = "cd " + std::string(TINTBOX_BINARY_DIR) + " && " + kTool + " ";
  const std::string relative =
      std::filesystem::relative(kContent + "/templates/levels/level01.json", TINTBOX_BINARY_DIR)
          .string();
  for (const std::string& level : {kContent + "/templates/levels/level01.json", relative,
                                   std::string("templates/levels/level01.json")}) {
    SCOPED_TRACE(level);
    FILE* pipe = popen((fromBuild + level + " 2>&1").c_str(), "r");
    std::string out;
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ASSERT_EQ(pipe ? pclose(pipe) : -1, 0) << out;
    EXPECT_TRUE(testjson::Parse(out)["proven"].get<bool>()) << out;
  }
}
