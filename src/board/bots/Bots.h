// Players that choose moves on the pure board model: the greedy player, the novice who taps at
// random, and the "first piece, palette in order" player; the move budget's stars as the game
// counts them. The autoplay front end plays their moves through the real input path; the level
// report plays them here, many times over.
//
// A move is a palette pick and a tap. Every player here only offers moves that the game counts
// (the tapped piece is clickable and shows another colour), so each returned move changes the
// board; a player with nothing to offer returns a move with piece -1 (the board is solved, or no
// clickable piece can change).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardModel.h"

namespace tintbox::bots {

struct Move {
  int piece = -1;   // items order
  int colour = -1;  // palette index
  bool Valid() const { return piece >= 0; }
  bool operator==(const Move& o) const { return piece == o.piece && colour == o.colour; }
};

// A small generator with the same sequence on every platform and standard library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // Uniform in 0 .. bound - 1; bound must be at least 1.
  int Below(int bound);

 private:
  std::uint64_t state_;
};

// The moves that join the tapped patch to at least one neighbouring patch: for each patch that
// holds a clickable piece (tapped at its first clickable piece in items order), each colour that
// a patch in contact with it shows. One entry per patch and colour, patches in the order of
// their first piece, colours rising. Joins are checked on the board, so on a board whose repaints
// do not pass both ways a colour that would not join anything is left out.
std::vector<Move> JoiningMoves(const board::BoardModel& board);

// The move that joins the most pieces to the patch it grows: of the patches a move merges, the
// biggest is the one that grows and the others' pieces join it (a small patch painted into a big
// neighbour joins only its own pieces). Ties go to the first in JoiningMoves order.
Move GreedyMove(const board::BoardModel& board);

// A uniformly random move among JoiningMoves.
Move NoviceMove(const board::BoardModel& board, Rng& rng);

// Always the first clickable piece, the palette walked left to right: the next colour after the
// last one picked (wrapping) that the piece does not show. `lastColour` is -1 before the first
// move and is updated.
Move FirstPieceMove(const board::BoardModel& board, int& lastColour);

// The move budget of a level: its recommended moves and the bar's markers, counted by the game's
// own rule (board/MoveBudget.h).
struct Budget {
  int recommendedMoves = 1;
  float star1Position = 0.0f, star2Position = 0.25f, star3Position = 0.5f;
};

// The outcome of a play as the game would end it.
struct Outcome {
  bool won = false;
  int moves = 0;
  int stars = 0;  // 0 on a loss
};

// Stars held after `moves` moves if the board is solved by the last of them; 0 when the budget
// ran out before (a move after the last one is never made).
int StarsAfter(const Budget& budget, int moves);
// The most moves a play can make: the move that reaches the first marker is the last.
int LastMove(const Budget& budget);

enum class Player { Optimal, Greedy, Novice, FirstPiece };
// "optimal", "greedy", "novice", "first"; false for anything else.
bool ParsePlayer(const std::string& name, Player& out);
const char* PlayerName(Player player);

// Plays the board with a player that is not Optimal until it is solved, the budget runs out or
// the player has no move; `seed` feeds the novice.
Outcome Play(board::BoardModel board, Player player, const Budget& budget, std::uint64_t seed = 1);

}  // namespace tintbox::bots
