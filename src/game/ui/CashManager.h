// The cash reward of a bonus level: the spawner that launches the banknotes one after another, and
// one flying note that raises the displayed balance when it lands.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Ease.h"
#include "game/progress/Saturating.h"

namespace engine {
class EventHook;
}
class EventManager;

class Cash : public engine::Behaviour<Cash> {
 public:
  static constexpr const char* kTypeName = "Cash";

  float durationScale = 0.0f;
  engine::Ease easeScale = engine::Ease::Linear;
  float durationMove = 0.0f;
  engine::Ease easeMove = engine::Ease::Linear;
  engine::Transform* target = nullptr;  // where the note lands

  // Starts the flight; `onCashFinished` (may be null) is raised on landing. The hook is held by
  // pointer: it is the hub's own hook object, which outlives the note's flight within the scene.
  void Activate(int value, const engine::EventHook* onCashFinished);

 private:
  void FlyToTarget();
  void Land();
  int value_ = 0;
  const engine::EventHook* onCashFinished_ = nullptr;
};

class CashManager : public engine::Behaviour<CashManager> {
 public:
  static constexpr const char* kTypeName = "CashManager";

  float startDelay = 0.0f;
  int noteCount = 0;
  int noteBalance = 0;
  float speed = 0.0f;
  std::vector<Cash*> cash;  // must hold at least noteCount notes
  EventManager* eventManager = nullptr;
  float interval = 0.0f;  // computed: time between two notes

  void Configure(int count, int balance) {
    noteCount = count;
    noteBalance = balance;
  }
  int Bonus() const { return sat::Mul(noteCount, noteBalance); }

  void Start() override;

 private:
  engine::Routine LaunchRoutine();
};
