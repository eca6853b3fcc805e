// Recorded play: a session in the offscreen window, with the mouse as SDL delivers it (bursts of
// events within one frame, drags, a release away from the last motion), written as a headless
// script that `tintbox --headless --script` replays to the same dump; the recorder's own rules
// for the script; the trimmed script of the overlay's replay button.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestPaths.h"
#include "JsonView.h"

#include "window/DesktopHost.h"
#include "desktop/RecordingSession.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "session/GameProbe.h"
#include "session/Session.h"
#include "session/Script.h"

namespace {

namespace fs = std::filesystem;
using tintbox::desktop::RecordingSession;
using tintbox::session::Recorder;
using tintbox::window::DesktopHost;
using tintbox::window::HostOptions;

std::string RunOut(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir_ = fs::temp_directory_path() / ("tintbox-record-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // SDL's window coordinates (origin top-left) of an engine screen point.
  glm::vec2 Window(glm::vec2 screen) const {
    return {screen.x, static_cast<float>(engine::Screen::height) - screen.y};
  }
  void Push(Uint32 type, glm::vec2 w) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = windowId_;
      e.motion.x = static_cast<int>(w.x);
      e.motion.y = static_cast<int>(w.y);
    } else {
      e.button.windowID = windowId_;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = static_cast<int>(w.x);
      e.button.y = static_cast<int>(w.y);
    }
    SDL_PushEvent(&e);
  }
  glm::vec2 PieceOnScreen(int index) {
    engine::SceneObject* piece = tintbox::session::PieceObject(index);
    EXPECT_TRUE(piece) << index;
    if (!piece) return {};
    glm::vec3 world = piece->transform().Position();
    if (auto* box = piece->GetComponent<engine::BoxCollider>())
      world = piece->transform().TransformPoint(box->center);
    glm::vec3 s = engine::Camera::Main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  glm::vec2 ButtonOnScreen(int colour) {
    engine::SceneObject* b = tintbox::session::PaletteButton(colour);
    EXPECT_TRUE(b) << colour;
    engine::ui::UpdateLayout();
    auto c = b ? engine::ui::ScreenCenter(*b) : std::nullopt;
    return c ? *c : glm::vec2(0.0f);
  }

  fs::path dir_;
  Uint32 windowId_ = 0;
};

TEST_F(RecordTest, ASessionInTheWindowReplaysHeadlessToTheSameDump) {
  tintbox::session::Options o;
  o.content = std::string(TINTBOX_SOURCE_DIR) + "/content";
  o.save = (dir_ / "played.db").string();
  o.seed = 7;
  o.record = (dir_ / "session.jsonl").string();
  testjson::View played;
  {
    DesktopHost host;
    HostOptions ho;
    ho.width = 270;  // small and quick to draw; the script is in the headless screen's pixels
    ho.height = 480;
    ho.vsync = false;
    ho.pace = false;
    ho.fixedStep = 1.0f / 60.0f;
    std::string err;
    ASSERT_TRUE(host.Open(ho, err)) << err;
    windowId_ = SDL_GetWindowID(host.Window());
    {
      tintbox::session::Session game(o);
      ASSERT_TRUE(game.Boot(err)) << err;
      engine::Screen::width = host.Width();
      engine::Screen::height = host.Height();
      RecordingSession rec(host, game, o, "");
      auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) host.Frame();
      };
      frames(70);
      ASSERT_TRUE(tintbox::session::PaletteButton(1)) << "the game scene is not up";
      // The game keeps the screen awake while it plays; the window follows the setting.
      EXPECT_TRUE(host.KeepsScreenAwake());
      EXPECT_FALSE(SDL_IsScreenSaverEnabled());
      engine::Screen::sleepTimeout = engine::Screen::kSystemSetting;
      frames(1);
      EXPECT_TRUE(SDL_IsScreenSaverEnabled());
      engine::Screen::sleepTimeout = engine::Screen::kNeverSleep;
      frames(1);
      EXPECT_FALSE(SDL_IsScreenSaverEnabled());
      // A click on a palette button: down and up in one frame, as a fast click arrives.
      glm::vec2 button = Window(ButtonOnScreen(1));
      Push(SDL_MOUSEMOTION, button);
      Push(SDL_MOUSEBUTTONDOWN, button);
      Push(SDL_MOUSEBUTTONUP, button);
      frames(12);
      // A tap on a piece, with the mouse wandering while it is held and let go elsewhere.
      glm::vec2 piece = Window(PieceOnScreen(0));
      Push(SDL_MOUSEBUTTONDOWN, piece);
      frames(3);
      for (int i = 1; i <= 4; ++i) Push(SDL_MOUSEMOTION, piece + glm::vec2(2.0f * i, 1.0f * i));
      frames(2);
      Push(SDL_MOUSEBUTTONUP, piece + glm::vec2(12.0f, 5.0f));
      frames(90);
      // Another colour, another piece.
      glm::vec2 button0 = Window(ButtonOnScreen(0));
      Push(SDL_MOUSEBUTTONDOWN, button0);
      frames(2);
      Push(SDL_MOUSEBUTTONUP, button0);
      frames(5);
      glm::vec2 piece2 = Window(PieceOnScreen(4));
      Push(SDL_MOUSEBUTTONDOWN, piece2);
      Push(SDL_MOUSEBUTTONUP, piece2);
      frames(60);
      // As a reader of the dump line sees it, like the replay's below.
      played = testjson::Parse(engine::content::DumpJsonLine(game.Dump()));
      ASSERT_TRUE(rec.Finish());
      EXPECT_EQ(rec.Get().Frames(), engine::Time::frameCount);
    }
    host.Close();
  }
  EXPECT_GE(played["moves"].get<int>(), 1) << "the session's taps did not reach the game";

  std::string script;
  {
    std::ifstream f(o.record);
    std::stringstream s;
    s << f.rdbuf();
    script = s.str();
  }
  EXPECT_NE(script.find("{\"seed\": 7}"), std::string::npos) << script;
  // No level override in the session, none in its script: the replay plays the save's level.
  EXPECT_EQ(script.find("{\"level\""), std::string::npos) << script;
  EXPECT_NE(script.find("{\"press\": ["), std::string::npos) << script;
  EXPECT_NE(script.find("{\"move\": ["), std::string::npos) << script;
  std::vector<tintbox::session::Command> cmds;
  std::string err;
  ASSERT_TRUE(tintbox::session::ParseScript(script, cmds, err)) << err;

  std::string program = std::string(TINTBOX_BINARY_DIR) + "/src/desktop/tintbox";
  std::string out = RunOut(program + " --headless --content " + o.content + " --script " +
                           o.record + " --save " + (dir_ / "replayed.db").string() + " 2>&1");
  testjson::View replayed;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] == '{') replayed = testjson::Parse(line);
  ASSERT_TRUE(replayed.is_object()) << out;
  ASSERT_TRUE(played.is_object());
  EXPECT_EQ(replayed, played);
}

// The script's rules, without a window: one event per frame, a release where the pointer last
// was, nothing for moves while up, positions in the headless screen's pixels.
TEST_F(RecordTest, TheRecorderFeedsAndWritesOneEventPerFrame) {
  engine::Input::Reset();
  engine::Screen::width = 540;
  engine::Screen::height = 960;
  Recorder rec({.seed = 3, .level = 5});
  using K = Recorder::Kind;
  rec.Queue(K::Move, {5, 5});  // up: dropped
  rec.Tick();
  rec.Queue(K::Press, {100, 200});
  rec.Queue(K::Move, {101, 201});
  rec.Queue(K::Move, {102, 202});
  rec.Queue(K::Release, {102, 202});
  for (int i = 0; i < 4; ++i) rec.Tick();
  rec.Queue(K::Press, {10, 20});
  rec.Queue(K::Release, {30, 40});
  for (int i = 0; i < 5; ++i) rec.Tick();
  EXPECT_EQ(rec.Script(),
            "# tintbox recorded play: replay with tintbox --headless --script FILE\n"
            "{\"seed\": 3}\n{\"level\": 5}\n"
            "{\"frames\": 1}\n"
            "{\"press\": [200, 400]}\n{\"move\": [204, 404]}\n{\"release\": true}\n"
            "{\"frames\": 1}\n"
            "{\"press\": [20, 40]}\n{\"move\": [60, 80]}\n{\"release\": true}\n"
            "{\"frames\": 2}\n{\"dump\": true}\n");
  EXPECT_FALSE(rec.Held());
}

TEST_F(RecordTest, TheLastMinutesStartAtALevelStart) {
  engine::Screen::width = 1080;
  engine::Screen::height = 1920;
  Recorder rec({.seed = 9, .level = 0, .fps = 10.0});
  using K = Recorder::Kind;
  auto tap = [&](glm::vec2 p) {
    rec.Queue(K::Press, p);
    rec.Queue(K::Release, p);
    rec.Tick();
    rec.Tick();
  };
  tap({1, 1});
  for (int i = 0; i < 100; ++i) rec.Tick();
  rec.MarkLevelStart(rec.Frames(), 2);  // frame 102
  for (int i = 0; i < 50; ++i) rec.Tick();
  tap({2, 2});
  for (int i = 0; i < 8; ++i) rec.Tick();
  // 16 s of play at 10 frames a second: the last 20 s are all of it.
  EXPECT_EQ(rec.ScriptOfLast(20.0), rec.Script());
  // The last 5 s begin after the level start at frame 102: the script begins there.
  std::string s = rec.ScriptOfLast(5.0);
  EXPECT_NE(s.find("{\"level\": 2}\n"), std::string::npos) << s;
  EXPECT_NE(s.find("{\"until\": \"scene_loaded\", \"timeout\": 60}\n{\"frames\": 50}\n"
                   "{\"press\": [2, 2]}\n{\"release\": true}\n{\"frames\": 8}\n"),
            std::string::npos)
      << s;
  EXPECT_EQ(s.find("[1, 1]"), std::string::npos) << s;
}

}  // namespace
