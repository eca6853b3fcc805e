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
#include "board/BoardModel.h"
#include "session/Options.h"
#include "session/Script.h"

namespace engine {
class Engine;
class SceneObject;
namespace content {
class Json;
}
}  // namespace engine

namespace tintbox::session {

// The level as it stands, for a front end that plays it (autoplay) or follows it (the recorder).
struct LevelState {
  bool ready = false;         // built and playable: its pieces and palette are up, it is not over
  int level = 0;              // the level's number, from 1 (0 before the first)
  int recommendedMoves = 0;   // the level's move budget
  bool solved = false;        // the board is one colour
  bool inputBlocked = false;  // taps on pieces are not taken now
  bool colourPicked = false;  // a palette colour is selected
  bool over = false;          // the level ended, won or lost
  bool won = false;           // ... and was won
  int stars = 0;
  int money = 0;
};

// Registers every type content may name (the engine's and the game's), once per process. Boot does
// it; a front end that loads content before booting a session (the editor) calls it itself.
void RegisterTypes();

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
  // Presses the HUD's hint button as a player would.
  bool AskHint(std::string& error);
  // Where those presses land (screen pixels, origin bottom-left), for a front end whose input
  // comes from outside (a browser test's touches).
  bool AimPiece(int index, glm::vec2& out, std::string& error);
  bool AimPalette(int colour, glm::vec2& out, std::string& error);
  bool AimHint(glm::vec2& out, std::string& error);

  // The level's state; what a front end needs of the game beyond the dump.
  LevelState Level() const;
  // The live level's board as the board model (what the solver and the bots read).
  bool ReadBoard(board::BoardModel& out, std::string& error) const;
  // The shortest way the live level was shipped with (piece, colour, ... in the board model's
  // indices), empty when it has none. Only as good as the level file: check it on the board.
  std::vector<int> StoredWay() const;
  // Clicks the game's restart button (the HUD's during play, the end window's after) through the
  // real pointer path, stepping frames until one is up (at most `timeoutSeconds` of game time).
  // False when none came up.
  bool Restart(double timeoutSeconds, std::string& error);
  // Plays `level` (a template the caller keeps alive for the session's life) as the next level the
  // game builds, in the place its file `file` has in the game's list, else as level 2. `left` runs
  // when the game moves on from it (the next scene loads). Call after Boot.
  void PlayTemplate(engine::SceneObject* level, const std::string& file,
                    std::function<void()> left);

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
  // Frames until `holds` is true; false on timeout (game seconds) or when the front end stopped.
  bool WaitFor(const std::function<bool()>& holds, double timeoutSeconds);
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
  int templateLoads_ = 0;
  struct Recorders;
  std::unique_ptr<Recorders> rec_;
};

}  // namespace tintbox::session
