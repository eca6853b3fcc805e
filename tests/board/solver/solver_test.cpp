// The solver: optimal tap counts on hand-made and random boards, sequences that replay, the
// one-way and border cases, and the labelled fallback when time runs out.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "board/solver_boards.h"
#include "board/solver/Solver.h"

using tintbox::board::BoardModel;
using tintbox::board::PieceEntry;
using tintbox::solver::Solution;
using tintbox::solver::Solve;
using tintbox::solver::SolveOptions;
using tintbox::testing::BruteForceOptimum;
using tintbox::testing::Grid;
using tintbox::testing::GridPieces;

namespace {

// Replays the sequence as a player would (pick, tap) and reports what went wrong, if anything.
std::string Replay(BoardModel board, const Solution& solution) {
  if (static_cast<int>(solution.sequence.size()) != solution.moves)
    return "sequence length differs from moves";
  for (const auto& step : solution.sequence) {
    if (!board.Clickable(step.piece)) return "taps a piece that is not clickable";
    if (!board.CanTap(step.piece, step.colour)) return "a step changes nothing";
    board.ApplyInPlace(step.piece, step.colour);
  }
  return board.IsSolved() ? "" : "board not solved after the sequence";
}

}  // namespace

TEST(Solver, FindsTheKnownOptimumOfHandBoards) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int border;
    int moves;
  } cases[] = {
      {"solved", {"000"}, -1, 0},
      {"two patches", {"01"}, -1, 1},
      {"middle patch", {"010"}, -1, 1},
      {"alternating path", {"0101"}, -1, 2},
      {"three colours in a row", {"012"}, -1, 2},
      {"checkerboard", {"010", "101", "010"}, -1, 2},
      {"five stripes", {"01010", "01010", "01010"}, -1, 2},
      {"two stripe colours and a third", {"01210", "01210"}, -1, 2},
      {"four colours in a row", {"0123"}, -1, 3},
      {"ring", {"000", "010", "000"}, -1, 1},
      {"rows of three colours", {"000", "111", "222", "000"}, -1, 2},
      {"framed, frame already the target", {"01", "10"}, 1, 2},
      {"framed in a colour no slot has", {"00", "00"}, 2, 1},
  };
  for (const Case& c : cases) {
    const BoardModel board = Grid(c.rows, c.border);
    const Solution s = Solve(board);
    EXPECT_EQ(s.moves, c.moves) << c.name;
    EXPECT_TRUE(s.proven) << c.name;
    EXPECT_EQ(Replay(board, s), "") << c.name;
    EXPECT_EQ(BruteForceOptimum(board), c.moves) << c.name << " (expected value itself)";
  }
}

TEST(Solver, MatchesExhaustiveSearchOnRandomSmallBoards) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 150; ++round) {
    const int width = 2 + static_cast<int>(rng() % 3), height = 2 + static_cast<int>(rng() % 2);
    const int colours = 2 + static_cast<int>(rng() % 3);
    std::vector<std::string> rows(height, std::string(width, '0'));
    for (auto& row : rows)
      for (char& ch : row) ch = static_cast<char>('0' + rng() % colours);
    const bool framed = round % 3 == 0 && width * height <= 6;
    std::vector<PieceEntry> pieces =
        GridPieces(rows, framed ? static_cast<int>(rng() % colours) : -1);
    // Some boards get one-way relations, pieces that keep repaints to themselves and slots that
    // cannot be tapped.
    if (round % 4 == 1) {
      for (auto& p : pieces) {
        p.translationPosition.x += (rng() % 3 == 0) ? 0.4f : 0.0f;
        if (rng() % 6 == 0) p.swapOthers = false;
      }
    }
    if (round % 5 == 2) pieces[rng() % pieces.size()].clickable = false;
    const BoardModel board(pieces, 1.0f, colours);
    const int expected = BruteForceOptimum(board);
    const Solution s = Solve(board);
    ASSERT_EQ(s.moves, expected) << "round " << round;
    ASSERT_TRUE(s.proven) << "round " << round;
    if (expected >= 0) {
      ASSERT_EQ(Replay(board, s), "") << "round " << round;
    }
  }
}

TEST(Solver, InclusiveSwapDistanceDecidesTheAnswer) {
  // Five pieces 1 apart, colours 0 1 1 1 0. Within reach the middle run is one patch; out of reach
  // every piece is alone and each 1 (or each 0) needs its own tap.
  std::vector<PieceEntry> pieces(5);
  for (int i = 0; i < 5; ++i) {
    pieces[i].objectPosition = pieces[i].translationPosition = {static_cast<float>(i), 1, 0};
    pieces[i].colour = (i == 0 || i == 4) ? 0 : 1;
  }
  EXPECT_EQ(Solve(BoardModel(pieces, 1.0f)).moves, 1);
  EXPECT_EQ(Solve(BoardModel(pieces, 0.99f)).moves, 2) << "taps the two end pieces";
}

TEST(Solver, OneWayRelationIsFollowedInItsDirection) {
  // Three pieces 1.5 apart, colours 1 1 0, the last one fixed. One reference point is moved 0.75
  // towards the other of the first two pieces, so exactly one of them passes repaints to the other:
  // only a tap on that one turns both to 0 at once.
  for (int from : {0, 1}) {
    std::vector<PieceEntry> pieces(3);
    for (int i = 0; i < 3; ++i) {
      pieces[i].objectPosition = pieces[i].translationPosition = {1.5f * i, 1, 0};
      pieces[i].colour = i == 2 ? 0 : 1;
    }
    pieces[2].clickable = false;
    pieces[from].translationPosition.x = 0.75f;
    const BoardModel board(pieces, 1.0f);
    const Solution s = Solve(board);
    EXPECT_EQ(s.moves, 1) << "from " << from;
    ASSERT_EQ(s.sequence.size(), 1u);
    EXPECT_EQ(s.sequence[0].piece, from);
    EXPECT_EQ(s.sequence[0].colour, 0);
  }
}

TEST(Solver, BorderPiecesAreNeverTapped) {
  // The frame can change only through the slots' waves.
  const BoardModel board = Grid({"0120", "1201", "2012"}, 0);
  const Solution s = Solve(board);
  ASSERT_TRUE(s.proven);
  EXPECT_EQ(s.moves, BruteForceOptimum(board));
  EXPECT_EQ(Replay(board, s), "");
  for (const auto& step : s.sequence) EXPECT_LT(step.piece, 12);
}

TEST(Solver, BoardThatCanNeverBeOneColourIsReportedProven) {
  std::vector<PieceEntry> pieces = GridPieces({"01"});
  pieces[0].clickable = pieces[1].clickable = false;
  const Solution s = Solve(BoardModel(pieces, 1.0f));
  EXPECT_EQ(s.moves, -1);
  EXPECT_TRUE(s.proven);
  EXPECT_TRUE(s.sequence.empty());
}

// The limit bounds the whole solve, its first quick answer too: a limit already spent (on reading
// and building a huge board, say) gives no answer rather than a search that runs on.
TEST(Solver, ALimitSpentBeforeTheSearchGivesNoAnswerAtOnce) {
  const BoardModel board = Grid({"0120", "2013", "3102", "1230"}, 0);
  SolveOptions spent;
  spent.timeLimitSeconds = 5.0;
  spent.since = std::chrono::steady_clock::now() - std::chrono::seconds(10);
  SolveOptions none;
  none.timeLimitSeconds = 0.0;
  for (const SolveOptions& o : {spent, none}) {
    const Solution s = Solve(board, o);
    EXPECT_EQ(s.moves, -1);
    EXPECT_FALSE(s.proven);
    EXPECT_TRUE(s.sequence.empty());
  }
  EXPECT_GT(Solve(board).moves, 0);
}

TEST(Solver, TimeLimitGivesALabelledBestFoundAnswer) {
  std::mt19937 rng(7);
  std::vector<std::string> rows(12, std::string(12, '0'));
  for (auto& row : rows)
    for (char& ch : row) ch = static_cast<char>('0' + rng() % 6);
  const BoardModel board = Grid(rows, 0);
  // Each limit is far too short for a proof; the first is long enough for the quick first answer
  // (timed too) on a quiet machine, the later ones on a loaded one or under a sanitizer, so the
  // test waits for an answer rather than for a machine's speed.
  Solution s;
  for (double limit : {0.5, 2.0, 8.0}) {
    s = Solve(board, SolveOptions{limit});
    EXPECT_FALSE(s.proven);
    EXPECT_LT(s.seconds, limit + 1.0);
    if (s.moves > 0) break;
  }
  ASSERT_GT(s.moves, 0);
  EXPECT_EQ(Replay(board, s), "");
  EXPECT_LE(s.lowerBound, s.moves);
  EXPECT_GE(s.lowerBound, tintbox::solver::LowerBound(board));
}

// A node cap stops the work where the clock would, with the same labelled answer on every run:
// what the game's hint leans on inside a frame.
TEST(Solver, NodeCapBoundsTheWorkAndRepeatsItsAnswer) {
  std::mt19937 rng(7);
  std::vector<std::string> rows(12, std::string(12, '0'));
  for (auto& row : rows)
    for (char& ch : row) ch = static_cast<char>('0' + rng() % 6);
  const BoardModel board = Grid(rows, 0);
  SolveOptions capped{60.0};
  capped.maxNodes = 1000;
  const Solution a = Solve(board, capped), b = Solve(board, capped);
  EXPECT_FALSE(a.proven);
  ASSERT_GT(a.moves, 0);
  EXPECT_EQ(Replay(board, a), "");
  // Past the first beam, which always runs to its end, the exact search and the fallback beams
  // share the cap (a beam checks it once per state it widens, so it may pass by one state's
  // children).
  SolveOptions firstBeamOnly = capped;
  firstBeamOnly.maxNodes = 1;
  EXPECT_LE(a.nodes, Solve(board, firstBeamOnly).nodes + capped.maxNodes * 3 / 2);
  EXPECT_EQ(a.sequence, b.sequence);
  EXPECT_EQ(a.nodes, b.nodes);
  // A board small enough to finish within the cap is still proven.
  const Solution small = Solve(Grid({"012", "120", "201"}, 0), capped);
  EXPECT_TRUE(small.proven);
}

// Spread over calls of any size, node counts or moments, the search ends with Solve's answer to
// the node: where it stops and goes on changes nothing, on boards it proves and on boards where
// the cap sends it to the fallback beams.
TEST(Solver, ASearchInSlicesEndsWithTheAnswerOfOneSolve) {
  std::mt19937 rng(2027);
  int fallbacks = 0;
  for (int round = 0; round < 12; ++round) {
    const bool capped = round % 3 == 2, oneWay = round % 3 == 1;
    // One-way boards are searched without the plain board's shortcut: kept small.
    const int side = oneWay ? 2 : 3;
    const int width = capped ? 7 : side + static_cast<int>(rng() % 3);
    const int height = capped ? 9 : side + static_cast<int>(rng() % 3);
    const int colours = 3 + static_cast<int>(rng() % 4);
    std::vector<std::string> rows(height, std::string(width, '0'));
    for (auto& row : rows)
      for (char& ch : row) ch = static_cast<char>('0' + rng() % colours);
    std::vector<PieceEntry> pieces = GridPieces(rows, static_cast<int>(rng() % colours));
    // One-way relations and pieces that keep repaints to themselves take the search off its plain
    // board path.
    if (oneWay) {
      for (auto& p : pieces) {
        p.translationPosition.x += (rng() % 3 == 0) ? 0.4f : 0.0f;
        if (rng() % 8 == 0) p.swapOthers = false;
      }
    }
    const BoardModel board(pieces, 1.0f, colours);
    // Only the node cap may end the search: where the clock ends it, no two runs need agree.
    SolveOptions options{1e6};
    options.maxNodes = capped ? 400 : 0;
    const Solution whole = Solve(board, options);
    ASSERT_TRUE(whole.proven || capped) << "round " << round;
    if (!whole.proven) ++fallbacks;
    for (int slice : {1, 7, 300, -1}) {
      tintbox::solver::Search search(board, options);
      int calls = 1;
      // -1: a moment already past, so each call stops at its first look at the clock.
      while (!(slice > 0 ? search.Run(static_cast<std::uint64_t>(slice))
                         : search.Run(0, std::chrono::steady_clock::now())))
        ++calls;
      const Solution& s = search.Result();
      const std::string at = "round " + std::to_string(round) + ", slice " + std::to_string(slice);
      EXPECT_EQ(s.moves, whole.moves) << at;
      EXPECT_EQ(s.proven, whole.proven) << at;
      EXPECT_EQ(s.sequence, whole.sequence) << at;
      EXPECT_EQ(s.lowerBound, whole.lowerBound) << at;
      EXPECT_EQ(s.nodes, whole.nodes) << at;
      // A call stops at its first node past the slice (a beam after a patch's few children).
      if (slice == 1) {
        EXPECT_GE(calls * colours, static_cast<int>(whole.nodes)) << at;
      }
      EXPECT_TRUE(search.Run()) << "a finished search stays finished";
    }
  }
  EXPECT_GE(fallbacks, 2) << "the fallback beams were sliced too";
}
