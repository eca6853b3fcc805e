// The pure board model: the repaint wave, its distance test and the completion test.
#include <gtest/gtest.h>

#include "board/BoardModel.h"
#include "board/solver_boards.h"

using tintbox::board::BoardModel;
using tintbox::board::PieceEntry;
using tintbox::testing::Grid;
using tintbox::testing::GridPieces;

namespace {

std::vector<PieceEntry> Line(int count, float spacing) {
  std::vector<PieceEntry> pieces(count);
  for (int i = 0; i < count; ++i) {
    pieces[i].objectPosition = {i * spacing, 1, 0};
    pieces[i].translationPosition = pieces[i].objectPosition;
  }
  return pieces;
}

std::vector<int> ColoursOf(const BoardModel& board) {
  return {board.Colours().begin(), board.Colours().end()};
}

}  // namespace

TEST(BoardModel, WaveReachesThePiecesWithinTheInclusiveSwapDistance) {
  struct Case {
    float swapDistance;
    std::vector<int> after;
  } cases[] = {{1.0f, {1, 1, 1, 1, 1}}, {0.99f, {1, 0, 0, 0, 0}}};
  for (const Case& c : cases) {
    BoardModel board(Line(5, 1.0f), c.swapDistance, 2);
    EXPECT_EQ(ColoursOf(board.Apply(0, 1)), c.after) << "swapDistance " << c.swapDistance;
  }
}

TEST(BoardModel, DiagonalsAreNotNeighboursOnAUnitGrid) {
  const BoardModel board = Grid({"01",  //
                                 "10"});
  // Items: (0,0)=1 (0,1)=0 (1,0)=0 (1,1)=1. Piece 0 and piece 3 are diagonal.
  EXPECT_EQ(ColoursOf(board.Apply(0, 0)), (std::vector<int>{0, 0, 0, 1}));
  EXPECT_EQ(board.Reach(0), std::vector<int>{0});
}

TEST(BoardModel, WaveStopsAtOtherColoursAndLeavesSeparatedPiecesAlone) {
  const BoardModel board = Grid({"00100"});
  EXPECT_EQ(ColoursOf(board.Apply(0, 2)), (std::vector<int>{2, 2, 1, 0, 0}));
}

TEST(BoardModel, RelationIsDirectedWhenTheReferencePointIsOffTheObject) {
  // a's reference point sits 0.5 towards b: b's object is within 1 of it, but a's object is 1.5
  // from b's reference point.
  std::vector<PieceEntry> pieces = Line(2, 1.5f);
  pieces[0].translationPosition = {0.5f, 1, 0};
  const BoardModel board(pieces, 1.0f, 2);
  EXPECT_FALSE(board.Symmetric());
  EXPECT_EQ(board.PassesTo(0), std::vector<int>{1});
  EXPECT_TRUE(board.PassesTo(1).empty());
  EXPECT_EQ(ColoursOf(board.Apply(0, 1)), (std::vector<int>{1, 1}));
  EXPECT_EQ(ColoursOf(board.Apply(1, 1)), (std::vector<int>{0, 1}));
  // Both directions still count as contact for patches.
  EXPECT_EQ(board.Patches().size(), 1u);
}

TEST(BoardModel, PieceThatDoesNotSwapOthersTakesTheColourButStopsTheWave) {
  std::vector<PieceEntry> pieces = Line(3, 1.0f);
  pieces[1].swapOthers = false;
  const BoardModel board(pieces, 1.0f, 2);
  EXPECT_EQ(ColoursOf(board.Apply(0, 1)), (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(ColoursOf(board.Apply(1, 1)), (std::vector<int>{0, 1, 0}));
}

TEST(BoardModel, TapsThatAreNotMovesChangeNothing) {
  std::vector<PieceEntry> pieces = Line(2, 1.0f);
  pieces[1].clickable = false;
  pieces[1].colour = 1;
  BoardModel board(pieces, 1.0f);
  EXPECT_FALSE(board.CanTap(0, 0)) << "same colour";
  EXPECT_FALSE(board.CanTap(1, 0)) << "not clickable";
  EXPECT_FALSE(board.CanTap(7, 0)) << "no such piece";
  EXPECT_EQ(board.ApplyInPlace(0, 0), 0);
  EXPECT_EQ(board.ApplyInPlace(1, 0), 0);
  EXPECT_EQ(ColoursOf(board), (std::vector<int>{0, 1}));
}

TEST(BoardModel, BorderPiecesAreRepaintedOnlyByWavesAndCountForTheSolvedBoard) {
  // One slot framed by four border pieces; one border piece already shows the slot's new colour.
  std::vector<PieceEntry> pieces = GridPieces({"0"}, 0);
  pieces[2].colour = 1;
  const BoardModel board(pieces, 1.0f);
  EXPECT_FALSE(board.IsSolved());
  for (int border = 1; border < board.PieceCount(); ++border) EXPECT_FALSE(board.CanTap(border, 1));
  const BoardModel after = board.Apply(0, 1);
  EXPECT_TRUE(after.IsSolved());
  EXPECT_EQ(after.ColourCount(), 1);

  // Slots all of one colour with a border of another colour is not solved.
  EXPECT_FALSE(Grid({"00", "00"}, 1).IsSolved());
  EXPECT_TRUE(Grid({"11", "11"}, 1).IsSolved());
}

TEST(BoardModel, ValuesAreIndependentAndPatchesFollowColours) {
  const BoardModel board = Grid({"0011",  //
                                 "0211"});
  const BoardModel next = board.Apply(0, 2);
  EXPECT_EQ(board.Colour(0), 0) << "Apply leaves the original alone";
  EXPECT_EQ(next.Colour(0), 2);
  EXPECT_FALSE(board == next);
  const auto patches = board.Patches();
  ASSERT_EQ(patches.size(), 3u);
  EXPECT_EQ(patches[0], (std::vector<int>{0, 1, 3}));  // the 0s
  EXPECT_EQ(patches[1], (std::vector<int>{2}));        // the 2
  EXPECT_EQ(patches[2], (std::vector<int>{4, 5, 6, 7}));
  EXPECT_EQ(next.Patches().size(), 2u);
  EXPECT_EQ(board.PaletteSize(), 3);
  EXPECT_EQ(board.ColourCount(), 3);
}

TEST(BoardModel, AHoleInTheBoardStopsAWaveThatHasNoWayAround) {
  // One row of three, the middle slot left out: the ends are two apart, so a repaint of one never
  // reaches the other; with a second row beneath, the wave goes round the hole.
  std::vector<PieceEntry> row = GridPieces({"000"});
  row.erase(row.begin() + 1);
  EXPECT_EQ(BoardModel(row, 1.0f, 2).Apply(0, 1).Colours(), (std::vector<std::uint8_t>{1, 0}));
  std::vector<PieceEntry> two = GridPieces({"000", "000"});
  two.erase(two.begin() + 3);  // the middle column's top slot (columns list bottom first)
  const BoardModel round(two, 1.0f, 2);
  EXPECT_TRUE(round.Apply(0, 1).IsSolved());
}
