// The colour-blind mode's symbols: simple shapes that stay apart at a piece's size on a phone
// screen, as flat triangles in a unit square centred on the origin (x right, y up, counter-
// clockwise). The marks on the pieces' top faces and the palette buttons draw the same shapes.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace tintbox::desktop {

struct SymbolTriangle {
  glm::vec2 a, b, c;
};

// The symbols in the order of engine::MeshSymbol (after None) and of the symbol meshes; the UI
// painter draws sprite "symbol.<name>" with the same shape.
inline constexpr const char* kSymbolNames[] = {"circle", "triangle", "square", "star", "heart",
                                               "cross",  "bolt",     "arrow",  "moon", "flower"};
inline constexpr int kSymbolCount = sizeof(kSymbolNames) / sizeof(kSymbolNames[0]);

// The triangles of symbol `index` (0 .. kSymbolCount - 1); empty for anything else.
const std::vector<SymbolTriangle>& SymbolShape(int index);
// "circle" -> 0; -1 when the name is not a symbol's.
int SymbolIndex(const std::string& name);

}  // namespace tintbox::desktop
