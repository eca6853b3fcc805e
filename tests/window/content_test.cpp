// The game's own scene from content files (tests/content/desktop: a 5 x 4 level in a box, the
// palette bar, the move bar with stars, the level label) drawn by the desktop host, and played
// with the pointer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "TestPaths.h"
#include "window/DesktopHost.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "session/GameProbe.h"
#include "session/Session.h"

namespace {

namespace fs = std::filesystem;
using tintbox::window::DesktopHost;
using tintbox::window::Pixels;

// Boots a real game session, draws it through an offscreen window and checks the picture against
// the colours the scene's components hold. SetUp runs frames until the Game scene is active; the
// tests then find pieces and buttons through the session's probe functions, turn their places into
// screen points and read the pixels there. Light shifts the colour of a piece, so its pixel is
// matched to the nearest palette colour and not compared exactly. The second test sends pointer
// input and checks both the material and the pixel afterwards.
struct Rgb {
  int r, g, b;
};

// Rounds to the nearest step instead of cutting off, so 0.5 becomes 128.
Rgb ToRgb(const engine::Color& c) {
  return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
          static_cast<int>(std::lround(c.b * 255))};
}

// Takes a screen point with y counted from the bottom and flips it to the picture's rows, which
// start at the top.
Rgb PixelAt(const Pixels& p, glm::vec2 screen) {
  auto px = p.At(static_cast<int>(screen.x), p.height - 1 - static_cast<int>(screen.y));
  return {px[0], px[1], px[2]};
}

// Picks the smallest squared distance. The largest possible one, 3 * 255 * 255 = 195075, is far
// below the starting value. An empty palette gives -1, and a tie goes to the lower index.
int Nearest(Rgb px, const std::vector<engine::Color>& palette) {
  int best = -1, bestD = 1 << 30;
  for (size_t i = 0; i < palette.size(); ++i) {
    Rgb c = ToRgb(palette[i]);
    int d = (px.r - c.r) * (px.r - c.r) + (px.g - c.g) * (px.g - c.g) + (px.b - c.b) * (px.b - c.b);
    // The comma makes both assignments one statement, so both depend on the condition.
    if (d < bestD) bestD = d, best = static_cast<int>(i);
  }
  return best;
}

class DesktopContent : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A folder per process gives each run its own save file, so saved progress from another run
    // cannot change the level shown.
    dir_ = fs::temp_directory_path() / ("tintbox-desktop-content-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    tintbox::session::Options o;
    o.content = std::string(TINTBOX_TEST_CONTENT) + "/desktop";
    o.save = (dir_ / "save.db").string();
    game_ = std::make_unique<tintbox::session::Session>(o);
    std::string err;
    ASSERT_TRUE(game_->Boot(err)) << err;
    tintbox::window::HostOptions ho;
    ho.pace = false;
    ho.vsync = false;
    ho.fixedStep = 1.0f / 60.0f;
    ASSERT_TRUE(host_.Open(ho, err)) << err;  // the window's size becomes the screen's
    // Gives up after 300 frames, 5 seconds of game time at the fixed step, so a scene that never
    // loads fails the check below instead of hanging.
    for (int i = 0; i < 300 && engine::Engine::Get().ActiveScene().Name() != "Game"; ++i)
      host_.Frame();
    ASSERT_EQ(engine::Engine::Get().ActiveScene().Name(), "Game");
    Frames(10);
  }
  // The folder goes last because the session's save file lies in it.
  void TearDown() override {
    host_.Close();
    game_.reset();
    fs::remove_all(dir_);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) host_.Frame();
  }
  const Pixels& Shot() {
    host_.CaptureNextFrame();
    host_.Frame();
    return host_.Captured();
  }
  // The press and the release each get their own frame, so the game sees them as two separate
  // states of the pointer.
  void Click(glm::vec2 p) {
    engine::Input::FeedPress(p);
    host_.Frame();
    engine::Input::FeedRelease(p);
    host_.Frame();
  }
  static glm::vec2 Screen(const glm::vec3& world) {
    glm::vec3 s = engine::Camera::Main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // The piece's body and where its top shows.
  static engine::MeshRenderer* Body(int index) {
    // An index past the last piece gives null, which ends the counting loop in the board test.
    engine::SceneObject* p = tintbox::session::PieceObject(index);
    if (!p) return nullptr;
    for (auto* r : p->GetComponentsInChildren<engine::MeshRenderer>())
      if (r->mesh == "RoundedBox") return r;
    return nullptr;
  }
  static glm::vec2 Top(engine::MeshRenderer* body) {
    return Screen(body->GetTransform().TransformPoint({0.0f, 0.5f, 0.0f}));
  }
  static glm::vec2 UiCentre(engine::SceneObject* o) {
    engine::ui::UpdateLayout();
    return *engine::ui::ScreenCenter(*o);
  }
  // The level's colours as the palette bar shows them.
  std::vector<engine::Color> Palette() {
    std::vector<engine::Color> out;
    // Buttons are asked for by number until one is missing, so an entry's position is also the
    // number of its button.
    for (int k = 0; engine::SceneObject* b = tintbox::session::PaletteButton(k); ++k)
      out.push_back(b->GetComponent<engine::Image>()->color);
    return out;
  }
  // Reads the colour from the material and not from the screen, which gives the tests something to
  // hold the pixel against.
  int ColourOf(int piece, const std::vector<engine::Color>& palette) {
    return Nearest(ToRgb(Body(piece)->SlotMaterial(0).color), palette);
  }

  fs::path dir_;
  std::unique_ptr<tintbox::session::Session> game_;
  DesktopHost host_;
};

TEST_F(DesktopContent, BoardPaletteAndLabelsShowAsTheSceneSays) {
  std::vector<engine::Color> palette = Palette();
  ASSERT_EQ(palette.size(), 3u);
  const Pixels& shot = Shot();
  int pieces = 0, wrong = 0;
  for (int i = 0; engine::MeshRenderer* body = Body(i); ++i, ++pieces) {
    Rgb px = PixelAt(shot, Top(body));
    if (Nearest(px, palette) != ColourOf(i, palette)) ++wrong;
  }
  // The border has 2 * (5 + 4) = 18 pieces, one beside each edge slot and none at the corners,
  // which would make 22.
  EXPECT_EQ(pieces, 20 + 18);  // 5 x 4 slots and their border
  EXPECT_EQ(wrong, 0);

  for (size_t k = 0; k < palette.size(); ++k) {
    engine::SceneObject* b = tintbox::session::PaletteButton(static_cast<int>(k));
    Rgb px = PixelAt(shot, UiCentre(b));
    // The sum of the three channel differences may reach 9, about 3 steps each, a far tighter
    // match than the pieces are held to.
    EXPECT_LE(std::abs(px.r - ToRgb(palette[k]).r) + std::abs(px.g - ToRgb(palette[k]).g) +
                  std::abs(px.b - ToRgb(palette[k]).b),
              9)
        << "button " << k;
  }

  // The level label (written by the game) and the stars on the move bar.
  engine::SceneObject* label = engine::Engine::Get().ActiveScene().Find("Canvas/HUD/LevelText");
  ASSERT_NE(label, nullptr);
  engine::Rect r = label->GetComponent<engine::RectTransform>()->ScreenRect();
  int dark = 0;
  for (float y = r.y; y < r.y + r.height; y += 1.0f)
    for (float x = r.x; x < r.x + r.width; x += 1.0f) {
      Rgb px = PixelAt(shot, {x, y});
      // The three channels add up to at most 765, so below 250 is clearly dark. Counting such
      // pixels shows that text was drawn without depending on the shape of its letters.
      if (px.r + px.g + px.b < 250) ++dark;
    }
  EXPECT_GT(dark, 300);
  engine::SceneObject* star = engine::Engine::Get().ActiveScene().Find("Canvas/HUD/Star3");
  ASSERT_NE(star, nullptr);
  Rgb gold = PixelAt(shot, UiCentre(star));
  EXPECT_GT(gold.r, 200);
  EXPECT_GT(gold.g, 150);
  EXPECT_LT(gold.b, 120);
}

TEST_F(DesktopContent, PickAndTapRepaintTheTappedPatch) {
  std::vector<engine::Color> palette = Palette();
  const int piece = 6;  // a slot in the middle of the board
  int before = ColourOf(piece, palette);
  // The next colour, wrapping at the end: with three colours, 2 goes to 0. It always differs from
  // the present one, so the repaint can be seen.
  int target = (before + 1) % static_cast<int>(palette.size());
  glm::vec2 at = Top(Body(piece));
  // The pixel has to agree before the click, or a match afterwards would prove nothing.
  ASSERT_EQ(Nearest(PixelAt(Shot(), at), palette), before);

  Click(UiCentre(tintbox::session::PaletteButton(target)));
  glm::vec3 aim = tintbox::session::PieceObject(piece)->transform().Position();
  Click(Screen(aim));
  // 90 frames are 1.5 seconds at the fixed step.
  Frames(90);  // the jump and the wave settle
  EXPECT_EQ(ColourOf(piece, palette), target);
  // The top is worked out again here, as the piece has moved since the first reading.
  EXPECT_EQ(Nearest(PixelAt(Shot(), Top(Body(piece))), palette), target);
}

}  // namespace
