// The keyed spawn pool: scene content lists templates under string keys, and Spawn asks the
// object pool service for a copy of the first template with the key. An unknown key is the one
// error the game logs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"

struct PoolTemplate {
  std::string Key;
  engine::SceneObject* Template = nullptr;
};

class Pool : public engine::Behaviour<Pool> {
 public:
  static constexpr const char* kTypeName = "Pool";

  static inline Pool* get = nullptr;

  std::vector<PoolTemplate> poolTemplates;
  std::optional<PoolTemplate> poolObject;       // the entry the last Spawn found
  engine::SceneObject* poolInstance = nullptr;  // the copy the last successful Spawn made

  // A live copy of the first entry keyed `key` at `pos` / `quaternion` under `parent`, or nullptr
  // (with the error logged) when no entry has the key.
  engine::SceneObject* Spawn(const std::string& key, const glm::vec3& pos,
                             const glm::quat& quaternion, engine::Transform* parent);

  void Awake() override;
  void OnDestroy() override;
};
