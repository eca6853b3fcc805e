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
  const int pieces = static_cast<int>(LevelData::Items.Count());
  const int spare = SpareMoves();
  const int boardPoints = sat::Mul(pieces, std::max(0, pointsPerPiece));
  const int sparePoints = sat::Mul(spare, std::max(0, pointsPerSpareMove));
  if (breakdownText) {
    std::string text = std::to_string(pieces) + " pieces +" + std::to_string(boardPoints);
    if (spare > 0)
      text += ", " + std::to_string(spare) + (spare == 1 ? " move" : " moves") + " to spare +" +
              std::to_string(sparePoints);
    breakdownText->text = text;
  }
  KIT::Manager->AddScore(sat::Add(boardPoints, sparePoints), true);
}
