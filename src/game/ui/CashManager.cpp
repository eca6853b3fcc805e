// Cash reward bodies: the launch routine and the flight of one note.
#include "game/ui/CashManager.h"

#include <limits>

#include "engine/core/EventHook.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/progress/Saturating.h"
#include "game/ui/EventManager.h"
#include "game/ui/InterfaceManager.h"

void CashManager::Start() { StartRoutine(LaunchRoutine()); }

engine::Routine CashManager::LaunchRoutine() {
  interval = noteCount != 0 ? speed * (1.0f / static_cast<float>(noteCount))
                            : std::numeric_limits<float>::infinity();
  co_await engine::WaitForSeconds(startDelay);
  const engine::EventHook* onLanded =
      eventManager ? &eventManager->OnEachBonusCashEvent() : nullptr;
  const int available = static_cast<int>(cash.size());
  if (noteCount > 0 && available == 0) {
    // Nothing can fly: show the real balance rather than leave the old one standing.
    if (InterfaceManager::get) InterfaceManager::get->WriteMoney();
    co_return;
  }
  // noteCount is read again at each step (a Configure in between changes what is left).
  for (int i = 0; i < noteCount && i < available; ++i) {
    int value = noteBalance;
    // More notes configured than the scene holds: the last note carries the rest of the bonus, so
    // the counters still end on the balance that was saved.
    if (i == available - 1 && noteCount > available) value = sat::Mul(noteBalance, noteCount - i);
    if (Cash* note = cash[static_cast<size_t>(i)]) {
      note->Object().SetActive(true);
      note->Activate(value, onLanded);
    }
    co_await engine::WaitForSeconds(interval);
  }
}

void Cash::Activate(int value, const engine::EventHook* onCashFinished) {
  value_ = value;
  onCashFinished_ = onCashFinished;
  engine::Transform& t = GetTransform();
  engine::Tweens::Scale(t, glm::vec3(1.0f), durationScale).SetEase(easeScale);
  const float dx = static_cast<float>(engine::Random::Range(-300, 300));
  const float dy = static_cast<float>(engine::Random::Range(-300, 300));
  engine::Tweens::Move(t, t.Position() + glm::vec3(dx, dy, 0.0f), durationScale)
      .SetEase(easeScale)
      .OnComplete([this] { FlyToTarget(); });
}

void Cash::FlyToTarget() {
  // The landing spot is read now: a target that moves later does not steer the note.
  const glm::vec3 to = target ? target->Position() : GetTransform().Position();
  engine::Tweens::Move(GetTransform(), to, durationMove).SetEase(easeMove).OnComplete([this] {
    Land();
  });
}

void Cash::Land() {
  if (onCashFinished_) engine::RaiseHook(*this, "OnEachBonusCash", *onCashFinished_);
  if (InterfaceManager::get) InterfaceManager::get->AddFakeMoney(value_);
  Object().SetActive(false);
}
