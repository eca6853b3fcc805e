// Two tiny components for content bindings that need a moment rather than a caller: one raises its
// hook on its first frame, the other each time it is enabled (its object switched on, or the
// component itself re-enabled).
//
// FirstFrameHook runs its first frame after every other component's of the same step (execution
// order 1000), so a binding sees the scene set up: managers have loaded the saved state by then.
//
//   {"type": "FirstFrameHook", "OnFirstFrame": [{"target": "/UI", "call":
//   "IncrementManager.LoadData"}]}
#pragma once

#include "engine/core/EventHook.h"
#include "engine/core/Object.h"

namespace engine {

class FirstFrameHook : public Behaviour<FirstFrameHook> {
 public:
  static constexpr const char* kTypeName = "FirstFrameHook";
  static constexpr int kExecutionOrder = 1000;
  EventHook OnFirstFrame;

  void Start() override { RaiseHook(*this, "OnFirstFrame", OnFirstFrame); }
};

class EnableHook : public Behaviour<EnableHook> {
 public:
  static constexpr const char* kTypeName = "EnableHook";
  EventHook OnEnabled;

  void OnEnable() override { RaiseHook(*this, "OnEnabled", OnEnabled); }
};

}  // namespace engine
