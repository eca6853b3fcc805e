// A bottle of the organization phase: takes a random colour of its own list whenever it becomes
// active, and moves under the board's grid holder when the level is complete so that it travels
// with the closing box.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {
class MeshRenderer;
}

class Polish : public engine::Behaviour<Polish> {
 public:
  static constexpr const char* kTypeName = "Polish";

  engine::MeshRenderer* renderer = nullptr;
  std::vector<engine::Material> materials;  // the colours this bottle can show

  // Moves the bottle under LevelBuilder::Get's grid holder, keeping its world pose.
  void SetParent();

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
};
