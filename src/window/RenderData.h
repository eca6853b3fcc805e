// What one frame draws, as plain values: the renderer and the UI painter read only this, and the
// scene reader (SceneReader.h) fills it from the live scene. Tests and the empty-window baseline
// fill it by hand.
#pragma once

#include "engine/ui/Text.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace tintbox::window {

// The meshes the renderer builds in code (Meshes.h); a mesh renderer names one by kind.
enum class MeshKind : std::uint8_t {
  RoundedBox,
  Bottle,
  Box,
  BoxLid,
  Plane,
  Cylinder,
  Quad,
  Sphere,
  Slab,
  // Flat symbols in the XZ plane facing +Y, within 0.5 of the centre, pointing towards +Z.
  SymbolCircle,
  SymbolTriangle,
  SymbolSquare,
  SymbolStar,
  SymbolHeart,
  SymbolCross,
  SymbolBolt,
  SymbolArrow,
  SymbolMoon,
  SymbolFlower,
  Count
};
const char* MeshKindName(MeshKind k);
// Unknown names give false (the object is then not drawn).
bool MeshKindFromName(const std::string& name, MeshKind& out);

// One drawn mesh instance: the world matrix of its object and the colours of its two material
// slots (slot 1 is the inner part: a rounded box's inset top, a bottle's liquid).
struct MeshDraw {
  MeshKind mesh = MeshKind::Box;
  glm::mat4 world{1.0f};
  glm::vec4 color0{1.0f};
  glm::vec4 color1{1.0f};
  // A symbol laid on the middle of the top face (+Y), 0.6 of the mesh across (Count: none).
  MeshKind symbol = MeshKind::Count;
  glm::vec4 symbolColor{0.0f, 0.0f, 0.0f, 1.0f};
};

struct CameraView {
  glm::mat4 view{1.0f};  // world -> eye (OpenGL convention: the eye looks down -Z)
  glm::mat4 projection{1.0f};
  glm::vec3 position{0.0f};
  glm::vec4 clearColor{0.62f, 0.80f, 0.93f, 1.0f};
};

struct LightSetup {
  glm::vec3 direction{-0.35f, -0.85f, 0.40f};  // the way the light travels, world space
  glm::vec3 color{1.0f, 0.97f, 0.92f};
  float intensity = 1.0f;
  glm::vec3 ambientSky{0.55f, 0.60f, 0.68f};
  glm::vec3 ambientGround{0.32f, 0.30f, 0.30f};
};

// A confetti piece or other particle: a small double-sided quad placed by the scene reader.
struct ParticleDraw {
  glm::mat4 world{1.0f};
  glm::vec4 color{1.0f};
};

struct Scene3D {
  bool hasCamera = false;
  CameraView camera;
  LightSetup light;
  std::vector<MeshDraw> meshes;
  std::vector<ParticleDraw> particles;
  bool blurEnabled = false;
  float blurSize = 0.0f;  // radius in pixels of a 1080-pixel-wide reference screen
  int blurIterations = 2;
};

// ---------------------------------------------------------------------------------------------
// The UI, in drawable pixels with the origin at the top left (the painter's convention).

enum class ImageShape : std::uint8_t { Rect, RoundedRect, Circle, Sprite };
enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial360 };

// An element's quad: corners bottom-left, top-left, top-right, bottom-right of the element, in
// painter pixels (y down). Elements may be turned, so the quad need not be axis-aligned.
using UIQuad = std::array<glm::vec2, 4>;

struct UIImage {
  UIQuad corners{};
  glm::vec4 color{1.0f};
  ImageShape shape = ImageShape::Rect;
  float cornerRadius = 0.0f;  // pixels, for RoundedRect
  std::string sprite;         // for Sprite: a built-in sprite name ("star", "heart", ...)
  FillMethod fill = FillMethod::None;
  float fillAmount = 1.0f;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top,
  // 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
};

// Text placement in its rectangle, as the engine names it.
using TextAlign = engine::TextAnchor;

struct UIText {
  glm::vec2 min{0.0f}, max{0.0f};  // the element's bounds in painter pixels
  std::string text;
  float fontSize = 14.0f;  // pixels
  glm::vec4 color{1.0f};
  TextAlign align = TextAlign::UpperLeft;
  bool wrap = true;
  bool bold = false;
};

// One UI element in paint order (later paints over earlier).
struct UIItem {
  enum class Kind : std::uint8_t { Image, Text } kind = Kind::Image;
  UIImage image;
  UIText text;
};

struct SceneUI {
  std::vector<UIItem> items;
};

struct FrameData {
  Scene3D scene;
  SceneUI ui;
  void Clear() {
    scene = Scene3D{};
    ui.items.clear();
  }
};

}  // namespace tintbox::window
