// Fewest taps that bring a board to one colour: exact search with a time limit, and a labelled
// best-found answer when the limit runs out. Used by the level tools, the autoplay bot and the
// game's hint, which spreads a search over frames (Search).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardModel.h"

namespace tintbox::solver {

struct Step {
  int piece = 0;   // index in the builder's `items` order; always a clickable piece
  int colour = 0;  // colour index to pick before the tap
  bool operator==(const Step& other) const {
    return piece == other.piece && colour == other.colour;
  }
};

struct SolveOptions {
  // Bounds the whole solve, the quick first answer included: past it the best answer so far
  // stands, or none. Counted from `since`, or from the call when that is left unset (a caller that
  // reads and builds the board first sets it before, so those count too).
  double timeLimitSeconds = 10.0;
  // The bound table grows up to 2^tableBits entries of 16 bytes.
  int tableBits = 21;
  // On a plain board (repaints pass both ways between every pair of neighbours, and every piece
  // touches the rest) the search paints a patch only with colours its neighbours show: a tap that
  // merges nothing has never shortened a solution on any of some 800,000 small boards searched
  // exhaustively. This switch tries every colour anyway, as the search always does on other
  // boards. Slower.
  bool allColours = false;
  // Where the time limit counts from (see timeLimitSeconds).
  std::chrono::steady_clock::time_point since{};
  // A cap on the work, counted in search nodes (0: none), shared as the time is: the exact search
  // stops at four fifths of it, and the wider beams that follow spend the rest (the first, narrow
  // beam is not counted). Unlike the clock it gives the same answer on every machine, so the game's
  // hint, searching a slice per frame, can bound its cost and still be repeatable.
  std::uint64_t maxNodes = 0;
};

struct Solution {
  // Taps of `sequence`; -1 when no way to one colour was found.
  int moves = -1;
  // True when no shorter sequence exists (or, with moves == -1, when none exists at all).
  bool proven = false;
  // Each step changes the tapped piece's colour; replayed in order they solve the board.
  std::vector<Step> sequence;
  // No sequence of fewer taps solves the board.
  int lowerBound = 0;
  std::uint64_t nodes = 0;
  double seconds = 0;
};

Solution Solve(const board::BoardModel& board, const SolveOptions& options = {});

// The same search in slices: each Run does a share of the work and stops, and the next goes on
// from there; once Done, Result is the answer Solve gives for the board and options, nodes
// included, however the work was sliced. The options' limits bound the whole search: its time
// limit counts the time spent inside the constructor and Run (and before, from `since`), not the
// time between calls.
//
//   Search search(board, options);
//   while (!search.Run(2000)) { /* next frame */ }
//   const Solution& s = search.Result();
//
// The board is read in the constructor and not kept.
class Search {
 public:
  explicit Search(const board::BoardModel& board, const SolveOptions& options = {});
  ~Search();
  Search(Search&&) noexcept;
  Search& operator=(Search&&) noexcept;

  // Goes on for about `nodes` more search nodes (0: no cap; a stage may pass it by the children
  // of one state) and, when `until` is set, until then at most, stopping within a few nodes of
  // it. Each call does at least one node's work. True once the search is done.
  bool Run(std::uint64_t nodes = 0, std::chrono::steady_clock::time_point until = {});
  bool Done() const;
  // The answer once Done; before that, no moves, not proven, and the nodes spent so far.
  const Solution& Result() const;
  std::uint64_t Nodes() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// An admissible estimate of the taps still needed: the larger of (colours on the board - 1) and
// half the largest number of colour changes on the shortest way between two pieces.
int LowerBound(const board::BoardModel& board);

// A few lines for people: the verdict, then one numbered tap per line.
std::string ToText(const Solution& solution);

}  // namespace tintbox::solver
