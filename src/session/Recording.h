// The recording format: a player's pointer as an input script that replays the session to the
// same end state (`tintbox --headless --script FILE`).
//
// Guide:
//   Recorder rec({.seed = o.seed, .level = o.level});
//   host.SetPointerHook([&](auto kind, glm::vec2 p) { rec.Queue(kind, p); });
//   host.SetBeforeFrameHook([&] { rec.Tick(); });   // frames of a fixed step of 1 / fps
//   ... play ...
//   rec.Write(path, error);                          // or rec.ScriptOfLast(seconds)
//
// Why it replays: the headless host spends one frame on each pointer command and feeds the engine
// one event per command. The recorder holds the window's events in a queue and feeds the engine the
// same way, at most one event per frame, so each recorded line is exactly what the engine saw on
// that frame. A release away from the last position becomes a move, then the release on the next
// frame (the script's release lands where the pointer last was). Moves while the pointer is up
// change nothing in play and are dropped. Positions are written in the headless screen's pixels
// (1080 x 1920), scaled from the window's: a replay lands where the player pointed as long as the
// window kept the phone's shape.
//
// Does not: record the save's contents. A replay starts from the save it is given; the recorder
// can keep a copy of the save as it was when the session began (StartingSave).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace tintbox::session {

// What a front end reports of its pointer.
enum class PointerKind { Press, Move, Release };

class Recorder {
 public:
  struct Options {
    std::uint64_t seed = 1;
    int level = 0;                          // the debug level of the run (0: none)
    glm::vec2 reference{1080.0f, 1920.0f};  // the headless host's screen
    double fps = 60.0;                      // frames per second of the fixed step
  };
  using Kind = PointerKind;

  Recorder() : Recorder(Options{}) {}
  explicit Recorder(const Options& options);

  // From the host's pointer hook: screen pixels of the window (origin bottom-left).
  void Queue(Kind kind, glm::vec2 screen);
  // Once per frame before the engine's: feeds at most one queued event to engine::Input and
  // records it.
  void Tick();
  // A level started with the scene that loaded at the end of frame `frame`: where a trimmed
  // script may begin.
  void MarkLevelStart(std::int64_t frame, int level);

  std::int64_t Frames() const { return frame_; }
  bool Held() const { return held_; }

  // The whole session: the seed and level, then the commands by frame, then a dump.
  std::string Script() const;
  // The last `seconds` of play. A session that short is the whole script; a longer one starts at
  // the first level start inside the window (marked in a comment: the game's random state there
  // is not the one of a fresh start, so such a replay may part from the session).
  std::string ScriptOfLast(double seconds) const;

  // The save file's bytes as the session began (empty: there was none).
  void SetStartingSave(std::string bytes) { startingSave_ = std::move(bytes); }
  const std::string& StartingSave() const { return startingSave_; }

  // Writes `script` to `path` atomically; with a starting save, writes it beside as
  // `path + ".save.db"`. `replayHint` says how to replay.
  bool Write(const std::string& path, const std::string& script, std::string& error,
             std::string* replayHint = nullptr) const;

 private:
  struct Line {
    std::int64_t frame = 0;  // the frame the command spends (1-based)
    std::string text;        // the JSON command
  };
  struct LevelMark {
    std::int64_t frame = 0;  // the scene loaded at the end of this frame
    int level = 0;
  };
  void Emit(std::string text);
  std::string Header(int level, const char* note) const;
  static std::string Lines(const std::vector<Line>& lines, size_t from, std::int64_t startFrame,
                           std::int64_t endFrame);
  glm::vec2 ToReference(glm::vec2 screen) const;

  Options opts_;
  struct Event {
    Kind kind;
    glm::vec2 pos;
  };
  std::deque<Event> queue_;
  bool held_ = false;
  glm::vec2 pos_{0.0f};  // where the engine's pointer is (window pixels)
  std::int64_t frame_ = 0;
  std::vector<Line> lines_;
  std::vector<LevelMark> levels_;
  std::string startingSave_;
};

// Reads a whole file (empty when it does not exist or cannot be read).
std::string ReadFileBytes(const std::string& path);

}  // namespace tintbox::session
