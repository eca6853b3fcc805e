// A solved board's points.
#include "game/ui/BoardScore.h"

#include <algorithm>
#include <string>

#include "engine/ui/Text.h"
#include "game/board/LevelProgress.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/progress/Saturating.h"
#include "game/ui/InterfaceManager.h"

int BoardScore::SpareMoves() {
  const LevelProgress* bar = LevelProgress::Get;
  if (!bar) return 0;
  const int last = bar->budget.LastMove();
  if (last == tintbox::board::MoveBudget::kNever) return 0;
  return std::max(0, last - bar->drainedMoves);
}

void BoardScore::Add() {
  if (added_ || !KIT::Manager) return;
  added_ = true;
  pieces_ = static_cast<int>(LevelData::Items.Count());
  spare_ = SpareMoves();
  boardPoints_ = sat::Mul(pieces_, std::max(0, pointsPerPiece));
  sparePoints_ = sat::Mul(spare_, std::max(0, pointsPerSpareMove));
  before_ = KIT::Data::Score;
  Write();
  KIT::Manager->AddScore(sat::Add(boardPoints_, sparePoints_), true);
}

void BoardScore::Refresh() {
  if (added_) Write();
}

void BoardScore::Write() {
  if (!breakdownText) return;
  std::string text = std::to_string(pieces_) + " pieces +" + std::to_string(boardPoints_);
  if (spare_ > 0)
    text += ", " + std::to_string(spare_) + (spare_ == 1 ? " move" : " moves") + " to spare +" +
            std::to_string(sparePoints_);
  // Everything else scored this level, before the board's points or after: the line adds up to
  // the score shown. (Before the board's own points are added, that is only what came earlier.)
  const long long shown = KIT::Data::Score;
  const long long own = shown >= before_ + static_cast<long long>(boardPoints_) + sparePoints_
                            ? static_cast<long long>(boardPoints_) + sparePoints_
                            : 0;
  const long long rest = shown - own;
  if (rest > 0) text += ", bonuses +" + std::to_string(rest);
  breakdownText->text = text;
}
