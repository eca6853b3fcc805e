// The level editor's document: loading, the authoring actions, undo by template text, the solver
// worker and the 3D view. The panels are in EditorPanels.cpp, the window loop in EditorRun.cpp.
//
// Index:
//   [SECTION] Engine, loading and the template text
//   [SECTION] Authoring actions
//   [SECTION] Undo
//   [SECTION] Solver
//   [SECTION] The 3D view and picking
#include "editor/Editor.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <glm/gtc/quaternion.hpp>

#include "window/SceneReader.h"
#include "engine/content/Content.h"
#include "engine/content/Paths.h"
#include "engine/content/Registry.h"
#include "engine/content/Writer.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/board/ColourTemplates.h"
#include "game/board/BoardModelFromLevel.h"
#include "game/board/Item.h"
#include "game/board/LevelBuilder.h"
#include "game/board/MaterialConfig.h"
#include "session/Session.h"
#include "board/solver/Solver.h"

namespace tintbox::editor {

namespace fs = std::filesystem;

namespace {

constexpr size_t kUndoLimit = 200;

Item* PieceItem(const LevelBuilder* b, int piece) {
  if (!b || piece < 0 || piece >= static_cast<int>(b->items.size())) return nullptr;
  engine::SceneObject* o = b->items[static_cast<size_t>(piece)];
  return o ? o->GetComponent<Item>() : nullptr;
}

// Every piece must carry an authoring colour before the colours can be stored.
bool CheckPainted(const LevelBuilder& b, std::string& error) {
  for (size_t i = 0; i < b.items.size(); ++i) {
    engine::SceneObject* o = b.items[i];
    Item* it = o ? o->GetComponent<Item>() : nullptr;
    if (!it || !it->EditorMaterialReference) {
      error = "piece " + std::to_string(i) + " (" + (o ? o->name : std::string("missing")) +
              ") has no authoring colour: paint it, or choose a colour and run Grid";
      return false;
    }
  }
  return true;
}

std::vector<std::string> JsonFilesUnder(const std::string& root, const std::string& folder,
                                        const std::string& skip = "") {
  std::vector<std::string> out;
  std::error_code ec;
  fs::path dir = fs::path(root) / folder;
  for (auto it = fs::recursive_directory_iterator(dir, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    std::string rel = fs::relative(it->path(), root, ec).generic_string();
    if (!skip.empty() && rel.rfind(skip, 0) == 0) continue;
    out.push_back(rel);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] Engine, loading and the template text

Editor::Editor(Options options) : opts_(std::move(options)) { session::RegisterTypes(); }

Editor::~Editor() {
  WaitSolve();
  if (LevelBuilder::CurrentMaterial && IsOpen()) LevelBuilder::CurrentMaterial = nullptr;
  ClearScene();
  engine_.reset();
}

void Editor::EnsureEngine() {
  if (!engine::Engine::Exists()) {
    engine_ = std::make_unique<engine::Engine>();
    camera_ = nullptr;
  }
  if (camera_) return;
  // The view of the game scene: its camera's tilt and field of view, its light and background.
  engine::Scene& live = engine::Engine::Get().ActiveScene();
  camera_ = live.Create("EditorCamera");
  camera_->tag = "MainCamera";
  auto* cam = camera_->AddComponent<engine::Camera>();
  cam->fieldOfView = 45.0f;
  cam->nearClipPlane = 0.3f;
  cam->farClipPlane = 500.0f;
  cam->backgroundColor = engine::Color{0.969f, 0.914f, 0.855f, 1.0f};
  camera_->transform().SetLocalEulerAngles({60.0f, 0.0f, 0.0f});
  engine::SceneObject* light = live.Create("EditorLight");
  auto* l = light->AddComponent<engine::Light>();
  l->color = engine::Color{1.0f, 0.957f, 0.902f, 1.0f};
  l->intensity = 1.05f;
  l->ambient = engine::Color{0.541f, 0.498f, 0.557f, 1.0f};
  light->transform().SetLocalEulerAngles({52.0f, -32.0f, 0.0f});
}

void Editor::ClearScene() {
  root_ = nullptr;
  scene_.reset();
}

LevelBuilder* Editor::Builder() const {
  return root_ ? root_->GetComponent<LevelBuilder>() : nullptr;
}

std::string Editor::FilePath() const { return (fs::path(opts_.content) / file_).string(); }

bool Editor::Open(const std::string& file) {
  WaitSolve();
  ClearScene();
  undo_.clear();
  redo_.clear();
  loadError_.clear();
  status_.clear();
  auto& content = engine::content::Content::Get();
  if (content.Root() != opts_.content) content.SetRoot(opts_.content);
  // A path to a file inside the content folder names the same file as its path under it.
  std::string rel, err;
  if (!engine::content::ContentRelativeName(opts_.content, file, rel, err)) {
    loadError_ = err;
    return false;
  }
  EnsureEngine();
  auto scene = std::make_unique<engine::Scene>("Editor");
  engine::SceneObject* root = content.LoadTemplateInto(rel, *scene, err);
  if (!root) {
    loadError_ = err;
    return false;
  }
  if (!root->GetComponent<LevelBuilder>()) {
    loadError_ = content.DisplayName(rel) + ": / has no LevelBuilder: not a level template";
    return false;
  }
  scene_ = std::move(scene);
  root_ = root;
  file_ = rel;
  current_ = saved_ = Serialize();
  materialFiles_ = JsonFilesUnder(opts_.content, "materials");
  templateFiles_ = JsonFilesUnder(opts_.content, "templates", "templates/levels/");
  if (opts_.autoSolve) StartSolve();
  return true;
}

std::vector<std::string> Editor::MissingFields() const {
  std::vector<std::string> out;
  const LevelBuilder* b = Builder();
  if (!b) return out;
  if (!b->itemTemplate) out.push_back("itemTemplate (Grid)");
  if (!b->borderTemplate) out.push_back("borderTemplate (Grid)");
  if (!b->gridHolder) out.push_back("gridHolder (Grid)");
  if (b->itemTemplate && !(b->itemTemplate->transform().localScale.x > 0.0f))
    out.push_back("itemTemplate with an x scale above 0 (Grid)");
  bool anyMaterial = false;
  for (const auto& m : b->materials) anyMaterial = anyMaterial || m.Material != nullptr;
  if (!anyMaterial) out.push_back("materials: a palette entry (Select, painting)");
  if (b->recommendedMoves < 1) out.push_back("recommendedMoves of at least 1 (Save)");
  return out;
}

std::string Editor::Serialize() const {
  if (!root_) return {};
  engine::content::Json doc;
  std::string err;
  if (!engine::content::TemplateToJson(*root_, doc, err)) return "error: " + err;
  return engine::content::DumpJson(doc);
}

bool Editor::LoadText(const std::string& text, std::string& error) {
  auto scene = std::make_unique<engine::Scene>("Editor");
  engine::SceneObject* root =
      engine::content::Content::Get().LoadTemplateText(text, file_, *scene, error);
  if (!root) return false;
  ClearScene();
  scene_ = std::move(scene);
  root_ = root;
  return true;
}

bool Editor::Reload(const std::string& text) {
  std::string err;
  stroking_ = false;
  if (LoadText(text, err)) return true;
  status_ = "could not restore: " + err;
  return false;
}

void Editor::Suspend() {
  // A solve still running keeps going: it reads only its own copy of the board.
  if (IsOpen()) Commit();
  ClearScene();
  camera_ = nullptr;
  engine_.reset();
}

bool Editor::Resume() {
  EnsureEngine();
  if (current_.empty()) return false;
  std::string err;
  if (!LoadText(current_, err)) {
    status_ = "could not reopen: " + err;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Authoring actions

bool Editor::Select(int paletteIndex) {
  LevelBuilder* b = Builder();
  if (!b || paletteIndex < 0 || paletteIndex >= static_cast<int>(b->materials.size()) ||
      !b->materials[static_cast<size_t>(paletteIndex)].Material)
    return false;
  b->materials[static_cast<size_t>(paletteIndex)].Select();
  return true;
}

int Editor::Selected() const {
  const LevelBuilder* b = Builder();
  if (!b || !LevelBuilder::CurrentMaterial) return -1;
  for (size_t i = 0; i < b->materials.size(); ++i)
    if (b->materials[i].Material == LevelBuilder::CurrentMaterial) return static_cast<int>(i);
  return -1;
}

bool Editor::Grid(std::string& error) {
  LevelBuilder* b = Builder();
  if (!b) {
    error = "no level is open";
    return false;
  }
  if (!b->itemTemplate || !b->borderTemplate || !b->gridHolder) {
    error = "Grid needs itemTemplate, borderTemplate and gridHolder";
    return false;
  }
  if (!(b->itemTemplate->transform().localScale.x > 0.0f)) {
    error = "Grid needs a slot template with an x scale above 0";
    return false;
  }
  b->Grid();
  Commit();
  status_ = "laid out " + std::to_string(b->items.size()) + " pieces";
  return true;
}

void Editor::BeginStroke() {
  stroking_ = true;
  strokePainted_.clear();
}

bool Editor::StrokeOver(int piece) {
  if (!stroking_) return false;
  if (!LevelBuilder::CurrentMaterial) {
    status_ = "choose a colour first (Select)";
    return false;
  }
  if (std::find(strokePainted_.begin(), strokePainted_.end(), piece) != strokePainted_.end())
    return false;
  Item* it = PieceItem(Builder(), piece);
  if (!it) return false;
  it->EditorSwap();
  strokePainted_.push_back(piece);
  return true;
}

void Editor::EndStroke() {
  if (!stroking_) return;
  stroking_ = false;
  if (!strokePainted_.empty()) Commit();
  strokePainted_.clear();
}

bool Editor::Paint(int piece) {
  BeginStroke();
  bool ok = StrokeOver(piece);
  EndStroke();
  return ok;
}

bool Editor::Save(std::string& error) {
  LevelBuilder* b = Builder();
  if (!b) {
    error = "no level is open";
    return false;
  }
  if (!CheckPainted(*b, error)) return false;
  if (b->recommendedMoves < 1) {
    error = "recommendedMoves must be at least 1 (the game rejects a smaller budget)";
    return false;
  }
  b->Save();
  Commit();
  // The file is written where its links lead now, and only inside the content folder.
  std::string path;
  if (!engine::content::ResolveUnderRoot(opts_.content, file_, path, error)) return false;
  tintbox::board::LinkToColourTemplates(*b, engine::content::Content::Get());
  if (!engine::content::WriteTemplate(*root_, path, error)) return false;
  saved_ = current_;
  status_ = "saved " + file_;
  return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Undo

void Editor::Commit() {
  if (!root_) return;
  std::string text = Serialize();
  if (text == current_) return;
  undo_.push_back(std::move(current_));
  if (undo_.size() > kUndoLimit) undo_.erase(undo_.begin());
  current_ = std::move(text);
  redo_.clear();
  Changed();
}

void Editor::Changed() {
  if (opts_.autoSolve) StartSolve();
}

bool Editor::Undo() {
  if (undo_.empty() || !root_) return false;
  EndStroke();
  Commit();  // an edit in progress becomes its own step first
  if (undo_.empty()) return false;
  if (!Reload(undo_.back())) return false;  // the objects and the stacks stay as they were
  redo_.push_back(std::move(current_));
  current_ = std::move(undo_.back());
  undo_.pop_back();
  Changed();
  return true;
}

bool Editor::Redo() {
  if (redo_.empty() || !root_) return false;
  if (!Reload(redo_.back())) return false;
  undo_.push_back(std::move(current_));
  current_ = std::move(redo_.back());
  redo_.pop_back();
  Changed();
  return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Solver

std::string Editor::PlayTemplateText(std::string& error) const {
  engine::Scene copy("EditorCopy");
  engine::SceneObject* root =
      engine::content::Content::Get().LoadTemplateText(current_, file_, copy, error);
  if (!root) return {};
  LevelBuilder* b = root->GetComponent<LevelBuilder>();
  if (!b || !CheckPainted(*b, error)) return {};
  b->Save();
  engine::content::Json doc;
  if (!engine::content::TemplateToJson(*root, doc, error)) return {};
  return engine::content::DumpJson(doc);
}

void Editor::StartSolve() {
  if (!root_ || solver_.running) return;
  solvedText_ = current_;
  std::string err;
  board::BoardModel model;
  bool ok = false;
  {
    engine::Scene copy("EditorSolve");
    engine::SceneObject* root =
        engine::content::Content::Get().LoadTemplateText(current_, file_, copy, err);
    LevelBuilder* b = root ? root->GetComponent<LevelBuilder>() : nullptr;
    if (b && CheckPainted(*b, err)) {
      b->Save();
      ok = board::BoardModelFromLevel(*b, model, &err);
    }
  }
  if (!ok) {
    solver_ = SolverState{};
    solver_.error = err.empty() ? "the board cannot be read" : err;
    resultText_ = solvedText_;
    return;
  }
  solver_.running = true;
  workerDone_ = false;
  double limit = opts_.solverSeconds;
  worker_ = std::thread([this, model = std::move(model), limit] {
    solver::SolveOptions so;
    so.timeLimitSeconds = limit;
    solver::Solution s = solver::Solve(model, so);
    SolverState r;
    r.moves = s.moves;
    r.proven = s.proven;
    r.lowerBound = s.lowerBound;
    r.seconds = s.seconds;
    if (s.moves < 0) r.error = s.proven ? "no way to one colour exists" : "no way found in time";
    std::lock_guard<std::mutex> lock(solveMutex_);
    workerResult_ = r;
    workerDone_ = true;
  });
}

void Editor::PollSolve() {
  if (solver_.running && workerDone_) {
    worker_.join();
    std::lock_guard<std::mutex> lock(solveMutex_);
    solver_ = workerResult_;
    solver_.running = false;
    resultText_ = solvedText_;
    workerDone_ = false;
  }
  bool current = resultText_ == current_;
  solver_.valid = current && solver_.error.empty() && solver_.moves >= 0;
  solver_.stale = !current && solver_.moves >= 0;
  if (!current && !solver_.running && opts_.autoSolve && root_) StartSolve();
}

void Editor::WaitSolve() {
  if (worker_.joinable()) worker_.join();
  if (solver_.running) {
    solver_ = workerResult_;
    solver_.running = false;
    resultText_ = solvedText_;
    workerDone_ = false;
  }
}

bool Editor::ApplyBudget(int leniency, std::string& error) {
  PollSolve();
  LevelBuilder* b = Builder();
  if (!b || !solver_.valid) {
    error = solver_.running ? "the solver is still working" : "no solver result for this board";
    return false;
  }
  if (leniency < 0) leniency = 0;
  b->recommendedMoves = solver_.moves + leniency;
  Commit();
  status_ = "recommendedMoves = " + std::to_string(b->recommendedMoves);
  return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The 3D view and picking

int Editor::PieceCount() const {
  const LevelBuilder* b = Builder();
  return b ? static_cast<int>(b->items.size()) : 0;
}

namespace {

// The box a click picks a piece by: its collider, or else its body's unit mesh.
bool PieceBox(const engine::SceneObject& o, engine::OrientedBox& box) {
  if (auto* c = o.GetComponent<engine::BoxCollider>()) {
    box = c->WorldBox();
    return true;
  }
  const Item* it = o.GetComponent<Item>();
  const engine::SceneObject* body = it && it->renderer ? &it->renderer->Object() : nullptr;
  if (!body) return false;
  glm::mat4 m = body->transform().WorldMatrix();
  box.center = glm::vec3(m[3]);
  for (int i = 0; i < 3; ++i) {
    glm::vec3 axis(m[i]);
    float len = glm::length(axis);
    box.axis[i] = len > 0.0f ? axis / len : glm::vec3(0.0f);
    box.halfExtents[i] = len * 0.5f;
  }
  return true;
}

}  // namespace

void Editor::FrameCamera(int width, int height, float panelWidth) {
  const LevelBuilder* b = Builder();
  if (!camera_ || width <= 0 || height <= 0) return;
  glm::vec3 lo(1e9f), hi(-1e9f);
  bool any = false;
  if (b)
    for (engine::SceneObject* o : b->items) {
      if (!o) continue;
      glm::vec3 p = o->transform().Position();
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
      any = true;
    }
  if (!any && root_) {
    lo = hi = root_->transform().Position();
    any = true;
  }
  glm::vec3 centre = any ? (lo + hi) * 0.5f : glm::vec3(0.0f);
  float radius = any ? glm::length(glm::vec2(hi.x - lo.x, hi.z - lo.z)) * 0.5f + 1.0f : 4.0f;

  auto* cam = camera_->GetComponent<engine::Camera>();
  float panel = std::clamp(panelWidth, 0.0f, static_cast<float>(width) * 0.6f);
  float aspect = static_cast<float>(width) / static_cast<float>(height);
  float freeAspect = (static_cast<float>(width) - panel) / static_cast<float>(height);
  float tanV = std::tan(glm::radians(cam->fieldOfView) * 0.5f);
  float halfFit = std::min(std::atan(tanV), std::atan(tanV * freeAspect));
  float distance = radius / std::sin(halfFit) * 1.05f;
  engine::Transform& t = camera_->transform();
  glm::vec3 forward = t.Forward(), right = t.Right();
  // The board's centre goes to the middle of the part the panels leave free.
  float shift = panel / static_cast<float>(width) * distance * tanV * aspect;
  t.localPosition = centre - forward * distance + right * shift;
}

void Editor::Read3D(window::Scene3D& out, int width, int height) const {
  if (!scene_) {
    out = window::Scene3D{};
    return;
  }
  window::ReadScene3D(*scene_, width, height, out);
}

int Editor::PieceAt(glm::vec2 screen) const {
  const LevelBuilder* b = Builder();
  auto* cam = camera_ ? camera_->GetComponent<engine::Camera>() : nullptr;
  if (!b || !cam) return -1;
  engine::Ray ray = cam->ScreenPointToRay(screen);
  int best = -1;
  float bestT = 0.0f;
  for (size_t i = 0; i < b->items.size(); ++i) {
    engine::SceneObject* o = b->items[i];
    engine::OrientedBox box;
    if (!o || !o->ActiveInHierarchy() || !PieceBox(*o, box)) continue;
    float t;
    glm::vec3 n;
    if (!engine::Physics::RayBox(ray, box, t, n)) continue;
    if (best < 0 || t < bestT) {
      best = static_cast<int>(i);
      bestT = t;
    }
  }
  return best;
}

bool Editor::PieceScreenPoint(int piece, glm::vec2& out) const {
  const LevelBuilder* b = Builder();
  auto* cam = camera_ ? camera_->GetComponent<engine::Camera>() : nullptr;
  if (!b || !cam || piece < 0 || piece >= static_cast<int>(b->items.size())) return false;
  engine::SceneObject* o = b->items[static_cast<size_t>(piece)];
  engine::OrientedBox box;
  if (!o || !PieceBox(*o, box)) return false;
  // The top face's centre: what the eye sees of the piece.
  glm::vec3 up = box.axis[1] * box.halfExtents.y;
  glm::vec3 s = cam->WorldToScreenPoint(box.center + up);
  if (s.z <= 0.0f) return false;
  out = {s.x, s.y};
  return true;
}

}  // namespace tintbox::editor
