// The board piece: registers itself in the level state, handles a tap (spends a move and repaints
// the piece with the chosen colour) and repaints with a jump whose top passes the new colour on to
// nearby pieces of the old colour, so one tap travels over a patch as a wave of jumps. While a
// level is authored it paints the piece with the authoring colour and shows the end caps of border
// runs.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {
class MeshRenderer;
}
struct ItemConfig;
struct MaterialConfig;

class Item : public engine::Behaviour<Item> {
 public:
  static constexpr const char* kTypeName = "Item";

  int MaterialIndex = 0;                             // colour index, a key of LevelData::Materials
  engine::Transform* translation = nullptr;          // reference point of the repaint's reach
  engine::Transform* renderTranslation = nullptr;    // the visual part, which jumps
  engine::MeshRenderer* renderer = nullptr;          // slot 0: primary, slot 1: inner material
  std::vector<engine::MeshRenderer*> edgeRenderers;  // show the primary material
  const ItemConfig* config = nullptr;
  engine::SceneObject* leftEdge = nullptr;
  engine::SceneObject* rightEdge = nullptr;
  engine::SceneObject* outline = nullptr;
  bool clickable = false;
  bool swapOthers = false;
  const MaterialConfig* EditorMaterialReference = nullptr;  // authoring colour last painted

  engine::MeshRenderer* Renderer() const { return renderer; }

  // Repaints with colour `index` and jumps; playerEvent: straight from the player's tap.
  void Swap(int index, bool playerEvent);
  // Authoring: paints the stored materials with LevelBuilder::CurrentMaterial.
  void EditorSwap();
  void EnableLeftEdge();
  void EnableRightEdge();

  void Start() override;
  void OnTap() override;
  void OnDestroy() override;

  // Run-time state, public for the state dump and the tests.
  int materialIndexReference = 0;  // colour before the last repaint
  int desiredMaterialIndex = 0;    // colour of the last repaint
  glm::vec3 initialPosition{0.0f};
  glm::vec3 jumpPosition{0.0f};
  engine::ObjectId id = 0;
  std::vector<engine::Material> materialsReference;

 private:
  void TopOfJump();
  void Landing();
};
