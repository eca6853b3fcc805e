// The bots' choices on hand-made boards, the move bar's stars as the game counts them, and the
// report's fast novice replaying the very games the move-by-move novice plays.
#include <gtest/gtest.h>

#include "board/solver_boards.h"
#include "board/bots/Bots.h"

namespace {

using tintbox::board::BoardModel;
using tintbox::testing::Grid;
namespace bots = tintbox::bots;

TEST(Bots, StarsFollowTheGamesBudgetRule) {
  struct Case {
    bots::Budget budget;
    int lastMove;
    std::vector<int> starsAfter;  // after 1, 2, ... moves (0: the budget had run out)
  } cases[] = {
      // The markers at 0.5 / 0.25 / 0 with 4 recommended moves: the third star goes on move 4,
      // the second on move 6, move 8 is the last.
      {{4, 0.0f, 0.25f, 0.5f}, 8, {3, 3, 3, 2, 2, 1, 1, 1, 0}},
      // 0.8 is not a float, yet the star goes on move 10 and move 40 is the last.
      {{10, 0.2f, 0.5f, 0.8f}, 40, {3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2}},
      {{1, 0.0f, 0.25f, 0.5f}, 2, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bots::LastMove(c.budget), c.lastMove) << c.budget.recommendedMoves;
    for (std::size_t k = 0; k < c.starsAfter.size(); ++k)
      EXPECT_EQ(bots::StarsAfter(c.budget, static_cast<int>(k) + 1), c.starsAfter[k])
          << c.budget.recommendedMoves << " recommended, " << k + 1 << " moves";
  }
}

TEST(Bots, GreedyGrowsTheBigPatchByItsLargestNeighbourColour) {
  // The 0 patch touches one 1 and three 2s: painting it 2 joins three pieces; painting a lone 1
  // or 2 into the 0 patch joins only that one piece to it.
  const BoardModel board = Grid({"0002", "0102", "0020", "0000"});
  const bots::Move m = bots::GreedyMove(board);
  ASSERT_TRUE(m.Valid());
  EXPECT_EQ(board.Colour(m.piece), 0);
  EXPECT_EQ(m.colour, 2);
  EXPECT_FALSE(bots::GreedyMove(Grid({"11", "11"})).Valid()) << "a solved board offers no move";
}

TEST(Bots, JoiningMovesOfferEachPatchItsNeighboursColoursOnce) {
  // Patches: the 0 column, the 1 column, the 2 column. 0 and 2 touch only 1; 1 touches both.
  const BoardModel board = Grid({"012", "012"});
  const std::vector<bots::Move> moves = bots::JoiningMoves(board);
  const std::vector<bots::Move> want = {{0, 1}, {2, 0}, {2, 2}, {4, 1}};
  EXPECT_EQ(moves, want);
  // Border pieces cannot be tapped, but their colour is a neighbour's.
  const BoardModel framed = Grid({"00", "00"}, 1);
  const std::vector<bots::Move> framedWant = {{0, 1}};
  EXPECT_EQ(bots::JoiningMoves(framed), framedWant);
}

TEST(Bots, FirstPieceWalksThePaletteSkippingTheColourItShows) {
  // Columns 0, 2, 1; piece 0 (bottom left) shows 0, so the walk starts at 1 and wraps after 2.
  BoardModel board = Grid({"021", "021"});
  int last = -1;
  std::vector<int> picked;
  for (int i = 0; i < 10 && !board.IsSolved(); ++i) {
    const bots::Move m = bots::FirstPieceMove(board, last);
    ASSERT_EQ(m.piece, 0);
    picked.push_back(m.colour);
    board.ApplyInPlace(m.piece, m.colour);
  }
  EXPECT_EQ(picked, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_TRUE(board.IsSolved());
}

TEST(Bots, FastNovicePlaysTheSameGamesAsTheMoveByMoveNovice) {
  const std::vector<std::pair<std::vector<std::string>, int>> boards = {
      {{"0120", "2011", "1202", "0021"}, 0},
      {{"01234", "34012", "12340", "40123", "23401"}, 3},
      {{"001122", "011220", "112200", "122001"}, -1},
  };
  const bots::Budget open{1000, 0.0f, 0.25f, 0.5f};
  for (const auto& [rows, border] : boards) {
    const BoardModel start = Grid(rows, border, 1.05f);
    ASSERT_TRUE(start.Symmetric());
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
      BoardModel board = start;
      bots::Rng rng(seed);
      int moves = 0;
      while (!board.IsSolved()) {
        const bots::Move m = bots::NoviceMove(board, rng);
        ASSERT_TRUE(m.Valid());
        board.ApplyInPlace(m.piece, m.colour);
        ++moves;
      }
      const bots::Outcome fast = bots::Play(start, bots::Player::Novice, open, seed);
      EXPECT_TRUE(fast.won);
      EXPECT_EQ(fast.moves, moves) << rows[0] << " seed " << seed;
    }
  }
}

TEST(Bots, APlayStopsAtTheLastMoveAsALoss) {
  // Two moves solve it (paint the 2 column 1, then that patch 0); a novice who starts at an end
  // needs three, and a budget of one recommended move allows two.
  const BoardModel board = Grid({"0120", "0120"});
  const bots::Budget tight{1, 0.0f, 0.25f, 0.5f};
  int losses = 0;
  for (std::uint64_t seed = 1; seed <= 50; ++seed) {
    const bots::Outcome o = bots::Play(board, bots::Player::Novice, tight, seed);
    EXPECT_LE(o.moves, 2);
    if (!o.won) {
      ++losses;
      EXPECT_EQ(o.stars, 0);
    }
  }
  EXPECT_GT(losses, 0);
  EXPECT_LT(losses, 50);
}

}  // namespace
