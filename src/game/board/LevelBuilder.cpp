// The board builder: run-time set-up, completion test, organization phase and authoring actions.
//
// [SECTION] Run-time set-up
// [SECTION] Completion test
// [SECTION] Organization phase
// [SECTION] Authoring actions (Grid, Save, MaterialData::Select)
#include "game/board/LevelBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "game/board/Item.h"
#include "game/board/LevelManager.h"
#include "game/board/LevelProgress.h"
#include "game/board/MaterialConfig.h"
#include "game/board/Polish.h"
#include "game/presentation/Feedback.h"
#include "game/presentation/InstructionManager.h"
#include "game/progress/LevelData.h"
#include "game/ui/InterfaceManager.h"
#include "game/ui/UILayout.h"

using engine::SceneObject;
using engine::Transform;

namespace {

template <class T>
void RemoveFirst(std::vector<T>& list, const T& value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) list.erase(it);
}
}  // namespace

bool LevelBuilder::IsSlot(const SceneObject& piece) {
  return piece.name.find("Item") != std::string::npos;
}
bool LevelBuilder::IsBorder(const SceneObject& piece) {
  return piece.name.find("Border") != std::string::npos;
}
int LevelBuilder::SlotCount() const {
  int slots = 0;
  for (const SceneObject* o : items)
    if (o && IsSlot(*o)) ++slots;
  return slots;
}

// [SECTION] Run-time set-up

void LevelBuilder::Awake() { Get = this; }

void LevelBuilder::OnDestroy() {
  if (Get == this) Get = nullptr;
}

void LevelBuilder::Start() {
  CreateMaterialBuffer();
  if (UILayout::Get) UILayout::Get->LoadLayout();
  if (LevelProgress::Get) LevelProgress::Get->Configure(recommendedMoves);
}

void LevelBuilder::CreateMaterialBuffer() {
  for (size_t i = 0; i < levelMaterials.size(); ++i)
    LevelData::Materials[static_cast<int>(i)] = levelMaterials[i];
}

// [SECTION] Completion test

bool LevelBuilder::IfLevelComplete() {
  const auto& pieces = LevelData::Items;
  if (pieces.Empty()) return false;
  materialIndexReference = pieces.At(0).second->MaterialIndex;
  for (const auto& entry : pieces)
    if (entry.second->MaterialIndex != materialIndexReference) return false;
  return true;
}

// [SECTION] Organization phase

void LevelBuilder::Update(float dt) {
  currentOrganizationInterval += dt;
  if (!LevelData::PuzzleCompleted || LevelData::LevelCompleted || !LevelData::CanOrganize) return;
  // A hold that went down on the interface (a window's dim, the settings panel's backdrop) is not
  // a hold on the board: this raycast would otherwise find the board behind it.
  if (engine::ui::PressedObject()) return;

  if (engine::Input::PointerDown()) {
    engine::Camera* camera = engine::Camera::Main();
    engine::RaycastHit hit;
    if (camera &&
        engine::Physics::Raycast(camera->ScreenPointToRay(engine::Input::PointerPosition()), hit) &&
        hit.transform && IsSlot(hit.transform->Object())) {
      if (!organizationStarted) {
        if (InstructionManager::Get)
          InstructionManager::Get->Active(InstructionManager::Type::Organize, false);
        RemoveBordersFromList();
        organizationStarted = true;
      }
      if (std::find(clickIgnoreList.begin(), clickIgnoreList.end(), hit.transform) ==
          clickIgnoreList.end())
        currentItem = &hit.transform->Object();
    }
  }

  if (engine::Input::PointerHeld() && currentOrganizationInterval >= organizationInterval) {
    currentOrganizationInterval = 0.0f;
    HandlePolish();
  }
}

void LevelBuilder::RemoveBordersFromList() {
  for (SceneObject* o : items)
    if (o && IsBorder(*o)) tmpBorderList.push_back(o);
  for (SceneObject* o : tmpBorderList) RemoveFirst(items, o);
}

void LevelBuilder::HandlePolish() {
  if (!currentItem) return;
  RemoveFirst(items, currentItem);
  PlacePolish(&currentItem->transform());
  itemReference = GetNextItem(currentItem);
  if (!itemReference) {
    if (items.empty()) {
      if (LevelManager::Get) LevelManager::Get->LevelComplete();
      return;
    }
    itemReference =
        items[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(items.size())))];
  }
  currentItem = itemReference;
  const float next = organizationInterval - organizationIntervalAcceleration;
  organizationInterval = next < organizationMinInterval ? organizationMinInterval : next;
}

void LevelBuilder::PlacePolish(Transform* target) {
  if (polishSet.empty()) return;
  clickIgnoreList.push_back(target);
  polishReference = polishSet.back();
  polishSet.pop_back();
  if (!polishReference) return;
  Transform& bottle = *polishReference;
  engine::Tweens::Scale(bottle, organizedPolishScale, tweenDuration)
      .SetEase(organizedPolishScaleTween);
  engine::Tweens::Rotate(bottle, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), tweenDuration);
  engine::Tweens::Move(bottle, target->Position(), tweenDuration).SetEase(tweenEase).OnComplete([] {
    Feedback::Tap();
  });
}

SceneObject* LevelBuilder::GetNextItem(SceneObject* reference) {
  const glm::vec3 from = reference->transform().Position();
  for (SceneObject* o : items)
    if (o && glm::length(o->transform().Position() - from) <= 1.0f) return o;
  return nullptr;
}

// [SECTION] Authoring actions

void LevelBuilder::MaterialData::Select() const { LevelBuilder::CurrentMaterial = Material; }

SceneObject* LevelBuilder::AddPiece(const SceneObject& source, const glm::vec3& localPosition) {
  auto& eng = engine::Engine::Get();
  engine::Scene* scene = Object().GetScene();
  SceneObject* copy = scene && !scene->IsLive() ? eng.InstantiateInto(*scene, source, nullptr)
                                                : eng.Instantiate(source);
  copy->transform().SetParent(gridHolder, true);
  copy->transform().localPosition = localPosition;
  return copy;
}

namespace {
void SetLocalYaw(Transform& t, float degrees) {
  glm::vec3 e = t.LocalEulerAngles();
  e.y = degrees;
  t.SetLocalEulerAngles(e);
}
Item* PieceOf(SceneObject* o) { return o ? o->GetComponent<Item>() : nullptr; }
}  // namespace

void LevelBuilder::Grid() {
  if (!itemTemplate || !borderTemplate || !gridHolder) {
    engine::LogError(
        "LevelBuilder.Grid: the slot template, border template and grid holder must be set");
    return;
  }
  // A template a scene names is read on first use; its scales are needed before any copy.
  if (!engine::EnsureTemplateLoaded(*itemTemplate) ||
      !engine::EnsureTemplateLoaded(*borderTemplate)) {
    engine::LogError("LevelBuilder.Grid: the slot or border template did not load");
    return;
  }
  const float sx = itemTemplate->transform().localScale.x;
  const float sz = itemTemplate->transform().localScale.z;
  const float bz = borderTemplate->transform().localScale.z;
  if (!(sx > 0.0f)) {
    engine::LogError("LevelBuilder.Grid: the slot template's x scale must be above 0");
    return;
  }
  const float W = width;
  const float H = height;
  // A hand-edited size must not lay out pieces for ever: past 2^24 a float step of 1 stops moving.
  constexpr double kMaxPieces = 1000000.0;
  if (!std::isfinite(W) || !std::isfinite(H) || W < 0.0f || H < 0.0f ||
      (static_cast<double>(W) / sx + 1.0) * (static_cast<double>(H) + 1.0) > kMaxPieces) {
    engine::LogError(
        "LevelBuilder.Grid: width %g and height %g do not make a board (at most %g "
        "pieces)",
        static_cast<double>(W), static_cast<double>(H), kMaxPieces);
    return;
  }

  // 1. The old board goes.
  for (SceneObject* o : items)
    if (o) engine::DestroyImmediate(o);
  items.clear();

  // 2. Slots, column by column.
  const float x0 = sx / 2.0f - W / 2.0f;
  for (float x = x0; x <= W / 2.0f; x += sx)
    for (float z = 0.0f; z < H; z += 1.0f) items.push_back(AddPiece(*itemTemplate, {x, 1.0f, z}));

  // 3. Bottom and top rows of border pieces.
  const float zTop = H * sx - 1.0f;
  if (x0 <= -x0) {
    for (float c = x0; c <= -x0; c += 1.0f) {
      SceneObject* bottom = AddPiece(*borderTemplate, {c, 1.0f, -sz / 2.0f - bz / 2.0f});
      if (Item* p = PieceOf(bottom)) {
        if (c == x0) p->EnableLeftEdge();
        if (c == -x0) p->EnableRightEdge();
      }
      SceneObject* top = AddPiece(*borderTemplate, {c, 1.0f, zTop + sz / 2.0f + bz / 2.0f});
      SetLocalYaw(top->transform(), 180.0f);
      if (Item* p = PieceOf(top)) {
        if (c == x0) p->EnableRightEdge();
        if (c == -x0) p->EnableLeftEdge();
      }
      items.push_back(bottom);
      items.push_back(top);
    }
  }

  // 4. Left and right columns of border pieces.
  if (zTop >= 0.0f) {
    for (float c = 0.0f; c <= zTop; c += 1.0f) {
      SceneObject* left = AddPiece(*borderTemplate, {x0 - sx / 2.0f - bz / 2.0f, 1.0f, c});
      SetLocalYaw(left->transform(), 90.0f);
      if (Item* p = PieceOf(left)) {
        if (c == 0.0f) p->EnableRightEdge();
        if (c == zTop) p->EnableLeftEdge();
      }
      SceneObject* right = AddPiece(*borderTemplate, {-x0 + sx / 2.0f + bz / 2.0f, 1.0f, c});
      SetLocalYaw(right->transform(), -90.0f);
      if (Item* p = PieceOf(right)) {
        if (c == 0.0f) p->EnableLeftEdge();
        if (c == zTop) p->EnableRightEdge();
      }
      items.push_back(left);
      items.push_back(right);
    }
  }

  // 5. Paint the whole board with the authoring colour.
  if (CurrentMaterial)
    for (SceneObject* o : items)
      if (Item* p = PieceOf(o)) p->EditorSwap();

  // 6. The bottle set: the authored bottles (the first six entries stay), found anew.
  for (size_t i = 6; i < polishSet.size(); ++i)
    if (polishSet[i]) engine::DestroyImmediate(polishSet[i]->Owner());
  polishSet.clear();
  for (Polish* p : Object().GetComponentsInChildren<Polish>(false))
    polishSet.push_back(&p->GetTransform());

  // 7. One bottle per slot: copies of the last bottle, stacked on its spot.
  const int slots = SlotCount();
  auto& eng = engine::Engine::Get();
  for (int i = 0; i < slots - 6; ++i) {
    if (polishSet.empty() || !polishSet.back()) {
      engine::LogError("LevelBuilder.Grid: no authored bottle to copy for the remaining slots");
      break;
    }
    Transform* last = polishSet.back();
    engine::Scene* scene = last->Owner()->GetScene();
    SceneObject* copy = scene && !scene->IsLive()
                            ? eng.InstantiateInto(*scene, last->Object(), last->Parent())
                            : eng.Instantiate(last->Object(), last->Parent());
    copy->transform().localPosition = last->localPosition;
    copy->transform().localRotation = last->localRotation;
    polishSet.push_back(&copy->transform());
  }
}

void LevelBuilder::Save() {
  levelMaterials.clear();
  std::vector<std::string> names;
  int unpainted = 0;
  for (SceneObject* o : items) {
    Item* p = PieceOf(o);
    if (!p || !p->EditorMaterialReference) {
      ++unpainted;
      continue;
    }
    const std::string& name = p->EditorMaterialReference->PrimaryMaterial.name;
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      names.push_back(name);
      levelMaterials.push_back(p->EditorMaterialReference);
    }
  }
  for (SceneObject* o : items) {
    Item* p = PieceOf(o);
    if (!p || !p->EditorMaterialReference) continue;
    for (size_t i = 0; i < levelMaterials.size(); ++i)
      if (p->EditorMaterialReference->PrimaryMaterial.name ==
          levelMaterials[i]->PrimaryMaterial.name)
        p->MaterialIndex = static_cast<int>(i);
  }
  if (unpainted > 0)
    engine::LogError(
        "LevelBuilder.Save: %d piece(s) carry no authoring colour and keep their index", unpainted);
}
