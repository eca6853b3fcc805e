// The registry of enabled lights.
#include "engine/core/InstanceList.h"
#include "engine/render/Light.h"

#include <algorithm>

namespace engine {

namespace {
InstanceList<Light>& List() {
  static InstanceList<Light> list;
  return list;
}
}  // namespace

const std::vector<Light*>& Light::All() { return List().All(); }

void Light::OnEnable() { List().Add(this); }
void Light::OnDisable() { List().Remove(this); }
Light::~Light() { List().Remove(this); }

}  // namespace engine
