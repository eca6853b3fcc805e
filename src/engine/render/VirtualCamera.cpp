// The registry of active virtual cameras, in activation order.
#include "engine/core/InstanceList.h"
#include "engine/render/VirtualCamera.h"

#include <algorithm>

namespace engine {

namespace {
InstanceList<VirtualCamera>& List() {
  static InstanceList<VirtualCamera> list;
  return list;
}
std::uint64_t g_activations = 0;
}  // namespace

const std::vector<VirtualCamera*>& VirtualCamera::All() { return List().All(); }

CameraPose VirtualCamera::Pose() const {
  CameraPose p;
  p.position = GetTransform().Position();
  p.rotation = GetTransform().Rotation();
  p.fieldOfView = fieldOfView;
  return p;
}

void VirtualCamera::OnEnable() {
  activation_ = ++g_activations;
  List().MoveToBack(this);
}

void VirtualCamera::OnDisable() { List().Remove(this); }

VirtualCamera::~VirtualCamera() { List().Remove(this); }

}  // namespace engine
