// A mesh drawn with a list of materials, one per sub-mesh slot.
//
// `mesh` names one of the renderer's built-in shapes: "RoundedBox", "Bottle", "Box", "BoxLid",
// "Plane", "Cylinder", "Quad", "Sphere", "Slab". Slot 0 is the main surface; shapes with an inner
// part ("RoundedBox": the inset top face, "Bottle": the liquid) draw it with slot 1 and fall back
// to slot 0 when the list is shorter. The object's world transform (scale included) places the
// unit-sized mesh.
//
// The names are MeshNames(); the loader refuses any other (an unknown shape would not be drawn).
//
// A renderer may carry a symbol: a flat shape in `symbolColor` laid on the middle of the mesh's
// top face (+Y), 0.6 of its width across (a piece's colour told by shape as well as hue).
//
// The window host keeps its render list from All(): it rebuilds the list when Revision() moves
// (a renderer enabled, disabled or destroyed) and reads `mesh` only then, so a renderer's shape is
// set before it is enabled (content and templates do). Colours, the symbol and `visible` are read
// every frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/InstanceList.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {

// The symbols a renderer can carry, by the names content gives them.
enum class MeshSymbol : std::uint8_t {
  None,
  Circle,
  Triangle,
  Square,
  Star,
  Heart,
  Cross,
  Bolt,
  Arrow,
  Moon,
  Flower,
  Count
};
// "circle", "triangle", "square", "star", "heart", "cross", "bolt", "arrow", "moon", "flower"
// ("" or "none": None).
// Unknown names give false and leave `out` alone.
bool MeshSymbolFromName(const std::string& name, MeshSymbol& out);
const char* MeshSymbolName(MeshSymbol s);

// The renderer's built-in shapes, in the order of the window's MeshKind: the nine above, then the
// flat symbols "SymbolCircle" ... "SymbolFlower" (MeshSymbol's order).
const std::vector<const char*>& MeshNames();
// "" when `name` is a mesh's (or empty: no mesh), else the content error naming the known ones.
std::string MeshNameProblem(const std::string& name);

class MeshRenderer : public Behaviour<MeshRenderer> {
 public:
  static constexpr const char* kTypeName = "MeshRenderer";

  std::string mesh = "Box";
  std::vector<Material> materials;  // per slot; copies owned by this renderer
  bool visible = true;
  MeshSymbol symbol = MeshSymbol::None;
  Color symbolColor{0.1f, 0.1f, 0.12f, 1.0f};

  ListSlot listSlot;  // its place among the enabled ones
  // The first slot (what a one-material renderer shows); a white unnamed material when empty.
  Material GetMaterial() const { return materials.empty() ? Material{} : materials.front(); }
  // Sets the first slot (adds it when the list is empty); the other slots are left alone.
  void SetMaterial(const Material& m) {
    if (materials.empty())
      materials.push_back(m);
    else
      materials.front() = m;
  }
  // The material a slot draws with: the slot itself, else the first slot, else white.
  Material SlotMaterial(size_t slot) const {
    if (slot < materials.size()) return materials[slot];
    return GetMaterial();
  }
  // A slot's colour without copying the material (its name stays where it is).
  const Color& SlotColor(size_t slot) const {
    static const Color kWhite = Material{}.color;
    if (slot < materials.size()) return materials[slot].color;
    return materials.empty() ? kWhite : materials.front().color;
  }

  // The renderers that are enabled and active in the live scene, in enable order.
  static const std::vector<MeshRenderer*>& All();
  // Moves whenever All() changes.
  static std::uint64_t Revision();

  void OnEnable() override;
  void OnDisable() override;
  ~MeshRenderer() override;
};

}  // namespace engine
