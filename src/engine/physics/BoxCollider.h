// A box-shaped collider: `center` and `size` in the object's local space, so the world box follows
// the transform's position, rotation and scale (an oriented box). Ray casts hit it; with isTrigger
// it is a trigger volume, reporting enter / stay / exit of other colliders to the components of
// both objects.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/InstanceList.h"
#include "engine/core/Object.h"

namespace engine {

// A box in world space: centre, three unit axes and the half extent along each.
struct OrientedBox {
  glm::vec3 center{0.0f};
  glm::vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  glm::vec3 halfExtents{0.5f};
};

class BoxCollider : public Behaviour<BoxCollider> {
 public:
  static constexpr const char* kTypeName = "BoxCollider";

  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  bool isTrigger = false;

  ListSlot listSlot;  // its place among the enabled ones
  OrientedBox WorldBox() const;
  // Identity of this enabled period (a fresh number at every enable; 0 while disabled).
  std::uint64_t EnableSeq() const { return enableSeq_; }

  // The enabled colliders of the live scene, in enable order.
  static const std::vector<BoxCollider*>& All();

  void OnEnable() override;
  void OnDisable() override;
  ~BoxCollider() override;

 private:
  std::uint64_t enableSeq_ = 0;
};

}  // namespace engine
