// Solver speed on 7 x 10 boards with 6 colours laid out as patterns, framed by border pieces the
// way the builder lays them out, and on a 7 x 12 board of fewest 10 (the deepest the level plan
// asks for), whole and in a frame's slices as the game's hint runs it. Counters: moves found and
// whether they are proven optimal.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/BoardModel.h"
#include "board/solver/Solver.h"

namespace {

using tintbox::board::BoardModel;
using tintbox::board::PieceEntry;
using tintbox::solver::SolveOptions;

constexpr int kWidth = 7, kHeight = 10, kColours = 6;

// Slots column by column, then bottom/top border pairs, then left/right pairs; unit spacing.
BoardModel Board(const std::function<int(int x, int z)>& colourAt, int borderColour,
                 int width = kWidth, int height = kHeight) {
  std::vector<PieceEntry> pieces;
  auto add = [&](float x, float z, int colour, bool clickable) {
    PieceEntry p;
    p.objectPosition = p.translationPosition = {x, 1, z};
    p.colour = colour;
    p.clickable = clickable;
    pieces.push_back(p);
  };
  for (int x = 0; x < width; ++x)
    for (int z = 0; z < height; ++z) add(x, z, colourAt(x, z), true);
  for (int x = 0; x < width; ++x) {
    add(x, -1, borderColour, false);
    add(x, height, borderColour, false);
  }
  for (int z = 0; z < height; ++z) {
    add(-1, z, borderColour, false);
    add(width, z, borderColour, false);
  }
  return BoardModel(pieces, 1.0f, kColours);
}

void Run(benchmark::State& state, const BoardModel& board, double timeLimit = 60.0,
         std::uint64_t maxNodes = 0) {
  tintbox::solver::Solution s;
  tintbox::solver::SolveOptions options{timeLimit};
  options.maxNodes = maxNodes;
  for (auto _ : state) {
    s = tintbox::solver::Solve(board, options);
    benchmark::DoNotOptimize(s.moves);
  }
  state.counters["moves"] = s.moves;
  state.counters["proven"] = s.proven ? 1 : 0;
  state.counters["lower"] = s.lowerBound;
  state.counters["nodes"] = static_cast<double>(s.nodes);
  state.counters["patches"] = static_cast<double>(board.Patches().size());
}

// Horizontal bands two rows high.
void BM_SolveBands(benchmark::State& state) {
  Run(state, Board([](int, int z) { return (z / 2) % kColours; }, 0));
}
BENCHMARK(BM_SolveBands)->Unit(benchmark::kMillisecond);

// Vertical stripes one column wide, the frame in the first colour.
void BM_SolveStripes(benchmark::State& state) {
  Run(state, Board([](int x, int) { return x % kColours; }, 0));
}
BENCHMARK(BM_SolveStripes)->Unit(benchmark::kMillisecond);

// Blocks of 2 x 2 in a shifted pattern.
void BM_SolveBlocks(benchmark::State& state) {
  Run(state, Board([](int x, int z) { return (x / 2 + 2 * (z / 2)) % kColours; }, 1));
}
BENCHMARK(BM_SolveBlocks)->Unit(benchmark::kMillisecond);

// Concentric rings around the middle.
void BM_SolveRings(benchmark::State& state) {
  Run(state, Board(
                 [](int x, int z) {
                   const int ring =
                       std::min(std::min(x, kWidth - 1 - x), std::min(z, kHeight - 1 - z));
                   return ring % kColours;
                 },
                 5));
}
BENCHMARK(BM_SolveRings)->Unit(benchmark::kMillisecond);

// A picture: a heart of one colour on a sky of stripes, with two small clouds.
void BM_SolvePicture(benchmark::State& state) {
  const std::vector<std::string> rows = {
      "2222222",  //
      "3333333",  //
      "2211222",  //
      "2111112",  //
      "0111110",  //
      "0011100",  //
      "0001000",  //
      "4400044",  //
      "4455544",  //
      "5555555",
  };
  Run(state, Board([&](int x, int z) { return rows[kHeight - 1 - z][x] - '0'; }, 3));
}
BENCHMARK(BM_SolvePicture)->Unit(benchmark::kMillisecond);

// Boards near the limit of exact search (one patch per slot on the diagonals, 55 patches of
// noise): run against a 5 s limit, they show how close the labelled fallback comes.
void BM_SolveDiagonalsWithin5s(benchmark::State& state) {
  Run(state, Board([](int x, int z) { return (x + z) % kColours; }, 0), 5.0);
}
BENCHMARK(BM_SolveDiagonalsWithin5s)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SolveNoiseWithin5s(benchmark::State& state) {
  unsigned seed = 99;
  std::vector<int> c(kWidth * kHeight);
  for (int& v : c) v = (seed = seed * 1103515245u + 12345u) / 65536 % kColours;
  Run(state, Board([&](int x, int z) { return c[x * kHeight + z]; }, 0), 5.0);
}
BENCHMARK(BM_SolveNoiseWithin5s)->Unit(benchmark::kMillisecond)->Iterations(1);

// The game's hint on the same two boards: the search capped at the game scene's `searchNodes`,
// the clock out of the way, so the time shown is what the cap alone allows a hint.
constexpr std::uint64_t kHintNodes = 1500000;

void BM_HintDiagonals(benchmark::State& state) {
  Run(state, Board([](int x, int z) { return (x + z) % kColours; }, 0), 60.0, kHintNodes);
}
BENCHMARK(BM_HintDiagonals)->Unit(benchmark::kMillisecond);

void BM_HintNoise(benchmark::State& state) {
  unsigned seed = 99;
  std::vector<int> c(kWidth * kHeight);
  for (int& v : c) v = (seed = seed * 1103515245u + 12345u) / 65536 % kColours;
  Run(state, Board([&](int x, int z) { return c[x * kHeight + z]; }, 0), 60.0, kHintNodes);
}
BENCHMARK(BM_HintNoise)->Unit(benchmark::kMillisecond);

// A 7 x 12 board of 6 colours whose fewest is 10: blobs of colour, the frame in colour 2.
BoardModel Deep() {
  static const std::vector<std::string> rows = {
      "0003333", "0431334", "1331233", "1445055", "1351114", "3155111",
      "3252203", "0210550", "4320040", "4301340", "5451001", "5340505",
  };
  const int height = static_cast<int>(rows.size());
  return Board([&](int x, int z) { return rows[height - 1 - z][x] - '0'; }, 2, 7, height);
}

// The hint's own table size (2^18 entries), so that the two proofs below differ only in slicing.
SolveOptions DeepProofOptions() {
  SolveOptions options{3600.0};
  options.tableBits = 18;
  return options;
}

// Its proof in one call.
void BM_DeepProof(benchmark::State& state) {
  tintbox::solver::Solution s;
  const BoardModel board = Deep();
  for (auto _ : state) s = tintbox::solver::Solve(board, DeepProofOptions());
  state.counters["moves"] = s.moves;
  state.counters["proven"] = s.proven ? 1 : 0;
  state.counters["nodes"] = static_cast<double>(s.nodes);
}
BENCHMARK(BM_DeepProof)->Unit(benchmark::kSecond)->Iterations(1);

// The same proof in slices, each stopped by the clock after `ms` as the hint's are in a window or
// a browser: the slices it takes (frames, at one slice a frame), the longest one (the first counts
// the search's setup) and the whole search time, beside the one-call proof above.
void Sliced(benchmark::State& state, const SolveOptions& options, std::uint64_t sliceNodes,
            double ms) {
  using Clock = std::chrono::steady_clock;
  tintbox::solver::Solution s;
  std::uint64_t slices = 0;
  double longest = 0;
  const BoardModel board = Deep();
  for (auto _ : state) {
    auto start = Clock::now();
    tintbox::solver::Search search(board, options);
    slices = 0;
    longest = 0;
    for (bool done = false; !done; start = Clock::now()) {
      done = search.Run(sliceNodes,
                        start + std::chrono::microseconds(static_cast<long long>(ms * 1000)));
      longest = std::max(longest,
                         std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      ++slices;
    }
    s = search.Result();
  }
  state.counters["moves"] = s.moves;
  state.counters["proven"] = s.proven ? 1 : 0;
  state.counters["nodes"] = static_cast<double>(s.nodes);
  state.counters["slices"] = static_cast<double>(slices);
  state.counters["longest_ms"] = longest;
  state.counters["search_s"] = s.seconds;
}

void BM_DeepProofIn4msSlices(benchmark::State& state) { Sliced(state, DeepProofOptions(), 0, 4.0); }
BENCHMARK(BM_DeepProofIn4msSlices)->Unit(benchmark::kSecond)->Iterations(1);

// The hint on it as the game runs it: capped at `searchNodes`, 4,000 nodes and 4 ms a frame; the
// cap ends it with the best way found.
void BM_HintDeepIn4msSlices(benchmark::State& state) {
  SolveOptions options{3600.0};
  options.maxNodes = kHintNodes;
  options.tableBits = 18;
  Sliced(state, options, 4000, 4.0);
}
BENCHMARK(BM_HintDeepIn4msSlices)->Unit(benchmark::kMillisecond);

}  // namespace

TINTBOX_BENCHMARK_MAIN()
