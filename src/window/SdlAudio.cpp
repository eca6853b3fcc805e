// SDL_mixer behind the audio service.
#include "window/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#ifndef __EMSCRIPTEN__
#include <unistd.h>
#endif

#include "engine/core/Engine.h"

namespace tintbox::window {

namespace {

// On a machine without sound, libasound reports each step of its failed search for a device on
// stderr ("ALSA lib confmisc.c:855:(parse_card) ..."): nine lines before the one line of ours that
// says what it means. While the device opens, stderr goes to a scratch file; afterwards every line
// but those is passed on.
#ifndef __EMSCRIPTEN__
class QuietAlsaLines {
 public:
  QuietAlsaLines() {
    std::fflush(stderr);
    scratch_ = std::tmpfile();
    if (!scratch_) return;
    saved_ = ::dup(2);
    if (saved_ < 0 || ::dup2(::fileno(scratch_), 2) < 0) {
      if (saved_ >= 0) ::close(saved_);
      std::fclose(scratch_);
      scratch_ = nullptr;
    }
  }
  ~QuietAlsaLines() {
    if (!scratch_) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    std::rewind(scratch_);
    char line[4096];
    while (std::fgets(line, sizeof line, scratch_))
      if (std::strncmp(line, "ALSA lib ", 9) != 0) std::fputs(line, stderr);
    std::fclose(scratch_);
  }
  QuietAlsaLines(const QuietAlsaLines&) = delete;
  QuietAlsaLines& operator=(const QuietAlsaLines&) = delete;

 private:
  std::FILE* scratch_ = nullptr;
  int saved_ = -1;
};
#else
struct QuietAlsaLines {  // the browser's audio has no ALSA
  QuietAlsaLines() {}
  ~QuietAlsaLines() {}
};
#endif

}  // namespace

SdlAudio::SdlAudio(std::string soundsDir) : dir_(std::move(soundsDir)) {
  std::string why;
  {
    QuietAlsaLines quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      why = std::string("no audio system (") + SDL_GetError() + ")";
    } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      why = std::string("no audio device (") + Mix_GetError() + ")";
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  if (!why.empty()) {
    engine::Log("audio: %s; playing silently", why.c_str());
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

}  // namespace tintbox::window
