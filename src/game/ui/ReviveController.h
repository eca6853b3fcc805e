// The revive offer's window: the level number, a countdown in whole seconds, a skip button late in
// the countdown, and the player's answer (or the countdown's end) reported to the ad pacing.
#pragma once

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

class ReviveController : public engine::Behaviour<ReviveController> {
 public:
  static constexpr const char* kTypeName = "ReviveController";

  int duration = 0;      // seconds; the first number shown
  float delay = 0.0f;    // before the countdown starts
  int skipDuration = 0;  // the number at which the skip button shows
  engine::Text* levelText = nullptr;
  engine::Text* timerText = nullptr;
  engine::Animator* timerTextAnimator = nullptr;  // has a state "Pulse"
  engine::SceneObject* button = nullptr;          // the skip button; hidden at first

  // The number on screen now (0 before the countdown or after it), for dumps and tests.
  int Count() const { return count_; }

  void Start() override;

  void ContinueButtonClick();
  void SkipButtonClick();

 private:
  engine::Routine CountdownRoutine();
  int count_ = 0;
};
