// The desktop host drawing real frames offscreen: pieces, palette buttons and labels land where
// the engine says they stand, input repaints, the blur stays behind the UI, a big board stays a
// handful of draw calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include <unistd.h>

#include "TestPaths.h"
#include "DemoScene.h"
#include "window/DesktopHost.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBlur.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "window/Meshes.h"
#include "window/SceneReader.h"
#include "window/Symbols.h"
#include "game/board/BoardModelFromLevel.h"
#include "game/board/LevelBuilder.h"
#include "game/progress/LevelData.h"
#include "session/Session.h"
#include "board/solver/Solver.h"

namespace {

using tintbox::window::BuildDemoScene;
using tintbox::window::DemoOptions;
using tintbox::window::DemoPieceColour;
using tintbox::window::DemoScene;
using tintbox::window::DesktopHost;
using tintbox::window::HostOptions;
using tintbox::window::Pixels;

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(const Pixels& p, glm::vec2 screen) {
  // Engine screen points have their origin at the bottom left; pixel rows start at the top.
  auto px = p.At(static_cast<int>(screen.x), p.height - 1 - static_cast<int>(screen.y));
  return {px[0], px[1], px[2]};
}

Rgb ToRgb(const engine::Color& c) {
  return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
          static_cast<int>(std::lround(c.b * 255))};
}

int Distance(Rgb a, Rgb b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The palette entry a lit pixel is closest to.
int Nearest(Rgb px, const std::vector<engine::Color>& palette) {
  int best = -1, bestD = 1 << 30;
  for (size_t i = 0; i < palette.size(); ++i) {
    Rgb c = ToRgb(palette[i]);
    int d = (px.r - c.r) * (px.r - c.r) + (px.g - c.g) * (px.g - c.g) + (px.b - c.b) * (px.b - c.b);
    if (d < bestD) bestD = d, best = static_cast<int>(i);
  }
  return best;
}

// With TINTBOX_TEST_SHOTS=DIR set, the tests keep their frames there for a look.
void Keep(const char* name, const Pixels& p) {
  if (const char* dir = std::getenv("TINTBOX_TEST_SHOTS"))
    tintbox::window::WritePng(std::string(dir) + "/" + name + ".png", p);
}

class DesktopRender : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Input::Reset();
    HostOptions o;
    o.pace = false;
    o.vsync = false;
    o.fixedStep = 1.0f / 60.0f;
    std::string err;
    ASSERT_TRUE(host_.Open(o, err)) << err;
    engine_ = std::make_unique<engine::Engine>();
  }
  void TearDown() override {
    engine_.reset();
    host_.Close();
  }

  DemoScene Build(const DemoOptions& o = {}) { return BuildDemoScene(engine_->ActiveScene(), o); }
  const Pixels& Shot(int framesBefore = 2) {
    for (int i = 0; i < framesBefore; ++i) host_.Frame();
    host_.CaptureNextFrame();
    host_.Frame();
    return host_.Captured();
  }
  // Where the top of a piece shows on screen.
  static glm::vec2 PieceTop(engine::SceneObject* piece) {
    glm::vec3 top = piece->transform().TransformPoint({0.0f, 0.5f, 0.0f});
    glm::vec3 s = engine::Camera::Main()->WorldToScreenPoint(top);
    return {s.x, s.y};
  }
  static glm::vec2 UiCentre(engine::SceneObject* o) {
    engine::ui::UpdateLayout();
    return *engine::ui::ScreenCenter(*o);
  }
  void Click(glm::vec2 p) {
    engine::Input::FeedPress(p);
    host_.Frame();
    engine::Input::FeedRelease(p);
    host_.Frame();
  }

  DesktopHost host_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(DesktopRender, PiecesButtonsAndLabelShowWhereTheyStand) {
  DemoScene demo = Build();
  const Pixels& shot = Shot();
  ASSERT_EQ(shot.width, 540);
  ASSERT_EQ(shot.height, 960);

  // Every piece's top shows its own colour, lit but still nearest to it among the palette.
  int wrong = 0;
  for (engine::SceneObject* piece : demo.pieces) {
    glm::vec2 at = PieceTop(piece);
    Rgb px = PixelAt(shot, at);
    int want = DemoPieceColour(*piece);
    if (Nearest(px, demo.palette) != want ||
        Distance(px, ToRgb(demo.palette[static_cast<size_t>(want)])) > 80)
      ++wrong;
  }
  EXPECT_EQ(wrong, 0) << "of " << demo.pieces.size() << " pieces";

  // The palette buttons are drawn flat: their centres are their colours almost exactly.
  ASSERT_EQ(demo.paletteButtons.size(), demo.palette.size());
  for (size_t i = 0; i < demo.paletteButtons.size(); ++i)
    EXPECT_LE(Distance(PixelAt(shot, UiCentre(demo.paletteButtons[i])), ToRgb(demo.palette[i])), 3)
        << "button " << i;

  // The level label: its dark text colour appears inside its rectangle, and nowhere just beside it.
  auto* rt = demo.levelText->GetComponent<engine::RectTransform>();
  engine::Rect r = rt->ScreenRect();
  auto darkPixels = [&](float x0, float y0, float x1, float y1) {
    int n = 0;
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
      for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) {
        Rgb px = PixelAt(shot, {static_cast<float>(x), static_cast<float>(y)});
        if (px.r + px.g + px.b < 250) ++n;
      }
    return n;
  };
  EXPECT_GT(darkPixels(r.x, r.y, r.x + r.width, r.y + r.height), 300);
  EXPECT_EQ(darkPixels(r.x, r.y - 30.0f, r.x + r.width, r.y - 5.0f), 0);
}

TEST_F(DesktopRender, PickingAColourAndTappingAPieceRepaintsIt) {
  DemoScene demo = Build();
  engine::SceneObject* piece = demo.pieces[static_cast<size_t>(demo.gridColumns * 5 + 4)];
  int before = DemoPieceColour(*piece);
  int target = (before + 1) % static_cast<int>(demo.palette.size());
  glm::vec2 at = PieceTop(piece);
  Rgb was = PixelAt(Shot(), at);
  ASSERT_EQ(Nearest(was, demo.palette), before);

  Click(UiCentre(demo.paletteButtons[static_cast<size_t>(target)]));
  Click(at);
  Rgb now = PixelAt(Shot(), at);
  Keep("repainted", host_.Captured());
  EXPECT_EQ(DemoPieceColour(*piece), target);
  EXPECT_EQ(Nearest(now, demo.palette), target);
  EXPECT_GT(Distance(was, now), 40);
}

TEST_F(DesktopRender, BlurSoftensTheBoardButNotTheInterface) {
  DemoScene demo = Build();
  // Sharpness: the largest step between neighbouring pixels along a row across the board.
  auto sharpness = [&](const Pixels& p) {
    int y = p.height / 2, best = 0;
    for (int x = 60; x < p.width - 60; ++x) {
      auto a = p.At(x, y), b = p.At(x + 1, y);
      best = std::max(best, std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]));
    }
    return best;
  };
  int sharp = sharpness(Shot());
  auto* blur = demo.camera->AddComponent<engine::CameraBlur>();
  blur->blurSize = 24.0f;
  const Pixels& blurred = Shot();
  Keep("blurred", blurred);
  EXPECT_LT(sharpness(blurred), sharp / 3);
  EXPECT_LE(Distance(PixelAt(blurred, UiCentre(demo.paletteButtons[0])), ToRgb(demo.palette[0])),
            3);

  blur->SetEnabled(false);
  EXPECT_EQ(sharpness(Shot()), sharp);
}

TEST_F(DesktopRender, ASymbolShowsOnThePieceThatCarriesIt) {
  DemoScene demo = Build();
  engine::SceneObject* marked = demo.pieces[static_cast<size_t>(demo.gridColumns * 5 + 4)];
  engine::SceneObject* plain = demo.pieces[static_cast<size_t>(demo.gridColumns * 5 + 6)];
  auto* r = marked->GetComponent<engine::MeshRenderer>();
  r->symbolColor = {0.02f, 0.02f, 0.02f, 1.0f};
  auto dark = [](Rgb px) { return px.r + px.g + px.b < 60; };
  for (int s = 1; s < static_cast<int>(engine::MeshSymbol::Count); ++s) {
    r->symbol = static_cast<engine::MeshSymbol>(s);
    const Pixels& shot = Shot(1);
    // The shape lies where its outline says on the top face (0.6 of it across, its top towards
    // +Z): the middle of its largest triangle is dark; the piece beside it keeps its colour.
    glm::vec2 inside(0.0f);
    float largest = 0.0f;
    for (const tintbox::window::SymbolTriangle& t : tintbox::window::SymbolShape(s - 1)) {
      const float area =
          std::fabs((t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.b.y - t.a.y) * (t.c.x - t.a.x));
      if (area > largest) {
        largest = area;
        inside = (t.a + t.b + t.c) / 3.0f;
      }
    }
    const glm::vec3 at =
        marked->transform().TransformPoint({0.6f * inside.x, 0.5f, 0.6f * inside.y});
    const glm::vec3 onScreen = engine::Camera::Main()->WorldToScreenPoint(at);
    EXPECT_TRUE(dark(PixelAt(shot, {onScreen.x, onScreen.y}))) << engine::MeshSymbolName(r->symbol);
    EXPECT_FALSE(dark(PixelAt(shot, PieceTop(plain))));
    if (r->symbol == engine::MeshSymbol::Star) Keep("symbol-star", shot);
  }
  r->symbol = engine::MeshSymbol::None;
  EXPECT_FALSE(dark(PixelAt(Shot(1), PieceTop(marked))));
}

TEST_F(DesktopRender, ARoundedBoxShowsSlotOneInItsInsetPanelAndSlotZeroRoundIt) {
  DemoScene demo = Build();
  engine::SceneObject* piece = demo.pieces[static_cast<size_t>(demo.gridColumns * 5 + 4)];
  const std::vector<engine::Color> slots = {{0.95f, 0.85f, 0.1f, 1.0f}, {0.1f, 0.2f, 0.9f, 1.0f}};
  piece->GetComponent<engine::MeshRenderer>()->materials = {{"rim", slots[0]}, {"panel", slots[1]}};
  const Pixels& shot = Shot(1);
  auto slotAt = [&](float x, float z) {
    glm::vec3 s =
        engine::Camera::Main()->WorldToScreenPoint(piece->transform().TransformPoint({x, 0.5f, z}));
    return Nearest(PixelAt(shot, {s.x, s.y}), slots);
  };
  // The panel is a rounded square 0.36 from the middle with corners 0.08 round; the top face
  // reaches 0.38, and its rounded-off corners are the rim's too.
  EXPECT_EQ(slotAt(0.0f, 0.0f), 1);
  EXPECT_EQ(slotAt(0.3f, -0.3f), 1);
  EXPECT_EQ(slotAt(0.37f, 0.37f), 0);
  EXPECT_EQ(slotAt(-0.37f, -0.37f), 0);
}

TEST_F(DesktopRender, AThousandPiecesCostOneCallPerMeshKind) {
  DemoOptions o;
  o.columns = 30;
  o.rows = 31;  // 32 x 33 = 1056 pieces with the border
  o.withUI = false;
  Build(o);
  Shot(0);
  // The pieces in one call; the box and the ground are big blocks, drawn in at most four bands
  // each round what covers them.
  EXPECT_LE(host_.LastDrawCalls(), 1 + 2 * 4);
  EXPECT_EQ(host_.LastFrame().scene.meshes.size(), 1056u + 2u);
}

TEST_F(DesktopRender, FillAmountCutsAnImageAndConfettiShows) {
  DemoScene demo = Build();
  auto* fill = demo.progressFill->GetComponent<engine::Image>();
  fill->fillAmount = 0.5f;
  fill->color = {1.0f, 0.0f, 1.0f, 1.0f};
  const Pixels& shot = Shot();
  engine::Rect r = demo.progressFill->GetComponent<engine::RectTransform>()->ScreenRect();
  float y = r.y + r.height * 0.5f;
  Rgb magenta{255, 0, 255};
  EXPECT_LE(Distance(PixelAt(shot, {r.x + r.width * 0.2f, y}), magenta), 3);
  EXPECT_GT(Distance(PixelAt(shot, {r.x + r.width * 0.8f, y}), magenta), 100);

  // A burst of pure green confetti over the board.
  engine::SceneObject* fx = engine_->ActiveScene().Create("Confetti");
  fx->transform().localPosition = {0.0f, 2.0f, 0.0f};
  auto* e = fx->AddComponent<engine::ParticleEmitter>();
  e->colors = {{0.0f, 1.0f, 0.0f, 1.0f}};
  e->size = 0.6f;
  e->Play();
  const Pixels& confetti = Shot(5);
  Keep("confetti", confetti);
  int green = 0;
  for (size_t i = 0; i < confetti.rgba.size(); i += 4)
    if (confetti.rgba[i] < 90 && confetti.rgba[i + 1] > 150 && confetti.rgba[i + 2] < 90) ++green;
  EXPECT_GT(green, 200);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The shipped game: what the renderer leaves out (outside the view, hidden under the closed box,
// stacked repeats, undersides) never changes a pixel, and the render list kept between frames
// always reads what a fresh walk of the scene reads.

class GameRender : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Input::Reset();
    HostOptions ho;
    ho.width = 270;  // a quarter of the pixels of the phone-sized window: quick to draw
    ho.height = 480;
    ho.vsync = false;
    ho.pace = false;
    ho.fixedStep = 1.0f / 60.0f;
    std::string err;
    ASSERT_TRUE(host_.Open(ho, err)) << err;
  }
  void TearDown() override {
    game_.reset();
    host_.Close();
    for (const char* side : {"", "-wal", "-shm", "-journal"}) std::remove((save_ + side).c_str());
  }

  void Boot(int level) {
    tintbox::session::Options o;
    o.content = std::string(TINTBOX_SOURCE_DIR) + "/content";
    // One file per test and process: ctest runs the tests of this file side by side, and other
    // checkouts on the machine run them too. (A store that fails to open draws a notice over the
    // frame, which would tell two frames apart.)
    o.save = ::testing::TempDir() + "render_game-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
    for (const char* side : {"", "-wal", "-shm", "-journal"}) std::remove((o.save + side).c_str());
    save_ = o.save;
    o.seed = 7;
    o.level = level;
    game_ = std::make_unique<tintbox::session::Session>(o);
    std::string err;
    ASSERT_TRUE(game_->Boot(err)) << err;
    engine::Screen::width = host_.Width();
    engine::Screen::height = host_.Height();
    // Frames are drawn only where a test looks; the rest step the engine alone.
    game_->SetFrame(
        [this] {
          if (draw_) return host_.Frame();
          game_->Engine().Frame(1.0f / 60.0f);
          return true;
        },
        60);
  }

  // Draws one frame with culling, then the very same frame data again without, and compares.
  // Returns how many instances culling dropped.
  int ExpectCullingInvisible(const char* moment) {
    draw_ = true;
    tintbox::window::FrameData saved;
    host_.SetCulling(true);
    tintbox::window::Scene3D walked;
    host_.SetFrameHook([&](tintbox::window::FrameData& f) {
      saved = f;
      tintbox::window::ReadScene3D(game_->Engine().ActiveScene(), host_.Width(), host_.Height(),
                                   walked);
    });
    host_.CaptureNextFrame();
    game_->Step();
    Pixels culled = host_.Captured();
    long sent = host_.LastTriangles();
    int dropped = host_.LastCulled();
    covered_ = host_.LastCoveredPixels();

    host_.SetCulling(false);
    host_.SetFrameHook([&](tintbox::window::FrameData& f) { f = saved; });
    host_.CaptureNextFrame();
    game_->Step();
    const Pixels& whole = host_.Captured();
    host_.SetFrameHook(nullptr);
    host_.SetCulling(true);
    draw_ = false;

    EXPECT_EQ(culled.rgba.size(), whole.rgba.size());
    size_t differ = 0;
    for (size_t i = 0; i < whole.rgba.size(); ++i) differ += culled.rgba[i] != whole.rgba[i];
    EXPECT_EQ(differ, 0u) << moment << ": " << dropped << " instances dropped";
    EXPECT_LE(sent, host_.LastTriangles()) << moment;
    Keep(moment, culled);

    // The kept list against a walk of the live scene in the same frame, entry by entry.
    const auto& listed = saved.scene.meshes;
    EXPECT_EQ(listed.size(), walked.meshes.size()) << moment;
    for (size_t i = 0; i < std::min(listed.size(), walked.meshes.size()); ++i) {
      EXPECT_EQ(listed[i].mesh, walked.meshes[i].mesh) << moment << " " << i;
      EXPECT_TRUE(listed[i].world == walked.meshes[i].world) << moment << " " << i;
      EXPECT_EQ(listed[i].color0, walked.meshes[i].color0) << moment << " " << i;
      EXPECT_EQ(listed[i].color1, walked.meshes[i].color1) << moment << " " << i;
    }
    return dropped;
  }

  void Solve() {
    tintbox::board::BoardModel model;
    std::string err;
    ASSERT_TRUE(tintbox::board::BoardModelFromLevel(*LevelBuilder::Get, model, &err)) << err;
    auto solution = tintbox::solver::Solve(model, {});
    ASSERT_GE(solution.moves, 0);
    for (const auto& step : solution.sequence) {
      ASSERT_TRUE(game_->Pick(step.colour, err)) << err;
      ASSERT_TRUE(game_->TapPiece(step.piece, err)) << err;
      game_->StepFrames(2);
      ASSERT_TRUE(game_->RunUntil("idle", 30));
    }
  }

  DesktopHost host_;
  std::unique_ptr<tintbox::session::Session> game_;
  std::string save_;
  bool draw_ = false;
  long covered_ = 0;  // of the last culled frame
};

TEST_F(GameRender, CullingLeavesEveryPixelOfAPlayedLevelAsItWas) {
  // The biggest shipped board, from its first frame to the closed box behind the end window.
  Boot(30);
  ASSERT_TRUE(game_->RunUntil("scene_loaded", 10));
  game_->StepFrames(30);
  ExpectCullingInvisible("level30-start");
  // The tray covers most of the mat and, with the mat, much of the ground: those pixels of theirs
  // are not drawn at all.
  EXPECT_GT(covered_, host_.Width() * host_.Height() / 2);
  // A steady board keeps its render list.
  draw_ = true;
  std::uint64_t builds = host_.RenderListBuilds();
  game_->StepFrames(5);
  EXPECT_EQ(host_.RenderListBuilds(), builds);
  draw_ = false;

  Solve();
  ASSERT_TRUE(game_->RunUntil("can_organize", 30));
  std::string err;
  ASSERT_TRUE(game_->PressPiece(0, err)) << err;
  game_->StepFrames(45);
  ExpectCullingInvisible("level30-organising");
  ASSERT_TRUE(game_->RunUntil("level_complete", 120));
  game_->Release();
  ExpectCullingInvisible("level30-complete");
  ASSERT_TRUE(game_->RunUntil("game_over", 60));
  game_->StepFrames(30);
  EXPECT_GT(ExpectCullingInvisible("level30-end"), 100) << "the closed box hides the board";
}

TEST_F(GameRender, CullingLeavesTheFirstFramesOfOtherLevelsAsTheyWere) {
  for (int level : {1, 7, 20}) {
    Boot(level);
    ASSERT_TRUE(game_->RunUntil("scene_loaded", 10)) << level;
    game_->StepFrames(30);
    ExpectCullingInvisible(("level" + std::to_string(level) + "-start").c_str());
    game_.reset();
  }
}

// The renderer drops back faces and, where the eye is above them, whole undersides, both by the
// winding: a triangle wound against its normals would vanish from the front.
TEST(Meshes, EveryTriangleIsWoundToFaceAlongItsNormals) {
  using tintbox::window::MeshKind;
  for (int k = 0; k < static_cast<int>(MeshKind::Count); ++k) {
    auto kind = static_cast<MeshKind>(k);
    tintbox::window::MeshData m = tintbox::window::BuildMesh(kind);
    ASSERT_FALSE(m.indices.empty()) << tintbox::window::MeshKindName(kind);
    int against = 0, slivers = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      const auto &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                 &c = m.vertices[m.indices[t + 2]];
      glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
      if (glm::length(n) < 1e-7f) {
        ++slivers;
        continue;
      }
      if (glm::dot(n, a.normal + b.normal + c.normal) <= 0.0f) ++against;
    }
    EXPECT_EQ(against, 0) << tintbox::window::MeshKindName(kind);
    EXPECT_EQ(slivers, 0) << tintbox::window::MeshKindName(kind) << ": triangles with no area";
  }
}

namespace {

// The loader takes exactly the mesh names the renderer builds.
TEST(Meshes, TheEnginesMeshNamesAreTheRenderersKinds) {
  using tintbox::window::MeshKind;
  ASSERT_EQ(engine::MeshNames().size(), static_cast<size_t>(MeshKind::Count));
  for (int k = 0; k < static_cast<int>(MeshKind::Count); ++k) {
    MeshKind back = MeshKind::Count;
    const std::string name = tintbox::window::MeshKindName(static_cast<MeshKind>(k));
    EXPECT_TRUE(tintbox::window::MeshKindFromName(name, back)) << name;
    EXPECT_EQ(static_cast<int>(back), k) << name;
    EXPECT_EQ(engine::MeshNameProblem(name), "");
  }
  EXPECT_NE(engine::MeshNameProblem("Star"), "");
}

}  // namespace
