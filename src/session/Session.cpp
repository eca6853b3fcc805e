// The game session: boot, frames through the front end, pointer input by piece / button / point,
// the script interpreter and the dump.
#include "session/Session.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "engine/content/Content.h"
#include "engine/content/Json.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/EventHook.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Canvas.h"
#include "game/progress/Records.h"
#include "game/registry.h"
#include "game/ui/HintButton.h"
#include "session/GameProbe.h"

namespace tintbox::session {

// Plays the game for whatever front end supplies the frames: Boot resets the global engine state,
// opens the save store and loads the launch scene, and from then on frames run only through Step,
// which calls the replaceable frame function. Waits, presses and script commands all come down to
// Step, so a stopped front end cuts them all short. Hook names gather in this recorder until Dump
// reports and clears them or DropRecords discards them, together with the save keys and service
// calls. Boot must succeed first, because Click, Condition and Dump dereference the engine it
// creates.
struct Session::Recorders {
  std::vector<std::string> hooks;
};

Session::Session(Options o) : opts_(std::move(o)), rec_(std::make_unique<Recorders>()) {
  fixedFps_ = opts_.fps > 0 ? opts_.fps : 60;
  // The engine stepped by 1 / fps keeps to no display: the hint's search counts nodes only, so a
  // script gives the same dump on every machine.
  HintButton::keepToClock = false;
  frame_ = [this] {
    engine_->Frame(1.0f / static_cast<float>(fixedFps_));
    return true;
  };
}

void Session::SetFrame(FrameFn frame, int fixedFps) {
  frame_ = std::move(frame);
  fixedFps_ = fixedFps;
  // A front end that draws keeps to the display: a frame's share of the hint's search is cut by
  // the clock too.
  HintButton::keepToClock = true;
}

// The order matters. The hook recorder captures this session, so it is detached first. rec_ is
// declared after engine_ and would be destroyed before it, so the engine is reset by hand while
// the other members still exist. The store closes last, after the commit and the engine's
// teardown.
Session::~Session() {
  engine::SetHookRecorder(nullptr);
  if (engine_) {
    engine::SaveStore::Get().Commit();
    engine_.reset();
  }
  engine::SaveStore::Get().Close();
}

void RegisterTypes() {
  static bool registered = false;
  if (registered) return;
  engine::content::RegisterEngineTypes();
  RegisterGame();
  registered = true;
}

namespace {

// A seed for one launch: the platform's entropy, mixed with the clock in case that source is
// weak. Kept below 2^53, so that any JSON reader (a browser's among them) reads the seed a dump
// shows back exactly, and --seed and a script's header accept it.
std::uint64_t DrawSeed() {
  std::random_device device;
  std::uint64_t s = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  s ^= static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) *
       0x9E3779B97F4A7C15ULL;
  return s & ((std::uint64_t{1} << 53) - 1);
}

}  // namespace

bool Session::Boot(std::string& error) {
  RegisterTypes();
  if (opts_.drawSeed) {
    opts_.seed = DrawSeed();
    opts_.drawSeed = false;
  }
  engine::Random::Seed(opts_.seed);
  ResetGameRecords();
  engine::Input::Reset();
  engine::Time::time = engine::Time::unscaledTime = 0.0;
  engine::Time::frameCount = 0;
  engine::Time::timeScale = 1.0f;
  engine::Screen::width = 1080;
  engine::Screen::height = 1920;

  auto& store = engine::SaveStore::Get();
  // Only the default data folder is made: a typing slip in --save must not leave folders about.
  if (!opts_.save.empty()) {
    const std::filesystem::path folder = std::filesystem::path(opts_.save).parent_path();
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
      error = "--save " + opts_.save + ": there is no folder " + folder.string() +
              " (make it first; only the default data folder is made)";
      return false;
    }
  }
  // On any other failure the store has said why once and keeps working in memory (Notice()).
  if (!(opts_.save.empty() ? store.Open() : store.Open(opts_.save)) && store.Refused()) {
    error = store.Notice();
    return false;
  }
  InstallRecordingServices(opts_);

  engine_ = std::make_unique<engine::Engine>();
  engine_->AddEndOfFrameListener([] { engine::SaveStore::Get().Commit(); });
  engine::SetHookRecorder([this](const engine::Component& owner, const char* name) {
    rec_->hooks.push_back(std::string(owner.TypeName()) + "." + name);
  });
  engine_->AddSceneLoadedListener([this](engine::Scene&) { ApplyOverrides(); });
  // A long run keeps the templates of the scene it shows, not those of every level it played.
  engine_->AddSceneLoadedListener(
      [](engine::Scene& s) { engine::content::Content::Get().ReleaseUnusedTemplates(s); });

  auto& content = engine::content::Content::Get();
  content.SetRoot(opts_.content);
  std::vector<engine::BuildEntry> list;
  if (!content.LoadBuildList(list, error)) return false;
  engine_->Scenes().SetBuildList(std::move(list));
  if (!engine_->LoadSceneNow(0)) {
    error = engine_->Scenes().LastError();
    return false;
  }
  // "scene_loaded" waits for the next load, not the launch scene itself.
  loadsSeen_ = engine_->Scenes().LoadCount();
  return true;
}

LevelState Session::Level() const {
  LevelState s;
  GameLevelState(s);
  return s;
}

bool Session::ReadBoard(board::BoardModel& out, std::string& error) const {
  return GameBoard(out, error);
}

std::vector<int> Session::StoredWay() const { return GameStoredWay(); }

bool Session::Restart(double timeoutSeconds, std::string& error) {
  engine::SceneObject* button = nullptr;
  if (!WaitFor([&] { return (button = RestartButton()) != nullptr; }, timeoutSeconds)) {
    error = "no restart button came up";
    return false;
  }
  return Click(button->Path(), error);
}

void Session::PlayTemplate(engine::SceneObject* level, const std::string& file,
                           std::function<void()> left) {
  if (!engine_) return;
  templateLoads_ = 0;
  engine_->AddSceneLoadedListener([this, level, file, left = std::move(left)](engine::Scene&) {
    PlayTemplateOnLoad(level, file, templateLoads_, left);
  });
}

void Session::ApplyOverrides() {
  if (opts_.level > 0) ApplyLevelOverride(opts_.level);
  ApplyDebugOverride(opts_.debug);
}

bool Session::Step() {
  if (stopped_ || !engine_) return false;  // stopped, or never booted
  if (!frame_()) stopped_ = true;
  TrackPieces();
  if (!recordsRead_) DropRecords();
  // A load that failed kept the last scene; the run must not pass for a good one.
  if (engine_ && !engine_->Scenes().LastError().empty()) sceneLoadFailed_ = true;
  return !stopped_;
}

void Session::StepFrames(int n) {
  // The quit flag is tested before each Step, so the frame in which the game asks to quit is the
  // last one.
  for (int i = 0; i < n && !engine::Application::quitRequested && Step(); ++i) {
  }
}

// A fixed step rounds to the nearest whole frame: at 60 fps, 0.33 s is 19.8 and runs 20 frames,
// while 0.005 s is 0.3 and runs none. Measured time runs until the clock has passed the mark, so
// it can overshoot by part of a frame.
void Session::StepSeconds(double seconds) {
  if (fixedFps_ > 0) {
    StepFrames(static_cast<int>(std::lround(seconds * fixedFps_)));
    return;
  }
  double start = engine::Time::unscaledTime;
  while (engine::Time::unscaledTime - start < seconds && !engine::Application::quitRequested &&
         Step()) {
  }
}

// Only compares, so asking twice gives the same answer; RunUntil is what moves loadsSeen_ on.
bool Session::Condition(const std::string& name) {
  if (name == "scene_loaded") return engine_->Scenes().LoadCount() > loadsSeen_;
  return GameCondition(name);
}

bool Session::WaitFor(const std::function<bool()>& holds, double timeoutSeconds) {
  // With a fixed step the timeout is whole frames; with measured frames, the unscaled clock.
  int frames = fixedFps_ > 0 ? static_cast<int>(std::ceil(timeoutSeconds * fixedFps_)) : -1;
  double start = engine::Time::unscaledTime;
  for (int i = 0;; ++i) {
    if (holds()) return true;
    bool due = frames >= 0 ? i >= frames : engine::Time::unscaledTime - start >= timeoutSeconds;
    if (due || !Step()) return false;
  }
}

bool Session::RunUntil(const std::string& condition, double timeoutSeconds) {
  if (!WaitFor([&] { return Condition(condition); }, timeoutSeconds)) return false;
  // The next wait for a load waits for the load after this one.
  if (condition == "scene_loaded") loadsSeen_ = engine_->Scenes().LoadCount();
  return true;
}

bool Session::PressAt(glm::vec2 screen) {
  pointer_ = screen;
  engine::Input::FeedPress(screen);
  held_ = true;
  Step();
  return true;
}

// Runs no frame itself, unlike a press or release; RunScript adds the Step after it.
void Session::MoveTo(glm::vec2 screen) {
  pointer_ = screen;
  engine::Input::FeedMove(screen);
}

// Lifts the pointer where it was last fed: a press at (100, 200) moved to (300, 200) is released
// at (300, 200).
void Session::Release() {
  engine::Input::FeedRelease(pointer_);
  held_ = false;
  Step();
}

namespace {
bool PieceScreenPoint(int index, glm::vec2& out, std::string& error) {
  engine::SceneObject* piece = PieceObject(index);
  if (!piece) {
    // Never another piece in its place: a script's numbers are the level's authored ones.
    error = index >= 0 && index < AuthoredPieceCount()
                ? "board piece " + std::to_string(index) + " is gone"
                : "no board piece " + std::to_string(index);
    return false;
  }
  engine::Camera* cam = engine::Camera::Main();
  if (!cam) {
    error = "no main camera to aim at the board";
    return false;
  }
  glm::vec3 world = piece->transform().Position();
  if (auto* box = piece->GetComponent<engine::BoxCollider>())
    world = piece->transform().TransformPoint(box->center);
  glm::vec3 s = cam->WorldToScreenPoint(world);
  if (s.z <= 0.0f || s.x < 0 || s.y < 0 || s.x > engine::Screen::width ||
      s.y > engine::Screen::height) {
    error = "board piece " + std::to_string(index) + " is off screen";
    return false;
  }
  out = {s.x, s.y};
  return true;
}
}  // namespace

bool Session::TapPiece(int index, std::string& error) {
  glm::vec2 p;
  if (!PieceScreenPoint(index, p, error)) return false;
  PressAt(p);
  Release();
  return true;
}

bool Session::PressPiece(int index, std::string& error) {
  glm::vec2 p;
  if (!PieceScreenPoint(index, p, error)) return false;
  PressAt(p);
  return true;
}

bool Session::Click(const std::string& path, std::string& error) {
  // Brings the layout up to date before the centre is read, so the press does not land where the
  // object was before a change.
  engine::ui::UpdateLayout();
  engine::SceneObject* o = engine_->ActiveScene().Find(path);
  if (!o || !o->ActiveInHierarchy()) {
    error = "no active object at \"" + path + "\"";
    return false;
  }
  auto c = engine::ui::ScreenCenter(*o);
  if (!c) {
    error = "\"" + path + "\" is not on a canvas";
    return false;
  }
  PressAt(*c);
  Release();
  return true;
}

bool Session::AimHint(glm::vec2& out, std::string& error) {
  engine::SceneObject* button = HintButtonObject();
  if (!button || !button->ActiveInHierarchy()) {
    error = "no hint button on screen";
    return false;
  }
  engine::ui::UpdateLayout();
  auto c = engine::ui::ScreenCenter(*button);
  if (!c) {
    error = "the hint button is not on a canvas";
    return false;
  }
  out = *c;
  return true;
}

bool Session::AskHint(std::string& error) {
  glm::vec2 at;
  if (!AimHint(at, error)) return false;
  PressAt(at);
  Release();
  return true;
}

bool Session::AimPalette(int colour, glm::vec2& out, std::string& error) {
  engine::SceneObject* button = PaletteButton(colour);
  if (!button) {
    error = "no palette button for colour " + std::to_string(colour);
    return false;
  }
  engine::ui::UpdateLayout();
  auto c = engine::ui::ScreenCenter(*button);
  if (!c) {
    error = "palette button " + std::to_string(colour) + " is not on a canvas";
    return false;
  }
  out = *c;
  return true;
}

bool Session::AimPiece(int index, glm::vec2& out, std::string& error) {
  return PieceScreenPoint(index, out, error);
}

bool Session::Pick(int colour, std::string& error) {
  glm::vec2 p;
  if (!AimPalette(colour, p, error)) return false;
  PressAt(p);
  Release();
  return true;
}

engine::content::Json Session::Dump() {
  using engine::content::Put;
  engine::content::Json d = engine::content::Json::Object();
  Put(d, "frame", engine::Time::frameCount);
  Put(d, "time", std::round(engine::Time::time * 1000.0) / 1000.0);
  Put(d, "scene", engine_->ActiveScene().Name());
  // Only while it stands: a later good load clears it.
  if (const std::string& e = engine_->Scenes().LastError(); !e.empty()) Put(d, "scene_error", e);
  // The run's seed: with the same seed and input, a run plays again as it did.
  Put(d, "seed", static_cast<std::int64_t>(opts_.seed));
  GameDump(d);
  Put(d, "hooks", rec_->hooks);
  rec_->hooks.clear();
  auto& store = engine::SaveStore::Get();
  Put(d, "saved_keys", store.WrittenKeys());
  store.ClearWrittenKeys();
  ServicesDump(d);
  return d;
}

void Session::DropRecords() {
  rec_->hooks.clear();
  engine::SaveStore::Get().ClearWrittenKeys();
  ServicesDrop();
}

bool Session::RunScript(const std::vector<Command>& cmds, std::ostream& out, std::string& error) {
  // A script that never dumps reads no records: keep none of them while it plays.
  bool dumps = false;
  for (const Command& c : cmds) dumps = dumps || (c.row && c.row->readsRecords);
  struct Restore {
    bool& flag;
    bool was;
    ~Restore() { flag = was; }
  } restore{recordsRead_, recordsRead_};
  if (!dumps) recordsRead_ = false;
  for (const Command& c : cmds) {
    if (!c.row) continue;
    std::string err;
    if (!c.row->run(*this, c, out, err)) {
      error = "line " + std::to_string(c.line) + ": " + err;
      return false;
    }
    if (c.row->ends) return true;
    if (engine::Application::quitRequested || stopped_) return true;
  }
  return true;
}

}  // namespace tintbox::session
