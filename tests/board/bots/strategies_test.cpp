// The simple rules on hand-made boards: which piece and colour each one picks, the corners on a
// board with a frame and an untappable corner, and a board where every rule falls short of the
// fewest moves (the depth the report measures).
#include <gtest/gtest.h>

#include "board/solver_boards.h"
#include "board/bots/Strategies.h"

namespace {

using tintbox::board::BoardModel;
using tintbox::testing::BruteForceOptimum;
using tintbox::testing::Grid;
using tintbox::testing::GridPieces;
namespace bots = tintbox::bots;
using Kind = bots::Rule::Kind;
using bots::Corner;

// Top row first. The top-left 0 patch touches two lone 1s and one 2 of the big 2 patch: the
// commonest colour around it is 1, the colour that grows it most is 2.
const std::vector<std::string> kChoice = {"0013", "2133", "2222"};

int At(const std::vector<std::string>& rows, int column, int rowFromTop) {
  const int height = static_cast<int>(rows.size());
  return column * height + (height - 1 - rowFromTop);
}

TEST(Strategies, EachRulePicksItsPieceAndColour) {
  const BoardModel board = Grid(kChoice);
  struct Case {
    bots::Rule rule;
    int piece, colour;
  } cases[] = {
      {{Kind::CornerGrow, Corner::TopLeft}, At(kChoice, 0, 0), 2},
      {{Kind::CornerCommon, Corner::TopLeft}, At(kChoice, 0, 0), 1},
      {{Kind::CornerPalette, Corner::TopLeft}, At(kChoice, 0, 0), 1},
      // The 3 patch at the top right: 2 joins the five-piece 2 patch below it.
      {{Kind::CornerGrow, Corner::TopRight}, At(kChoice, 3, 0), 2},
      {{Kind::CornerPalette, Corner::BottomRight}, At(kChoice, 3, 2), 0},
      // The 2 patch is the biggest; it is tapped at its first piece in items order (the bottom of
      // the first column), and 3 grows it by three.
      {{Kind::BiggestGrow, Corner::TopLeft}, At(kChoice, 0, 2), 3},
  };
  for (const Case& c : cases) {
    int last = -1;
    const bots::Move m = bots::RuleMove(board, c.rule, last);
    EXPECT_EQ(m.piece, c.piece) << bots::RuleName(c.rule);
    EXPECT_EQ(m.colour, c.colour) << bots::RuleName(c.rule);
  }
  int last = -1;
  EXPECT_FALSE(bots::RuleMove(Grid({"11", "11"}), bots::SimpleRules()[0], last).Valid())
      << "a solved board offers no move";
}

TEST(Strategies, CornersAreTheFurthestClickablePieces) {
  // A frame (not clickable) around the board, and the top-left slot made untappable: the corner
  // rules must never aim at a piece the game would refuse.
  std::vector<tintbox::board::PieceEntry> pieces = GridPieces({"012", "120", "201"}, 0);
  pieces[static_cast<std::size_t>(At({"...", "...", "..."}, 0, 0))].clickable = false;
  const BoardModel board(pieces, 1.0f);
  const int topLeft = bots::CornerPiece(board, Corner::TopLeft);
  ASSERT_GE(topLeft, 0);
  EXPECT_TRUE(board.Clickable(topLeft));
  // Either neighbour of the missing corner is as far towards it; the first in items order wins.
  EXPECT_EQ(topLeft, At({"...", "...", "..."}, 0, 1));
  EXPECT_EQ(bots::CornerPiece(board, Corner::BottomRight), At({"...", "...", "..."}, 2, 2));
  EXPECT_EQ(bots::CornerPiece(board, Corner::TopRight), At({"...", "...", "..."}, 2, 0));
  EXPECT_EQ(bots::CornerPiece(board, Corner::BottomLeft), At({"...", "...", "..."}, 0, 2));
}

TEST(Strategies, AMiddleStartBeatsEveryRule) {
  // Tapping the middle twice solves the line; every rule starts from an end or from the first of
  // equal patches and needs four moves.
  const BoardModel line = Grid({"01210"});
  ASSERT_EQ(BruteForceOptimum(line), 2);
  const bots::Budget budget{3, 0.0f, 0.25f, 0.5f};  // three stars for at most two moves
  const bots::BestRule best = bots::BestSimpleRule(line, budget);
  EXPECT_EQ(best.moves, 4);
  EXPECT_EQ(best.stars, 2);
  for (const bots::Rule& rule : bots::SimpleRules()) {
    const bots::Outcome o = bots::PlayRule(line, rule, budget);
    EXPECT_TRUE(o.won) << bots::RuleName(rule);
    EXPECT_GE(o.moves, 4) << bots::RuleName(rule);
  }
}

}  // namespace
