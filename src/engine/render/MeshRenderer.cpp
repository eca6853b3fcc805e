// The registry of enabled mesh renderers.
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<MeshRenderer*>& List() {
  static std::vector<MeshRenderer*> list;
  return list;
}
std::uint64_t g_revision = 0;
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::All() { return List(); }
std::uint64_t MeshRenderer::Revision() { return g_revision; }

void MeshRenderer::OnEnable() {
  auto& l = List();
  if (std::find(l.begin(), l.end(), this) == l.end()) {
    l.push_back(this);
    ++g_revision;
  }
}

void MeshRenderer::OnDisable() {
  auto& l = List();
  auto it = std::find(l.begin(), l.end(), this);
  if (it == l.end()) return;
  l.erase(it);
  ++g_revision;
}

MeshRenderer::~MeshRenderer() { MeshRenderer::OnDisable(); }

}  // namespace engine
