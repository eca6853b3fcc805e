// Placed on a window of the interface: each time the window opens (its object becomes active) it
// blurs the 3D view behind it and reveals its panels one after another, each after its own delay.
// The blur is skipped on Android.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class CameraBlur;
}

class WindowDrawer : public engine::Behaviour<WindowDrawer> {
 public:
  static constexpr const char* kTypeName = "WindowDrawer";

  struct PanelData {
    engine::SceneObject* Panel = nullptr;
    float Delay = 0.0f;  // seconds after the previous panel (or the opening, for the first)
  };

  std::vector<PanelData> panels;  // in reveal order
  float blurDuration = 0.0f;      // seconds
  float blurSize = 0.0f;          // blur size while the blur is on
  engine::CameraBlur* cameraBlur = nullptr;
  std::string tweenKeyBlurSize = "tweenKeyBlurSize";  // id of the blur tween, shared by windows

  // Switches the blur on or off; the size tweens to blurSize or to 0. The last call wins.
  void Blur(bool state);
  void ShowAllPanels();
  void HideAllPanels();

  void OnEnable() override;

 private:
  engine::Routine RevealRoutine();
};
