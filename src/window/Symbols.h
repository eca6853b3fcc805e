// The colour-blind mode's symbols: simple shapes that stay apart at a piece's size on a phone
// screen, as flat triangles in a unit square centred on the origin (x right, y up, counter-
// clockwise). The marks on the pieces' top faces and the palette buttons draw the same shapes.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include "engine/render/MeshRenderer.h"

namespace tintbox::window {

struct SymbolTriangle {
  glm::vec2 a, b, c;
};

// The symbols are engine::MeshSymbol's after None, in its order and by its names (index i is
// MeshSymbol i + 1); the symbol meshes and the UI painter's sprite "symbol.<name>" draw the same
// shape.
inline constexpr int kSymbolCount = static_cast<int>(engine::MeshSymbol::Count) - 1;
// "circle" for 0; "none" for anything outside 0 .. kSymbolCount - 1.
const char* SymbolName(int index);

// The triangles of symbol `index` (0 .. kSymbolCount - 1); empty for anything else.
const std::vector<SymbolTriangle>& SymbolShape(int index);
// "circle" -> 0; -1 when the name is not a symbol's.
int SymbolIndex(const std::string& name);

}  // namespace tintbox::window
