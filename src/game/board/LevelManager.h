// The phases of a level after the board is built: a solved board opens the organization phase, a
// fully organized board closes the boxes in a staged animation and wins the level, and the settle
// countdown tells the move budget when the pieces have come to rest after a move.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Ease.h"

class LevelManager : public engine::Behaviour<LevelManager> {
 public:
  static constexpr const char* kTypeName = "LevelManager";

  using Callback = std::function<void()>;

  // A list of callbacks raised in the order they were added. Subscribers name themselves with a key
  // so that they can unsubscribe; removing a key that was never added is harmless.
  class Event {
   public:
    void Add(const void* key, Callback fn) { entries_.emplace_back(key, std::move(fn)); }
    void Remove(const void* key) {
      for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->first == key) {
          entries_.erase(it);
          return;
        }
    }
    void Raise() const {
      auto copy = entries_;  // a callback may unsubscribe
      for (auto& e : copy)
        if (e.second) e.second();
    }
    size_t Count() const { return entries_.size(); }

   private:
    std::vector<std::pair<const void*, Callback>> entries_;
  };

  static inline LevelManager* Get = nullptr;

  Event ShakeEvent;          // the first box has closed
  Event LevelCompleteEvent;  // the level is complete; every bottle subscribes
  engine::Transform* grid = nullptr;
  engine::SceneObject* confetti = nullptr;
  std::vector<engine::Transform*> boxes;  // closing and bounce order; the first carries the board
  float levelCompleteDelay = 0.0f;
  float closeDelay = 0.0f;
  float boxClosedPosition = 0.0f;
  float boxCloseDuration = 0.0f;
  engine::Ease boxCloseEase = engine::Ease::Linear;
  float boxShakePositionOffset = 0.0f;
  float boxShakeDuration = 0.0f;
  engine::Ease boxShakeEase = engine::Ease::Linear;
  float boxShakeInterval = 0.0f;
  float TimeSinceLastSwap = 0.0f;  // settle countdown; 0 when nothing is pending

  void PuzzleComplete();
  void LevelComplete();

  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  engine::Routine PuzzleCompleteRoutine();
  engine::Routine LevelCompleteRoutine();
};
