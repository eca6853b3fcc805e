// The colour-blind mode in real frames: two pieces and two palette buttons whose colours a
// deuteranope or protanope sees as nearly the same still differ clearly where their symbols
// stand once the mode is on, and look alike with it off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "ColourVision.h"
#include "window/DesktopHost.h"
#include "window/Png.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/board/Item.h"
#include "game/board/MaterialConfig.h"
#include "game/presentation/SymbolMark.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/ui/UILayoutItem.h"

namespace {

using tintbox::window::DesktopHost;
using tintbox::window::HostOptions;
using tintbox::window::Pixels;
namespace vision = tintbox::testing::vision;

// An orange red and an olive: 41 apart for normal vision, under 10 for deuteranopes and
// protanopes (CIE76 after the simulation).
const engine::Color kRed{0.80f, 0.30f, 0.15f, 1.0f};
const engine::Color kOlive{0.55f, 0.40f, 0.10f, 1.0f};

// SetUp opens an offscreen window, registers the two materials and builds the scene. The test then
// flips KIT::Settings::ColorBlind, takes a shot in each state and compares the same small squares
// around the two pieces and the two buttons. Index 0 is the red one and index 1 the olive one in
// every pair.
class ColourBlindFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the host opens, as SDL picks its drivers when it starts. The last argument
    // replaces values already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    HostOptions o;
    o.pace = false;
    o.vsync = false;
    // Each frame advances by the same time however fast the machine draws, so shots do not depend
    // on its speed.
    o.fixedStep = 1.0f / 60.0f;
    std::string err;
    ASSERT_TRUE(host_.Open(o, err)) << err;
    engine_ = std::make_unique<engine::Engine>();
    red_.PrimaryMaterial = {"Red", kRed};
    red_.Symbol = engine::MeshSymbol::Heart;
    olive_.PrimaryMaterial = {"Olive", kOlive};
    olive_.Symbol = engine::MeshSymbol::Triangle;
    // The table is static and may still hold entries from elsewhere. Its keys must match the
    // MaterialIndex of the items and the index of the buttons set in Build.
    LevelData::Materials.clear();
    LevelData::Materials[0] = &red_;
    LevelData::Materials[1] = &olive_;
    Build();
  }
  // The setting and the table are static and outlive the fixture. The table holds pointers to red_
  // and olive_, so it is emptied before those members are destroyed.
  void TearDown() override {
    KIT::Settings::ColorBlind = false;
    LevelData::Materials.clear();
    engine_.reset();
    host_.Close();
  }

  // Two pieces built as the slot template builds them, and two palette buttons below them.
  void Build() {
    engine::Scene& s = engine_->ActiveScene();
    engine::SceneObject* sun = s.Create("Sun");
    sun->transform().localRotation = engine::EulerToQuat({55.0f, -30.0f, 0.0f});
    sun->AddComponent<engine::Light>();
    engine::SceneObject* cam = s.Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>()->fieldOfView = 40.0f;
    cam->transform().localRotation = engine::EulerToQuat({70.0f, 0.0f, 0.0f});
    cam->transform().localPosition = {0.0f, 6.0f, -2.2f};
    for (int i = 0; i < 2; ++i) {
      engine::SceneObject* piece = s.Create(i ? "Item Olive" : "Item Red");
      piece->transform().localPosition = {i ? 0.6f : -0.6f, 0.0f, 0.0f};
      auto* body = s.Create("Body", &piece->transform());
      body->transform().localScale = {0.9f, 0.32f, 0.9f};
      auto* r = body->AddComponent<engine::MeshRenderer>();
      r->mesh = "RoundedBox";
      // Both slots get the same colour, so with the mode off nothing but the base colour tells the
      // pieces apart.
      r->materials = {{"c", i ? kOlive : kRed}, {"ci", i ? kOlive : kRed}};
      auto* item = piece->AddComponent<Item>();
      item->MaterialIndex = i;
      auto* sym = piece->AddComponent<SymbolMark>();
      sym->item = item;
      sym->mark = r;
      // Keeps the body and not its parent, because PieceCentres needs the body's scale: a local
      // height of 0.5 times 0.32 puts the top face 0.16 above the piece.
      pieces_[i] = body;
    }
    engine::SceneObject* canvas = s.Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
    for (int i = 0; i < 2; ++i) {
      engine::SceneObject* b = s.Create(i ? "ButtonOlive" : "ButtonRed", &canvas->transform());
      auto* rt = b->AddComponent<engine::RectTransform>();
      // Anchored to the bottom centre of the canvas, with the two buttons 300 units apart.
      rt->anchorMin = rt->anchorMax = {0.5f, 0.0f};
      rt->anchoredPosition = {i ? 150.0f : -150.0f, 300.0f};
      rt->sizeDelta = {150, 150};
      auto* swatch = b->AddComponent<engine::Image>();
      swatch->shape = engine::Image::Shape::Circle;
      swatch->color = i ? kOlive : kRed;
      auto* symObj = s.Create("Symbol", &b->transform());
      symObj->AddComponent<engine::RectTransform>()->sizeDelta = {66, 66};
      auto* img = symObj->AddComponent<engine::Image>();
      img->shape = engine::Image::Shape::Sprite;
      // Starts hidden, so the plain swatch is what the first shot sees.
      symObj->SetActive(false);
      auto* button = b->AddComponent<UILayoutItem>();
      button->index = i;
      auto* sym = b->AddComponent<SymbolMark>();
      sym->button = button;
      sym->image = img;
      buttons_[i] = b;
    }
  }

  // Three frames let a changed setting reach the marks before the capture. The capture has to be
  // asked for before the frame it records. The result is a reference to the host's own picture, so
  // the test copies each shot before it takes another.
  const Pixels& Shot() {
    for (int i = 0; i < 3; ++i) host_.Frame();
    host_.CaptureNextFrame();
    host_.Frame();
    return host_.Captured();
  }

  // Pixel centres of the two marks on screen (rows from the top).
  std::array<glm::ivec2, 2> PieceCentres(const Pixels& p) const {
    std::array<glm::ivec2, 2> out;
    for (int i = 0; i < 2; ++i) {
      // The middle of the body's top face, where its symbol lies.
      glm::vec3 s = engine::Camera::Main()->WorldToScreenPoint(
          pieces_[i]->transform().TransformPoint({0.0f, 0.5f, 0.0f}));
      // Screen heights count from the bottom and picture rows from the top: in a picture 1000
      // high, y = 0 becomes row 999.
      out[static_cast<size_t>(i)] = {static_cast<int>(s.x), p.height - 1 - static_cast<int>(s.y)};
    }
    return out;
  }
  std::array<glm::ivec2, 2> ButtonCentres(const Pixels& p) const {
    std::array<glm::ivec2, 2> out;
    // Brings the rectangles up to date before their centres are read.
    engine::ui::UpdateLayout();
    for (int i = 0; i < 2; ++i) {
      glm::vec2 c = *engine::ui::ScreenCenter(*buttons_[i]);
      out[static_cast<size_t>(i)] = {static_cast<int>(c.x), p.height - 1 - static_cast<int>(c.y)};
    }
    return out;
  }

  // Share of the square of half-size `r` around the two centres whose pixels, as the vision
  // sees them, are more than 20 apart.
  static double Differing(const Pixels& p, std::array<glm::ivec2, 2> c, int r,
                          const vision::Matrix* sight) {
    // Compares pixels at the same offset from both centres, so equal shapes in equal colours give
    // 0. A half-size of 16 covers 33 by 33, or 1089 pixels, and both squares have to lie inside
    // the picture.
    int differ = 0, all = 0;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        auto a = p.At(c[0].x + dx, c[0].y + dy), b = p.At(c[1].x + dx, c[1].y + dy);
        // The channels come as bytes and are scaled to 0..1 before the conversion to Lab, where
        // the distance is measured as the given vision sees it.
        const vision::Vec3 la = vision::Lab({a[0] / 255.0, a[1] / 255.0, a[2] / 255.0}, sight);
        const vision::Vec3 lb = vision::Lab({b[0] / 255.0, b[1] / 255.0, b[2] / 255.0}, sight);
        // The comparison counts as 1 or 0, so this adds up the pixels that differ.
        differ += vision::Distance(la, lb) > 20.0;
        ++all;
      }
    return static_cast<double>(differ) / all;
  }

  DesktopHost host_;
  std::unique_ptr<engine::Engine> engine_;
  // LevelData::Materials points at these, so they have to stay in place while the scene runs.
  MaterialConfig red_, olive_;
  engine::SceneObject* pieces_[2] = {};
  engine::SceneObject* buttons_[2] = {};
};

TEST_F(ColourBlindFrames, SymbolsTellApartColoursThatLookAlikeToRedGreenDeficientEyes) {
  const vision::Matrix* sights[] = {&vision::kDeutan, &vision::kProtan};
  KIT::Settings::ColorBlind = false;
  // The centres found in this first shot serve all later ones, as neither the pieces nor the
  // camera moves between shots.
  const Pixels off = Shot();
  const auto piecesAt = PieceCentres(off);
  const auto buttonsAt = ButtonCentres(off);
  // Half-sizes that stay inside a piece's top face and a button's swatch.
  const int pieceR = std::abs(piecesAt[1].x - piecesAt[0].x) / 6, buttonR = 16;
  // The pieces stand 1.2 units apart, so a sixth of that is 0.2, well within the body's half width
  // of 0.45. At least 8 pixels means a sample of 17 by 17 or more; a smaller one would say little.
  ASSERT_GE(pieceR, 8);
  for (const vision::Matrix* sight : sights) {
    // Proves first that the colours alone do not separate the pair; without this the later check
    // could pass with no symbols at all. For the buttons 0.02 allows at most 21 of the 1089 pixels
    // to differ.
    EXPECT_LT(Differing(off, piecesAt, pieceR, sight), 0.02) << "the pieces look alike";
    EXPECT_LT(Differing(off, buttonsAt, buttonR, sight), 0.02) << "the buttons look alike";
  }

  KIT::Settings::ColorBlind = true;
  const Pixels on = Shot();
  // The pictures are saved only when this variable names a folder; the checks do not depend on it.
  if (const char* dir = std::getenv("TINTBOX_TEST_SHOTS")) {
    tintbox::window::WritePng(std::string(dir) + "/colour_blind_off.png", off);
    tintbox::window::WritePng(std::string(dir) + "/colour_blind_on.png", on);
  }
  for (const vision::Matrix* sight : sights) {
    // The symbols cover just part of the square, so a modest share is enough: for the buttons, at
    // least 164 of 1089 pixels.
    EXPECT_GT(Differing(on, piecesAt, pieceR, sight), 0.15) << "the pieces' symbols differ";
    EXPECT_GT(Differing(on, buttonsAt, buttonR, sight), 0.15) << "the buttons' symbols differ";
  }

  // Off again: the marks go.
  KIT::Settings::ColorBlind = false;
  // Shows that the marks are taken away again while the scene runs, not merely absent at the
  // start.
  const Pixels back = Shot();
  if (const char* dir = std::getenv("TINTBOX_TEST_SHOTS"))
    tintbox::window::WritePng(std::string(dir) + "/colour_blind_back.png", back);
  EXPECT_LT(Differing(back, piecesAt, pieceR, &vision::kDeutan), 0.02);
}

}  // namespace
