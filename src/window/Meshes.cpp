// Mesh generators. Each builder appends triangles to a MeshData and closes a sub-mesh when a part
// with its own material slot ends.
#include "window/Meshes.h"
#include "window/Symbols.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/MeshRenderer.h"

namespace tintbox::window {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Builder {
  MeshData data;
  std::uint32_t subStart = 0;

  std::uint32_t Vertex(glm::vec3 p, glm::vec3 n) {
    data.vertices.push_back({p, n});
    return static_cast<std::uint32_t>(data.vertices.size() - 1);
  }
  void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    data.indices.insert(data.indices.end(), {a, b, c});
  }
  void EndSubMesh() {
    auto end = static_cast<std::uint32_t>(data.indices.size());
    data.subMeshes.push_back({subStart, end - subStart});
    subStart = end;
  }

  // A flat quad with corners a, b, c, d (in order around it) and one normal.
  void FlatQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    auto i0 = Vertex(a, n), i1 = Vertex(b, n), i2 = Vertex(c, n), i3 = Vertex(d, n);
    Tri(i0, i1, i2);
    Tri(i0, i2, i3);
  }

  // An axis-aligned cuboid from lo to hi.
  void Cuboid(glm::vec3 lo, glm::vec3 hi) {
    glm::vec3 c[8];
    for (int i = 0; i < 8; ++i)
      c[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    FlatQuad(c[0], c[2], c[3], c[1], {0, 0, -1});
    FlatQuad(c[4], c[5], c[7], c[6], {0, 0, 1});
    FlatQuad(c[0], c[4], c[6], c[2], {-1, 0, 0});
    FlatQuad(c[1], c[3], c[7], c[5], {1, 0, 0});
    FlatQuad(c[0], c[1], c[5], c[4], {0, -1, 0});
    FlatQuad(c[2], c[6], c[7], c[3], {0, 1, 0});
  }

  // A flat triangle at y = 0 facing up, whichever way its corners are given (x, z).
  void TriUp(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    glm::vec3 n(0.0f, 1.0f, 0.0f);
    glm::vec3 pa(a.x, 0.0f, a.y), pb(b.x, 0.0f, b.y), pc(c.x, 0.0f, c.y);
    if (glm::cross(pb - pa, pc - pa).y < 0.0f) std::swap(pb, pc);
    Tri(Vertex(pa, n), Vertex(pb, n), Vertex(pc, n));
  }
  // A triangle wound to face away from the origin (for convex shapes around it).
  void TriOutward(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    glm::vec3 pa = data.vertices[a].position, pb = data.vertices[b].position,
              pc = data.vertices[c].position;
    if (glm::dot(glm::cross(pb - pa, pc - pa), pa + pb + pc) < 0.0f)
      Tri(a, c, b);
    else
      Tri(a, b, c);
  }

  // A box with half extents `half` and bevelled edges of width `radius`: six faces, twelve edge
  // strips and eight corner triangles (44 triangles). Each strip's two sides carry the normals of
  // the faces they meet, so the shading turns smoothly round the edge as on a rounded box.
  void ChamferedCuboid(glm::vec3 half, float radius) {
    glm::vec3 c = glm::max(half - glm::vec3(radius), glm::vec3(0.0f));
    // The shape is convex and holds the three boxes that reach a face along one axis each
    // (shrunk a hair so a ray that grazes one still meets the drawn surface).
    for (int a = 0; a < 3; ++a) {
      glm::vec3 h = c;
      h[a] = half[a];
      h *= 0.995f;
      data.solidCores.push_back({-h, h});
    }
    auto axisNormal = [](int axis, float sign) {
      glm::vec3 n(0.0f);
      n[axis] = sign;
      return n;
    };
    for (int a = 0; a < 3; ++a)
      for (float sa : {-1.0f, 1.0f}) {
        int u = (a + 1) % 3, v = (a + 2) % 3;
        glm::vec3 n = axisNormal(a, sa);
        std::uint32_t q[4];
        const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
          glm::vec3 p;
          p[a] = sa * half[a];
          p[u] = su[k] * c[u];
          p[v] = sv[k] * c[v];
          q[k] = Vertex(p, n);
        }
        TriOutward(q[0], q[1], q[2]);
        TriOutward(q[0], q[2], q[3]);
        // The strip between this face and the next axis' face of each sign.
        for (float sb : {-1.0f, 1.0f}) {
          int b = u, t = v;
          glm::vec3 nb = axisNormal(b, sb);
          std::uint32_t e[4];
          for (int k = 0; k < 2; ++k) {
            float st = k == 0 ? -1.0f : 1.0f;
            glm::vec3 p1, p2;
            p1[a] = sa * half[a], p1[b] = sb * c[b], p1[t] = st * c[t];
            p2[a] = sa * c[a], p2[b] = sb * half[b], p2[t] = st * c[t];
            e[k * 2] = Vertex(p1, n);
            e[k * 2 + 1] = Vertex(p2, nb);
          }
          TriOutward(e[0], e[1], e[3]);
          TriOutward(e[0], e[3], e[2]);
        }
      }
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
          glm::vec3 s3(sx, sy, sz);
          std::uint32_t k[3];
          for (int a = 0; a < 3; ++a) {
            glm::vec3 p = s3 * c;
            p[a] = s3[a] * half[a];
            k[a] = Vertex(p, axisNormal(a, s3[a]));
          }
          TriOutward(k[0], k[1], k[2]);
        }
  }

  // A surface of revolution around Y through profile points (radius, y), with smooth normals
  // from the profile's slope.
  void Lathe(const std::vector<glm::vec2>& profile, int segments) {
    auto base = static_cast<std::uint32_t>(data.vertices.size());
    auto rows = static_cast<std::uint32_t>(profile.size());
    for (std::uint32_t r = 0; r < rows; ++r) {
      glm::vec2 prev = profile[r > 0 ? r - 1 : r], next = profile[r + 1 < rows ? r + 1 : r];
      glm::vec2 tangent = next - prev;
      glm::vec2 n2 = glm::normalize(glm::vec2(tangent.y, -tangent.x));  // outward for up-going
      for (int s = 0; s <= segments; ++s) {
        float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        float ca = std::cos(a), sa = std::sin(a);
        Vertex({profile[r].x * ca, profile[r].y, profile[r].x * sa}, {n2.x * ca, n2.y, n2.x * sa});
      }
    }
    auto ring = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r + 1 < rows; ++r)
      for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        std::uint32_t a = base + r * ring + s, b = a + 1, c = a + ring, d = c + 1;
        // A row on the axis is one point: its side of the band has no area.
        if (profile[r + 1].x > 0.0f) Tri(a, c, d);
        if (profile[r].x > 0.0f) Tri(a, d, b);
      }
  }

  // A flat disc at height y facing up (+1) or down (-1): a fan from its first rim point.
  void Disc(float radius, float y, float facing, int segments) {
    glm::vec3 n(0.0f, facing, 0.0f);
    auto first = static_cast<std::uint32_t>(data.vertices.size());
    for (int s = 0; s < segments; ++s) {
      float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      Vertex({radius * std::cos(a), y, radius * std::sin(a)}, n);
    }
    for (std::uint32_t s = 1; s + 1 < static_cast<std::uint32_t>(segments); ++s) {
      if (facing > 0)
        Tri(first, first + s + 1, first + s);
      else
        Tri(first, first + s, first + s + 1);
    }
  }

  // A straight tube wall (no caps) from y0 to y1.
  void Tube(float radius, float y0, float y1, int segments) {
    auto base = static_cast<std::uint32_t>(data.vertices.size());
    for (int s = 0; s <= segments; ++s) {
      float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      glm::vec3 n(std::cos(a), 0.0f, std::sin(a));
      Vertex({radius * n.x, y0, radius * n.z}, n);
      Vertex({radius * n.x, y1, radius * n.z}, n);
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      std::uint32_t a = base + 2 * s, b = a + 1, c = a + 2, d = a + 3;
      Tri(a, b, d);
      Tri(a, d, c);
    }
  }

  void Sphere(float radius, int rings, int segments) {
    auto base = static_cast<std::uint32_t>(data.vertices.size());
    for (int r = 0; r <= rings; ++r) {
      float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);
      for (int s = 0; s <= segments; ++s) {
        float th = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        glm::vec3 n(std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th));
        Vertex(n * radius, n);
      }
    }
    auto ring = static_cast<std::uint32_t>(segments + 1);
    auto last = static_cast<std::uint32_t>(rings - 1);
    for (std::uint32_t r = 0; r <= last; ++r)
      for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        std::uint32_t a = base + r * ring + s, b = a + 1, c = a + ring, d = c + 1;
        // The rows at the poles are single points: the bands touching them are one triangle.
        if (r != last) Tri(a, c, d);
        if (r != 0) Tri(a, d, b);
      }
  }
};

}  // namespace

MeshData BuildMesh(MeshKind kind) {
  Builder b;
  switch (kind) {
    case MeshKind::RoundedBox:
      // Few triangles on purpose: a board holds hundreds of these and software renderers pay per
      // vertex. The bevel's normals are smooth, so it still reads as rounded.
      b.ChamferedCuboid({0.5f, 0.5f, 0.5f}, 0.12f);
      b.EndSubMesh();
      b.data.panel = {0.5f, 0.36f, 0.08f};
      break;
    case MeshKind::Bottle: {
      // A bottle is a dozen pixels across on a phone: eight sides keep its outline within half
      // a pixel of round. Sub-mesh 0 is the shoulder, neck and cap; sub-mesh 1 the body holding
      // the liquid.
      b.Lathe({{0.3f, 0.08f}, {0.2f, 0.24f}, {0.12f, 0.36f}}, 8);
      b.Tube(0.15f, 0.34f, 0.5f, 8);
      b.Disc(0.15f, 0.5f, 1.0f, 8);
      b.EndSubMesh();
      b.Lathe({{0.0f, -0.5f}, {0.27f, -0.5f}, {0.3f, 0.08f}}, 8);
      b.EndSubMesh();
      break;
    }
    case MeshKind::Slab:
      b.Cuboid(glm::vec3(-0.5f), glm::vec3(0.5f));
      b.EndSubMesh();
      break;
    case MeshKind::Box: {
      // One shell: outside, inside and the rim (28 triangles; a board outlines every piece
      // with one).
      const float w = 0.06f, lo = -0.5f, hi = 0.5f, il = lo + w, ih = hi - w, fy = lo + w;
      // Outside: bottom and four walls.
      b.FlatQuad({lo, lo, lo}, {hi, lo, lo}, {hi, lo, hi}, {lo, lo, hi}, {0, -1, 0});
      b.FlatQuad({lo, lo, lo}, {lo, hi, lo}, {hi, hi, lo}, {hi, lo, lo}, {0, 0, -1});
      b.FlatQuad({lo, lo, hi}, {hi, lo, hi}, {hi, hi, hi}, {lo, hi, hi}, {0, 0, 1});
      b.FlatQuad({lo, lo, lo}, {lo, lo, hi}, {lo, hi, hi}, {lo, hi, lo}, {-1, 0, 0});
      b.FlatQuad({hi, lo, lo}, {hi, hi, lo}, {hi, hi, hi}, {hi, lo, hi}, {1, 0, 0});
      // Inside: the floor and four walls, facing in.
      b.FlatQuad({il, fy, il}, {il, fy, ih}, {ih, fy, ih}, {ih, fy, il}, {0, 1, 0});
      b.FlatQuad({il, fy, il}, {ih, fy, il}, {ih, hi, il}, {il, hi, il}, {0, 0, 1});
      b.FlatQuad({il, fy, ih}, {il, hi, ih}, {ih, hi, ih}, {ih, fy, ih}, {0, 0, -1});
      b.FlatQuad({il, fy, il}, {il, hi, il}, {il, hi, ih}, {il, fy, ih}, {1, 0, 0});
      b.FlatQuad({ih, fy, il}, {ih, fy, ih}, {ih, hi, ih}, {ih, hi, il}, {-1, 0, 0});
      // The rim along the top of the walls.
      b.FlatQuad({lo, hi, lo}, {lo, hi, hi}, {il, hi, ih}, {il, hi, il}, {0, 1, 0});
      b.FlatQuad({hi, hi, lo}, {ih, hi, il}, {ih, hi, ih}, {hi, hi, hi}, {0, 1, 0});
      b.FlatQuad({lo, hi, lo}, {il, hi, il}, {ih, hi, il}, {hi, hi, lo}, {0, 1, 0});
      b.FlatQuad({lo, hi, hi}, {hi, hi, hi}, {ih, hi, ih}, {il, hi, ih}, {0, 1, 0});
      b.EndSubMesh();
      // The floor is a solid slab (a tray hides what lies under it), shrunk a hair like the
      // rounded box's cores.
      const glm::vec3 centre(0.0f, (lo + fy) * 0.5f, 0.0f),
          half = glm::vec3(hi, (fy - lo) * 0.5f, hi) * 0.995f;
      b.data.solidCores.push_back({centre - half, centre + half});
      break;
    }
    case MeshKind::BoxLid:
      b.ChamferedCuboid({0.5f, 0.1f, 0.5f}, 0.05f);
      b.EndSubMesh();
      break;
    case MeshKind::Plane:
      b.FlatQuad({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0, 1, 0});
      b.EndSubMesh();
      break;
    case MeshKind::Cylinder:
      // Sixteen sides: within half a pixel of round up to fifty pixels across.
      b.Tube(0.5f, -0.5f, 0.5f, 16);
      b.Disc(0.5f, 0.5f, 1.0f, 16);
      b.Disc(0.5f, -0.5f, -1.0f, 16);
      b.EndSubMesh();
      break;
    case MeshKind::Quad:
      b.FlatQuad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0},
                 {0, 0, -1});
      b.EndSubMesh();
      break;
    case MeshKind::Sphere:
      // The scene's spheres are ornaments under fifty pixels across: 10 rings of 16 sides keep
      // the outline within half a pixel and the highlight (lit per vertex) in place.
      b.Sphere(0.5f, 10, 16);
      b.EndSubMesh();
      break;
    // Symbols: the shapes the palette buttons draw too (Symbols.h), flat and facing up.
    case MeshKind::SymbolCircle:
    case MeshKind::SymbolTriangle:
    case MeshKind::SymbolSquare:
    case MeshKind::SymbolStar:
    case MeshKind::SymbolHeart:
    case MeshKind::SymbolCross:
    case MeshKind::SymbolBolt:
    case MeshKind::SymbolArrow:
    case MeshKind::SymbolMoon:
    case MeshKind::SymbolFlower:
      for (const SymbolTriangle& t :
           SymbolShape(static_cast<int>(kind) - static_cast<int>(MeshKind::SymbolCircle)))
        b.TriUp(t.a, t.b, t.c);
      b.EndSubMesh();
      break;
    case MeshKind::Count:
      break;
  }
  return std::move(b.data);
}

// The kinds are the engine's mesh names, in its order (the loader checks names against them).
const char* MeshKindName(MeshKind k) {
  auto i = static_cast<size_t>(k);
  const auto& names = engine::MeshNames();
  return i < static_cast<size_t>(MeshKind::Count) && i < names.size() ? names[i] : "?";
}

bool MeshKindFromName(const std::string& name, MeshKind& out) {
  const auto& names = engine::MeshNames();
  for (size_t i = 0; i < static_cast<size_t>(MeshKind::Count) && i < names.size(); ++i)
    if (name == names[i]) {
      out = static_cast<MeshKind>(i);
      return true;
    }
  return false;
}

}  // namespace tintbox::window
