// One game session, whatever front end shows it: boot (content folder, save store, services, the
// launch scene), input by piece, palette button, object path or screen point through the real
// pointer path, the one interpreter of input scripts, and the state dump.
//
//   Options o; std::string err;
//   ParseOptions(argc, argv, o, err);
//   Session s(o);
//   if (!s.Boot(err)) ...;                  // registers types, opens the save store, loads scene 0
//   s.SetFrame([&] { return host.Frame(); }, 0);  // a front end that draws steps its own frames
//   s.RunScript(commands, std::cout, err);
//
// A front end supplies "step one frame": the headless one steps the engine by 1 / fps, the window
// draws a frame. Waits and timeouts count the session's game time: whole frames of the fixed step
// where there is one, the engine's unscaled clock where frames follow measured time, so a script
// means the same in every front end.
// Does not: draw, read the window's events, or own the process's exit code.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include "session/Options.h"
#include "session/Script.h"

namespace engine {
class Engine;
namespace content {
class Json;
}
}  // namespace engine

namespace tintbox::session {

class Session {
 public:
  // One frame of the front end. False once the front end stopped (its window closed).
  using FrameFn = std::function<bool()>;

  explicit Session(Options o);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Registers every type, points the loader at the content folder, opens the save store and the
  // services, seeds the generator and loads the launch scene.
  bool Boot(std::string& error);
  engine::Engine& Engine() { return *engine_; }
  const Options& GetOptions() const { return opts_; }

  // Replaces the default frame (the engine stepped by 1 / fps). `fixedFps` > 0: each frame
  // advances game time by 1 / fixedFps, and waits count frames; 0: frames follow measured time.
  void SetFrame(FrameFn frame, int fixedFps);
  // One frame through the front end; false once it stopped (then no more frames run).
  bool Step();
  // `n` frames, fewer when the game quits or the front end stops.
  void StepFrames(int n);
  // Frames until `seconds` of game time passed.
  void StepSeconds(double seconds);
  bool Stopped() const { return stopped_; }
  // A scene load failed since boot (the last scene was kept; the dump names the error while it
  // stands). Front ends that run to an end exit non-zero on it.
  bool SceneLoadFailed() const { return sceneLoadFailed_; }
  // Runs until the condition holds; false on timeout (game seconds) or when the front end stopped.
  bool RunUntil(const std::string& condition, double timeoutSeconds);
  bool Condition(const std::string& name);

  // Input through the real pointer path; each press and release spends one frame.
  bool PressAt(glm::vec2 screen);
  void MoveTo(glm::vec2 screen);
  void Release();
  bool TapPiece(int index, std::string& error);
  bool PressPiece(int index, std::string& error);
  bool Click(const std::string& path, std::string& error);
  bool Pick(int colour, std::string& error);
  // Where those presses land (screen pixels, origin bottom-left), for a front end whose input
  // comes from outside (a browser test's touches).
  bool AimPiece(int index, glm::vec2& out, std::string& error);
  bool AimPalette(int colour, glm::vec2& out, std::string& error);

  // The one script interpreter. A bad command stops it with "line N: ..."; a front end that stops
  // (window closed) or a game that quits ends it early, successfully.
  bool RunScript(const std::vector<Command>& cmds, std::ostream& out, std::string& error);
  // The state dump: one JSON object (see the command line's documentation).
  engine::content::Json Dump();
  // Whether anything will read the records a dump reports (hooks raised, save keys written, haptic
  // pulses, analytics calls). When nothing will (autoplay, a script without a dump, play in a
  // window), every frame drops them, so a long run holds nothing per level; by default they are
  // kept for the next Dump().
  void SetRecordsRead(bool read) { recordsRead_ = read; }
  // Forgets the records a dump would report.
  void DropRecords();

 private:
  void ApplyOverrides();
  Options opts_;
  std::unique_ptr<engine::Engine> engine_;
  FrameFn frame_;
  int fixedFps_ = 60;
  bool stopped_ = false;
  bool sceneLoadFailed_ = false;
  glm::vec2 pointer_{0.0f};
  bool held_ = false;
  int loadsSeen_ = 0;
  bool recordsRead_ = true;
  struct Recorders;
  std::unique_ptr<Recorders> rec_;
};

}  // namespace tintbox::session
