// Fewest taps that bring a board to one colour: exact search with a time limit, and a labelled
// best-found answer when the limit runs out. Used by the level tools and the autoplay bot.
#pragma once

#include <chrono>
#include <cstdint>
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
  // beam is not counted). Unlike the clock it gives the same answer on every machine, so a caller
  // inside a frame (the game's hint) can bound its cost and still be repeatable.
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

// An admissible estimate of the taps still needed: the larger of (colours on the board - 1) and
// half the largest number of colour changes on the shortest way between two pieces.
int LowerBound(const board::BoardModel& board);

// A few lines for people: the verdict, then one numbered tap per line.
std::string ToText(const Solution& solution);

}  // namespace tintbox::solver
