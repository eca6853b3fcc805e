// Play in the window, recorded: the session's recorder wired to the window's pointer, one event
// per frame, and the debug overlay's button that saves the last minutes as a replay.
#pragma once

#include <cstdint>
#include <string>

#include "window/DesktopHost.h"
#include "window/EditorInput.h"
#include "session/Recording.h"

namespace tintbox::session {
class Session;
struct Options;
}  // namespace tintbox::session

namespace tintbox::desktop {

using session::Recorder;

// Play in the window, recorded: wires a recorder to the host and the game (pointer queue, one
// event per frame, level starts), feeds the debug overlay's ImGui input, and draws the overlay's
// replay button. The host must run with a fixed step of 1 / fps. Writes `--record FILE` at Finish.
class RecordingSession {
 public:
  // `startingSave`: the save file's bytes before the game opened it.
  RecordingSession(window::DesktopHost& host, session::Session& game,
                   const session::Options& options, std::string startingSave);
  ~RecordingSession();
  RecordingSession(const RecordingSession&) = delete;
  RecordingSession& operator=(const RecordingSession&) = delete;

  Recorder& Get() { return recorder_; }
  // The overlay's part: a button that saves the last minutes of play for a bug report.
  void DrawOverlayControls();
  // Writes the last `seconds` of play under the data folder's "replays"; the file's path.
  bool SaveRecent(double seconds, std::string& path, std::string& error);
  // With --record FILE: writes the whole session there. False on a write error.
  bool Finish();

  static constexpr double kRecentSeconds = 5 * 60;

 private:
  window::DesktopHost& host_;
  std::string recordPath_;
  Recorder recorder_;
  window::EditorInput input_;
  std::int64_t loadFrame_ = -1;
  std::string status_;
};

}  // namespace tintbox::desktop
