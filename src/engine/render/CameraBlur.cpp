// The registry of enabled camera blurs.
#include "engine/core/InstanceList.h"
#include "engine/render/CameraBlur.h"

#include <algorithm>

namespace engine {

namespace {
InstanceList<CameraBlur>& List() {
  static InstanceList<CameraBlur> list;
  return list;
}
}  // namespace

const std::vector<CameraBlur*>& CameraBlur::All() { return List().All(); }

void CameraBlur::OnEnable() { List().Add(this); }
void CameraBlur::OnDisable() { List().Remove(this); }
CameraBlur::~CameraBlur() { List().Remove(this); }

}  // namespace engine
