// Script and command-line input at its limits: every number in a script line is range-checked with
// the line's number in the error, one command a line, a script is read up to a cap (an endless file
// stops with an error instead of filling memory), and the program's number options are exact.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <streambuf>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "headless/Headless.h"
#include "session/Options.h"
#include "session/Script.h"

namespace {

namespace fs = std::filesystem;
using tintbox::session::Command;

// Feeds the script parser, the script reader, the option parser and the headless runner input on
// both sides of their limits, and checks the result together with a fragment of the error text.
// Parser cases sit in tables walked by a loop, with SCOPED_TRACE naming the failing row. The
// reader is tested on real files in a temporary folder and on standard input, whose buffer is
// swapped for one that never ends. Errors are matched by substring, so the wording around a
// fragment may change but the fragment itself may not.
TEST(ScriptLimits, NumbersOutOfRangeAndSecondCommandsAreErrorsWithTheLineNumber) {
  struct Case {
    const char* line;
    const char* says;
  };
  // Some values are chosen for how they would fail if narrowed: 4294967296 is 2^32 and would wrap
  // to 0 in 32 bits, and 1e308 is finite as a double but too large for a float.
  const Case cases[] = {
      {R"({"seconds": 1e9})", "\"seconds\""},
      {R"({"seconds": 1e308})", "\"seconds\""},
      {R"({"seconds": -1})", "\"seconds\""},
      {R"({"until": "idle", "timeout": 1e9})", "\"timeout\""},
      {R"({"until": "idle", "timeout": 0})", "\"timeout\""},
      {R"({"frames": 4294967296})", "\"frames\""},
      {R"({"frames": 1.5})", "\"frames\""},
      {R"({"tap": -1})", "\"tap\""},
      {R"({"press": [1e308, 10]})", "\"press\""},
      {R"({"move": [10, -1e7]})", "\"move\""},
      {R"({"frames": 1, "dump": true})", "one command a line"},
      {R"({"dump": true, "quit": true})", "one command a line"},
      {R"({"until": "idle", "timeout": 5, "tap": 1})", "one command a line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<Command> cmds;
    std::string error;
    EXPECT_FALSE(tintbox::session::ParseScript(std::string("{\"frames\": 1}\n\n") + c.line + "\n",
                                               cmds, error));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test: 0
    // on a match, npos otherwise.
    EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // The ends of the ranges still play.
  std::vector<Command> cmds;
  std::string error;
  EXPECT_TRUE(tintbox::session::ParseScript(
      "{\"seconds\": 86400}\n{\"until\": \"idle\", \"timeout\": 86400}\n{\"press\": [0, 1e6]}\n"
      "{\"frames\": 0}",
      cmds, error))
      << error;
  // Zero frames still makes a command, and the fourth line counts although no newline ends it.
  EXPECT_EQ(cmds.size(), 4u);
}

// A stream that never ends and never breaks its line.
class EndlessLine : public std::streambuf {
 protected:
  // Runs whenever the reader has used up the buffer. It refills the same 4096 bytes and rewinds
  // the pointers, and it never returns end of file, so only the reader's own cap can end the read.
  int_type underflow() override {
    std::fill(std::begin(chunk_), std::end(chunk_), 'x');
    setg(chunk_, chunk_, chunk_ + sizeof chunk_);
    return traits_type::to_int_type(chunk_[0]);
  }

 private:
  char chunk_[4096];
};

class ScriptFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder,
    // which TearDown deletes whole.
    dir = fs::temp_directory_path() / ("tintbox-script-limits-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Empties both outputs first, so the checks after a call see nothing left from an earlier read
  // in the same test.
  bool Read(const fs::path& p) {
    cmds.clear();
    error.clear();
    return tintbox::session::ReadScript(p.string(), cmds, error);
  }
  fs::path dir;
  std::vector<Command> cmds;
  std::string error;
};

TEST_F(ScriptFiles, AScriptIsReadUpToItsCapLineByLine) {
  // Past 16 MiB of (cheap) comment lines: stopped with an error, not read to the end.
  {
    // The inner block closes the stream, which flushes the file before it is read back.
    std::ofstream f(dir / "long.jsonl");
    const std::string comment = "# " + std::string(1000, 'x') + "\n";
    // Each line is 2 + 1000 + 1 = 1003 bytes, so 17408 of them make 17460224 bytes, past the
    // 16777216 of 16 MiB while every single line stays short.
    for (int i = 0; i < 17 * 1024; ++i) f << comment;
    f << "{\"dump\": true}\n";
  }
  EXPECT_FALSE(Read(dir / "long.jsonl"));
  EXPECT_NE(error.find("16 MiB"), std::string::npos) << error;

  // One endless line (no newline at all) on standard input: stopped at the line cap.
  EndlessLine endless;
  std::streambuf* in = std::cin.rdbuf(&endless);
  cmds.clear();
  error.clear();
  const bool read = tintbox::session::ReadScript("-", cmds, error);
  // Put back before the test ends, because std::cin would otherwise keep pointing at a destroyed
  // local. Setting the buffer also clears the stream's error flags.
  std::cin.rdbuf(in);
  EXPECT_FALSE(read);
  EXPECT_NE(error.find("line 1: longer than"), std::string::npos) << error;

  // A folder is not an empty script.
  EXPECT_FALSE(Read(dir));
  EXPECT_NE(error.find("folder"), std::string::npos) << error;

  // A last line without its newline still counts.
  {
    std::ofstream f(dir / "short.jsonl");
    f << "{\"frames\": 2}\n{\"dump\": true}";
  }
  EXPECT_TRUE(Read(dir / "short.jsonl")) << error;
  // Must stop the test on a mismatch, since the next lines index the second command.
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[1].Name(), "dump");
  EXPECT_EQ(cmds[1].line, 2);
}

// Fills the options by hand and skips the parser and its run check, so the refusal has to come
// from RunHeadless itself.
TEST(HeadlessRun, NothingToDoIsAnError) {
  tintbox::session::Options o;
  o.headless = true;
  o.content = std::string(TINTBOX_TEST_CONTENT) + "/desktop";
  testing::internal::CaptureStderr();
  // An ASSERT here could return early and leave the capture of stderr open.
  EXPECT_NE(tintbox::headless::RunHeadless(o), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("nothing to do"), std::string::npos) << err;
}

TEST(ProgramOptions, NumbersAreWholeAndInRange) {
  // 9223372036854775808 is 2^63, one past the largest signed 64-bit value, and 4294967297 would
  // wrap to 1 if cut to 32 bits.
  const std::vector<std::vector<std::string>> bad = {
      {"--seed", "9223372036854775808"},
      {"--seed", "-1"},
      {"--fps", "1e3"},
      {"--fps", " 60"},
      {"--level", "4294967297"},
      {"--autoplay", "12abc"},
      {"--size", "99999999999x960"},
      {"--size", "540x960x2"},
      {"--size", "540x"},
      {"--frames", "0"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    std::vector<std::string> argv = {"tintbox", args[0], args[1]};
    std::vector<char*> ptrs;
    // The pointers lead into argv's own strings, so argv must outlive them and stay unchanged
    // until parsing is done.
    for (std::string& a : argv) ptrs.push_back(a.data());
    tintbox::session::Options o;
    std::string error;
    EXPECT_FALSE(
        tintbox::session::ParseOptions(static_cast<int>(ptrs.size()), ptrs.data(), o, error));
    EXPECT_NE(error.find(args[0]), std::string::npos) << error;
  }
  std::vector<std::string> argv = {"tintbox", "--seed", "9223372036854775807", "--size", "64x8192"};
  std::vector<char*> ptrs;
  for (std::string& a : argv) ptrs.push_back(a.data());
  tintbox::session::Options o;
  std::string error;
  EXPECT_TRUE(tintbox::session::ParseOptions(static_cast<int>(ptrs.size()), ptrs.data(), o, error))
      << error;
  EXPECT_EQ(o.width, 64);
  EXPECT_EQ(o.height, 8192);
}

// Each run reads only its options: one it would ignore, or a second kind of run, is refused with a
// message naming it, so nothing given on a command line is silently dropped.
TEST(ProgramOptions, ARunRefusesTheOptionsItDoesNotRead) {
  struct Case {
    std::vector<std::string> args;
    const char* says;  // null: accepted
  };
  const Case cases[] = {
      {{"--headless", "--script", "x", "--demo"}, "--demo is not used by --headless --script"},
      {{"--autoplay", "2", "--size", "64x64"}, "--size is not used by --autoplay"},
      {{"--headless", "--script", "x", "--no-vsync"}, "--no-vsync"},
      {{"--bot", "greedy"}, "--bot is not used by play in a window (it is for --autoplay)"},
      {{"--frames", "5"}, "--frames"},
      {{"--autoplay", "1", "--script", "x"}, "--script is not used by --autoplay"},
      {{"--edit", "a.json", "--save", "s.db"}, "--save is not used by --edit"},
      {{"--screenshot", "a.png", "--paced"}, "--paced"},
      {{"--screenshot", "a.png", "--frame-stats", "3"}, "two kinds of run"},
      {{"--record", "r.jsonl", "--autoplay", "1"}, "two kinds of run"},
      {{"--headless", "--screenshot", "a.png"}, "--headless has no window for --screenshot"},
      {{"--demo", "--save", "s.db"}, "give one of them"},
      {{"--save", ""}, "--save needs a value"},
      {{"--content", ""}, "--content needs a value"},
      {{"--headless", "--autoplay", "3", "--bot", "novice", "--seed", "4", "--level", "2"},
       nullptr},
      {{"--frame-stats", "9", "--empty", "--paced", "--no-vsync", "--size", "64x64"}, nullptr},
      {{"--demo", "--debug", "--size", "64x64", "--no-vsync", "--fps", "30"}, nullptr},
      {{"--screenshot", "a.png", "--frames", "2", "--script", "x", "--demo"}, nullptr},
      {{"--edit", "a.json", "--size", "900x700", "--seed", "3"}, nullptr},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    std::vector<std::string> argv = {"tintbox"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // Collected only after the insert above, which may reallocate the vector and leave earlier
    // pointers dangling.
    std::vector<char*> ptrs;
    for (std::string& a : argv) ptrs.push_back(a.data());
    tintbox::session::Options o;
    std::string error;
    // The run check is reached only if parsing succeeds; a row passes whichever of the two
    // refuses, as long as the message fits.
    const bool ok =
        tintbox::session::ParseOptions(static_cast<int>(ptrs.size()), ptrs.data(), o, error) &&
        tintbox::session::CheckOptionsForRun(o, error);
    EXPECT_EQ(ok, c.says == nullptr) << error;
    if (c.says) {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
  }
}

}  // namespace
