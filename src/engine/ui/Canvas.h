// A screen-space user-interface root, and the layout, draw order and hit testing of its elements.
//
// Guide:
//   1. Put a Canvas on a root object; give each element a RectTransform and an Image, Text or
//   Button.
//      Elements under the canvas draw in hierarchy order (depth first, parents before children);
//      canvases draw by sortingOrder, then in scene order. Later draws are on top.
//   2. The canvas measures in reference units: a reference resolution of 1080 x 1920 is scaled to
//      the screen, matching its width (match 0), its height (match 1) or a log-space mix between.
//   3. ui::UpdateLayout() places every active element from Screen::width/height alone (a hidden
//      branch is placed by the first pass after it is shown), so a run without a
//      window lays out exactly as the window does. An element whose fields, Transform x and y and
//      parent rectangle are as its last placement left them is not placed again. The pointer stage
//      runs it each frame before hit testing; a renderer runs it again just before drawing, then
//      reads ui::BuildDrawList().
//   4. The pointer: the top-most raycast target under a press is hit; the nearest Button at or
//   above it
//      takes the press, and clicks when the release comes over it again. A press that hits any UI
//      does not reach the colliders behind.
//
// Does not: clip to masks, lay out text (the renderer measures and draws it), or handle more than
// the one primary pointer.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/InstanceList.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Scene;
class Image;
class Text;

class Canvas : public Behaviour<Canvas> {
 public:
  static constexpr const char* kTypeName = "Canvas";
  ListSlot listSlot;  // its place among the awoken ones

  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.0f;  // 0: match width, 1: match height
  int sortingOrder = 0;

  // Screen pixels per reference unit, for the current Screen size.
  float ScaleFactor() const;
  // The canvas size in reference units.
  glm::vec2 Size() const;

  void Awake() override;
  void OnDestroy() override;
  ~Canvas() override;

  // Canvases of the live scene that had their creation call, in that order: layout and hit testing
  // visit these instead of walking every object of the scene each frame.
  static const std::vector<Canvas*>& Awoken();
};

namespace ui {

// The canvases of `scene` that have no canvas above them, in hierarchy order for dormant scenes and
// in creation order for the live one.
std::vector<Canvas*> TopCanvases(Scene& scene);

// Lays out every canvas of the live scene (or of `scene`).
void UpdateLayout();
void UpdateLayout(Scene& scene);

// One element to draw, in draw order.
struct DrawItem {
  const SceneObject* object = nullptr;
  const Image* image = nullptr;  // exactly one of image / text is set
  const Text* text = nullptr;
  std::array<glm::vec2, 4>
      corners{};            // screen pixels: bottom-left, top-left, top-right, bottom-right
  Color color;              // graphic colour x button tint, alpha x canvas-group alpha
  float pixelScale = 1.0f;  // screen pixels per element unit (font size x this = pixels)
  bool hittable = false;    // a raycast target that canvas groups let through
};
std::vector<DrawItem> BuildDrawList();
std::vector<DrawItem> BuildDrawList(Scene& scene);
// The same into `out` (cleared first), so a renderer drawing every frame keeps one list's storage.
void BuildDrawList(Scene& scene, std::vector<DrawItem>& out);

// The top-most raycast target under a screen point (laying out first), or nullptr.
SceneObject* Raycast(glm::vec2 screen);

// Screen centre (pixels, origin bottom-left) of a UI element, laying out first; nothing when the
// object has no RectTransform under a canvas. Hosts use it to click a button by its path.
std::optional<glm::vec2> ScreenCenter(const SceneObject& object);

// The effective alpha, interactable and blocks-raycasts of an object through its canvas groups.
float GroupAlpha(const SceneObject& object);
bool GroupInteractable(const SceneObject& object);
bool GroupBlocksRaycasts(const SceneObject& object);

// The object the current press went down on (nullptr when none, or after the release).
SceneObject* PressedObject();

}  // namespace ui
}  // namespace engine
