// The engine's haptics service in a browser: each pulse becomes a short vibration pattern through
// navigator.vibrate (pulses within ~50 ms of the last merge into it), silent where the browser has
// none (desktop browsers, iOS Safari). Browsers ignore vibration before the player's first touch,
// which is also when the game's first pulse can come.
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
  // Whether a pulse asked for now is played, or merges into the one played just before.
  bool Due();

  int count_ = 0;
  bool played_ = false;
  double lastMs_ = 0.0;
};

}  // namespace tintbox::web
