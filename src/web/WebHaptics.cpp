// Vibration patterns for the typed pulses: on, off, on... in milliseconds. A phone's vibration
// motor cannot play the light taps a phone's haptic engine can, so the light kinds are kept short
// and the outcomes (success, failure) are told apart by their rhythm.
//
// A wave of repaints asks for a pulse per piece it reaches, many within a few milliseconds; a
// motor cannot render them apart, and each call restarts it. As a phone's own haptic engine does,
// pulses closer together than kMergeMs to the last one played merge into it.
#include "web/WebHaptics.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace tintbox::web {

namespace {

// clang-format off
EM_JS(void, tintbox_vibrate, (const int* pattern, int count), {
  if (typeof navigator === "undefined" || typeof navigator.vibrate !== "function") return;
  const steps = [];
  for (let i = 0; i < count; ++i) steps.push(HEAP32[(pattern >> 2) + i]);
  try { navigator.vibrate(steps.length === 1 ? steps[0] : steps); } catch (e) {}
});
// clang-format on

constexpr double kMergeMs = 50.0;

}  // namespace

bool WebHaptics::Due() {
  double now = emscripten_get_now();
  if (played_ && now - lastMs_ < kMergeMs) return false;
  played_ = true;
  lastMs_ = now;
  return true;
}

void WebHaptics::Pulse(engine::services::HapticType type, const engine::services::HapticOptions&) {
  using engine::services::HapticType;
  static const int kSelection[] = {8};
  static const int kSuccess[] = {18, 60, 30};
  static const int kWarning[] = {30, 80, 30};
  static const int kFailure[] = {50, 50, 50, 50, 70};
  static const int kLight[] = {10};
  static const int kMedium[] = {20};
  static const int kRigid[] = {25};
  static const int kSoft[] = {35};
  const int* p = kSelection;
  int n = 1;
  switch (type) {
    case HapticType::Selection:
      p = kSelection, n = 1;
      break;
    case HapticType::Success:
      p = kSuccess, n = 3;
      break;
    case HapticType::Warning:
      p = kWarning, n = 3;
      break;
    case HapticType::Failure:
      p = kFailure, n = 5;
      break;
    case HapticType::LightImpact:
      p = kLight, n = 1;
      break;
    case HapticType::MediumImpact:
      p = kMedium, n = 1;
      break;
    case HapticType::RigidImpact:
      p = kRigid, n = 1;
      break;
    case HapticType::SoftImpact:
      p = kSoft, n = 1;
      break;
  }
  ++count_;
  if (Due()) tintbox_vibrate(p, n);
}

void WebHaptics::Transient(float intensity, float sharpness,
                           const engine::services::TransientOptions&) {
  // A vibration motor has one strength: a stronger pulse is a longer one.
  float s = std::isfinite(intensity) ? std::clamp(intensity, 0.0f, 1.0f) : 0.0f;
  int ms[] = {static_cast<int>(std::lround(6.0f + 24.0f * s))};
  ++count_;
  if (Due()) tintbox_vibrate(ms, 1);
}

}  // namespace tintbox::web
