// SDL_mixer behind the audio service.
#include "window/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/core/Engine.h"

namespace tintbox::desktop {

SdlAudio::SdlAudio(std::string soundsDir) : dir_(std::move(soundsDir)) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Log("audio: no audio system (%s); playing silently", SDL_GetError());
    return;
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    engine::Log("audio: no audio device (%s); playing silently", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(16);
  open_ = true;
  SetMasterVolume(volume_);
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [name, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::SetMasterVolume(float volume) {
  volume_ = engine::services::ClampVolume(volume);
  if (open_) Mix_MasterVolume(static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

Mix_Chunk* SdlAudio::Load(const std::string& name) {
  auto it = chunks_.find(name);
  if (it != chunks_.end()) return it->second;
  std::string path = dir_ + "/" + name + ".wav";
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) engine::Log("audio: no sound %s (%s)", path.c_str(), Mix_GetError());
  chunks_[name] = chunk;
  return chunk;
}

void SdlAudio::PlaySound(const std::string& name) {
  recent_.push_back(name);
  if (recent_.size() > 12) recent_.pop_front();
  if (!open_ || volume_ <= 0.0f || name.empty()) return;
  if (Mix_Chunk* c = Load(name)) Mix_PlayChannel(-1, c, 0);
}

}  // namespace tintbox::desktop
