// A pure model of a board's colours and of how a tap repaints them: the same rule the pieces play
// with their jumps, without an engine. Shared by the solver, the level tools, tests and the bot.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tintbox::board {

struct Point3 {
  float x = 0, y = 0, z = 0;
};

// One piece, as the builder lists it in `items`.
struct PieceEntry {
  // World position of the piece's own scene object: what a neighbour's repaint measures to.
  Point3 objectPosition;
  // World position of the piece's `translation` at the moment it passes a repaint on (the top of
  // its jump if the reference point is part of what jumps); often the same as objectPosition.
  Point3 translationPosition;
  int colour = 0;
  bool clickable = true;
  bool swapOthers = true;
};

// A board state. Copies are cheap: the layout and the neighbour lists are built once and shared,
// only the colours (one byte per piece) are owned by each value.
class BoardModel {
 public:
  // Colour indices must lie in 0..254. paletteSize is the number of colours the palette bar offers
  // (the level's colours); 0 means one more than the highest colour on the board.
  BoardModel(const std::vector<PieceEntry>& pieces, float swapDistance, int paletteSize = 0);
  BoardModel();

  int PieceCount() const { return static_cast<int>(colours_.size()); }
  int PaletteSize() const;
  float SwapDistance() const;

  int Colour(int piece) const { return colours_[static_cast<std::size_t>(piece)]; }
  const std::vector<std::uint8_t>& Colours() const { return colours_; }
  bool Clickable(int piece) const;
  bool SwapOthers(int piece) const;
  const PieceEntry& PieceAt(int piece) const;
  // Pieces that a repaint of `piece` passes on to when they show its old colour, in items order.
  // Empty when the piece does not pass repaints on. Not symmetric in general.
  const std::vector<int>& PassesTo(int piece) const;
  // Pieces within swapDistance of `piece` in either direction (the relation made symmetric,
  // whatever swapOthers says): the pieces whose colour can matter to the piece's patch.
  const std::vector<int>& Contacts(int piece) const;
  // True when every repaint relation runs both ways and every piece passes repaints on, so that
  // a tap always repaints a whole patch.
  bool Symmetric() const;

  // Whether a tap on `piece` with `colour` is a move: the piece is clickable and shows another
  // colour. A tap that is not a move leaves the board unchanged and spends nothing.
  bool CanTap(int piece, int colour) const;
  // The board after the tap and its whole repaint wave (unchanged when CanTap is false).
  BoardModel Apply(int piece, int colour) const;
  // Applies the tap in place; returns the number of pieces repainted (0 when not a move).
  int ApplyInPlace(int piece, int colour);
  // The pieces a tap on `piece` would repaint (with any colour it does not show), in wave order;
  // the piece itself first.
  std::vector<int> Reach(int piece) const;

  // Every piece, border pieces included, shows one colour. An empty board counts as solved.
  bool IsSolved() const;
  // Distinct colours on the board.
  int ColourCount() const;
  // The board cut into patches: groups of one colour connected through Contacts, each listed in
  // items order, patches ordered by their first piece.
  std::vector<std::vector<int>> Patches() const;
  // The patch of each piece, as an index into Patches().
  std::vector<int> PatchOfPiece() const;

  void SetColour(int piece, int colour);

  bool operator==(const BoardModel& other) const {
    return layout_ == other.layout_ && colours_ == other.colours_;
  }

 private:
  struct Layout;
  std::shared_ptr<const Layout> layout_;
  std::vector<std::uint8_t> colours_;
};

}  // namespace tintbox::board
