// The grid behind the repaint wave's neighbour search.
#include "game/board/Neighbours.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Time.h"

namespace {

struct Grid {
  bool built = false;
  unsigned long long version = 0;
  std::int64_t checkedFrame = -1;
  float cell = 0.0f;
  std::vector<glm::vec3> positions;           // world, by registration index
  std::vector<const engine::Transform*> own;  // each piece's transform
  std::vector<const engine::Transform*> parent;
  std::vector<glm::vec3> localPosition;
  std::vector<glm::quat> localRotation;
  std::vector<glm::vec3> localScale;
  std::vector<const engine::Transform*> parents;  // distinct
  std::vector<glm::mat4> parentPose;
  // The cells of the box around the pieces, x slowest, z fastest: cell c holds
  // pieces[start[c] .. start[c + 1]), in registration order. A dense box, not a hash map: a search
  // looks at 27 cells, most of them empty, at every top of every jump.
  std::int64_t lo[3] = {0, 0, 0};
  std::int64_t size[3] = {0, 0, 0};
  std::vector<std::uint32_t> start;
  std::vector<std::uint32_t> pieces;
};

Grid& TheGrid() {
  static Grid g;
  return g;
}
bool g_enabled = true;
size_t g_indexed = 0, g_scanned = 0;

constexpr std::int64_t kCellRange = 1 << 20;

bool CellOf(float v, float cell, std::int64_t& out) {
  const double c = std::floor(static_cast<double>(v) / static_cast<double>(cell));
  if (!(c > -static_cast<double>(kCellRange) && c < static_cast<double>(kCellRange))) return false;
  out = static_cast<std::int64_t>(c);
  return true;
}
// Pieces spread far apart would make the box mostly empty cells: with more than this many cells a
// piece (and a few spare) the grid is not built and the search scans.
constexpr std::int64_t kCellsPerPiece = 8;
constexpr std::int64_t kSpareCells = 1024;

bool Build(Grid& g, float cell) {
  const auto& items = LevelData::Items;
  g = Grid{};
  g.cell = cell;
  g.version = items.Version();
  g.checkedFrame = engine::Time::frameCount;
  const size_t n = items.Count();
  g.positions.resize(n);
  g.own.resize(n);
  g.parent.resize(n);
  g.localPosition.resize(n);
  g.localRotation.resize(n);
  g.localScale.resize(n);
  std::vector<std::int64_t> cellOf(3 * n);
  for (size_t i = 0; i < n; ++i) {
    const Item* p = items.At(i).second;
    if (!p) return false;
    const engine::Transform& t = p->Object().transform();
    g.own[i] = &t;
    g.parent[i] = t.Parent();
    g.localPosition[i] = t.localPosition;
    g.localRotation[i] = t.localRotation;
    g.localScale[i] = t.localScale;
    g.positions[i] = t.Position();
    if (t.Parent() && std::find(g.parents.begin(), g.parents.end(), t.Parent()) == g.parents.end())
      g.parents.push_back(t.Parent());
    for (int a = 0; a < 3; ++a)
      if (!CellOf(g.positions[i][a], cell, cellOf[3 * i + a])) return false;
  }
  std::int64_t hi[3] = {0, 0, 0};
  for (int a = 0; a < 3; ++a) {
    g.lo[a] = hi[a] = n ? cellOf[a] : 0;
    for (size_t i = 0; i < n; ++i) {
      g.lo[a] = std::min(g.lo[a], cellOf[3 * i + a]);
      hi[a] = std::max(hi[a], cellOf[3 * i + a]);
    }
  }
  // Each side is below 2^21 cells (CellOf), so the product is checked a side at a time.
  std::int64_t cells = 1;
  const std::int64_t most = kCellsPerPiece * static_cast<std::int64_t>(n) + kSpareCells;
  for (int a = 0; a < 3; ++a) {
    g.size[a] = hi[a] - g.lo[a] + 1;
    cells *= g.size[a];
    if (cells > most) return false;
  }
  auto index = [&](size_t i) {
    return static_cast<size_t>(
        ((cellOf[3 * i] - g.lo[0]) * g.size[1] + (cellOf[3 * i + 1] - g.lo[1])) * g.size[2] +
        (cellOf[3 * i + 2] - g.lo[2]));
  };
  g.start.assign(static_cast<size_t>(cells) + 1, 0);
  for (size_t i = 0; i < n; ++i) ++g.start[index(i) + 1];
  for (size_t c = 1; c < g.start.size(); ++c) g.start[c] += g.start[c - 1];
  g.pieces.resize(n);
  std::vector<std::uint32_t> fill(g.start.begin(), g.start.end() - 1);
  for (size_t i = 0; i < n; ++i) g.pieces[fill[index(i)]++] = static_cast<std::uint32_t>(i);
  for (const engine::Transform* t : g.parents) g.parentPose.push_back(t->WorldMatrix());
  g.built = true;
  return true;
}

// The pieces' own transforms are what they were when the grid was built.
bool PiecesUnmoved(const Grid& g) {
  const auto& items = LevelData::Items;
  for (size_t i = 0; i < g.own.size(); ++i) {
    const engine::Transform& t = items.At(i).second->Object().transform();
    if (&t != g.own[i] || t.Parent() != g.parent[i] || t.localPosition != g.localPosition[i] ||
        t.localRotation != g.localRotation[i] || t.localScale != g.localScale[i])
      return false;
  }
  return true;
}

bool ParentsUnmoved(const Grid& g) {
  for (size_t i = 0; i < g.parents.size(); ++i)
    if (g.parents[i]->WorldMatrix() != g.parentPose[i]) return false;
  return true;
}

}  // namespace

void BoardNeighbours::SetIndexEnabled(bool on) {
  g_enabled = on;
  TheGrid() = Grid{};
}
size_t BoardNeighbours::IndexedSearches() { return g_indexed; }
size_t BoardNeighbours::ScannedSearches() { return g_scanned; }

std::vector<size_t>& BoardNeighbours::Scratch() {
  static std::vector<size_t> v;
  return v;
}

bool BoardNeighbours::Candidates(const glm::vec3& from, float distance, std::vector<size_t>& out,
                                 const std::vector<glm::vec3>*& positions) {
  out.clear();
  Grid& g = TheGrid();
  const auto& items = LevelData::Items;
  // Small boards, odd distances and far-off points are left to the scan.
  if (!g_enabled || items.Count() < 64 || !(distance > 0.0f) || !std::isfinite(distance) ||
      !std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(from.z)) {
    ++g_scanned;
    return false;
  }
  bool valid = g.built && g.version == items.Version() && distance <= 4.0f * g.cell &&
               distance >= 0.25f * g.cell && ParentsUnmoved(g);
  if (valid && g.checkedFrame != engine::Time::frameCount) {
    valid = PiecesUnmoved(g);
    g.checkedFrame = engine::Time::frameCount;
  }
  if (!valid && !Build(g, distance)) {
    g = Grid{};
    ++g_scanned;
    return false;
  }
  // Every piece the exact test can accept lies within the box [from - d, from + d]; a margin keeps
  // rounding at the cell borders on the safe side (extra candidates are tested exactly).
  const float margin =
      1e-3f * (distance + std::fabs(from.x) + std::fabs(from.y) + std::fabs(from.z) + 1.0f);
  const float reach = distance + margin;
  std::int64_t lo[3], hi[3];
  for (int a = 0; a < 3; ++a) {
    if (!CellOf(from[a] - reach, g.cell, lo[a]) || !CellOf(from[a] + reach, g.cell, hi[a])) {
      ++g_scanned;
      return false;
    }
  }
  // Cells outside the box hold no piece.
  for (int a = 0; a < 3; ++a) {
    lo[a] = std::max(lo[a], g.lo[a]) - g.lo[a];
    hi[a] = std::min(hi[a], g.lo[a] + g.size[a] - 1) - g.lo[a];
  }
  for (std::int64_t x = lo[0]; x <= hi[0]; ++x)
    for (std::int64_t y = lo[1]; y <= hi[1]; ++y) {
      const std::int64_t row = (x * g.size[1] + y) * g.size[2];
      for (std::int64_t z = lo[2]; z <= hi[2]; ++z) {
        const size_t c = static_cast<size_t>(row + z);
        out.insert(out.end(), g.pieces.begin() + g.start[c], g.pieces.begin() + g.start[c + 1]);
      }
    }
  std::sort(out.begin(), out.end());
  positions = &g.positions;
  ++g_indexed;
  return true;
}
