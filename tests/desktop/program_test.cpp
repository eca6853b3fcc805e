// The tintbox program itself: --screenshot with a script, --frame-stats, bad options, and a real
// window under Xvfb clicked with xdotool.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TestPaths.h"
#include "JsonView.h"

#include "window/Png.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "session/GameProbe.h"
#include "session/Session.h"

namespace {

namespace fs = std::filesystem;
using tintbox::window::Pixels;

const std::string kProgram = std::string(TINTBOX_BINARY_DIR) + "/src/desktop/tintbox";

struct ShellRun {
  int code = -1;
  std::string out;
};

ShellRun Shell(const std::string& cmd) {
  ShellRun r;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Offscreen() { return "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "; }

fs::path TempDir(const char* name) {
  fs::path d = fs::temp_directory_path() /
               (std::string("tintbox-desktop-") + name + "-" + std::to_string(::getpid()));
  fs::create_directories(d);
  return d;
}

std::string GameArgs(const fs::path& dir) {
  return " --content " + std::string(TINTBOX_TEST_CONTENT) + "/desktop --save " +
         (dir / "save.db").string();
}

int NearestColour(const Pixels& p, glm::vec2 screen, const std::vector<engine::Color>& palette) {
  auto px = p.At(static_cast<int>(screen.x), p.height - 1 - static_cast<int>(screen.y));
  int best = -1;
  float bestD = 1e9f;
  for (size_t i = 0; i < palette.size(); ++i) {
    float dr = px[0] / 255.0f - palette[i].r, dg = px[1] / 255.0f - palette[i].g,
          db = px[2] / 255.0f - palette[i].b;
    float d = dr * dr + dg * dg + db * db;
    if (d < bestD) bestD = d, best = static_cast<int>(i);
  }
  return best;
}

TEST(DesktopProgram, FrameStatsPrintOneJsonLineForASceneAndAnEmptyWindow) {
  for (std::string scene : {"--demo --content " + std::string(TINTBOX_TEST_CONTENT) + "/desktop",
                            std::string("--empty")}) {
    ShellRun r = Shell(Offscreen() + kProgram + " " + scene + " --frame-stats 20");
    ASSERT_EQ(r.code, 0) << r.out;
    // The JSON line is the last line (the log may come before it).
    std::string line = r.out.substr(r.out.rfind('{', r.out.find("\"frames\"")));
    testjson::View j = testjson::Parse(line);
    ASSERT_TRUE(j.is_object()) << r.out;
    EXPECT_EQ(j["frames"], 20);
    for (const char* stage :
         {"frame_ms", "gpu_frame_ms", "gpu_bound_frame_ms", "logic_ms", "draw3d_ms", "ui_ms"}) {
      ASSERT_TRUE(j.contains(stage)) << stage;
      double median = j[stage]["median"].get<double>(), p95 = j[stage]["p95"].get<double>(),
             max = j[stage]["max"].get<double>();
      EXPECT_LE(median, p95);
      EXPECT_LE(p95, max);
    }
    EXPECT_GT(j["first_frame_ms"].get<double>(), 0.0);
  }
}

// Under --frame-stats frames follow measured time, and a script's timeout is game time there too:
// the launch scene hands over after 0.2 s of game time, well within 0.3 s, however few (fast)
// frames that takes.
TEST(DesktopProgram, FrameStatsScriptWaitsCountGameTime) {
  fs::path dir = TempDir("stats-wait");
  {
    std::ofstream s(dir / "wait.jsonl");
    s << "{\"until\": \"scene_loaded\", \"timeout\": 0.3}\n";
  }
  ShellRun r = Shell(Offscreen() + kProgram + GameArgs(dir) + " --frame-stats 2 --script " +
                     (dir / "wait.jsonl").string());
  EXPECT_EQ(r.code, 0) << r.out;
  fs::remove_all(dir);
}

TEST(DesktopProgram, BadOptionsExitWithUsage) {
  ShellRun r = Shell(Offscreen() + kProgram + " --size 12");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.out.find("usage"), std::string::npos);
  r = Shell(Offscreen() + kProgram + " --no-such-option");
  EXPECT_EQ(r.code, 2);
}

// Started from the build folder without --content, the game finds its content folder and plays;
// the autoplay's JSON lines stay clean on stdout, its progress goes to stderr line by line.
TEST(DesktopProgram, FindsTheContentFolderFromTheBuildFolder) {
  fs::path dir = TempDir("from-build");
  ShellRun r = Shell("(cd " + std::string(TINTBOX_BINARY_DIR) + " && " + Offscreen() + kProgram +
                     " --headless --autoplay 2 --save " + (dir / "save.db").string() + " >" +
                     (dir / "out.jsonl").string() + " 2>" + (dir / "err.txt").string() + ")");
  std::ifstream out(dir / "out.jsonl"), err(dir / "err.txt");
  std::string line, errors((std::istreambuf_iterator<char>(err)), {});
  ASSERT_EQ(r.code, 0) << errors;
  int lines = 0;
  while (std::getline(out, line)) {
    ++lines;
    EXPECT_EQ(line.front(), '{') << line;
    EXPECT_TRUE(testjson::Parse(line).is_object()) << line;
  }
  EXPECT_EQ(lines, 3);  // two levels and the summary
  EXPECT_EQ(errors, "autoplay: 1/2 levels\nautoplay: 2/2 levels\n");
  fs::remove_all(dir);
}

// Where the desktop test content's piece and palette button stand in a 540 x 960 window, from
// the same content stepped without a window, and the colours involved.
struct GameLayout {
  glm::vec2 piece{0.0f}, button{0.0f};
  int from = 0, to = 0;
  std::vector<engine::Color> palette;
};

GameLayout LayOutGame(const fs::path& dir) {
  GameLayout l;
  tintbox::session::Options o;
  o.content = std::string(TINTBOX_TEST_CONTENT) + "/desktop";
  o.save = (dir / "layout.db").string();
  tintbox::session::Session host(o);
  std::string err;
  if (!host.Boot(err)) return l;
  engine::Screen::width = 540;
  engine::Screen::height = 960;
  for (int i = 0; i < 120 && host.Engine().ActiveScene().Name() != "Game"; ++i) host.Step();
  host.StepFrames(5);
  for (int k = 0; engine::SceneObject* b = tintbox::session::PaletteButton(k); ++k)
    l.palette.push_back(b->GetComponent<engine::Image>()->color);
  engine::SceneObject* piece = tintbox::session::PieceObject(6);
  engine::MeshRenderer* body = nullptr;
  for (auto* r : piece->GetComponentsInChildren<engine::MeshRenderer>())
    if (r->mesh == "RoundedBox") body = r;
  engine::Color c = body->SlotMaterial(0).color;
  for (size_t k = 0; k < l.palette.size(); ++k)
    if (std::fabs(l.palette[k].r - c.r) + std::fabs(l.palette[k].g - c.g) +
            std::fabs(l.palette[k].b - c.b) <
        0.02f)
      l.from = static_cast<int>(k);
  l.to = (l.from + 1) % static_cast<int>(l.palette.size());
  glm::vec3 s = engine::Camera::Main()->WorldToScreenPoint(
      body->GetTransform().TransformPoint({0.0f, 0.5f, 0.0f}));
  l.piece = {s.x, s.y};
  engine::ui::UpdateLayout();
  l.button = *engine::ui::ScreenCenter(*tintbox::session::PaletteButton(l.to));
  return l;
}

TEST(DesktopProgram, ScreenshotPlaysItsScriptWithDrawnFrames) {
  fs::path dir = TempDir("shot");
  GameLayout l = LayOutGame(dir);
  ASSERT_FALSE(l.palette.empty());
  {
    std::ofstream s(dir / "wait.jsonl");
    s << "{\"until\": \"scene_loaded\", \"timeout\": 30}\n{\"frames\": 5}\n";
    std::ofstream p(dir / "paint.jsonl");
    p << "{\"until\": \"scene_loaded\", \"timeout\": 30}\n{\"frames\": 5}\n{\"pick\": " << l.to
      << "}\n{\"tap\": 6}\n";
  }
  fs::remove(dir / "save.db");
  ShellRun before =
      Shell(Offscreen() + kProgram + GameArgs(dir) + " --screenshot " + (dir / "a.png").string() +
            " --frames 2 --script " + (dir / "wait.jsonl").string());
  ASSERT_EQ(before.code, 0) << before.out;
  fs::remove(dir / "save.db");
  ShellRun after =
      Shell(Offscreen() + kProgram + GameArgs(dir) + " --screenshot " + (dir / "b.png").string() +
            " --frames 120 --script " + (dir / "paint.jsonl").string());
  ASSERT_EQ(after.code, 0) << after.out;
  Pixels a, b;
  ASSERT_TRUE(tintbox::window::ReadPng((dir / "a.png").string(), a));
  ASSERT_TRUE(tintbox::window::ReadPng((dir / "b.png").string(), b));
  EXPECT_EQ(a.width, 540);
  EXPECT_EQ(a.height, 960);
  EXPECT_EQ(NearestColour(a, l.piece, l.palette), l.from);
  EXPECT_EQ(NearestColour(b, l.piece, l.palette), l.to);

  // A script line the program cannot follow stops it with the line number.
  {
    std::ofstream s(dir / "bad.jsonl");
    s << "{\"frames\": 1}\n{\"tap\": 99999}\n";
  }
  ShellRun bad =
      Shell(Offscreen() + kProgram + GameArgs(dir) + " --screenshot " + (dir / "c.png").string() +
            " --frames 1 --script " + (dir / "bad.jsonl").string());
  EXPECT_NE(bad.code, 0);
  EXPECT_NE(bad.out.find("line 2"), std::string::npos) << bad.out;
  fs::remove_all(dir);
}

// A landscape window keeps the phone layout: the game plays in a centred 9:16 column with bars
// beside it, and a script's tap still lands on its piece.
TEST(DesktopProgram, ALandscapeWindowPlaysInACentredPortraitColumn) {
  fs::path dir = TempDir("landscape");
  GameLayout l = LayOutGame(dir);
  ASSERT_FALSE(l.palette.empty());
  {
    std::ofstream p(dir / "paint.jsonl");
    p << "{\"until\": \"scene_loaded\", \"timeout\": 30}\n{\"frames\": 5}\n{\"pick\": " << l.to
      << "}\n{\"tap\": 6}\n";
  }
  ShellRun run = Shell(Offscreen() + kProgram + GameArgs(dir) + " --size 960x540 --screenshot " +
                       (dir / "wide.png").string() + " --frames 120 --script " +
                       (dir / "paint.jsonl").string());
  ASSERT_EQ(run.code, 0) << run.out;
  Pixels p;
  ASSERT_TRUE(tintbox::window::ReadPng((dir / "wide.png").string(), p));
  ASSERT_EQ(p.width, 960);
  ASSERT_EQ(p.height, 540);
  const int column = 304, left = (960 - column) / 2;
  auto at = [&](int x, int y) {
    auto px = p.At(x, y);
    return engine::Color{px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1.0f};
  };
  // The bars are one colour, top to bottom, and the column is the game's.
  EXPECT_EQ(at(5, 5), at(5, 534));
  EXPECT_EQ(at(5, 5), at(954, 270));
  EXPECT_NE(at(480, 5), at(5, 5));
  // The piece stands where the phone layout puts it, scaled into the column.
  const float k = 540.0f / 960.0f;
  glm::vec2 piece{static_cast<float>(left) + l.piece.x * k, l.piece.y * k};
  EXPECT_EQ(NearestColour(p, piece, l.palette), l.to);
  fs::remove_all(dir);
}

// A real X server, a real window and a real mouse: xdotool clicks a palette button and then a
// piece of the game; the program's own last frame (written when SIGTERM closes it) shows the piece
// repainted. The program plays a script meanwhile that only waits and dumps: each dump says the
// game has taken the click before it (a pick and a tap within one frame would be one press), so
// the clicks wait on the game, never on the clock.
TEST(DesktopWindow, RealMouseClicksReachTheGameUnderXvfb) {
  if (Shell("command -v Xvfb && command -v xvfb-run && command -v xdotool").code != 0)
    GTEST_SKIP() << "Xvfb or xdotool is not installed";
  fs::path dir = TempDir("xvfb");
  GameLayout l = LayOutGame(dir);
  ASSERT_EQ(l.palette.size(), 3u);
  fs::path shot = dir / "window.png";
  auto winY = [](glm::vec2 p) { return std::to_string(static_cast<int>(960.0f - p.y)); };
  auto winX = [](glm::vec2 p) { return std::to_string(static_cast<int>(p.x)); };
  {
    // Frames are not paced in a screenshot run, so the game's clock races: the waits for the
    // clicks get the longest timeout a script allows, and the shell's own timeout bounds the run.
    std::ofstream follow(dir / "follow.jsonl");
    follow << "{\"until\": \"scene_loaded\", \"timeout\": 30}\n{\"frames\": 5}\n{\"dump\": true}\n"
           << "{\"until\": \"color_selected\", \"timeout\": 86400}\n{\"dump\": true}\n"
           << "{\"until\": \"moved\", \"timeout\": 86400}\n"
           << "{\"until\": \"idle\", \"timeout\": 86400}\n{\"dump\": true}\n";
  }
  // The program's output goes to a file (a pipe left open would hold the test), and the program
  // is ended whatever happens to the script.
  fs::path log = dir / "tintbox.log";
  std::ofstream script(dir / "click.sh");
  script << "set -e\n"
         << "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " << kProgram << " --content "
         << TINTBOX_TEST_CONTENT << "/desktop --save " << (dir / "save.db").string() << " --script "
         << (dir / "follow.jsonl").string() << " --screenshot " << shot.string()
         << " --frames 10000000 >" << log.string() << " 2>&1 &\n"
         << "pid=$!\n"
         << "trap 'kill $pid 2>/dev/null || true' EXIT\n"
         // Waits until the program has written N dumps (its other output never starts a line
         // with {), for a minute at most, and no longer than the program runs.
         << "dumps() {\n  i=0\n  until [ \"$(grep -c '^{' " << log.string() << ")\" -ge $1 ]; do\n"
         << "    kill -0 $pid && [ $i -lt 1200 ] || return 1\n    i=$((i + 1)); sleep 0.05\n"
         << "  done\n}\n"
         << "wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Tintbox$' | head -1)\n"
         << "test -n \"$wid\"\n"
         << "dumps 1\n"
         << "xdotool mousemove --window $wid " << winX(l.button) << " " << winY(l.button)
         << " click 1\n"
         << "dumps 2\n"
         << "xdotool mousemove --window $wid " << winX(l.piece) << " " << winY(l.piece)
         << " click 1\n"
         << "dumps 3\n"
         << "kill -TERM $pid\n"
         << "wait $pid\n";
  script.close();
  ShellRun r = Shell("xvfb-run -a -s '-screen 0 1280x1024x24' sh " + (dir / "click.sh").string());
  std::ifstream logFile(log);
  std::string programLog((std::istreambuf_iterator<char>(logFile)), {});
  ASSERT_EQ(r.code, 0) << r.out << programLog;
  Pixels p;
  ASSERT_TRUE(tintbox::window::ReadPng(shot.string(), p)) << r.out << programLog;
  EXPECT_NE(l.from, l.to);
  EXPECT_EQ(NearestColour(p, l.piece, l.palette), l.to);
  fs::remove_all(dir);
}

}  // namespace

namespace {

TEST(DesktopProgram, AScreenshotThatCannotBeWrittenFailsWithTheReason) {
  fs::path dir = TempDir("shot-errors");
  struct Case {
    std::string path;
    const char* says;
  };
  const Case cases[] = {{"/dev/full", "No space left"},
                        {(dir / "no-such-folder" / "shot.png").string(), "No such file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ShellRun r =
        Shell(Offscreen() + kProgram + GameArgs(dir) + " --screenshot " + c.path + " --frames 2");
    EXPECT_NE(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
  fs::remove_all(dir);
}

}  // namespace
