// The bots' move choices and the stars of a play, by the game's budget rule.
#include "board/bots/Bots.h"

#include <algorithm>

#include "board/MoveBudget.h"
#include "board/SplitMix.h"

namespace tintbox::bots {
namespace {

// Pieces of the patch holding `piece` (same colour, connected through contacts).
int PatchSize(const board::BoardModel& board, int piece, std::vector<int>& stack,
              std::vector<std::uint8_t>& seen) {
  // A flood fill with an explicit stack. Pieces are marked when pushed, not when popped, so a
  // piece reached through several contacts is counted once. On return `seen` marks exactly the
  // pieces of the patch, which GreedyMove reads afterwards; both vectors are scratch space that
  // callers reuse between calls.
  seen.assign(static_cast<std::size_t>(board.PieceCount()), 0);
  const int colour = board.Colour(piece);
  stack.assign(1, piece);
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

// The board as patches, for playing many novice games fast on a board whose repaints pass both
// ways: a move merges the tapped patch with its neighbours of the new colour. Patches keep the
// order of their first piece and the first clickable piece as the one tapped, so the moves offered
// are JoiningMoves' own, in its order, and a seed plays the same game either way.
class PatchGraph {
 public:
  explicit PatchGraph(const board::BoardModel& board) {
    const std::vector<int> patchOf = board.PatchOfPiece();
    for (int p : patchOf) count_ = std::max(count_, p + 1);
    // Each patch has one row of neighbour bits, rounded up to whole 64-bit words: 70 patches need
    // 2 words a row.
    words_ = (count_ + 63) / 64;
    colour_.assign(static_cast<std::size_t>(count_), 0);
    tap_.assign(static_cast<std::size_t>(count_), -1);
    alive_.assign(static_cast<std::size_t>(count_), 1);
    nb_.assign(static_cast<std::size_t>(count_ * words_), 0);
    for (int p = 0; p < board.PieceCount(); ++p) {
      const int g = patchOf[static_cast<std::size_t>(p)];
      colour_[static_cast<std::size_t>(g)] = board.Colour(p);
      // Pieces are visited in items order and only the first clickable one is kept; -1 stays for a
      // patch that cannot be tapped.
      if (board.Clickable(p) && tap_[static_cast<std::size_t>(g)] < 0)
        tap_[static_cast<std::size_t>(g)] = p;
      for (int q : board.Contacts(p)) {
        const int h = patchOf[static_cast<std::size_t>(q)];
        if (h != g) SetBit(g, h);
      }
    }
    left_ = count_;
  }

  bool Solved() const { return left_ <= 1; }

  // JoiningMoves as (patch, colour), in its order.
  void Moves(std::vector<std::pair<int, int>>& out) const {
    out.clear();
    std::uint64_t colours[4];
    for (int g = 0; g < count_; ++g) {
      // A patch merged into another keeps its slot but is no longer alive, so indices stay stable
      // for the whole game.
      if (!alive_[static_cast<std::size_t>(g)] || tap_[static_cast<std::size_t>(g)] < 0) continue;
      colours[0] = colours[1] = colours[2] = colours[3] = 0;
      ForNeighbours(g, [&](int h) {
        const int c = colour_[static_cast<std::size_t>(h)];
        // The neighbour colours form a 256-bit set over four words: colour 70 is bit 6 of word 1.
        // Reading it back in ascending order lists each colour once, however many neighbours show
        // it.
        colours[c >> 6] |= std::uint64_t{1} << (c & 63);
      });
      for (int c = 0; c < 256; ++c)
        if (colours[c >> 6] >> (c & 63) & 1) out.emplace_back(g, c);
    }
  }

  // Expects a live patch `g` and a colour from Moves. The tapped patch and its neighbours of
  // colour `c` collapse into one slot, whose row becomes the union of theirs.
  void Apply(int g, int c) {
    std::vector<int> merged{g};
    ForNeighbours(g, [&](int h) {
      if (colour_[static_cast<std::size_t>(h)] == c) merged.push_back(h);
    });
    // The lowest index survives because patches are numbered by their first piece: merging 5 with
    // 2 and 9 leaves 2, the number order a fresh cut of the board would also give.
    const int rep = *std::min_element(merged.begin(), merged.end());
    std::vector<std::uint64_t> gone(static_cast<std::size_t>(words_), 0);
    for (int x : merged) gone[static_cast<std::size_t>(x >> 6)] |= std::uint64_t{1} << (x & 63);
    std::uint64_t* r = Row(rep);
    for (int x : merged) {
      if (x == rep) continue;
      alive_[static_cast<std::size_t>(x)] = 0;
      --left_;
      const std::uint64_t* row = Row(x);
      for (int w = 0; w < words_; ++w) r[w] |= row[w];
      const int t = tap_[static_cast<std::size_t>(x)];
      int& rt = tap_[static_cast<std::size_t>(rep)];
      // The merged patch is tapped at the earliest clickable piece of all its parts, as
      // JoiningMoves would choose.
      if (t >= 0 && (rt < 0 || t < rt)) rt = t;
    }
    // This also clears the survivor's own bit, so a patch is never its own neighbour and the loop
    // below does not alter the row it is walking.
    for (int w = 0; w < words_; ++w) r[w] &= ~gone[static_cast<std::size_t>(w)];
    colour_[static_cast<std::size_t>(rep)] = c;
    // Whoever touched a merged patch now touches the one they became.
    ForNeighbours(rep, [&](int h) {
      std::uint64_t* row = Row(h);
      for (int w = 0; w < words_; ++w) row[w] &= ~gone[static_cast<std::size_t>(w)];
      row[rep >> 6] |= std::uint64_t{1} << (rep & 63);
    });
  }

  int TapPiece(int g) const { return tap_[static_cast<std::size_t>(g)]; }

 private:
  std::uint64_t* Row(int g) { return &nb_[static_cast<std::size_t>(g * words_)]; }
  const std::uint64_t* Row(int g) const { return &nb_[static_cast<std::size_t>(g * words_)]; }
  void SetBit(int g, int h) { Row(g)[h >> 6] |= std::uint64_t{1} << (h & 63); }
  // Calls `f` with each neighbour in ascending order. `bits &= bits - 1` drops the lowest set bit,
  // and the loop stops at zero, for which the count of trailing zeros is undefined. Bits 1 and 3
  // of word 1 give patches 65 and 67.
  template <class F>
  void ForNeighbours(int g, F f) const {
    const std::uint64_t* row = Row(g);
    for (int w = 0; w < words_; ++w) {
      for (std::uint64_t bits = row[w]; bits; bits &= bits - 1) f(w * 64 + __builtin_ctzll(bits));
    }
  }

  int count_ = 0, words_ = 0, left_ = 0;
  std::vector<int> colour_, tap_;
  std::vector<std::uint8_t> alive_;
  std::vector<std::uint64_t> nb_;
};

}  // namespace

std::uint64_t Rng::Next() { return board::SplitMix64(state_); }

// `bound` must be above 0, since it is used as a divisor.
int Rng::Below(int bound) {
  // Rejection keeps every value equally likely.
  const std::uint64_t b = static_cast<std::uint64_t>(bound);
  // The limit is a multiple of `b`, so the accepted values split evenly over the remainders. For a
  // bound of 10, the maximum 18446744073709551615 leaves remainder 5, and the top six values are
  // drawn again.
  const std::uint64_t limit = ~std::uint64_t{0} - (~std::uint64_t{0} % b);
  std::uint64_t v;
  do v = Next();
  while (v >= limit);
  return static_cast<int>(v % b);
}

// Offers one move per patch and neighbouring colour, ordered by patch and then by colour.
// PatchGraph::Moves must keep this order, or a seeded novice would play differently on the two
// paths.
std::vector<Move> JoiningMoves(const board::BoardModel& board) {
  std::vector<Move> moves;
  const int n = board.PieceCount();
  if (n == 0) return moves;
  const std::vector<int> patchOf = board.PatchOfPiece();
  int patches = 0;
  for (int p : patchOf) patches = std::max(patches, p + 1);
  std::vector<int> tapPiece(static_cast<std::size_t>(patches), -1);
  for (int p = 0; p < n; ++p)
    if (board.Clickable(p) && tapPiece[static_cast<std::size_t>(patchOf[p])] < 0)
      tapPiece[static_cast<std::size_t>(patchOf[p])] = p;
  // Neighbour colours of each patch, as bits (colours are below 255).
  std::vector<std::vector<bool>> shows(static_cast<std::size_t>(patches));
  for (int q = 0; q < n; ++q) {
    auto& set = shows[static_cast<std::size_t>(patchOf[q])];
    for (int p : board.Contacts(q)) {
      if (board.Colour(p) == board.Colour(q)) continue;
      // The set is allocated at the first foreign colour, so an empty one means the patch has no
      // neighbour of another colour.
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
      // When repaints run one way or some pieces do not pass them on, touching a colour does not
      // prove that a tap joins it. The move is then tried on a copy and kept only if the patch of
      // the tapped piece grows. Symmetric boards skip this cost because the whole patch is
      // repainted and must join.
      if (!board.Symmetric()) {
        const int before = PatchSize(board, piece, stack, seen);
        if (PatchSize(board.Apply(piece, c), piece, stack, seen) <= before) continue;
      }
      moves.push_back({piece, c});
    }
  }
  return moves;
}

// Scores each move by the pieces it adds to the largest patch taking part. Tapping a patch of 3 so
// that it joins patches of 10 and 4 merges 17 pieces, and 17 - 10 scores 7. Equal scores keep the
// earlier move, and a default Move is returned when nothing scores above 0.
Move GreedyMove(const board::BoardModel& board) {
  Move best;
  int bestJoined = 0;
  const std::vector<int> patchOf = board.PatchOfPiece();
  std::vector<int> size;
  for (int p : patchOf) {
    if (p >= static_cast<int>(size.size())) size.resize(static_cast<std::size_t>(p) + 1, 0);
    ++size[static_cast<std::size_t>(p)];
  }
  std::vector<int> stack;
  std::vector<std::uint8_t> seen;
  for (const Move& m : JoiningMoves(board)) {
    // The patches the wave merges: the biggest of them is the one that grows, the rest join it.
    const board::BoardModel after = board.Apply(m.piece, m.colour);
    const int merged = PatchSize(after, m.piece, stack, seen);
    int largest = 0;
    std::vector<bool> counted(size.size(), false);
    for (int p = 0; p < after.PieceCount(); ++p) {
      if (!seen[static_cast<std::size_t>(p)]) continue;
      // `seen` covers the merged patch on the board after the move, while `patchOf` and `size`
      // still describe the board before it; together they tell which old patches went in.
      const auto patch = static_cast<std::size_t>(patchOf[static_cast<std::size_t>(p)]);
      if (counted[patch]) continue;
      counted[patch] = true;
      largest = std::max(largest, size[patch]);
    }
    const int joined = merged - largest;
    if (joined > bestJoined) {
      bestJoined = joined;
      best = m;
    }
  }
  return best;
}

Move NoviceMove(const board::BoardModel& board, Rng& rng) {
  const std::vector<Move> moves = JoiningMoves(board);
  // An empty list must not reach Below, which would divide by zero.
  if (moves.empty()) return {};
  return moves[static_cast<std::size_t>(rng.Below(static_cast<int>(moves.size())))];
}

// Keeps tapping the first clickable piece and cycles through the palette. `lastColour` carries the
// position between calls and starts at -1, which makes colour 0 the first candidate.
Move FirstPieceMove(const board::BoardModel& board, int& lastColour) {
  int piece = -1;
  for (int p = 0; p < board.PieceCount() && piece < 0; ++p)
    if (board.Clickable(p)) piece = p;
  const int palette = board.PaletteSize();
  if (piece < 0 || palette < 2) return {};
  for (int step = 1; step <= palette; ++step) {
    // With 6 colours and 4 used last, the candidates are 5, 0, 1 and so on; CanTap passes over the
    // colour the piece already shows.
    const int c = ((lastColour < 0 ? -1 : lastColour) + step) % palette;
    if (board.CanTap(piece, c)) {
      lastColour = c;
      return {piece, c};
    }
  }
  return {};
}

namespace {

// Far beyond any level; stops a budget whose last marker the bar never reaches.
constexpr int kMoveCap = 100000;

board::MoveBudget Rule(const Budget& b) {
  return board::MoveBudget::Of(b.recommendedMoves, b.star1Position, b.star2Position,
                               b.star3Position);
}

}  // namespace

// With 10 recommended moves and markers at 0.5, 0.25 and 0, a win in 9 moves holds 3 stars, in 12
// holds 2, in 20 holds 1, and 21 moves give 0.
int StarsAfter(const Budget& budget, int moves) {
  const board::MoveBudget rule = Rule(budget);
  return moves > rule.LastMove() ? 0 : rule.StarsAfter(moves);
}

// Without a budget the rule answers kNever, and the cap turns that into a finite number of moves
// for Play's loops.
int LastMove(const Budget& budget) { return std::min(Rule(budget).LastMove(), kMoveCap); }

// Compares against PlayerName, so the spellings live in one place; a new player must also join
// this list to be parsed. `out` is left alone when no name matches.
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
    case Player::Optimal:
      return "optimal";
    case Player::Greedy:
      return "greedy";
    case Player::Novice:
      return "novice";
    case Player::FirstPiece:
      return "first";
  }
  return "?";
}

// Takes the board by value and plays on that copy. The same seed repeats the same novice game,
// because each move draws from the generator through one Below call over an equally ordered list.
Outcome Play(board::BoardModel board, Player player, const Budget& budget, std::uint64_t seed) {
  Rng rng(seed);
  int lastColour = -1;
  const int last = LastMove(budget);
  Outcome out;
  if (player == Player::Novice && board.Symmetric()) {
    PatchGraph graph(board);
    std::vector<std::pair<int, int>> moves;
    while (!graph.Solved()) {
      if (out.moves >= last) return {false, out.moves, 0};
      graph.Moves(moves);
      if (moves.empty()) return {false, out.moves, 0};
      const auto m = moves[static_cast<std::size_t>(rng.Below(static_cast<int>(moves.size())))];
      graph.Apply(m.first, m.second);
      ++out.moves;
    }
  } else {
    while (!board.IsSolved()) {
      // The solved test comes first, so a board solved by exactly the last allowed move still
      // wins; only an unsolved board with its moves spent loses here.
      if (out.moves >= last) return {false, out.moves, 0};
      Move m;
      switch (player) {
        case Player::Greedy:
          m = GreedyMove(board);
          break;
        case Player::Novice:
          m = NoviceMove(board, rng);
          break;
        case Player::FirstPiece:
          m = FirstPieceMove(board, lastColour);
          break;
        case Player::Optimal:
          break;
      }
      if (!m.Valid()) return {false, out.moves, 0};
      board.ApplyInPlace(m.piece, m.colour);
      ++out.moves;
    }
  }
  out.won = true;
  out.stars = StarsAfter(budget, out.moves);
  return out;
}

}  // namespace tintbox::bots
