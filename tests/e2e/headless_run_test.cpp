// The headless front end as a run: a scene that fails to load keeps the last one, the dump says
// so, and the run's exit status is not a pass; a run draws its own seed unless one is named, and
// the seed it shows plays the run again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "TestPaths.h"
#include "JsonView.h"

#include "headless/Headless.h"
#include "session/Options.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int code = -1;
  std::string out;
};

RunResult PlayScript(const fs::path& content, const fs::path& dir, const std::string& script,
                     const fs::path& save = {}, std::vector<std::string> args = {}) {
  {
    std::ofstream s(dir / "script.jsonl");
    s << script;
  }
  // Through the command line's parser, as the program reads it.
  args.insert(args.begin(), {"tintbox", "--headless"});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  tintbox::session::Options o;
  std::string error;
  EXPECT_TRUE(tintbox::session::ParseOptions(static_cast<int>(argv.size()), argv.data(), o, error))
      << error;
  o.content = content.string();
  o.save = (save.empty() ? dir / "save.db" : save).string();
  o.script = (dir / "script.jsonl").string();
  testing::internal::CaptureStdout();
  RunResult r;
  r.code = tintbox::headless::RunHeadless(o);
  r.out = testing::internal::GetCapturedStdout();
  return r;
}

TEST(HeadlessRun, AGameSceneThatFailsToLoadIsDumpedAndFailsTheRun) {
  fs::path dir = fs::temp_directory_path() / ("tintbox-scene-error-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::path content = dir / "content";
  fs::create_directories(dir);
  fs::copy(std::string(TINTBOX_TEST_CONTENT) + "/desktop", content, fs::copy_options::recursive);
  const std::string script = "{\"seconds\": 1}\n{\"dump\": true}\n";

  // The good content first: the launch scene hands over to the game and the run passes.
  RunResult good = PlayScript(content, dir, script);
  EXPECT_EQ(good.code, 0) << good.out;
  testjson::View d = testjson::Parse(good.out);
  ASSERT_TRUE(d.is_object()) << good.out;
  EXPECT_EQ(d["scene"], "Game");
  EXPECT_FALSE(d.contains("scene_error"));

  // A game scene with a component type nobody registered: the launch scene stays, and says why.
  {
    std::ofstream g(content / "scenes/game.json");
    g << "{\"objects\": [{\"name\": \"X\", \"components\": [{\"type\": \"NoSuchType\"}]}]}\n";
  }
  fs::remove(dir / "save.db");
  RunResult bad = PlayScript(content, dir, script);
  EXPECT_EQ(bad.code, 4);
  d = testjson::Parse(bad.out);
  ASSERT_TRUE(d.is_object()) << bad.out;
  EXPECT_EQ(d["scene"], "Launch");
  ASSERT_TRUE(d.contains("scene_error")) << bad.out;
  const std::string message = d["scene_error"].get<std::string>();
  EXPECT_NE(message.find("scenes/game.json"), std::string::npos) << message;
  EXPECT_NE(message.find("NoSuchType"), std::string::npos) << message;
  fs::remove_all(dir);
}

// Progress that no file could take (here another program holds the save locked for the whole run)
// fails the run, though the play itself went well.
TEST(HeadlessRun, ARunWhoseProgressCouldNotBeSavedFails) {
  fs::path dir = fs::temp_directory_path() / ("tintbox-unsaved-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path save = dir / "locked.db";
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(save.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder,
                         "CREATE TABLE save_values (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT "
                         "NULL, value) WITHOUT ROWID; BEGIN EXCLUSIVE",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  const std::string script = "{\"seconds\": 1}\n{\"dump\": true}\n";
  RunResult r = PlayScript(std::string(TINTBOX_SOURCE_DIR) + "/content", dir, script, save);
  sqlite3_close(holder);
  EXPECT_EQ(r.code, 5) << r.out;
  testjson::View d = testjson::Parse(r.out);
  ASSERT_TRUE(d.is_object()) << r.out;
  EXPECT_EQ(d["scene"], "Game");
  fs::remove_all(dir);
}

TEST(HeadlessRun, EachLaunchDrawsASeedThatTheDumpShowsAndThatPlaysTheRunAgain) {
  fs::path dir = fs::temp_directory_path() / ("tintbox-seed-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path content = std::string(TINTBOX_TEST_CONTENT) + "/desktop";
  const std::string script = "{\"seconds\": 1.5}\n{\"dump\": true}\n";
  auto run = [&](const std::string& header, std::vector<std::string> args = {}) {
    fs::remove(dir / "save.db");
    RunResult r = PlayScript(content, dir, header + script, {}, std::move(args));
    EXPECT_EQ(r.code, 0) << r.out;
    return r.out;
  };
  auto seedOf = [](const std::string& out) {
    testjson::View d = testjson::Parse(out);
    return d.is_object() && d.contains("seed") ? d["seed"].get<std::int64_t>() : -1;
  };
  const std::string first = run(""), second = run("");
  const std::int64_t seed = seedOf(first);
  ASSERT_GE(seed, 0) << first;
  EXPECT_NE(seedOf(second), seed) << "two launches drew one seed";
  // The seed named in a script's header, or on the command line, plays the first run again.
  EXPECT_EQ(run("{\"seed\": " + std::to_string(seed) + "}\n"), first);
  EXPECT_EQ(run("", {"--seed", std::to_string(seed)}), first);
  // --seed outranks the header.
  EXPECT_EQ(seedOf(run("{\"seed\": 5}\n", {"--seed", "6"})), 6);
  fs::remove_all(dir);
}

}  // namespace
