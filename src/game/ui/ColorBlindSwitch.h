// The settings panel's colour-blind switch: a press turns the mode over; the switch shows the mode
// by its two icons and stores it under the "ColorBlind" key, at the first frame (after the progress
// record is loaded and the interface manager has drawn the other switches) and at every press.
#pragma once

#include <vector>

#include "engine/core/Object.h"

class ColorBlindSwitch : public engine::Behaviour<ColorBlindSwitch> {
 public:
  static constexpr const char* kTypeName = "ColorBlindSwitch";
  static constexpr int kExecutionOrder = 201;

  std::vector<engine::SceneObject*> icons;  // 0: colour-blind mode on, 1: off

  void Start() override { Validate(); }

  void Change();
  void Validate();
};
