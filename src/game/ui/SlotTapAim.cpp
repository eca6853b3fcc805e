#include "game/ui/SlotTapAim.h"

#include <limits>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/board/Item.h"
#include "game/board/LevelBuilder.h"
#include "game/progress/LevelData.h"

std::optional<glm::vec2> SlotTapAim::PieceOnScreen(int index) {
  if (!LevelBuilder::Get) return std::nullopt;
  const auto& items = LevelBuilder::Get->items;
  if (index < 0 || index >= static_cast<int>(items.size()) || !items[static_cast<size_t>(index)])
    return std::nullopt;
  engine::SceneObject* piece = items[static_cast<size_t>(index)];
  const engine::Camera* cam = engine::Camera::Main();
  if (!cam) return std::nullopt;
  glm::vec3 world = piece->transform().Position();
  if (const auto* box = piece->GetComponent<engine::BoxCollider>())
    world = piece->transform().TransformPoint(box->center);
  const glm::vec3 s = cam->WorldToScreenPoint(world);
  if (s.z <= 0.0f) return std::nullopt;
  return glm::vec2(s.x, s.y);
}

void SlotTapAim::Update(float) {
  auto* rect = GetComponent<engine::RectTransform>();
  if (!rect) return;
  // The scene's spot, laid out afresh each frame so that a turned or resized screen moves it too.
  if (!restAnchored_) restAnchored_ = rect->anchoredPosition;
  rect->anchoredPosition = *restAnchored_;
  const auto spot = engine::ui::ScreenCenter(Object());
  piece_ = -1;
  if (!spot || !LevelData::ColorSelected || !LevelBuilder::Get) return;
  glm::vec2 best{0.0f};
  float nearest = std::numeric_limits<float>::max();
  const auto& items = LevelBuilder::Get->items;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item* it = items[i] ? items[i]->GetComponent<Item>() : nullptr;
    if (!it || !it->clickable || it->MaterialIndex == LevelData::CurrentMaterialID) continue;
    const auto at = PieceOnScreen(static_cast<int>(i));
    if (!at) continue;
    const glm::vec2 d = *at - *spot;
    const float dist = d.x * d.x + d.y * d.y;
    if (dist < nearest) {
      nearest = dist;
      best = *at;
      piece_ = static_cast<int>(i);
    }
  }
  if (piece_ >= 0) GetTransform().SetPosition(glm::vec3(best, GetTransform().Position().z));
}
