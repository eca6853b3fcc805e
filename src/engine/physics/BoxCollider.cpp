// Box colliders: the registry of enabled ones and their world boxes.
#include "engine/core/InstanceList.h"
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
InstanceList<BoxCollider>& List() {
  static InstanceList<BoxCollider> list;
  return list;
}
std::uint64_t g_enables = 0;
}  // namespace

const std::vector<BoxCollider*>& BoxCollider::All() { return List().All(); }

OrientedBox BoxCollider::WorldBox() const {
  OrientedBox b;
  glm::mat4 m = GetTransform().WorldMatrix();
  b.center = glm::vec3(m * glm::vec4(center, 1.0f));
  for (int i = 0; i < 3; ++i) {
    glm::vec3 col(m[i]);
    float len = glm::length(col);
    b.axis[i] = len > 1e-12f ? col / len : glm::vec3(i == 0, i == 1, i == 2);
    b.halfExtents[i] = std::fabs(size[i]) * 0.5f * len;
  }
  return b;
}

void BoxCollider::OnEnable() {
  enableSeq_ = ++g_enables;
  List().Add(this);
}

void BoxCollider::OnDisable() {
  enableSeq_ = 0;
  List().Remove(this);
}

BoxCollider::~BoxCollider() { List().Remove(this); }

}  // namespace engine
