// Iterative deepening over the board's patches with a transposition table of proven lower bounds,
// seeded by a beam search whose answer stands when the exact search runs out of time.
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

  // Iterative deepening. Returns the moves of an optimal solution shorter than `upperBound`, or
  // nothing with `proven` telling whether none exists below that bound.
  bool Deepen(const std::vector<std::uint8_t>& start, int upperBound, std::vector<Move>& out,
              int& lowerBound) {
    if (!table_) table_ = std::make_unique<BoundTable>(tableBits_);
    cur_.assign(1, start);
    int threshold = std::max(lowerBound, Heuristic(start.data(), ColourCount(start.data())));
    lowerBound = threshold;
    while (threshold < upperBound) {
      path_.clear();
      // Depth never passes the threshold; sized up front so frames stay put while in use.
      if (static_cast<int>(frames_.size()) < threshold + 1) frames_.resize(threshold + 1);
      if (static_cast<int>(cur_.size()) < threshold + 2) cur_.resize(threshold + 2);
      int anchor = 0;
      Eccentricity(start.data(), 0, anchor);
      const int result = Dfs(0, threshold, Hash(start), anchor);
      if (aborted_) return false;
      if (result == kFound) {
        out = path_;
        lowerBound = threshold;
        return true;
      }
      threshold = result;
      lowerBound = std::min(threshold, upperBound);
      if (threshold >= kInfinity) break;
    }
    return false;
  }

  // The best sequence a beam of `width` states finds, or nothing.
  // The first, narrowest beam runs to its end whatever the clock says, so there is always an answer
  // to fall back on.
  bool Beam(const std::vector<std::uint8_t>& start, int width, int maxDepth, bool timed,
            std::vector<Move>& out) {
    struct Node {
      int parent;
      Move move;
      int score;
      std::uint64_t hash;
    };
    std::vector<std::vector<Node>> levels(1, std::vector<Node>{{-1, {}, 0, Hash(start)}});
    std::vector<std::vector<std::uint8_t>> states(1, start), nextStates;
    std::vector<Region> regions;
    std::vector<int> pool;
    for (int depth = 0; depth < maxDepth; ++depth) {
      struct Candidate {
        int parent;
        Move move;
        int score;
        std::uint64_t hash;
      };
      std::vector<Candidate> candidates;
      std::unordered_set<std::uint64_t> unique;
      for (int s = 0; s < static_cast<int>(states.size()); ++s) {
        if (timed && OverBudget()) return false;
        std::vector<std::uint8_t> child = states[s];
        Regions(states[s].data(), regions, pool);
        for (const Region& r : regions) {
          // A big board spends long on one state: the limit is looked at for each patch.
          if (timed && OverBudget()) return false;
          const int old = states[s][r.cell];
          const std::uint64_t useful = UsefulColours(states[s].data(), r, pool);
          for (int colour = 0; colour < g_.palette; ++colour) {
            if (colour == old || !((useful >> (colour & 63)) & 1)) continue;
            for (int i = r.begin; i < r.end; ++i)
              child[pool[i]] = static_cast<std::uint8_t>(colour);
            const int count = ColourCount(child.data());
            const std::uint64_t hash = Hash(child);
            if (count == 1) {
              out.clear();
              out.push_back({r.cell, colour});
              for (int at = s, d = depth; d > 0; at = levels[d][at].parent, --d)
                out.push_back(levels[d][at].move);
              std::reverse(out.begin(), out.end());
              return true;
            }
            ++nodes_;
            if (unique.insert(hash).second) {
              const int score = Heuristic(child.data(), count) * 4096 + RegionCount(child.data());
              candidates.push_back({s, {r.cell, colour}, score, hash});
            }
            for (int i = r.begin; i < r.end; ++i) child[pool[i]] = static_cast<std::uint8_t>(old);
          }
        }
      }
      if (candidates.empty()) return false;
      const std::size_t keep = std::min<std::size_t>(candidates.size(), width);
      std::partial_sort(candidates.begin(), candidates.begin() + keep, candidates.end(),
                        [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
      candidates.resize(keep);
      std::vector<Node> level;
      nextStates.clear();
      for (const Candidate& c : candidates) {
        level.push_back({c.parent, c.move, c.score, c.hash});
        std::vector<std::uint8_t> child = states[c.parent];
        Apply(child, c.move);
        nextStates.push_back(std::move(child));
      }
      levels.push_back(std::move(level));
      states.swap(nextStates);
    }
    return false;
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
  std::uint64_t Nodes() const { return nodes_; }
  bool Aborted() const { return aborted_; }

 private:
  struct Child {
    Move move;
    int bound;
    int anchor;
    std::uint64_t hash;
  };
  struct Frame {
    std::vector<Region> regions;
    std::vector<int> pool;
    std::vector<Child> children;
    std::vector<std::uint8_t> states;  // children.size() x cells
    std::vector<int> order;
    std::vector<int> cellsOf;
  };

  // Returns kFound, or the least f-value beyond the threshold seen below this state.
  int Dfs(int depth, int threshold, std::uint64_t hash, int anchor) {
    if (TimeUp()) return kInfinity;
    Frame& f = frames_[depth];
    const std::vector<std::uint8_t>& state = cur_[depth];
    Regions(state.data(), f.regions, f.pool);
    f.children.clear();
    f.states.clear();
    int least = kInfinity;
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
          return kFound;
        }
        if (lastMove || depth + count > threshold) {
          least = std::min(least, depth + 1 + std::max(1, count - 1));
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
        int far = anchor;
        if (depth + 1 + bound <= threshold)
          bound = std::max(bound, HeuristicFrom(child.data(), count, anchor, far));
        if (depth + 1 + bound > threshold) {
          least = std::min(least, depth + 1 + bound);
        } else {
          f.children.push_back({{r.cell, colour}, bound, far, h});
          f.states.insert(f.states.end(), child.begin(), child.end());
        }
        for (int i = r.begin; i < r.end; ++i) child[f.pool[i]] = static_cast<std::uint8_t>(old);
      }
    }
    f.order.resize(f.children.size());
    std::iota(f.order.begin(), f.order.end(), 0);
    std::stable_sort(f.order.begin(), f.order.end(),
                     [&](int a, int b) { return f.children[a].bound < f.children[b].bound; });
    for (std::size_t k = 0; k < f.order.size(); ++k) {
      const int i = f.order[k];
      const Child c = f.children[i];
      cur_[depth + 1].assign(f.states.begin() + static_cast<std::ptrdiff_t>(i) * g_.cells,
                             f.states.begin() + static_cast<std::ptrdiff_t>(i + 1) * g_.cells);
      path_.push_back(c.move);
      const int result = Dfs(depth + 1, threshold, c.hash, c.anchor);
      if (result == kFound) return kFound;
      path_.pop_back();
      if (aborted_) return kInfinity;
      least = std::min(least, result);
    }
    if (least < kInfinity) table_->Raise(hash, least - depth);
    return least;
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

Solution Solve(const board::BoardModel& board, const SolveOptions& options) {
  const auto called = Clock::now();
  const auto started = options.since == Clock::time_point{} ? called : options.since;
  const auto deadline =
      started + std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(std::max(0.0, options.timeLimitSeconds)));
  Solution solution;
  const auto finish = [&]() {
    solution.seconds = std::chrono::duration<double>(Clock::now() - called).count();
    return solution;
  };
  if (board.IsSolved()) {
    solution.moves = 0;
    solution.proven = true;
    return finish();
  }
  const Graph graph = BuildGraph(board);
  if (CanNeverMatch(graph)) {
    solution.proven = true;
    return finish();
  }
  // Spent already (on reading and building the board): nothing more is tried.
  if (Clock::now() >= deadline) return finish();
  Searcher searcher(graph, options, deadline);
  solution.lowerBound =
      searcher.Heuristic(graph.colours.data(), searcher.ColourCount(graph.colours.data()));

  // A quick answer first: it bounds the exact search and stands if that runs out of time.
  std::vector<Move> best;
  bool haveBest = false;
  const auto consider = [&](int width, bool timed) {
    std::vector<Move> found;
    if (searcher.Beam(graph.colours, width, 4 * graph.cells + 8, timed, found) &&
        (!haveBest || found.size() < best.size())) {
      best = found;
      haveBest = true;
    }
  };
  consider(1, true);
  const int upper = haveBest ? static_cast<int>(best.size()) : kInfinity;

  // The exact search gets most of the time; a wide beam uses the rest if it gives up.
  const auto exactDeadline =
      started + std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(0.8 * std::max(0.0, options.timeLimitSeconds)));
  searcher.SetDeadline(exactDeadline);
  // The cap is shared the same way; the quick answer is not counted: it always runs to its end.
  const std::uint64_t capStart = searcher.Nodes();
  if (options.maxNodes)
    searcher.SetNodeLimit(capStart + std::max<std::uint64_t>(1, options.maxNodes * 4 / 5));
  std::vector<Move> exact;
  int lowerBound = solution.lowerBound;
  if (upper > lowerBound && searcher.Deepen(graph.colours, upper, exact, lowerBound)) {
    best = exact;
    haveBest = true;
    solution.proven = true;
  } else if (!searcher.Aborted() && (haveBest || lowerBound >= kInfinity)) {
    // The search ran to the end: nothing beats the beam's answer (or nothing solves the board).
    solution.proven = true;
    if (haveBest) lowerBound = static_cast<int>(best.size());
  } else if (searcher.Aborted()) {
    searcher.SetDeadline(deadline);
    if (options.maxNodes) searcher.SetNodeLimit(capStart + options.maxNodes);
    consider(16, true);
    consider(256, true);
    // A fallback that meets the bound the exact search had reached is optimal after all.
    if (haveBest && static_cast<int>(best.size()) <= lowerBound) solution.proven = true;
  }
  solution.lowerBound = std::min(lowerBound, haveBest ? static_cast<int>(best.size()) : lowerBound);
  solution.nodes = searcher.Nodes();
  if (haveBest) {
    solution.sequence = ToSteps(graph, best);
    solution.moves = static_cast<int>(best.size());
  }
  return finish();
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
