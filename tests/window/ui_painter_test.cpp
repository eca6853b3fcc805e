// The UI painter in a real window: circles and rounded rectangles drawn with a per-pixel edge
// look like ImGui's polygons (same place, same one-pixel ramp), at a fraction of the triangles;
// an image wholly hidden by the one drawn over it is left out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "window/DesktopHost.h"
#include "window/UIPainter.h"

namespace {

using tintbox::window::DesktopHost;
using tintbox::window::FrameData;
using tintbox::window::HostOptions;
using tintbox::window::ImageShape;
using tintbox::window::Pixels;
using tintbox::window::UIItem;

// An element `w` x `h` pixels about `centre`, turned by `degrees`, as the scene reader gives it:
// bottom-left, top-left, top-right, bottom-right, in painter pixels (y down).
tintbox::window::UIQuad Quad(glm::vec2 centre, float w, float h, float degrees = 0.0f) {
  float a = glm::radians(degrees);
  glm::vec2 u(std::cos(a), std::sin(a)), v(std::sin(a), -std::cos(a));  // right, up
  glm::vec2 hu = u * (w * 0.5f), hv = v * (h * 0.5f);
  return {centre - hu - hv, centre - hu + hv, centre + hu + hv, centre + hu - hv};
}

UIItem Shape(ImageShape shape, tintbox::window::UIQuad q, glm::vec4 colour, float radius = 0) {
  UIItem item;
  item.kind = UIItem::Kind::Image;
  item.image.corners = q;
  item.image.shape = shape;
  item.image.color = colour;
  item.image.cornerRadius = radius;
  return item;
}

struct Comparison {
  int differing = 0;  // pixels with any channel off by more than 2
  int far = 0;        // pixels with a channel off by more than 24
  int worst = 0;
};

Comparison Compare(const Pixels& a, const Pixels& b) {
  Comparison c;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    int d = 0;
    for (size_t k = 0; k < 3; ++k) d = std::max(d, std::abs(a.rgba[i + k] - b.rgba[i + k]));
    c.worst = std::max(c.worst, d);
    if (d > 2) ++c.differing;
    if (d > 24) ++c.far;
  }
  return c;
}

class UIPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    HostOptions o;
    o.width = 320;
    o.height = 320;
    o.vsync = false;
    o.pace = false;
    std::string err;
    ASSERT_TRUE(host.Open(o, err)) << err;
  }
  void TearDown() override { host.Close(); }
  // Triangles the painter sends for these items.
  int Triangles(const std::vector<UIItem>& items) {
    host.SetFrameHook([&](FrameData& f) { f.ui.items = items; });
    host.Frame();
    return host.Painter().LastTriangles();
  }

  DesktopHost host;
};

TEST_F(UIPainterTest, PerPixelShapesLookLikeImGuisPolygons) {
  ASSERT_TRUE(host.Painter().PerPixelShapes());

  // Big and small circles (one with its edges between pixel centres), a pill whose radius is half
  // its height, corners on a turned panel, see-through layers over one another: every case where
  // the edge is worked out differently.
  const glm::vec4 orange(0.97f, 0.54f, 0.0f, 1.0f), blue(0.12f, 0.53f, 0.9f, 1.0f);
  const std::vector<UIItem> items = {
      Shape(ImageShape::RoundedRect, Quad({160, 250}, 300, 110), {1, 1, 1, 0.9f}, 35),
      Shape(ImageShape::Circle, Quad({60, 60}, 72, 72), {0.23f, 0.18f, 0.22f, 0.15f}),
      Shape(ImageShape::Circle, Quad({60, 56}, 72, 72), {1, 1, 1, 1}),
      Shape(ImageShape::Circle, Quad({60, 56}, 59, 59), orange),
      Shape(ImageShape::Circle, Quad({150, 40}, 13, 13), blue),
      Shape(ImageShape::Circle, Quad({270.7f, 150.4f}, 49.3f, 49.3f), orange),
      Shape(ImageShape::RoundedRect, Quad({230, 60}, 140, 42), blue, 21),
      Shape(ImageShape::RoundedRect, Quad({120, 150}, 150, 60, 30.0f), {0.5f, 0.1f, 0.6f, 0.7f},
            12),
      Shape(ImageShape::RoundedRect, Quad({250, 250}, 40, 8), orange, 2.5f),
  };
  host.SetFrameHook([&](FrameData& f) { f.ui.items = items; });
  auto shot = [&](bool perPixel) {
    host.Painter().SetPerPixelShapes(perPixel);
    host.Frame();
    host.CaptureNextFrame();
    host.Frame();
    return host.Captured();
  };
  Pixels polygons = shot(false);
  int polygonTriangles = host.Painter().LastTriangles();
  Pixels perPixel = shot(true);
  int perPixelTriangles = host.Painter().LastTriangles();

  // Eight triangles a shape; the shadow and the white disc under the orange one are rings of 16
  // around the middle it hides.
  EXPECT_EQ(perPixelTriangles, 8 * static_cast<int>(items.size()) + 2 * 8);
  EXPECT_GT(polygonTriangles, 6 * perPixelTriangles);
  // The shapes' edges, not their insides, may differ, and only by a little: the polygons cut a
  // little off a true curve, and their fringe dents where two corner arcs meet.
  if (const char* dir = std::getenv("TINTBOX_TEST_SHOTS")) {
    tintbox::window::WritePng(std::string(dir) + "/shapes-polygons.png", polygons);
    tintbox::window::WritePng(std::string(dir) + "/shapes-per-pixel.png", perPixel);
  }
  Comparison c = Compare(polygons, perPixel);
  EXPECT_LT(c.differing, 1500);
  EXPECT_LE(c.far, 16);
  EXPECT_LE(c.worst, 64);
}

TEST_F(UIPainterTest, AnImageHiddenUnderTheSameShapeOpaqueIsNotDrawn) {
  const glm::vec4 grey(0.8f, 0.8f, 0.8f, 1.0f), gold(1.0f, 0.8f, 0.2f, 1.0f);
  UIItem star = Shape(ImageShape::Sprite, Quad({100, 100}, 44, 44), grey);
  star.image.sprite = "star";
  int one = Triangles({star});
  ASSERT_GT(one, 0);
  UIItem goldStar = star;
  goldStar.image.color = gold;
  EXPECT_EQ(Triangles({star, goldStar}), one);

  // Anything that lets the one below show keeps it: see-through, part-filled, moved, another
  // shape.
  UIItem seeThrough = goldStar, partFilled = goldStar, moved = goldStar, circle = goldStar;
  seeThrough.image.color.a = 0.9f;
  partFilled.image.fill = tintbox::window::FillMethod::Horizontal;
  partFilled.image.fillAmount = 0.5f;
  moved.image.corners = Quad({101, 100}, 44, 44);
  circle.image.shape = ImageShape::Circle;
  for (const UIItem& top : {seeThrough, partFilled, moved, circle})
    EXPECT_GT(Triangles({star, top}), one);
}

}  // namespace

TEST_F(UIPainterTest, ItemsThatDoNotOverlapArePaintedInRunsOfOneProgramWithTheSamePixels) {
  auto text = [](glm::vec2 centre, const char* s) {
    UIItem item;
    item.kind = UIItem::Kind::Text;
    item.text.min = centre - glm::vec2(30, 15);
    item.text.max = centre + glm::vec2(30, 15);
    item.text.text = s;
    item.text.fontSize = 24;
    item.text.color = {0.1f, 0.1f, 0.1f, 1};
    item.text.align = tintbox::window::TextAlign::MiddleCenter;
    return item;
  };
  const glm::vec4 orange(0.97f, 0.54f, 0.0f, 1.0f), veil(0.12f, 0.53f, 0.9f, 0.5f);
  // A HUD's pattern, a disc and its number twice over, then a see-through panel across the first
  // number, which has to stay over it, and a star beside everything.
  UIItem star = Shape(ImageShape::Sprite, Quad({160, 260}, 44, 44), orange);
  star.image.sprite = "star";
  const std::vector<UIItem> items = {
      Shape(ImageShape::Circle, Quad({60, 60}, 64, 64), orange),         text({60, 60}, "12"),
      Shape(ImageShape::Circle, Quad({240, 60}, 64, 64), orange),        text({240, 60}, "34"),
      Shape(ImageShape::RoundedRect, Quad({70, 70}, 120, 40), veil, 12), star,
  };
  host.SetFrameHook([&](FrameData& f) { f.ui.items = items; });
  auto shot = [&](bool batching) {
    host.Painter().SetBatching(batching);
    host.Frame();
    host.CaptureNextFrame();
    host.Frame();
    return std::make_pair(host.Captured(), host.Painter().LastDrawCalls());
  };
  auto [inOrder, inOrderCalls] = shot(false);
  auto [batched, batchedCalls] = shot(true);
  EXPECT_EQ(inOrderCalls, 6);
  // The discs together, the numbers and the star together, the panel last.
  EXPECT_EQ(batchedCalls, 3);
  EXPECT_EQ(Compare(inOrder, batched).worst, 0);
}
