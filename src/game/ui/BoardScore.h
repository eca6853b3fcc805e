// The score of a solved board: points for every board piece, so a bigger board is worth more, and
// for every move the bar still had left, with a line on the end window that says what the score
// was made of. Bound in the scene to the moment the solved board's points show; adds them through
// the interface manager's AddScore. Points that come after (the stars, the win) join the line as
// bonuses when the score changes (Refresh, bound to the score event), so the line adds up to the
// score shown.
#pragma once

#include "engine/core/Object.h"

namespace engine {
class Text;
}

class BoardScore : public engine::Behaviour<BoardScore> {
 public:
  static constexpr const char* kTypeName = "BoardScore";

  int pointsPerPiece = 10;
  int pointsPerSpareMove = 50;
  engine::Text* breakdownText = nullptr;  // may be unset

  // Once per level: a second call adds nothing.
  void Add();
  // Writes the line again with every point scored since the level began.
  void Refresh();
  // The moves the bar still had left: up to the move that spends the budget, as the player sees
  // the bar (a revive's extra moves included); 0 without a budget.
  static int SpareMoves();

 private:
  void Write();

  bool added_ = false;
  int pieces_ = 0, spare_ = 0, boardPoints_ = 0, sparePoints_ = 0;
  int before_ = 0;  // the score when the board's points came
};
