// The move budget's rule: the move at which a level loses its third and second star and the move
// that spends the budget, from the recommended moves and the star markers of the bar. The game's
// move bar, the level report, the bots and the level generator all count with this one rule, in
// whole numbers, so that every recommended count gives the same answer everywhere (a bar drained
// by repeated float subtraction can stop a hair above a marker and allow one move more).
//
// The bar is full (1) before the first move and drains (1 - star3) / recommended per move, so
// exactly `recommended` moves bring it to the third star's marker. A marker is reached by the
// first move after which the bar stands at or below it. Markers are read to 1/10000 of the bar.
//
// With the markers at 0.5, 0.25 and 0: the third star goes on move R, the second on move
// ceil(3R / 2), and move 2R is the last.
//
// Does not: know the engine, animate the bar, or decide whether a board is solved.
#pragma once

#include <cstdint>
#include <limits>

namespace tintbox::board {

struct MoveBudget {
  static constexpr int kUnits = 10000;  // one bar, in marker units
  // A marker the bar never reaches (the bar does not drain, or no budget is set).
  static constexpr int kNever = std::numeric_limits<int>::max();

  int recommended = 0;                  // below 1: no budget, no marker is ever reached
  int star3 = 0, star2 = 0, star1 = 0;  // markers in units of 1/kUnits of the bar

  // A fill amount in marker units, clamped to the bar (NaN reads as empty).
  static constexpr int Units(float fill) {
    if (!(fill > 0.0f)) return 0;
    if (fill >= 1.0f) return kUnits;
    return static_cast<int>(static_cast<double>(fill) * kUnits + 0.5);
  }

  static constexpr MoveBudget Of(int recommendedMoves, float star1Position, float star2Position,
                                 float star3Position) {
    MoveBudget b;
    b.recommended = recommendedMoves;
    b.star1 = Units(star1Position);
    b.star2 = Units(star2Position);
    b.star3 = Units(star3Position);
    return b;
  }

  // The first move (1, 2, ...) after which the bar stands at or below `marker` (in units); kNever
  // if it never does.
  constexpr int MoveReaching(int marker) const {
    if (recommended < 1) return kNever;
    const std::int64_t need = static_cast<std::int64_t>(recommended) * (kUnits - marker);
    if (need <= 0) return 1;  // a marker at the top: the first move reaches it
    const std::int64_t perMove = kUnits - star3;
    if (perMove <= 0) return kNever;
    const std::int64_t move = (need + perMove - 1) / perMove;
    return move < kNever ? static_cast<int>(move) : kNever;
  }
  constexpr int ThirdStarMove() const { return MoveReaching(star3); }
  constexpr int SecondStarMove() const { return MoveReaching(star2); }
  // The move that spends the budget: input is locked after it, and the level is lost when the
  // pieces come to rest on a board it has not solved.
  constexpr int LastMove() const { return MoveReaching(star1); }

  // Stars held when the board is solved by move `moves` (at most LastMove()).
  constexpr int StarsAfter(int moves) const {
    return 3 - (moves >= ThirdStarMove() ? 1 : 0) - (moves >= SecondStarMove() ? 1 : 0);
  }

  // The bar's fill amount after `moves` moves, in 0..1 (a count below 0 shows a full bar).
  constexpr float FillAfter(int moves) const {
    if (recommended < 1 || moves <= 0) return 1.0f;
    const std::int64_t full = static_cast<std::int64_t>(recommended) * kUnits;
    const std::int64_t left = full - static_cast<std::int64_t>(moves) * (kUnits - star3);
    if (left <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(left) / static_cast<double>(full));
  }
};

}  // namespace tintbox::board
