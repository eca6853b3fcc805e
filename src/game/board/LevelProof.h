// What the solver proved about a level when it was made: the fewest moves, how long the proof
// took and one shortest way, stored beside the level's builder so that tools and tests read the
// figure instead of proving 300 boards again, and the autoplay bot plays the way instead of
// searching again (it checks it on the board first). The game itself never reads it.
#pragma once

#include <vector>

#include "engine/core/Object.h"

class LevelProof : public engine::Behaviour<LevelProof> {
 public:
  static constexpr const char* kTypeName = "LevelProof";

  // The proven fewest taps that bring the board to one colour.
  int fewest = 0;
  // Seconds the proof took on the machine that made the level.
  float proofSeconds = 0.0f;
  // One shortest way: piece, colour, piece, colour, ... (items order, colour indices).
  std::vector<int> solution;
};
