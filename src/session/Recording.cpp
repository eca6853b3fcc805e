// The recording format: the event queue fed one event per frame, and the script text.
#include "session/Recording.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/content/Writer.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "session/Script.h"

namespace tintbox::session {

// ---------------------------------------------------------------------------------------------
// Recorder

namespace {

// A coordinate to three decimals: far finer than a pixel, and a recorded line stays short.
float ThreeDecimals(float v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
  return std::strtof(buf, nullptr);
}

std::string Point(const char* key, glm::vec2 p) {
  Command c = MakeCommand(key);
  c.point = {ThreeDecimals(p.x), ThreeDecimals(p.y)};
  return PrintCommand(c);
}

std::string Count(const char* key, std::int64_t n) {
  Command c = MakeCommand(key);
  c.n = n;
  return PrintCommand(c);
}

std::string Flag(const char* key) { return PrintCommand(MakeCommand(key)); }

}  // namespace

std::string ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return {};
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

Recorder::Recorder(const Options& options) : opts_(options) {}

void Recorder::Queue(Kind kind, glm::vec2 screen) { queue_.push_back({kind, screen}); }

glm::vec2 Recorder::ToReference(glm::vec2 screen) const {
  float w = engine::Screen::width > 0 ? static_cast<float>(engine::Screen::width) : 1.0f;
  float h = engine::Screen::height > 0 ? static_cast<float>(engine::Screen::height) : 1.0f;
  return {screen.x * opts_.reference.x / w, screen.y * opts_.reference.y / h};
}

void Recorder::Emit(std::string text) { lines_.push_back({frame_, std::move(text)}); }

void Recorder::Tick() {
  ++frame_;
  while (!queue_.empty()) {
    Event& e = queue_.front();
    // Only the last of a run of moves matters; moves with the pointer up touch nothing.
    if (e.kind == Kind::Move && (!held_ || (queue_.size() > 1 && queue_[1].kind != Kind::Press))) {
      queue_.pop_front();
      continue;
    }
    if (e.kind == Kind::Press && held_) {  // a second press while held (two sources): a move
      e.kind = Kind::Move;
      continue;
    }
    if (e.kind == Kind::Release && !held_) {
      queue_.pop_front();
      continue;
    }
    break;
  }
  if (queue_.empty()) return;
  Event e = queue_.front();
  switch (e.kind) {
    case Kind::Press:
      queue_.pop_front();
      engine::Input::FeedPress(e.pos);
      held_ = true;
      pos_ = e.pos;
      Emit(Point("press", ToReference(e.pos)));
      break;
    case Kind::Move:
      queue_.pop_front();
      engine::Input::FeedMove(e.pos);
      pos_ = e.pos;
      Emit(Point("move", ToReference(e.pos)));
      break;
    case Kind::Release:
      if (e.pos != pos_) {
        // The script's release lands where the pointer last was: move there first.
        engine::Input::FeedMove(e.pos);
        pos_ = e.pos;
        Emit(Point("move", ToReference(e.pos)));
        break;
      }
      queue_.pop_front();
      engine::Input::FeedRelease(pos_);
      held_ = false;
      Emit(Flag("release"));
      break;
  }
}

void Recorder::MarkLevelStart(std::int64_t frame, int level) { levels_.push_back({frame, level}); }

std::string Recorder::Header(int level, const char* note) const {
  std::string s = "# tintbox recorded play: replay with tintbox --headless --script FILE\n";
  if (note) s += std::string("# ") + note + "\n";
  s += Count("seed", static_cast<std::int64_t>(opts_.seed)) + "\n";
  // Without a level override the replay plays the level its save holds, as the session did.
  if (level > 0) s += Count("level", level) + "\n";
  return s;
}

std::string Recorder::Lines(const std::vector<Line>& lines, size_t from, std::int64_t startFrame,
                            std::int64_t endFrame) {
  std::string s;
  std::int64_t prev = startFrame;
  for (size_t i = from; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (l.frame - prev > 1) s += Count("frames", l.frame - prev - 1) + "\n";
    s += l.text + "\n";
    prev = l.frame;
  }
  if (endFrame > prev) s += Count("frames", endFrame - prev) + "\n";
  s += Flag("dump") + "\n";
  return s;
}

std::string Recorder::Script() const {
  return Header(opts_.level, nullptr) + Lines(lines_, 0, 0, frame_);
}

std::string Recorder::ScriptOfLast(double seconds) const {
  auto window = static_cast<std::int64_t>(std::ceil(seconds * opts_.fps));
  std::int64_t windowStart = frame_ - window;
  if (windowStart <= 0) return Script();
  // The latest level start at or before the window's start, so the whole window is covered.
  const LevelMark* mark = nullptr;
  for (const LevelMark& m : levels_)
    if (m.frame <= windowStart) mark = &m;
  if (!mark) return Script();
  size_t from = 0;
  while (from < lines_.size() && lines_[from].frame <= mark->frame) ++from;
  std::string s = Header(mark->level > 0 ? mark->level : opts_.level,
                         "trimmed: starts when the level loads; the random draws from there on are "
                         "not the session's, so the replay may part from it");
  Command wait = MakeCommand("until");
  wait.text = "scene_loaded";
  wait.timeout = 60;
  s += PrintCommand(wait) + "\n";
  return s + Lines(lines_, from, mark->frame, frame_);
}

bool Recorder::Write(const std::string& path, const std::string& script, std::string& error,
                     std::string* replayHint) const {
  if (!engine::content::WriteFileAtomically(path, script, error)) return false;
  std::string hint;
  if (!startingSave_.empty()) {
    std::string savePath = path + ".save.db";
    if (!engine::content::WriteFileAtomically(savePath, startingSave_, error)) return false;
    hint = "cp " + savePath + " /tmp/replay.db && tintbox --headless --script " + path +
           " --save /tmp/replay.db";
  } else {
    hint = "tintbox --headless --script " + path + " --save FILE (a save that does not exist yet)";
  }
  if (replayHint) *replayHint = hint;
  return true;
}

}  // namespace tintbox::session
