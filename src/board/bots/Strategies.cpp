// The simple rules' move choices.
#include "board/bots/Strategies.h"

#include <algorithm>

namespace tintbox::bots {
namespace {

// The pieces of the patch holding `piece`: one colour, connected through contacts (what the eye
// sees as one patch, whichever way repaints pass).
std::vector<int> PatchOf(const board::BoardModel& board, int piece) {
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(board.PieceCount()), 0);
  std::vector<int> patch{piece};
  seen[static_cast<std::size_t>(piece)] = 1;
  // The patch doubles as the queue of the flood fill: pieces appended here are visited later by
  // the same loop. It is walked by index because push_back can reallocate the vector.
  for (std::size_t i = 0; i < patch.size(); ++i) {
    for (int p : board.Contacts(patch[i])) {
      if (!seen[static_cast<std::size_t>(p)] && board.Colour(p) == board.Colour(piece)) {
        seen[static_cast<std::size_t>(p)] = 1;
        patch.push_back(p);
      }
    }
  }
  return patch;
}

// The colour that leaves `piece`'s patch biggest, if one makes it bigger than now.
Move GrowMove(const board::BoardModel& board, int piece) {
  // CornerPiece and BiggestMove hand over -1 when they find no clickable piece; it becomes an
  // invalid move here, before any board lookup.
  if (piece < 0) return {};
  const std::size_t before = PatchOf(board, piece).size();
  Move best;
  // Starting from the present size with a strict comparison demands real growth and gives ties to
  // the lower colour. With a patch of 4, colours 1 and 2 both reaching 7 yield colour 1; if no
  // colour passes 4, the move stays invalid.
  std::size_t bestSize = before;
  for (int c = 0; c < board.PaletteSize(); ++c) {
    if (!board.CanTap(piece, c)) continue;
    const std::size_t size = PatchOf(board.Apply(piece, c), piece).size();
    if (size > bestSize) {
      bestSize = size;
      best = {piece, c};
    }
  }
  return best;
}

// Tallies the colours of the pieces bordering the patch and takes the most frequent one that
// CanTap accepts. Unlike GrowMove it looks only at direct neighbours, not at what lies joined
// behind them.
Move CommonMove(const board::BoardModel& board, int piece) {
  if (piece < 0) return {};
  const std::vector<int> patch = PatchOf(board, piece);
  // 0 is a piece not met yet, 1 a patch piece, 2 a bordering piece already counted.
  std::vector<std::uint8_t> inside(static_cast<std::size_t>(board.PieceCount()), 0);
  for (int p : patch) inside[static_cast<std::size_t>(p)] = 1;
  std::vector<int> count(static_cast<std::size_t>(std::max(256, board.PaletteSize())), 0);
  for (int q : patch) {
    for (int p : board.Contacts(q)) {
      if (inside[static_cast<std::size_t>(p)]) continue;
      // Each bordering piece counts once, however many patch pieces it touches.
      inside[static_cast<std::size_t>(p)] = 2;
      ++count[board.Colour(p)];
    }
  }
  Move best;
  int bestCount = 0;
  // A colour no neighbour shows has count 0 and can't win; ties go to the lower index. Counts 0,
  // 3, 3, 1 give colour 1, or colour 2 if CanTap refuses 1.
  for (int c = 0; c < static_cast<int>(count.size()); ++c) {
    if (count[static_cast<std::size_t>(c)] > bestCount && board.CanTap(piece, c)) {
      bestCount = count[static_cast<std::size_t>(c)];
      best = {piece, c};
    }
  }
  return best;
}

Move PaletteMove(const board::BoardModel& board, int piece, int& lastColour) {
  const int palette = board.PaletteSize();
  // The size check also keeps the modulo below from dividing by zero.
  if (piece < 0 || palette < 2) return {};
  // The walk ends on the last colour itself. With 4 colours and lastColour 2 it tries 3, 0, 1, 2;
  // with -1 it tries 0, 1, 2, 3. lastColour changes only when a move is found.
  for (int step = 1; step <= palette; ++step) {
    const int c = (std::max(-1, lastColour) + step) % palette;
    if (board.CanTap(piece, c)) {
      lastColour = c;
      return {piece, c};
    }
  }
  return {};
}

Move BiggestMove(const board::BoardModel& board) {
  std::vector<std::vector<int>> patches = board.Patches();
  // Biggest first; among equals the one whose first piece comes first in items order.
  std::stable_sort(
      patches.begin(), patches.end(),
      [](const std::vector<int>& a, const std::vector<int>& b) { return a.size() > b.size(); });
  for (const std::vector<int>& patch : patches) {
    // Stays -1 for a patch without a clickable piece; GrowMove then returns an invalid move and
    // the next smaller patch gets its turn.
    int piece = -1;
    for (int p : patch) {
      if (board.Clickable(p)) {
        piece = p;
        break;
      }
    }
    const Move m = GrowMove(board, piece);
    if (m.Valid()) return m;
  }
  return {};
}

}  // namespace

// The order matters: BestSimpleRule keeps the earlier rule on a tie.
std::vector<Rule> SimpleRules() {
  std::vector<Rule> rules;
  const Corner corners[] = {Corner::TopLeft, Corner::TopRight, Corner::BottomLeft,
                            Corner::BottomRight};
  for (Corner c : corners) rules.push_back({Rule::Kind::CornerGrow, c});
  rules.push_back({Rule::Kind::BiggestGrow, Corner::TopLeft});
  for (Corner c : corners) rules.push_back({Rule::Kind::CornerCommon, c});
  for (Corner c : corners) rules.push_back({Rule::Kind::CornerPalette, c});
  return rules;
}

std::string RuleName(const Rule& rule) {
  const char* corner = "";
  switch (rule.corner) {
    case Corner::TopLeft:
      corner = "top-left";
      break;
    case Corner::TopRight:
      corner = "top-right";
      break;
    case Corner::BottomLeft:
      corner = "bottom-left";
      break;
    case Corner::BottomRight:
      corner = "bottom-right";
      break;
  }
  switch (rule.kind) {
    case Rule::Kind::CornerGrow:
      return std::string("corner-grow ") + corner;
    case Rule::Kind::BiggestGrow:
      return "biggest-grow";
    case Rule::Kind::CornerCommon:
      return std::string("corner-common ") + corner;
    case Rule::Kind::CornerPalette:
      return std::string("palette ") + corner;
  }
  return "?";
}

int CornerPiece(const board::BoardModel& board, Corner corner) {
  // Slots stand in rows of growing z away from the player: the top is the largest z.
  const float sx = corner == Corner::TopLeft || corner == Corner::BottomLeft ? -1.0f : 1.0f;
  const float sz = corner == Corner::TopLeft || corner == Corner::TopRight ? 1.0f : -1.0f;
  int best = -1;
  float bestScore = 0;
  for (int p = 0; p < board.PieceCount(); ++p) {
    if (!board.Clickable(p)) continue;
    const board::Point3& at = board.PieceAt(p).objectPosition;
    // Signs turn the corner into a direction, so the highest score lies furthest that way. For the
    // top right, x 2, z 1 scores 3 and beats x 0, z 2 with 2; for the top left they score -1 and
    // 2.
    const float score = sx * at.x + sz * at.z;
    // Scores can be negative, so the first clickable piece is taken whatever its score. Equal
    // scores keep the earlier piece.
    if (best < 0 || score > bestScore) {
      best = p;
      bestScore = score;
    }
  }
  return best;
}

Move RuleMove(const board::BoardModel& board, const Rule& rule, int& lastColour) {
  // The palette rule doesn't ask whether a move joins anything, so a solved board has to be
  // stopped here.
  if (board.IsSolved()) return {};
  switch (rule.kind) {
    case Rule::Kind::CornerGrow:
      return GrowMove(board, CornerPiece(board, rule.corner));
    case Rule::Kind::BiggestGrow:
      return BiggestMove(board);
    case Rule::Kind::CornerCommon:
      return CommonMove(board, CornerPiece(board, rule.corner));
    case Rule::Kind::CornerPalette:
      return PaletteMove(board, CornerPiece(board, rule.corner), lastColour);
  }
  return {};
}

Outcome PlayRule(board::BoardModel board, const Rule& rule, const Budget& budget) {
  const int last = LastMove(budget);
  int lastColour = -1;
  Outcome out;
  while (!board.IsSolved()) {
    // Tested after IsSolved, so a board solved by the very last move still counts as won. This
    // limit also ends plays whose rule keeps recolouring without ever solving the board.
    if (out.moves >= last) return {false, out.moves, 0};
    const Move m = RuleMove(board, rule, lastColour);
    if (!m.Valid()) return {false, out.moves, 0};
    board.ApplyInPlace(m.piece, m.colour);
    ++out.moves;
  }
  out.won = true;
  out.stars = StarsAfter(budget, out.moves);
  return out;
}

BestRule BestSimpleRule(const board::BoardModel& board, const Budget& budget) {
  // Far more moves than any level allows, so every rule that gets there at all is counted.
  const Budget open{1000, budget.star1Position, budget.star2Position, budget.star3Position};
  BestRule best;
  for (const Rule& rule : SimpleRules()) {
    const Outcome o = PlayRule(board, rule, open);
    // Only wins are compared, so moves stays -1 if no rule solves the board; the rule field then
    // holds just its default.
    if (o.won && (best.moves < 0 || o.moves < best.moves)) {
      best.rule = rule;
      best.moves = o.moves;
    }
  }
  // Stars come from the level's real budget, not the open one, so a slow rule can have a move
  // count and still 0 stars.
  if (best.moves >= 0) best.stars = StarsAfter(budget, best.moves);
  return best;
}

}  // namespace tintbox::bots
