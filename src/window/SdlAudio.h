// The engine's audio service on the desktop: named one-shot sounds from <content>/sounds/<name>.wav
// mixed by SDL_mixer, under the master volume. Without an audio device (or with a file missing)
// it stays silent and the game carries on.
#pragma once

#include <deque>
#include <string>
#include <unordered_map>

#include "engine/services/Audio.h"

struct Mix_Chunk;

namespace tintbox::window {

class SdlAudio final : public engine::services::Audio {
 public:
  explicit SdlAudio(std::string soundsDir);
  ~SdlAudio() override;

  void SetMasterVolume(float volume) override;
  float MasterVolume() const override { return volume_; }
  void PlaySound(const std::string& name) override;

  bool DeviceOpen() const { return open_; }
  // The last few sounds asked for (the debug overlay lists them).
  const std::deque<std::string>& Recent() const { return recent_; }

 private:
  Mix_Chunk* Load(const std::string& name);
  std::string dir_;
  bool open_ = false;
  float volume_ = 1.0f;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;  // nullptr: known missing
  std::deque<std::string> recent_;
};

}  // namespace tintbox::window
