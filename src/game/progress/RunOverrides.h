// What a run's command line asks of the game scene: --level N plays level N as if the designers'
// level override of the game manager were set to it, and --debug shows the developers' readouts
// (the keyed object "FrameTime") from the start. Bound beside the game manager in the scene; its
// first frame comes just before the game manager's, so the override is in place when the level is
// chosen.
#pragma once

#include "engine/core/Object.h"

class RunOverrides : public engine::Behaviour<RunOverrides> {
 public:
  static constexpr const char* kTypeName = "RunOverrides";
  static constexpr int kExecutionOrder = 99;

  // Set by the session before the game scene loads; 0 and false leave the scene as designed.
  static inline int level = 0;
  static inline bool debug = false;

  void Start() override;
};
