// The simple rules a person adopts after a few levels, as players on the pure board model: grow
// one corner's patch with the colour that grows it most, grow the biggest patch, take the colour
// most common around a corner's patch, or walk the palette in order on a corner. A level rewards
// thinking when the best of them needs more moves than the fewest: that gap is the level's depth.
//
// Corners are the clickable pieces furthest towards each corner of the board as it lies (holes
// and odd shapes included), so a rule never taps a piece the game would refuse.
#pragma once

#include <string>
#include <vector>

#include "board/BoardModel.h"
#include "board/bots/Bots.h"

namespace tintbox::bots {

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

struct Rule {
  enum class Kind {
    CornerGrow,     // the corner's patch, with the colour that makes it biggest
    BiggestGrow,    // the biggest patch that can grow, with the colour that makes it biggest
    CornerCommon,   // the corner's patch, with the colour most pieces around it show
    CornerPalette,  // the corner's piece, with the palette's next colour it does not show
  };
  Kind kind = Kind::CornerGrow;
  Corner corner = Corner::TopLeft;  // not read by BiggestGrow
};

// Every rule once: each corner with each corner kind, and the biggest patch.
std::vector<Rule> SimpleRules();
// "corner-grow top-left", "biggest-grow", "corner-common bottom-right", "palette top-right", ...
std::string RuleName(const Rule& rule);

// The clickable piece nearest the corner (board positions, the top being the far side of the
// board); -1 when no piece is clickable.
int CornerPiece(const board::BoardModel& board, Corner corner);

// The rule's next move; invalid when the board is solved or the rule has nothing that changes
// it. `lastColour` carries the palette walk from move to move (-1 before the first).
Move RuleMove(const board::BoardModel& board, const Rule& rule, int& lastColour);

// Plays the rule until the board is solved, the budget runs out or the rule is stuck.
Outcome PlayRule(board::BoardModel board, const Rule& rule, const Budget& budget);

// The rule that solves the board in the fewest moves with no budget in the way (ties to the first
// in SimpleRules order); its outcome under `budget`. `moves` is -1 when no rule solves it.
struct BestRule {
  Rule rule;
  int moves = -1;
  int stars = 0;  // under the level's budget; 0 when the budget runs out first
};
BestRule BestSimpleRule(const board::BoardModel& board, const Budget& budget);

}  // namespace tintbox::bots
