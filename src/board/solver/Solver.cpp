// Iterative deepening over the board's patches with a transposition table of proven lower bounds,
// seeded by a beam search whose answer stands when the exact search runs out of time. Every stage
// keeps its place in members rather than on the call stack, so a search can stop after any node
// and carry on later (a frame's share at a time) with the very same answer.
//
// Index:
//   [SECTION] The cell graph
//   [SECTION] The table of proven bounds
//   [SECTION] The search
//   [SECTION] Boards that can never be one colour; the answer as taps
//   [SECTION] Solve, the lower bound, the text account
#include "board/solver/Solver.h"

#include <algorithm>
#include <bitset>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <unordered_set>

#include "board/SplitMix.h"

namespace tintbox::solver {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kInfinity = 1 << 20;
constexpr int kFound = -1;
constexpr int kPaused = -2;

// ---------------------------------------------------------------------------------------------
// [SECTION] The cell graph

// The board with pieces that can never part merged into cells: pieces of one colour that pass
// repaints to each other take every repaint together, so a patch of a plain board is one cell.
struct Graph {
  int cells = 0;
  int palette = 0;
  bool symmetric = true;
  bool connected = true;      // every cell reaches every other through contacts
  std::vector<int> tapPiece;  // clickable piece to tap for the cell, or -1
  std::vector<std::vector<int>> passesTo;
  std::vector<std::vector<int>> contacts;
  std::vector<int> contactStart, contactList;  // the same contacts, packed
  std::vector<std::uint8_t> colours;
  std::vector<std::vector<std::uint64_t>> zobrist;  // [cell][colour]
};

int Find(std::vector<int>& parent, int x) {
  while (parent[x] != x) x = parent[x] = parent[parent[x]];
  return x;
}

void AddUnique(std::vector<int>& list, int value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

Graph BuildGraph(const board::BoardModel& board) {
  const int n = board.PieceCount();
  std::vector<int> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  for (int p = 0; p < n; ++p) {
    for (int q : board.PassesTo(p)) {
      if (board.Colour(p) != board.Colour(q)) continue;
      const auto& back = board.PassesTo(q);
      if (std::find(back.begin(), back.end(), p) != back.end())
        parent[Find(parent, p)] = Find(parent, q);
    }
  }
  Graph graph;
  graph.palette = std::max(board.PaletteSize(), board.ColourCount());
  graph.symmetric = board.Symmetric();
  std::vector<int> cellOf(n, -1), cellOfRoot(n, -1);
  for (int p = 0; p < n; ++p) {
    const int root = Find(parent, p);
    if (cellOfRoot[root] < 0) {
      cellOfRoot[root] = graph.cells++;
      graph.tapPiece.push_back(-1);
      graph.colours.push_back(static_cast<std::uint8_t>(board.Colour(p)));
    }
    cellOf[p] = cellOfRoot[root];
    if (board.Clickable(p) && graph.tapPiece[cellOf[p]] < 0) graph.tapPiece[cellOf[p]] = p;
  }
  graph.passesTo.resize(graph.cells);
  graph.contacts.resize(graph.cells);
  for (int p = 0; p < n; ++p) {
    for (int q : board.PassesTo(p))
      if (cellOf[q] != cellOf[p]) AddUnique(graph.passesTo[cellOf[p]], cellOf[q]);
    for (int q : board.Contacts(p))
      if (cellOf[q] != cellOf[p]) AddUnique(graph.contacts[cellOf[p]], cellOf[q]);
  }
  for (const auto& list : graph.contacts) {
    graph.contactStart.push_back(static_cast<int>(graph.contactList.size()));
    graph.contactList.insert(graph.contactList.end(), list.begin(), list.end());
  }
  graph.contactStart.push_back(static_cast<int>(graph.contactList.size()));
  std::vector<char> reached(graph.cells, 0);
  std::vector<int> stack{0};
  int count = graph.cells ? 1 : 0;
  if (graph.cells) reached[0] = 1;
  while (!stack.empty()) {
    const int u = stack.back();
    stack.pop_back();
    for (int v : graph.contacts[u]) {
      if (!reached[v]) {
        reached[v] = 1;
        ++count;
        stack.push_back(v);
      }
    }
  }
  graph.connected = count == graph.cells;
  std::uint64_t seed = 0x7157b0c5ull;
  graph.zobrist.assign(graph.cells, std::vector<std::uint64_t>(256));
  for (auto& row : graph.zobrist)
    for (auto& key : row) key = board::SplitMix64(seed);
  return graph;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The table of proven bounds

// A lossy table of lower bounds on the taps still needed from a state. Losing an entry only costs
// time, never exactness. It starts small and grows (up to 2^maxBits entries) as it fills.
class BoundTable {
 public:
  explicit BoundTable(int maxBits) : maxBits_(maxBits) { Resize(std::min(maxBits, 14)); }
  int Get(std::uint64_t key) const {
    const Entry& e = entries_[key & mask_];
    return e.key == key ? e.bound : 0;
  }
  void Raise(std::uint64_t key, int bound) {
    const auto value = static_cast<std::uint8_t>(std::min(bound, 255));
    Entry& e = entries_[key & mask_];
    if (e.key == key) {
      e.bound = std::max(e.bound, value);
      return;
    }
    if (e.key == 0 || value >= e.bound) {
      if (e.key == 0) ++used_;
      e = {key, value};
    }
    if (used_ * 2 > entries_.size() && bits_ < maxBits_) Resize(std::min(maxBits_, bits_ + 2));
  }

 private:
  struct Entry {
    std::uint64_t key = 0;
    std::uint8_t bound = 0;
  };
  void Resize(int bits) {
    std::vector<Entry> old;
    old.swap(entries_);
    bits_ = bits;
    mask_ = (std::size_t{1} << bits) - 1;
    entries_.assign(mask_ + 1, Entry{});
    used_ = 0;
    for (const Entry& e : old) {
      if (e.key == 0) continue;
      Entry& slot = entries_[e.key & mask_];
      if (slot.key == 0) ++used_;
      if (slot.key == 0 || e.bound >= slot.bound) slot = e;
    }
  }
  int maxBits_, bits_ = 0;
  std::size_t mask_ = 0, used_ = 0;
  std::vector<Entry> entries_;
};

// ---------------------------------------------------------------------------------------------
// [SECTION] The search

struct Move {
  int cell = 0;  // the tapped cell
  int colour = 0;
};

// What a tap on some cell repaints: a run of cells in a shared pool.
struct Region {
  int cell = 0;
  int begin = 0, end = 0;
};

class Searcher {
 public:
  // Where a stage stands after a call: finished one way or the other, or stopped for the slice.
  enum class Progress { kPaused, kFound, kNone };

  Searcher(const Graph& graph, const SolveOptions& options, Clock::time_point deadline)
      : g_(graph),
        tableBits_(std::clamp(options.tableBits, 14, 28)),
        mergingOnly_(graph.symmetric && graph.connected && graph.palette <= 64 &&
                     !options.allColours),
        deadline_(deadline) {
    visited_.resize(g_.cells, 0);
    seen_.resize(g_.cells);
    stamp_.resize(g_.cells, 0);
    layer_.reserve(g_.cells);
    next_.reserve(g_.cells);
  }

  std::uint64_t Hash(const std::vector<std::uint8_t>& colours) const {
    std::uint64_t h = 0;
    for (int c = 0; c < g_.cells; ++c) h ^= g_.zobrist[c][colours[c]];
    return h ? h : 1;
  }

  int ColourCount(const std::uint8_t* colours) const {
    std::bitset<256> present;
    for (int c = 0; c < g_.cells; ++c) present.set(colours[c]);
    return static_cast<int>(present.count());
  }

  // Layers of a 0-1 breadth-first walk over contacts, where a step costs 1 when the colour changes.
  // Returns the eccentricity of `start` and leaves a farthest cell in `far`.
  int Eccentricity(const std::uint8_t* colours, int start, int& far) {
    if (++visit_ == 0) {
      std::fill(visited_.begin(), visited_.end(), 0);
      visit_ = 1;
    }
    const int* first = g_.contactStart.data();
    const int* list = g_.contactList.data();
    layer_.assign(1, start);
    visited_[start] = visit_;
    int k = 0;
    while (true) {
      for (std::size_t i = 0; i < layer_.size(); ++i) {
        const int u = layer_[i];
        for (int j = first[u]; j < first[u + 1]; ++j) {
          const int v = list[j];
          if (visited_[v] != visit_ && colours[v] == colours[u]) {
            visited_[v] = visit_;
            layer_.push_back(v);
          }
        }
      }
      far = layer_.front();
      next_.clear();
      for (int u : layer_) {
        for (int j = first[u]; j < first[u + 1]; ++j) {
          const int v = list[j];
          if (visited_[v] != visit_) {
            visited_[v] = visit_;
            next_.push_back(v);
          }
        }
      }
      if (next_.empty()) return k;
      layer_.swap(next_);
      ++k;
    }
  }

  // Each tap lowers the colour count by at most one, and shortens the colour changes between any
  // two pieces by at most two (the repainted region is entered and left once on a shortest way).
  int Heuristic(const std::uint8_t* colours, int colourCount) {
    if (g_.cells == 0) return 0;
    int far = 0;
    Eccentricity(colours, 0, far);
    return HeuristicFrom(colours, colourCount, far, far);
  }

  // The same bound from the colour changes seen from one cell only (any cell's eccentricity is
  // the distance of some pair); the search walks from the far end found for the parent, which
  // keeps it close to the widest pair at a single sweep per state.
  int HeuristicFrom(const std::uint8_t* colours, int colourCount, int anchor, int& far) {
    const int eccentricity = Eccentricity(colours, anchor, far);
    return std::max(colourCount - 1, (eccentricity + 1) / 2);
  }

  // The distinct regions a tap can repaint.
  void Regions(const std::uint8_t* colours, std::vector<Region>& regions, std::vector<int>& pool) {
    regions.clear();
    pool.clear();
    std::fill(seen_.begin(), seen_.end(), 0);
    std::vector<std::vector<int>> seenRegions;
    for (int t = 0; t < g_.cells; ++t) {
      if (g_.tapPiece[t] < 0) continue;
      if (g_.symmetric && seen_[t]) continue;
      const int begin = static_cast<int>(pool.size());
      pool.push_back(t);
      if (++mark_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        mark_ = 1;
      }
      if (g_.symmetric) seen_[t] = 1;
      stamp_[t] = mark_;
      for (std::size_t i = begin; i < pool.size(); ++i) {
        for (int v : g_.passesTo[pool[i]]) {
          if (stamp_[v] != mark_ && colours[v] == colours[t]) {
            stamp_[v] = mark_;
            if (g_.symmetric) seen_[v] = 1;
            pool.push_back(v);
          }
        }
      }
      const int end = static_cast<int>(pool.size());
      if (!g_.symmetric) {
        // Two cells can repaint the same region on a one-way board; keep one of them.
        std::vector<int> members(pool.begin() + begin, pool.end());
        std::sort(members.begin(), members.end());
        if (std::find(seenRegions.begin(), seenRegions.end(), members) != seenRegions.end()) {
          pool.resize(begin);
          continue;
        }
        seenRegions.push_back(std::move(members));
      }
      regions.push_back({t, begin, end});
    }
  }

  // The colours worth painting a region with. On a plain, connected board, only colours of its
  // neighbours: repainting a patch to a colour none of its neighbours shows merges nothing, and
  // such a tap is never part of a shortest solution (checked exhaustively on small boards).
  std::uint64_t UsefulColours(const std::uint8_t* colours, const Region& r,
                              const std::vector<int>& pool) const {
    if (!mergingOnly_) return ~std::uint64_t{0};
    std::uint64_t useful = 0;
    for (int i = r.begin; i < r.end; ++i) {
      const int u = pool[i];
      for (int j = g_.contactStart[u]; j < g_.contactStart[u + 1]; ++j)
        useful |= std::uint64_t{1} << colours[g_.contactList[j]];
    }
    return useful;
  }

  int RegionCount(const std::uint8_t* colours) {
    std::vector<Region> regions;
    std::vector<int> pool;
    Regions(colours, regions, pool);
    return static_cast<int>(regions.size());
  }

  bool TimeUp() {
    if ((++nodes_ & 15) == 0 && Clock::now() >= deadline_) aborted_ = true;
    if (nodeLimit_ && nodes_ >= nodeLimit_) aborted_ = true;
    return aborted_;
  }
  bool OverBudget() const {
    return Clock::now() >= deadline_ || (nodeLimit_ && nodes_ >= nodeLimit_);
  }

  // The end of the current slice: after `nodes` more nodes (0: no cap) or at `until` (unset: no
  // end), whichever comes first. A slice always does some work, so every call moves on.
  void SetSlice(std::uint64_t nodes, Clock::time_point until) {
    sliceStart_ = nodes_;
    sliceEnd_ = nodes ? nodes_ + nodes : 0;
    sliceUntil_ = until;
  }
  bool PauseDue() {
    if (nodes_ == sliceStart_) return false;
    if (sliceEnd_ && nodes_ >= sliceEnd_) return true;
    return sliceUntil_ != Clock::time_point{} && (++clockChecks_ & 7) == 0 &&
           Clock::now() >= sliceUntil_;
  }

  // Iterative deepening for an optimal solution shorter than `upperBound`. Start with
  // BeginDeepen, then call ContinueDeepen until it has not paused: kFound leaves the moves in
  // `out`, kNone means none exists below the bound, unless the search was aborted (Aborted()).
  // DeepenLowerBound() is the bound proven so far.
  void BeginDeepen(const std::vector<std::uint8_t>& start, int upperBound, int lowerBound) {
    if (!table_) table_ = std::make_unique<BoundTable>(tableBits_);
    start_ = start;
    cur_.assign(1, start);
    threshold_ = std::max(lowerBound, Heuristic(start.data(), ColourCount(start.data())));
    lowerBound_ = threshold_;
    upperBound_ = upperBound;
    inIteration_ = false;
  }

  Progress ContinueDeepen(std::vector<Move>& out) {
    while (true) {
      if (!inIteration_) {
        if (threshold_ >= upperBound_) return Progress::kNone;
        path_.clear();
        // Depth never passes the threshold; sized up front so frames stay put while in use.
        if (static_cast<int>(frames_.size()) < threshold_ + 1) frames_.resize(threshold_ + 1);
        if (static_cast<int>(cur_.size()) < threshold_ + 2) cur_.resize(threshold_ + 2);
        int anchor = 0;
        const int eccentricity = Eccentricity(start_.data(), 0, anchor);
        depth_ = 0;
        entering_ = true;
        frames_[0].hash = Hash(start_);
        frames_[0].anchor = anchor;
        frames_[0].widest = 2 * eccentricity;
        inIteration_ = true;
      }
      const int result = Dfs();
      if (result == kPaused) return Progress::kPaused;
      inIteration_ = false;
      if (aborted_) return Progress::kNone;
      if (result == kFound) {
        out = path_;
        lowerBound_ = threshold_;
        return Progress::kFound;
      }
      threshold_ = result;
      lowerBound_ = std::min(threshold_, upperBound_);
      if (threshold_ >= kInfinity) return Progress::kNone;
    }
  }
  int DeepenLowerBound() const { return lowerBound_; }

  // The best sequence a beam of `width` states finds, or nothing (also when the budget runs out,
  // `timed`). Start with BeginBeam, then call ContinueBeam until it has not paused.
  void BeginBeam(const std::vector<std::uint8_t>& start, int width, int maxDepth, bool timed) {
    beam_ = BeamRun{};
    beam_.width = width;
    beam_.maxDepth = maxDepth;
    beam_.timed = timed;
    beam_.levels.assign(1, std::vector<BeamNode>{{-1, {}, 0, Hash(start)}});
    beam_.states.assign(1, start);
  }

  Progress ContinueBeam(std::vector<Move>& out) {
    BeamRun& b = beam_;
    for (; b.depth < b.maxDepth; ++b.depth, b.depthOpen = false) {
      if (!b.depthOpen) {
        b.candidates.clear();
        b.unique.clear();
        b.s = 0;
        b.stateOpen = false;
        b.depthOpen = true;
      }
      for (; b.s < static_cast<int>(b.states.size()); ++b.s, b.stateOpen = false) {
        const std::vector<std::uint8_t>& state = b.states[b.s];
        if (!b.stateOpen) {
          if (PauseDue()) return Progress::kPaused;
          if (b.timed && OverBudget()) return Progress::kNone;
          b.child = state;
          Regions(state.data(), b.regions, b.pool);
          b.r = 0;
          b.stateOpen = true;
        }
        for (; b.r < b.regions.size(); ++b.r) {
          // A big board spends long on one state: the limit is looked at for each patch.
          if (PauseDue()) return Progress::kPaused;
          if (b.timed && OverBudget()) return Progress::kNone;
          const Region& r = b.regions[b.r];
          const int old = state[r.cell];
          const std::uint64_t useful = UsefulColours(state.data(), r, b.pool);
          for (int colour = 0; colour < g_.palette; ++colour) {
            if (colour == old || !((useful >> (colour & 63)) & 1)) continue;
            for (int i = r.begin; i < r.end; ++i)
              b.child[b.pool[i]] = static_cast<std::uint8_t>(colour);
            const int count = ColourCount(b.child.data());
            const std::uint64_t hash = Hash(b.child);
            if (count == 1) {
              out.clear();
              out.push_back({r.cell, colour});
              for (int at = b.s, d = b.depth; d > 0; at = b.levels[d][at].parent, --d)
                out.push_back(b.levels[d][at].move);
              std::reverse(out.begin(), out.end());
              return Progress::kFound;
            }
            ++nodes_;
            if (b.unique.insert(hash).second) {
              const int score =
                  Heuristic(b.child.data(), count) * 4096 + RegionCount(b.child.data());
              b.candidates.push_back({b.s, {r.cell, colour}, score, hash});
            }
            for (int i = r.begin; i < r.end; ++i)
              b.child[b.pool[i]] = static_cast<std::uint8_t>(old);
          }
        }
      }
      if (b.candidates.empty()) return Progress::kNone;
      const std::size_t keep = std::min<std::size_t>(b.candidates.size(), b.width);
      std::partial_sort(b.candidates.begin(), b.candidates.begin() + keep, b.candidates.end(),
                        [](const BeamNode& x, const BeamNode& y) { return x.score < y.score; });
      b.candidates.resize(keep);
      std::vector<std::vector<std::uint8_t>> next;
      for (const BeamNode& c : b.candidates) {
        std::vector<std::uint8_t> child = b.states[c.parent];
        Apply(child, c.move);
        next.push_back(std::move(child));
      }
      b.levels.push_back(b.candidates);
      b.states.swap(next);
    }
    return Progress::kNone;
  }

  void Apply(std::vector<std::uint8_t>& colours, const Move& move) {
    const std::uint8_t old = colours[move.cell];
    const auto paint = static_cast<std::uint8_t>(move.colour);
    std::vector<int> wave{move.cell};
    colours[move.cell] = paint;
    for (std::size_t i = 0; i < wave.size(); ++i) {
      for (int v : g_.passesTo[wave[i]]) {
        if (colours[v] == old) {
          colours[v] = paint;
          wave.push_back(v);
        }
      }
    }
  }

  void SetDeadline(Clock::time_point deadline) { deadline_ = deadline; }
  // The node count at which the work stops (0: no limit).
  void SetNodeLimit(std::uint64_t limit) { nodeLimit_ = limit; }
  // Lets a search run again after one that was stopped on purpose (a trial's node budget).
  void ClearAbort() { aborted_ = false; }
  std::uint64_t Nodes() const { return nodes_; }
  bool Aborted() const { return aborted_; }

 private:
  struct Child {
    Move move;
    int bound;
    int anchor;
    int widest;
    std::uint64_t hash;
  };
  struct Frame {
    std::uint64_t hash = 0;  // of the state at this depth
    int anchor = 0;
    // Bounds the colour changes between any two cells from above (twice some cell's
    // eccentricity, by the triangle inequality). A tap never lengthens a way between two cells,
    // so the bound holds for every state below.
    int widest = 0;
    int least = kInfinity;  // the least f-value beyond the threshold seen below it so far
    std::size_t next = 0;   // the next child (in `order`) to walk into
    std::vector<Region> regions;
    std::vector<int> pool;
    std::vector<Child> children;
    std::vector<std::uint8_t> states;  // children.size() x cells
    std::vector<int> order;
    std::vector<int> cellsOf;
  };
  struct BeamNode {
    int parent;
    Move move;
    int score;
    std::uint64_t hash;
  };
  // A beam's place: the depth, the state and the patch of that state it is at.
  struct BeamRun {
    int width = 0, maxDepth = 0;
    bool timed = false;
    std::vector<std::vector<BeamNode>> levels;
    std::vector<std::vector<std::uint8_t>> states;
    std::vector<BeamNode> candidates;
    std::unordered_set<std::uint64_t> unique;
    int depth = 0, s = 0;
    std::size_t r = 0;
    bool depthOpen = false, stateOpen = false;
    std::vector<std::uint8_t> child;
    std::vector<Region> regions;
    std::vector<int> pool;
  };

  // One iteration's depth-first walk below the threshold, kept in `frames_` rather than on the
  // call stack so that it can stop before any node and go on from there. Returns kFound (the way
  // is in `path_`), kPaused, or the least f-value beyond the threshold seen (kInfinity when
  // aborted).
  int Dfs() {
    while (true) {
      int result = 0;
      if (entering_) {
        if (PauseDue()) return kPaused;
        if (TimeUp()) return kInfinity;
        entering_ = false;
        if (Expand(depth_)) return kFound;
      }
      Frame& f = frames_[depth_];
      if (f.next < f.order.size()) {
        const int i = f.order[f.next++];
        const Child c = f.children[i];
        const auto at = f.states.begin() + static_cast<std::ptrdiff_t>(i) * g_.cells;
        cur_[depth_ + 1].assign(at, at + g_.cells);
        path_.push_back(c.move);
        ++depth_;
        frames_[depth_].hash = c.hash;
        frames_[depth_].anchor = c.anchor;
        frames_[depth_].widest = c.widest;
        entering_ = true;
        continue;
      }
      if (f.least < kInfinity) table_->Raise(f.hash, f.least - depth_);
      result = f.least;
      if (depth_ == 0) return result;
      --depth_;
      path_.pop_back();
      Frame& parent = frames_[depth_];
      parent.least = std::min(parent.least, result);
    }
  }

  // Makes the children of the state at `depth` worth a visit, in order; true when one of them is
  // the solved board (its move is then on `path_`).
  bool Expand(int depth) {
    const int threshold = threshold_;
    Frame& f = frames_[depth];
    const std::uint64_t hash = f.hash;
    const int anchor = f.anchor;
    const int widest = f.widest;
    const std::vector<std::uint8_t>& state = cur_[depth];
    Regions(state.data(), f.regions, f.pool);
    f.children.clear();
    f.states.clear();
    f.next = 0;
    f.least = kInfinity;
    // Cells of each colour, so that a child's colour count costs nothing.
    f.cellsOf.assign(g_.palette, 0);
    int colourCount = 0;
    for (int c = 0; c < g_.cells; ++c)
      if (f.cellsOf[state[c]]++ == 0) ++colourCount;
    // A child at the threshold must be the solved board; no bound can let it through.
    const bool lastMove = depth + 1 >= threshold;
    std::vector<std::uint8_t>& child = cur_[depth + 1];
    child = state;
    for (const Region& r : f.regions) {
      const int old = state[r.cell];
      const int size = r.end - r.begin;
      const std::uint64_t useful = UsefulColours(state.data(), r, f.pool);
      for (int colour = 0; colour < g_.palette; ++colour) {
        if (colour == old || !((useful >> (colour & 63)) & 1)) continue;
        const int count =
            colourCount - (f.cellsOf[old] == size ? 1 : 0) + (f.cellsOf[colour] == 0 ? 1 : 0);
        if (count == 1) {
          path_.push_back({r.cell, colour});
          return true;
        }
        if (lastMove || depth + count > threshold) {
          f.least = std::min(f.least, depth + 1 + std::max(1, count - 1));
          continue;
        }
        std::uint64_t h = hash;
        for (int i = r.begin; i < r.end; ++i) {
          const int c = f.pool[i];
          h ^= g_.zobrist[c][old] ^ g_.zobrist[c][colour];
          child[c] = static_cast<std::uint8_t>(colour);
        }
        if (!h) h = 1;
        int bound = std::max(count - 1, table_->Get(h));
        // Where half the widest way could not lift the child past the threshold its sweep is
        // skipped: on a board whose every piece lies near the frame the distance bound never
        // beats the colour count, and those sweeps were most of the search's work.
        int far = anchor, childWidest = widest;
        if (depth + 1 + bound <= threshold && depth + 1 + (widest + 1) / 2 > threshold) {
          const int eccentricity = Eccentricity(child.data(), anchor, far);
          bound = std::max(bound, (eccentricity + 1) / 2);
          childWidest = std::min(widest, 2 * eccentricity);
        }
        if (depth + 1 + bound > threshold) {
          f.least = std::min(f.least, depth + 1 + bound);
        } else {
          f.children.push_back({{r.cell, colour}, bound, far, childWidest, h});
          f.states.insert(f.states.end(), child.begin(), child.end());
        }
        for (int i = r.begin; i < r.end; ++i) child[f.pool[i]] = static_cast<std::uint8_t>(old);
      }
    }
    f.order.resize(f.children.size());
    std::iota(f.order.begin(), f.order.end(), 0);
    std::stable_sort(f.order.begin(), f.order.end(),
                     [&](int a, int b) { return f.children[a].bound < f.children[b].bound; });
    return false;
  }

  const Graph& g_;
  int tableBits_;
  bool mergingOnly_;
  std::unique_ptr<BoundTable> table_;
  Clock::time_point deadline_;
  std::vector<int> layer_, next_;
  std::vector<std::uint32_t> visited_;
  std::uint32_t visit_ = 0;
  std::vector<std::uint32_t> stamp_;
  std::vector<char> seen_;
  std::uint32_t mark_ = 0;
  std::vector<Frame> frames_;
  std::vector<std::vector<std::uint8_t>> cur_;
  std::vector<Move> path_;
  std::uint64_t nodes_ = 0;
  std::uint64_t nodeLimit_ = 0;
  bool aborted_ = false;
  std::uint64_t sliceStart_ = 0, sliceEnd_ = 0;
  Clock::time_point sliceUntil_{};
  std::uint32_t clockChecks_ = 0;
  // The deepening's place: the iteration's threshold, the bounds, and the walk's depth.
  std::vector<std::uint8_t> start_;
  int threshold_ = 0, lowerBound_ = 0, upperBound_ = 0;
  bool inIteration_ = false;
  int depth_ = 0;
  bool entering_ = false;  // frames_[depth_] is still to be counted and expanded
  BeamRun beam_;
};

// ---------------------------------------------------------------------------------------------
// [SECTION] Boards that can never be one colour; the answer as taps

// Cells that no tap and no wave can ever repaint; if two of them differ the board has no solution.
bool CanNeverMatch(const Graph& g) {
  std::vector<char> changeable(g.cells, 0);
  std::vector<int> stack;
  for (int c = 0; c < g.cells; ++c) {
    if (g.tapPiece[c] >= 0) {
      changeable[c] = 1;
      stack.push_back(c);
    }
  }
  while (!stack.empty()) {
    const int u = stack.back();
    stack.pop_back();
    for (int v : g.passesTo[u]) {
      if (!changeable[v]) {
        changeable[v] = 1;
        stack.push_back(v);
      }
    }
  }
  int fixed = -1;
  for (int c = 0; c < g.cells; ++c) {
    if (changeable[c]) continue;
    if (fixed >= 0 && fixed != g.colours[c]) return true;
    fixed = g.colours[c];
  }
  return false;
}

std::vector<Step> ToSteps(const Graph& g, const std::vector<Move>& moves) {
  std::vector<Step> steps;
  for (const Move& m : moves) steps.push_back({g.tapPiece[m.cell], m.colour});
  return steps;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Solve, the lower bound, the text account

// The stages in the order they run: the narrow beam's quick answer, the exact search (with no cap
// on the work, a first go on a budget, then two wider beams that tighten the answer and the search
// again), and, when that gives up, the two wider beams.
enum class Stage { kQuick, kTighten, kExact, kWide, kWidest, kDone };

struct Search::State {
  SolveOptions options;
  Graph graph;
  std::unique_ptr<Searcher> searcher;
  Stage stage = Stage::kDone;
  Solution solution;
  // Time spent inside the constructor and Run (the answer's seconds), and what the time limit has
  // counted: the same, plus the time before the constructor since `options.since`. The time
  // between calls is nobody's.
  Clock::duration worked{}, charged{};
  std::vector<Move> best, found;
  bool haveBest = false;
  int lowerBound = 0;
  std::uint64_t capStart = 0;
  int tightenWidth = 0;  // the beam of the tightening stage that runs
  // The exact search's first go, before any tightening, on a budget of nodes (see kQuick).
  bool trial = false;
  std::uint64_t trialEnd = 0;
  bool tightened = false;  // a capped search's beams ran before its exact search, in the cap

  void Consider(Searcher::Progress progress) {
    if (progress == Searcher::Progress::kFound && (!haveBest || found.size() < best.size())) {
      best = found;
      haveBest = true;
    }
  }
  void Finish() {
    stage = Stage::kDone;
    solution.lowerBound =
        std::min(lowerBound, haveBest ? static_cast<int>(best.size()) : lowerBound);
    if (haveBest) {
      solution.sequence = ToSteps(graph, best);
      solution.moves = static_cast<int>(best.size());
    }
  }
};

namespace {

Clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(std::max(0.0, seconds)));
}

}  // namespace

Search::Search(const board::BoardModel& board, const SolveOptions& options)
    : state_(std::make_unique<State>()) {
  const auto called = Clock::now();
  State& st = *state_;
  st.options = options;
  const auto started = options.since == Clock::time_point{} ? called : options.since;
  const auto settle = [&]() {
    const auto now = Clock::now();
    st.worked = now - called;
    st.charged = std::max(Clock::duration::zero(), now - started);
    st.solution.seconds = std::chrono::duration<double>(st.worked).count();
  };
  if (board.IsSolved()) {
    st.solution.moves = 0;
    st.solution.proven = true;
    settle();
    return;
  }
  st.graph = BuildGraph(board);
  if (CanNeverMatch(st.graph)) {
    st.solution.proven = true;
    settle();
    return;
  }
  // Spent already (on reading and building the board): nothing more is tried.
  const auto deadline = started + Seconds(options.timeLimitSeconds);
  if (Clock::now() >= deadline) {
    settle();
    return;
  }
  st.searcher = std::make_unique<Searcher>(st.graph, options, deadline);
  st.solution.lowerBound = st.searcher->Heuristic(
      st.graph.colours.data(), st.searcher->ColourCount(st.graph.colours.data()));
  // A quick answer first: it bounds the exact search and stands if that runs out of time.
  st.searcher->BeginBeam(st.graph.colours, 1, 4 * st.graph.cells + 8, true);
  st.stage = Stage::kQuick;
  settle();
}

Search::~Search() = default;
Search::Search(Search&&) noexcept = default;
Search& Search::operator=(Search&&) noexcept = default;

bool Search::Done() const { return state_->stage == Stage::kDone; }

const Solution& Search::Result() const { return state_->solution; }

std::uint64_t Search::Nodes() const { return state_->searcher ? state_->searcher->Nodes() : 0; }

bool Search::Run(std::uint64_t nodes, std::chrono::steady_clock::time_point until) {
  State& st = *state_;
  if (st.stage == Stage::kDone) return true;
  const auto entered = Clock::now();
  // The limit counts only the time the search has had: from where it would have started had every
  // call come straight after the one before.
  const auto origin = entered - st.charged;
  const auto deadline = origin + Seconds(st.options.timeLimitSeconds);
  // The exact search gets most of the time; a wide beam uses the rest if it gives up.
  const auto exactDeadline = origin + Seconds(0.8 * st.options.timeLimitSeconds);
  const std::uint64_t maxNodes = st.options.maxNodes;
  Searcher& se = *st.searcher;
  se.SetSlice(nodes, until);
  se.SetDeadline(st.stage == Stage::kExact || st.stage == Stage::kTighten ? exactDeadline
                                                                          : deadline);
  using Progress = Searcher::Progress;
  bool paused = false;
  const auto beginExact = [&]() {
    const int upper = st.haveBest ? static_cast<int>(st.best.size()) : kInfinity;
    se.SetDeadline(exactDeadline);
    // The cap is shared the same way; the quick answer is not counted: it always runs to its
    // end.
    if (maxNodes && st.tightened) {
      // The beams have had their share of the cap; the exact search takes what is left.
      se.SetNodeLimit(st.capStart + maxNodes);
    } else {
      st.capStart = se.Nodes();
      if (maxNodes) se.SetNodeLimit(st.capStart + std::max<std::uint64_t>(1, maxNodes * 4 / 5));
    }
    st.lowerBound = st.solution.lowerBound;
    if (upper > st.lowerBound) {
      se.BeginDeepen(st.graph.colours, upper, st.lowerBound);
      st.stage = Stage::kExact;
    } else {
      // The answer so far meets the bound: nothing can beat it.
      st.solution.proven = true;
      if (st.haveBest) st.lowerBound = static_cast<int>(st.best.size());
      st.Finish();
    }
  };
  while (!paused && st.stage != Stage::kDone) {
    switch (st.stage) {
      case Stage::kQuick: {
        const Progress p = se.ContinueBeam(st.found);
        if (p == Progress::kPaused) {
          paused = true;
          break;
        }
        st.Consider(p);
        if (maxNodes &&
            !(st.haveBest && static_cast<int>(st.best.size()) <= st.solution.lowerBound)) {
          // A capped search (the game's hint) runs the wide beams first, on a fifth of its cap
          // (on a small board a wide beam costs more than the proof): the exact search then
          // mostly has to show that nothing shorter exists, and the deepest shipped boards are
          // proven in 0.9 million nodes where the exact search alone needed 8.5 million.
          st.capStart = se.Nodes();
          se.SetDeadline(exactDeadline);
          se.SetNodeLimit(st.capStart + std::max<std::uint64_t>(1, maxNodes / 5));
          st.tightened = true;
          st.tightenWidth = 16;
          se.BeginBeam(st.graph.colours, st.tightenWidth, 4 * st.graph.cells + 8, true);
          st.stage = Stage::kTighten;
          break;
        }
        beginExact();
        if (!maxNodes && st.stage == Stage::kExact) {
          // With no cap on the work, wider beams may tighten the bound before the exact search
          // proper: it then often only has to show that nothing shorter exists, not find the
          // shortest way itself, which on a deep board can take many times as long. On most
          // boards the search is done sooner than the beams would be, so it first has a go on
          // about the nodes they would take (the quick beam's times their widths: a count, so
          // every machine gives the same answer), and the beams run only when it did not finish.
          st.trial = true;
          st.trialEnd = se.Nodes() + std::max<std::uint64_t>(1, se.Nodes()) * (16 + 256);
          se.SetNodeLimit(st.trialEnd);
        }
        break;
      }
      case Stage::kTighten: {
        const Progress p = se.ContinueBeam(st.found);
        if (p == Progress::kPaused) {
          paused = true;
          break;
        }
        st.Consider(p);
        const bool met = st.haveBest && static_cast<int>(st.best.size()) <= st.solution.lowerBound;
        if (st.tightenWidth == 16 && !met) {
          st.tightenWidth = 256;
          se.BeginBeam(st.graph.colours, st.tightenWidth, 4 * st.graph.cells + 8, true);
        } else {
          beginExact();
        }
        break;
      }
      case Stage::kExact: {
        const Progress p = se.ContinueDeepen(st.found);
        if (p == Progress::kPaused) {
          paused = true;
          break;
        }
        if (st.trial) {
          st.trial = false;
          se.SetNodeLimit(0);
          if (se.Aborted() && se.Nodes() >= st.trialEnd && Clock::now() < exactDeadline) {
            se.ClearAbort();
            se.SetDeadline(exactDeadline);
            st.tightenWidth = 16;
            se.BeginBeam(st.graph.colours, st.tightenWidth, 4 * st.graph.cells + 8, true);
            st.stage = Stage::kTighten;
            break;
          }
        }
        st.lowerBound = se.DeepenLowerBound();
        if (p == Progress::kFound) {
          st.best = st.found;
          st.haveBest = true;
          st.solution.proven = true;
          st.Finish();
        } else if (!se.Aborted() && (st.haveBest || st.lowerBound >= kInfinity)) {
          // The search ran to the end: nothing beats the beam's answer (or nothing solves the
          // board).
          st.solution.proven = true;
          if (st.haveBest) st.lowerBound = static_cast<int>(st.best.size());
          st.Finish();
        } else if (se.Aborted() && st.tightened) {
          // The wide beams ran already; what they found stands, proven if it meets the bound.
          if (st.haveBest && static_cast<int>(st.best.size()) <= st.lowerBound)
            st.solution.proven = true;
          st.Finish();
        } else if (se.Aborted()) {
          se.SetDeadline(deadline);
          if (maxNodes) se.SetNodeLimit(st.capStart + maxNodes);
          se.BeginBeam(st.graph.colours, 16, 4 * st.graph.cells + 8, true);
          st.stage = Stage::kWide;
        } else {
          st.Finish();
        }
        break;
      }
      case Stage::kWide:
      case Stage::kWidest: {
        const Progress p = se.ContinueBeam(st.found);
        if (p == Progress::kPaused) {
          paused = true;
          break;
        }
        st.Consider(p);
        if (st.stage == Stage::kWide) {
          se.BeginBeam(st.graph.colours, 256, 4 * st.graph.cells + 8, true);
          st.stage = Stage::kWidest;
        } else {
          // A fallback that meets the bound the exact search had reached is optimal after all.
          if (st.haveBest && static_cast<int>(st.best.size()) <= st.lowerBound)
            st.solution.proven = true;
          st.Finish();
        }
        break;
      }
      case Stage::kDone:
        break;
    }
  }
  const auto spent = Clock::now() - entered;
  st.worked += spent;
  st.charged += spent;
  st.solution.nodes = se.Nodes();
  st.solution.seconds = std::chrono::duration<double>(st.worked).count();
  return st.stage == Stage::kDone;
}

Solution Solve(const board::BoardModel& board, const SolveOptions& options) {
  Search search(board, options);
  search.Run();
  return search.Result();
}

int LowerBound(const board::BoardModel& board) {
  if (board.IsSolved()) return 0;
  const Graph graph = BuildGraph(board);
  Searcher searcher(graph, SolveOptions{0.0, 10}, Clock::now());
  return searcher.Heuristic(graph.colours.data(), searcher.ColourCount(graph.colours.data()));
}

std::string ToText(const Solution& solution) {
  std::string out;
  char line[160];
  if (solution.moves < 0) {
    out = solution.proven ? "no sequence of taps makes this board one colour\n"
                          : "no solution found within the time limit\n";
  } else {
    std::snprintf(
        line, sizeof line, "%d move%s, %s\n", solution.moves, solution.moves == 1 ? "" : "s",
        solution.proven
            ? "optimal"
            : ("best found; at least " + std::to_string(solution.lowerBound) + " needed").c_str());
    out = line;
  }
  for (std::size_t i = 0; i < solution.sequence.size(); ++i) {
    std::snprintf(line, sizeof line, "%3zu. pick colour %d, tap piece %d\n", i + 1,
                  solution.sequence[i].colour, solution.sequence[i].piece);
    out += line;
  }
  std::snprintf(line, sizeof line, "(%llu nodes, %.3f s)\n",
                static_cast<unsigned long long>(solution.nodes), solution.seconds);
  return out + line;
}

}  // namespace tintbox::solver
