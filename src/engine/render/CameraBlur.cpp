// The registry of enabled camera blurs.
#include "engine/render/CameraBlur.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<CameraBlur*>& List() {
  static std::vector<CameraBlur*> list;
  return list;
}
}  // namespace

const std::vector<CameraBlur*>& CameraBlur::All() { return List(); }

void CameraBlur::OnEnable() {
  auto& l = List();
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void CameraBlur::OnDisable() {
  auto& l = List();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

CameraBlur::~CameraBlur() { CameraBlur::OnDisable(); }

}  // namespace engine
