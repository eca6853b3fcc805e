// Registration, tap handling, repaint, jump and landing of a board piece.
#include "game/board/Item.h"

#include <string>

#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/board/ItemConfig.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelManager.h"
#include "game/board/LevelProgress.h"
#include "game/board/MaterialConfig.h"
#include "game/board/Neighbours.h"
#include "game/presentation/Feedback.h"
#include "game/presentation/InstructionManager.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/ui/InterfaceManager.h"

namespace {
std::string JumpStartId(engine::ObjectId id) { return "JumpStart-" + std::to_string(id); }
std::string JumpEndId(engine::ObjectId id) { return "JumpEnd-" + std::to_string(id); }
}  // namespace

void Item::Start() {
  id = Object().Id();
  LevelData::Items.Add(id, this);
  if (renderTranslation) initialPosition = renderTranslation->Position();
  jumpPosition = initialPosition + glm::vec3(0.0f, config ? config->jumpHeight : 0.0f, 0.0f);
}

void Item::OnDestroy() {
  // A piece that dies before the level state is cleared must not stay behind as a dangling entry.
  if (id != 0) {
    if (auto* entry = LevelData::Items.Find(id); entry && *entry == this)
      LevelData::Items.Remove(id);
  }
}

void Item::OnTap() {
  if (!clickable) return;
  if (KIT::Data::GameOver && !KIT::Data::GameWin) return;
  Feedback::SelectColor();
  if (outline) {
    outline->SetActive(false);
    outline->SetActive(true);
  }
  // Once the board is solved a press belongs to the organization phase: a colour picked while the
  // solving wave still ran must not turn it into a move that repaints the finished board.
  if (LevelData::IgnoreInput || LevelData::PuzzleCompleted || !LevelData::ColorSelected ||
      MaterialIndex == LevelData::CurrentMaterialID)
    return;
  if (!KIT::Data::GameStarted) {
    if (KIT::Manager) KIT::Manager->StartGame();
    if (KIT::Data::Level == 1 && InstructionManager::Get)
      InstructionManager::Get->Active(InstructionManager::Type::SelectSlot, false);
  }
  if (LevelProgress::Get) LevelProgress::Get->Move();
  Swap(LevelData::CurrentMaterialID, true);
}

void Item::Swap(int index, bool playerEvent) {
  if (index == MaterialIndex) return;
  engine::Tweens::Kill(JumpStartId(id));
  engine::Tweens::Kill(JumpEndId(id));
  materialIndexReference = MaterialIndex;
  MaterialIndex = index;
  desiredMaterialIndex = index;

  auto found = LevelData::Materials.find(index);
  if (found != LevelData::Materials.end() && found->second) {
    const MaterialConfig& c = *found->second;
    if (renderer) {
      auto& list = renderer->materials;
      if (list.size() < 2) list.resize(2);
      list[0] = c.PrimaryMaterial;
      list[1] = c.InnerMaterial;
      materialsReference = list;
    }
    for (engine::MeshRenderer* edge : edgeRenderers)
      if (edge) edge->SetMaterial(c.PrimaryMaterial);
  }

  if (renderTranslation) renderTranslation->SetPosition(initialPosition);
  if (!playerEvent) Feedback::Swap();
  if (!renderTranslation || !config) return;
  engine::Tweens::Move(*renderTranslation, jumpPosition, config->JumpDuration())
      .SetEase(config->jumpEase)
      .SetId(JumpStartId(id))
      .OnComplete([this] { TopOfJump(); });
}

void Item::TopOfJump() {
  if (swapOthers && config) {
    const glm::vec3 from = translation ? translation->Position() : GetTransform().Position();
    BoardNeighbours::ForEachCandidate(from, config->swapDistance, materialIndexReference,
                                      [this](Item& p) { p.Swap(desiredMaterialIndex, false); });
  }
  engine::Tweens::Move(*renderTranslation, initialPosition, config->JumpDuration())
      .SetEase(config->jumpEase)
      .SetId(JumpEndId(id))
      .OnComplete([this] { Landing(); });
}

void Item::Landing() {
  if (LevelManager::Get) LevelManager::Get->TimeSinceLastSwap = 3.0f * config->JumpDuration();
  if (!LevelData::PuzzleCompleted && LevelBuilder::Get && LevelBuilder::Get->IfLevelComplete() &&
      LevelManager::Get)
    LevelManager::Get->PuzzleComplete();
}

void Item::EditorSwap() {
  const MaterialConfig* c = LevelBuilder::CurrentMaterial;
  if (!c) return;
  if (renderer) {
    auto& list = renderer->materials;
    if (list.size() < 2) list.resize(2);
    list[0] = c->PrimaryMaterial;
    list[1] = c->InnerMaterial;
  }
  for (engine::MeshRenderer* edge : edgeRenderers)
    if (edge) edge->SetMaterial(c->PrimaryMaterial);
  EditorMaterialReference = c;
}

void Item::EnableLeftEdge() {
  if (leftEdge) leftEdge->SetActive(true);
}
void Item::EnableRightEdge() {
  if (rightEdge) rightEdge->SetActive(true);
}
