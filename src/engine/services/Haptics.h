// The haptics service: typed pulses (selection, success, failure, impacts) and transient pulses
// given by intensity and sharpness. The built-in implementation does nothing (a desktop has no
// vibrator; a phone build installs its own); the recording one keeps every pulse for tests and
// the headless dump.
//
//   using namespace engine::services;
//   Haptics::Get().Pulse(HapticType::Selection, {});
//   Haptics::Get().Transient(0.2f, 1.0f, {});
//   auto& rec = Install<RecordingHaptics>();   // tests: rec.Pulses(), rec.Take()
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/services/Install.h"

namespace engine {
class Component;
}

namespace engine::content {
class Json;
}

namespace engine::services {

enum class HapticType {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  RigidImpact,
  SoftImpact,
};

// "Selection", "LightImpact", ...
const char* HapticTypeName(HapticType type);

// Options of a typed pulse. The defaults are what the game passes.
struct HapticOptions {
  bool fallbackToVibrate = false;  // play a plain vibration where typed pulses are unsupported
  bool rumble = false;             // also rumble a game controller
  Component* support = nullptr;    // a component to run the timed parts of the pulse on
  int controllerIndex = -1;        // the controller to rumble; -1 for all
};

// Options of a transient pulse. The defaults are what the game passes.
struct TransientOptions {
  bool rumble = false;
  Component* support = nullptr;
  int controllerIndex = -1;
};

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Pulse(HapticType type, const HapticOptions& options) = 0;
  // Intensity and sharpness from 0 to 1.
  virtual void Transient(float intensity, float sharpness, const TransientOptions& options) = 0;

  // The process-wide service (a NoHaptics until one is set); Set(nullptr) restores that.
  static Haptics& Get();
  static void Set(std::unique_ptr<Haptics> haptics);
};

class NoHaptics final : public Haptics {
 public:
  void Pulse(HapticType, const HapticOptions&) override {}
  void Transient(float, float, const TransientOptions&) override {}
};

// One recorded pulse.
struct HapticPulse {
  std::string name;        // HapticTypeName of a typed pulse, or "Transient"
  float intensity = 0.0f;  // transient pulses only
  float sharpness = 0.0f;  // transient pulses only
  bool fallbackToVibrate = false;
  bool rumble = false;
  bool hasSupport = false;
  int controllerIndex = -1;
  // {"pulse":"Selection"} or {"pulse":"Transient","intensity":0.2,"sharpness":1.0}; options are
  // added only where they differ from the defaults.
  content::Json ToJson() const;
};

class RecordingHaptics final : public Haptics {
 public:
  void Pulse(HapticType type, const HapticOptions& options) override;
  void Transient(float intensity, float sharpness, const TransientOptions& options) override;

  const std::vector<HapticPulse>& Pulses() const { return pulses_; }
  // The pulses since the last Take (or Clear), which empties the list.
  std::vector<HapticPulse> Take();
  void Clear() { pulses_.clear(); }

 private:
  std::vector<HapticPulse> pulses_;
};

}  // namespace engine::services
