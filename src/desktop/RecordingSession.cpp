// Play in the window, recorded.
#include "desktop/RecordingSession.h"

#include <imgui.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/store/SaveStore.h"
#include "session/Session.h"

namespace tintbox::desktop {

RecordingSession::RecordingSession(window::DesktopHost& host, session::Session& game,
                                   const session::Options& options, std::string startingSave)
    : host_(host),
      recordPath_(options.record),
      // The seed the session booted with: the one it drew when none was named.
      recorder_(Recorder::Options{.seed = game.GetOptions().seed,
                                  .level = options.level,
                                  .fps = static_cast<double>(options.fps > 0 ? options.fps : 60)}) {
  recorder_.SetStartingSave(std::move(startingSave));
  host_.SetPointerHook([this](Recorder::Kind kind, glm::vec2 p) { recorder_.Queue(kind, p); });
  host_.SetEventHook([this](const SDL_Event& e) {
    // Presses on the overlay are the overlay's, not the game's.
    return host_.OverlayVisible() && input_.Handle(e, host_.Window());
  });
  host_.SetBeforeFrameHook([this, &game] {
    input_.BeginFrame();
    recorder_.Tick();
    // The level is known once the new scene's game manager had its first frame.
    if (loadFrame_ >= 0 && recorder_.Frames() >= loadFrame_ + 2) {
      recorder_.MarkLevelStart(loadFrame_, game.Level().level);
      loadFrame_ = -1;
    }
  });
  game.Engine().AddSceneLoadedListener([this](engine::Scene&) { loadFrame_ = recorder_.Frames(); });
}

RecordingSession::~RecordingSession() {
  host_.SetPointerHook(nullptr);
  host_.SetEventHook(nullptr);
  host_.SetBeforeFrameHook(nullptr);
}

bool RecordingSession::SaveRecent(double seconds, std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(engine::SaveStore::DefaultDataFolder()) / "replays";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot make " + dir.string() + ": " + ec.message();
    return false;
  }
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  path = (dir / (std::string("replay-") + stamp + ".jsonl")).string();
  return recorder_.Write(path, recorder_.ScriptOfLast(seconds), error);
}

void RecordingSession::DrawOverlayControls() {
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.75f);
  ImGui::Begin("Replay", nullptr,
               ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing);
  ImGui::Text("recording: frame %lld", static_cast<long long>(recorder_.Frames()));
  if (ImGui::Button("Save the last 5 minutes as a replay")) {
    std::string path, err;
    status_ = SaveRecent(kRecentSeconds, path, err) ? "saved " + path : "not saved: " + err;
  }
  if (!status_.empty()) ImGui::TextWrapped("%s", status_.c_str());
  ImGui::End();
}

bool RecordingSession::Finish() {
  if (recordPath_.empty()) return true;
  std::string err, hint;
  if (!recorder_.Write(recordPath_, recorder_.Script(), err, &hint)) {
    std::fprintf(stderr, "tintbox: the recording was not written: %s\n", err.c_str());
    return false;
  }
  std::fprintf(stderr, "tintbox: recorded %lld frames to %s\n  replay: %s\n",
               static_cast<long long>(recorder_.Frames()), recordPath_.c_str(), hint.c_str());
  return true;
}

}  // namespace tintbox::desktop
