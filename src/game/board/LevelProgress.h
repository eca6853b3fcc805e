// The move budget of a level: counts and shows the moves, drains the progress bar by the same width
// per move, loses a star at each marker, and loses the level when the last move has been spent and
// the pieces come to rest on an unsolved board.
#pragma once

#include "board/MoveBudget.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

class LevelProgress : public engine::Behaviour<LevelProgress> {
 public:
  static constexpr const char* kTypeName = "LevelProgress";

  static inline LevelProgress* Get = nullptr;

  engine::Text* movesCountText = nullptr;
  engine::Image* fillImage = nullptr;
  engine::Animator* start3Animator = nullptr;  // third star, lost first
  engine::Animator* start2Animator = nullptr;
  engine::Animator* start1Animator = nullptr;  // first star, lost last
  float starsStep = 0.0f;                      // designer value the move logic does not read
  float star1Position = 0.0f;
  float star2Position = 0.0f;
  float star3Position = 0.0f;
  int moves = 0;
  int maxMoves = 0;
  float widthPerMove = 0.0f;
  float desiredFillAmount = 1.0f;
  bool waitingLastMove = false;
  bool star3Disabled = false;
  bool star2Disabled = false;
  bool star1Disabled = false;
  // Which move loses which star, counted in whole moves (Configure sets it from maxMoves and the
  // markers), and the moves the bar has drained by: the moves made, less those a revive gave back.
  tintbox::board::MoveBudget budget;
  int drainedMoves = 0;

  void Configure(int recommendedMovesCount);
  void Move();
  void MoveFinished();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine GameLostRoutine();
};
