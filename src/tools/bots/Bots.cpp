// The bots' move choices and the move budget's arithmetic.
#include "tools/bots/Bots.h"

#include <algorithm>

namespace tintbox::bots {
namespace {

// Pieces of the patch holding `piece` (same colour, connected through contacts).
int PatchSize(const board::BoardModel& board, int piece, std::vector<int>& stack,
              std::vector<std::uint8_t>& seen) {
  // The caller passes both buffers in so that repeated counts reuse their memory; they are reset
  // here and need no preparation.
  seen.assign(static_cast<std::size_t>(board.PieceCount()), 0);
  const int colour = board.Colour(piece);
  stack.assign(1, piece);
  // Pieces are marked when pushed, not when popped, so one reached through several contacts enters
  // the stack once and is counted once.
  seen[static_cast<std::size_t>(piece)] = 1;
  int size = 0;
  while (!stack.empty()) {
    const int q = stack.back();
    stack.pop_back();
    ++size;
    for (int p : board.Contacts(q)) {
      if (!seen[static_cast<std::size_t>(p)] && board.Colour(p) == colour) {
        seen[static_cast<std::size_t>(p)] = 1;
        stack.push_back(p);
      }
    }
  }
  return size;
}

}  // namespace

// SplitMix64: the state advances by a fixed step and the output is a scrambled copy of it. The
// same seed therefore replays the same game.
std::uint64_t Rng::Next() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// The bound must be above 0, because it is used as a divisor.
int Rng::Below(int bound) {
  // Rejection keeps every value equally likely.
  const std::uint64_t b = static_cast<std::uint64_t>(bound);
  // The largest multiple of b not above the maximum. If the maximum were 255 and b 10, the limit
  // would be 250 and draws from 250 up would be repeated, as they would favour the remainders 0 to
  // 5.
  const std::uint64_t limit = ~std::uint64_t{0} - (~std::uint64_t{0} % b);
  std::uint64_t v;
  do v = Next();
  while (v >= limit);
  return static_cast<int>(v % b);
}

// Lists the moves that repaint a patch in a colour it touches, with one piece tapped for each
// patch. The result runs by patch and then by rising colour; GreedyMove's ties and NoviceMove's
// seeded draws depend on that order.
std::vector<Move> JoiningMoves(const board::BoardModel& board) {
  std::vector<Move> moves;
  const int n = board.PieceCount();
  if (n == 0) return moves;
  const std::vector<int> patchOf = board.PatchOfPiece();
  int patches = 0;
  for (int p : patchOf) patches = std::max(patches, p + 1);
  std::vector<int> tapPiece(static_cast<std::size_t>(patches), -1);
  // The lowest clickable piece stands for its patch. A patch without one keeps -1 and yields no
  // moves.
  for (int p = 0; p < n; ++p)
    if (board.Clickable(p) && tapPiece[static_cast<std::size_t>(patchOf[p])] < 0)
      tapPiece[static_cast<std::size_t>(patchOf[p])] = p;
  // Neighbour colours of each patch, as bits (colours are below 255).
  std::vector<std::vector<bool>> shows(static_cast<std::size_t>(patches));
  for (int q = 0; q < n; ++q) {
    auto& set = shows[static_cast<std::size_t>(patchOf[q])];
    for (int p : board.Contacts(q)) {
      if (board.Colour(p) == board.Colour(q)) continue;
      // Allocated at the first foreign colour, so an empty set means that the patch touches no
      // other colour, which the loop below tests.
      if (set.empty()) set.assign(256, false);
      set[board.Colour(p)] = true;
    }
  }
  std::vector<int> stack;
  std::vector<std::uint8_t> seen;
  for (int patch = 0; patch < patches; ++patch) {
    const int piece = tapPiece[static_cast<std::size_t>(patch)];
    const auto& set = shows[static_cast<std::size_t>(patch)];
    if (piece < 0 || set.empty()) continue;
    for (int c = 0; c < 256; ++c) {
      if (!set[static_cast<std::size_t>(c)] || !board.CanTap(piece, c)) continue;
      // On a board that is not symmetric, touching a colour is not taken as proof of joining it.
      // The move is tried on a copy and kept only if the patch has grown.
      if (!board.Symmetric()) {
        const int before = PatchSize(board, piece, stack, seen);
        if (PatchSize(board.Apply(piece, c), piece, stack, seen) <= before) continue;
      }
      moves.push_back({piece, c});
    }
  }
  return moves;
}

// Picks the move that adds the most pieces to the tapped patch: growing from 3 to 8 scores 5. The
// strict comparison keeps the earliest move on a tie, and with no joining move the default Move is
// returned.
Move GreedyMove(const board::BoardModel& board) {
  Move best;
  int bestJoined = 0;
  std::vector<int> stack;
  std::vector<std::uint8_t> seen;
  for (const Move& m : JoiningMoves(board)) {
    const int before = PatchSize(board, m.piece, stack, seen);
    const int joined = PatchSize(board.Apply(m.piece, m.colour), m.piece, stack, seen) - before;
    if (joined > bestJoined) {
      bestJoined = joined;
      best = m;
    }
  }
  return best;
}

Move NoviceMove(const board::BoardModel& board, Rng& rng) {
  const std::vector<Move> moves = JoiningMoves(board);
  // Must come before the draw, as Below cannot take a bound of 0.
  if (moves.empty()) return {};
  return moves[static_cast<std::size_t>(rng.Below(static_cast<int>(moves.size())))];
}

// Taps the first clickable piece and cycles through the palette. lastColour carries the position
// between calls, with -1 as the start, and changes only when a move is found.
Move FirstPieceMove(const board::BoardModel& board, int& lastColour) {
  int piece = -1;
  for (int p = 0; p < board.PieceCount() && piece < 0; ++p)
    if (board.Clickable(p)) piece = p;
  const int palette = board.PaletteSize();
  if (piece < 0 || palette < 2) return {};
  for (int step = 1; step <= palette; ++step) {
    // With a palette of 3 and last colour 2 the order is 0, 1, 2, so the last colour is tried
    // again at the very end.
    const int c = ((lastColour < 0 ? -1 : lastColour) + step) % palette;
    if (board.CanTap(piece, c)) {
      lastColour = c;
      return {piece, c};
    }
  }
  return {};
}

namespace {

// The draining move bar. Its width per move is set so that recommendedMoves moves bring it down to
// the three-star marker: a marker at 0.6 and 4 moves give 0.1 a move.
struct Bar {
  float width, fill = 1.0f;
  bool lost3 = false, lost2 = false, last = false;
  int lost = 0;
  explicit Bar(const Budget& b)
      : width((1.0f - b.star3Position) / static_cast<float>(std::max(1, b.recommendedMoves))) {}
  // The flags latch, so a marker costs one star however far the bar falls beyond it, and one wide
  // move can pass several. The last marker ends the budget without adding to lost.
  void Move(const Budget& b) {
    fill -= width;
    if (!lost3 && fill <= b.star3Position) lost3 = true, ++lost;
    if (!lost2 && fill <= b.star2Position) lost2 = true, ++lost;
    if (!last && fill <= b.star1Position) last = true;
  }
};

// Far beyond any level; stops a budget whose last marker the bar never reaches.
constexpr int kMoveCap = 100000;

}  // namespace

// The move that reaches the last marker still earns a star; a move after it gives 0.
int StarsAfter(const Budget& budget, int moves) {
  Bar bar(budget);
  for (int k = 0; k < moves; ++k) {
    if (bar.last) return 0;
    bar.Move(budget);
  }
  return 3 - bar.lost;
}

// Replays the bar instead of dividing, so its float rounding agrees with StarsAfter.
int LastMove(const Budget& budget) {
  Bar bar(budget);
  int k = 0;
  while (!bar.last && k < kMoveCap) {
    bar.Move(budget);
    ++k;
  }
  return k;
}

// Compares against PlayerName, so the spelling lives in one place. A new player must also join
// this list; out is untouched when nothing matches.
bool ParsePlayer(const std::string& name, Player& out) {
  for (Player p : {Player::Optimal, Player::Greedy, Player::Novice, Player::FirstPiece}) {
    if (name == PlayerName(p)) {
      out = p;
      return true;
    }
  }
  return false;
}

const char* PlayerName(Player player) {
  switch (player) {
    case Player::Optimal: return "optimal";
    case Player::Greedy: return "greedy";
    case Player::Novice: return "novice";
    case Player::FirstPiece: return "first";
  }
  return "?";
}

// Works on its own copy of the board. One that is already solved counts as won in 0 moves with 3
// stars.
Outcome Play(board::BoardModel board, Player player, const Budget& budget, std::uint64_t seed) {
  Rng rng(seed);
  int lastColour = -1;
  const int last = LastMove(budget);
  Outcome out;
  while (!board.IsSolved()) {
    // Tested after IsSolved, so solving the board with the very last move still wins.
    if (out.moves >= last) return {false, out.moves, 0};
    Move m;
    switch (player) {
      case Player::Greedy: m = GreedyMove(board); break;
      case Player::Novice: m = NoviceMove(board, rng); break;
      case Player::FirstPiece: m = FirstPieceMove(board, lastColour); break;
      case Player::Optimal: break;
    }
    // Ends the game as lost when no move was chosen; otherwise the loop would go on with an
    // unchanged board.
    if (!m.Valid()) return {false, out.moves, 0};
    board.ApplyInPlace(m.piece, m.colour);
    ++out.moves;
  }
  out.won = true;
  out.stars = StarsAfter(budget, out.moves);
  return out;
}

}  // namespace tintbox::bots
