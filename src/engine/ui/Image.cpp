// The names of the UI painter's sprites.
#include "engine/ui/Image.h"

#include "engine/render/MeshRenderer.h"

namespace engine {

const std::vector<std::string>& SpriteNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {"star", "heart", "arrow", "check", "tick", "ring"};
    for (size_t i = 1; i < static_cast<size_t>(MeshSymbol::Count); ++i)
      n.push_back(std::string("symbol.") + MeshSymbolName(static_cast<MeshSymbol>(i)));
    return n;
  }();
  return names;
}

std::string SpriteNameProblem(const std::string& name) {
  if (name.empty()) return "";
  std::string known;
  for (const std::string& n : SpriteNames()) {
    if (name == n) return "";
    known += (known.empty() ? "" : ", ") + n;
  }
  return "unknown sprite \"" + name + "\" (the sprites: " + known + ")";
}

}  // namespace engine
