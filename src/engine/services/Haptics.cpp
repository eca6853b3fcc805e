// Haptic type names, the recording haptics and the haptics slot.
#include "engine/services/Haptics.h"

#include "engine/content/Json.h"
#include "engine/services/Slot.h"

namespace engine::services {

Haptics& Haptics::Get() { return SlotGet<Haptics, NoHaptics>(); }

void Haptics::Set(std::unique_ptr<Haptics> haptics) { SlotSet<Haptics>(std::move(haptics)); }

const char* HapticTypeName(HapticType type) {
  switch (type) {
    case HapticType::Selection:
      return "Selection";
    case HapticType::Success:
      return "Success";
    case HapticType::Warning:
      return "Warning";
    case HapticType::Failure:
      return "Failure";
    case HapticType::LightImpact:
      return "LightImpact";
    case HapticType::MediumImpact:
      return "MediumImpact";
    case HapticType::RigidImpact:
      return "RigidImpact";
    case HapticType::SoftImpact:
      return "SoftImpact";
  }
  return "Unknown";
}

content::Json HapticPulse::ToJson() const {
  content::Json j = content::Json::Object();
  content::Put(j, "pulse", name);
  if (name == "Transient") {
    content::Put(j, "intensity", intensity);
    content::Put(j, "sharpness", sharpness);
  }
  if (fallbackToVibrate) content::Put(j, "fallbackToVibrate", true);
  if (rumble) content::Put(j, "rumble", true);
  if (hasSupport) content::Put(j, "support", true);
  if (controllerIndex != -1) content::Put(j, "controllerIndex", controllerIndex);
  return j;
}

void RecordingHaptics::Pulse(HapticType type, const HapticOptions& o) {
  HapticPulse p;
  p.name = HapticTypeName(type);
  p.fallbackToVibrate = o.fallbackToVibrate;
  p.rumble = o.rumble;
  p.hasSupport = o.support != nullptr;
  p.controllerIndex = o.controllerIndex;
  pulses_.push_back(std::move(p));
}

void RecordingHaptics::Transient(float intensity, float sharpness, const TransientOptions& o) {
  HapticPulse p;
  p.name = "Transient";
  p.intensity = intensity;
  p.sharpness = sharpness;
  p.rumble = o.rumble;
  p.hasSupport = o.support != nullptr;
  p.controllerIndex = o.controllerIndex;
  pulses_.push_back(std::move(p));
}

std::vector<HapticPulse> RecordingHaptics::Take() {
  std::vector<HapticPulse> out;
  out.swap(pulses_);
  return out;
}

}  // namespace engine::services
