// A debug readout of the frame time and frame rate in the top-left corner, smoothed over recent
// frames and drawn as one white immediate-mode label (the scene gives it a dark backing).
#pragma once

#include <string>

#include "engine/core/Object.h"

class FPSDisplay : public engine::Behaviour<FPSDisplay> {
 public:
  static constexpr const char* kTypeName = "FPSDisplay";

  float deltaTime = 0.0f;  // smoothed frame time, seconds (real time, whatever the time scale)

  // The readout for the current smoothed frame time: "16.7 ms (60 fps)".
  std::string Readout() const;

  void Update(float dt) override;
  void OnGUI() override;
};
