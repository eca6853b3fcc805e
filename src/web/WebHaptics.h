// The engine's haptics service in a browser: each pulse becomes a short vibration pattern through
// navigator.vibrate, silent where the browser has none (desktop browsers, iOS Safari). Browsers
// ignore vibration before the player's first touch, which is also when the game's first pulse can
// come.
#pragma once

#include "engine/services/Haptics.h"

namespace tintbox::web {

class WebHaptics final : public engine::services::Haptics {
 public:
  void Pulse(engine::services::HapticType type,
             const engine::services::HapticOptions& options) override;
  void Transient(float intensity, float sharpness,
                 const engine::services::TransientOptions& options) override;
  // Vibrations asked for since the start (the page shows none; tests read it through the dump).
  int Count() const { return count_; }

 private:
  int count_ = 0;
};

}  // namespace tintbox::web
