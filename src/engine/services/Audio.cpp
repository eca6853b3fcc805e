// Volume clamping, the recording audio and the audio slot.
#include "engine/services/Audio.h"

#include <cmath>

#include "engine/services/Slot.h"

namespace engine::services {

Audio& Audio::Get() { return SlotGet<Audio, SilentAudio>(); }

void Audio::Set(std::unique_ptr<Audio> audio) { SlotSet<Audio>(std::move(audio)); }

float ClampVolume(float volume) {
  if (std::isnan(volume) || volume < 0.0f) return 0.0f;
  return volume > 1.0f ? 1.0f : volume;
}

void RecordingAudio::SetMasterVolume(float volume) {
  SilentAudio::SetMasterVolume(volume);
  calls_.push_back({"SetMasterVolume", MasterVolume(), {}});
}

void RecordingAudio::PlaySound(const std::string& name) {
  calls_.push_back({"PlaySound", 0.0f, name});
}

std::vector<AudioCall> RecordingAudio::Take() {
  std::vector<AudioCall> out;
  out.swap(calls_);
  return out;
}

}  // namespace engine::services
