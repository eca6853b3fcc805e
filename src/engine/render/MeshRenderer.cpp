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

namespace {
const char* const kSymbolNames[] = {"none",  "circle", "triangle", "square", "star",  "heart",
                                    "cross", "bolt",   "arrow",    "moon",   "flower"};
static_assert(sizeof(kSymbolNames) / sizeof(kSymbolNames[0]) ==
              static_cast<size_t>(MeshSymbol::Count));
}  // namespace

bool MeshSymbolFromName(const std::string& name, MeshSymbol& out) {
  if (name.empty()) {
    out = MeshSymbol::None;
    return true;
  }
  for (size_t i = 0; i < static_cast<size_t>(MeshSymbol::Count); ++i)
    if (name == kSymbolNames[i]) {
      out = static_cast<MeshSymbol>(i);
      return true;
    }
  return false;
}

const char* MeshSymbolName(MeshSymbol s) {
  auto i = static_cast<size_t>(s);
  return i < static_cast<size_t>(MeshSymbol::Count) ? kSymbolNames[i] : "none";
}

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
