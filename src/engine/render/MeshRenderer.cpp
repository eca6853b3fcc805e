// The registry of enabled mesh renderers.
#include "engine/core/InstanceList.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

namespace engine {

namespace {
InstanceList<MeshRenderer>& List() {
  static InstanceList<MeshRenderer> list;
  return list;
}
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

const std::vector<const char*>& MeshNames() {
  static const std::vector<const char*> names = {
      "RoundedBox",     "Bottle",       "Box",        "BoxLid",      "Plane",
      "Cylinder",       "Quad",         "Sphere",     "Slab",        "SymbolCircle",
      "SymbolTriangle", "SymbolSquare", "SymbolStar", "SymbolHeart", "SymbolCross",
      "SymbolBolt",     "SymbolArrow",  "SymbolMoon", "SymbolFlower"};
  return names;
}

std::string MeshNameProblem(const std::string& name) {
  if (name.empty()) return "";
  std::string known;
  for (const char* n : MeshNames()) {
    if (name == n) return "";
    known += known.empty() ? n : std::string(", ") + n;
  }
  return "unknown mesh \"" + name + "\" (the meshes: " + known + ")";
}

const std::vector<MeshRenderer*>& MeshRenderer::All() { return List().All(); }
std::uint64_t MeshRenderer::Revision() { return List().Revision(); }

void MeshRenderer::OnEnable() { List().Add(this); }
void MeshRenderer::OnDisable() { List().Remove(this); }
MeshRenderer::~MeshRenderer() { List().Remove(this); }

}  // namespace engine
