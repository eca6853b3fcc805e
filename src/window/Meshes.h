// The meshes the renderer draws, built in code (no model files): positions and normals, with
// sub-meshes that take a renderer's material slots in order.
//
// Sizes: every mesh fits the unit cube centred on the origin (scale them with the transform).
//   RoundedBox  1 x 1 x 1, rounded edges; an inset panel on the top face (+Y) takes slot 1
//   Bottle      a round bottle standing on -Y, 0.6 wide; sub-mesh 1 is its body (the liquid),
//               sub-mesh 0 the shoulder, neck and cap
//   Box         an open-topped box (floor and four walls), open towards +Y
//   BoxLid      a flat rounded slab 1 x 0.2 x 1
//   Plane       1 x 1 in XZ, facing +Y
//   Cylinder    diameter 1, height 1 along Y, with caps
//   Quad        1 x 1 in XY, facing -Z (towards a camera looking along +Z)
//   Sphere      diameter 1
//   Slab        a closed 1 x 1 x 1 block with flat faces (a piece's outline under it)
//   Symbol...   flat shapes in XZ facing +Y, within 0.5 of the centre (drawn on top faces)
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "window/RenderData.h"

namespace tintbox::window {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

struct SubMesh {
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

struct MeshBox {
  glm::vec3 lo, hi;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<SubMesh> subMeshes;
  // Boxes that lie inside the closed mesh and inside one convex part of it: whatever the eye sees
  // through them is hidden. Empty for thin meshes and for open ones without a solid part (an open
  // box has its floor slab).
  std::vector<MeshBox> solidCores;
  // A rounded square on the flat top face (the vertices at y == top facing +Y) in the colour of
  // material slot 1, cut out per pixel rather than laid over the face as triangles of its own:
  // a software GPU pays for every triangle a board's pieces send, and the face under such a panel
  // was shaded twice. half == 0: none.
  struct Panel {
    float top = 0.0f, half = 0.0f, radius = 0.0f;
  } panel;
};

MeshData BuildMesh(MeshKind kind);

}  // namespace tintbox::window
