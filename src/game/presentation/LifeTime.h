// Switches its object off a fixed time after each activation: deactivates it, or hands it back to
// the object pool service for reuse. Every activation restarts the countdown.
#pragma once

#include "engine/core/EventHook.h"
#include "engine/core/Object.h"

class LifeTime : public engine::Behaviour<LifeTime> {
 public:
  static constexpr const char* kTypeName = "LifeTime";

  enum class DisableType { POOL = 0, STANDARD = 1 };

  float lifeTime = 0.0f;  // seconds from each activation to the switch-off
  DisableType disableType = DisableType::POOL;
  engine::EventHook OnEnableEvent;
  engine::EventHook OnDisableEvent;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void InvokeDisable();
};
