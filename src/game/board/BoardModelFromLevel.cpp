// Level builder -> pure board model.
#include "game/board/BoardModelFromLevel.h"

#include <vector>

#include "game/board/Item.h"
#include "game/board/ItemConfig.h"
#include "game/board/LevelBuilder.h"

namespace tintbox::board {
namespace {
Point3 P(const glm::vec3& v) { return {v.x, v.y, v.z}; }

bool IsWithin(const engine::Transform* t, const engine::Transform* ancestor) {
  for (; t; t = t->Parent())
    if (t == ancestor) return true;
  return false;
}

bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}
}  // namespace

bool BoardModelFromLevel(const LevelBuilder& builder, BoardModel& out, std::string* error) {
  std::vector<PieceEntry> pieces;
  float swapDistance = 0.0f;
  bool haveDistance = false;
  for (size_t i = 0; i < builder.items.size(); ++i) {
    const engine::SceneObject* o = builder.items[i];
    const Item* item = o ? o->GetComponent<Item>() : nullptr;
    if (!item) return Fail(error, "items[" + std::to_string(i) + "] carries no Item");
    if (item->MaterialIndex < 0 || item->MaterialIndex > 254)
      return Fail(error, "items[" + std::to_string(i) + "] has colour index " +
                             std::to_string(item->MaterialIndex) + ", outside 0..254");
    PieceEntry info;
    info.objectPosition = P(o->transform().Position());
    glm::vec3 from = item->translation ? item->translation->Position() : o->transform().Position();
    // A reference point that rides on the visual part measures from the top of the jump.
    if (item->config && item->renderTranslation &&
        IsWithin(item->translation, item->renderTranslation))
      from.y += item->config->jumpHeight;
    info.translationPosition = P(from);
    info.colour = item->MaterialIndex;
    info.clickable = item->clickable;
    info.swapOthers = item->swapOthers;
    if (item->config) {
      if (haveDistance && item->config->swapDistance != swapDistance)
        return Fail(error, "the pieces use different swap distances");
      swapDistance = item->config->swapDistance;
      haveDistance = true;
    }
    pieces.push_back(info);
  }
  if (pieces.empty()) return Fail(error, "the builder lists no pieces");
  out = BoardModel(pieces, swapDistance, static_cast<int>(builder.levelMaterials.size()));
  return true;
}

}  // namespace tintbox::board
