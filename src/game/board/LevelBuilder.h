// The board builder of a level: owns the pieces, the level's colours, the bottles and the move
// budget's size. At run time it publishes the colours, builds the palette bar and configures the
// move budget; it tests the board for completion and runs the organization phase (hold to place the
// bottles slot by slot). Its authoring actions (Grid, Save, MaterialData::Select, with
// Item::EditorSwap) lay out and colour a level template outside the game.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

struct MaterialConfig;

class LevelBuilder : public engine::Behaviour<LevelBuilder> {
 public:
  static constexpr const char* kTypeName = "LevelBuilder";

  // One entry of the authoring palette.
  struct MaterialData {
    const MaterialConfig* Material = nullptr;
    // Makes Material the authoring colour.
    void Select() const;
  };

  static inline LevelBuilder* Get = nullptr;
  // The authoring colour; null while none is chosen. Only authoring actions read it.
  static inline const MaterialConfig* CurrentMaterial = nullptr;

  // Grid names its copies of the slot template "Item..." and of the frame's "Border...": a piece's
  // name says which it is, in the scene and in a template file alike.
  static bool IsSlot(const engine::SceneObject& piece);
  static bool IsBorder(const engine::SceneObject& piece);
  // How many of `items` are slots (bottles fill them).
  int SlotCount() const;

  engine::SceneObject* itemTemplate = nullptr;
  engine::SceneObject* borderTemplate = nullptr;
  engine::Transform* gridHolder = nullptr;
  std::vector<engine::SceneObject*> items;    // slots column by column, then the border pieces
  std::vector<MaterialData> materials;        // the authoring palette
  std::vector<engine::Transform*> polishSet;  // bottles still to place; the last goes first
  float width = 0.0f;
  float height = 0.0f;
  std::vector<const MaterialConfig*> levelMaterials;  // the level's colours by colour index
  int recommendedMoves = 0;

  // Organization phase.
  std::vector<engine::Transform*> clickIgnoreList;  // slots that have received a bottle
  int materialIndexReference = 0;
  engine::SceneObject* currentItem = nullptr;
  engine::SceneObject* itemReference = nullptr;
  engine::Transform* polishReference = nullptr;
  bool organizationStarted = false;
  float currentOrganizationInterval = 0.0f;
  std::vector<engine::SceneObject*> tmpBorderList;
  float organizationInterval = 0.0f;
  float organizationIntervalAcceleration = 0.0f;
  float organizationMinInterval = 0.0f;
  float tweenDuration = 0.0f;
  engine::Ease tweenEase = engine::Ease::Linear;
  glm::vec3 organizedPolishScale{0.0f};
  engine::Ease organizedPolishScaleTween = engine::Ease::Linear;

  engine::Transform* GridHolder() const { return gridHolder; }

  // Authoring actions.
  void Grid();
  void Save();

  // The board shows one colour (border pieces included).
  bool IfLevelComplete();

  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  void CreateMaterialBuffer();
  void RemoveBordersFromList();
  void HandlePolish();
  void PlacePolish(engine::Transform* target);
  engine::SceneObject* GetNextItem(engine::SceneObject* reference);
  engine::SceneObject* AddPiece(const engine::SceneObject& source, const glm::vec3& localPosition);
};
