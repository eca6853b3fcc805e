// Shared set-up of the game tests: scenes of the board built in code (pieces, builder, level flow,
// move budget, palette bar, cameras, hints), a camera that looks down on the board so that taps and
// holds go through the real pointer path, and helpers that step frames.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/VirtualCamera.h"
#include "engine/services/Services.h"
#include "engine/render/MeshRenderer.h"
#include "engine/routine/Routine.h"
#include "engine/store/SaveStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/Item.h"
#include "game/board/ItemConfig.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelManager.h"
#include "game/board/LevelProgress.h"
#include "game/board/MaterialConfig.h"
#include "game/board/Polish.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/InstructionManager.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/progress/Records.h"
#include "game/registry.h"

namespace boardtest {

using engine::SceneObject;
using engine::Transform;

// Six colours shared by every test; primary material names "Colour0" ... "Colour5".
inline const MaterialConfig* Colour(int i) {
  static std::deque<MaterialConfig> table = [] {
    std::deque<MaterialConfig> t;
    const engine::Color c[6] = {{0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.4f, 0.9f, 1},
                                {0.2f, 0.8f, 0.3f, 1}, {0.95f, 0.85f, 0.2f, 1},
                                {0.6f, 0.3f, 0.8f, 1}, {0.1f, 0.1f, 0.1f, 1}};
    for (int k = 0; k < 6; ++k) {
      MaterialConfig m;
      m.PrimaryMaterial = {"Colour" + std::to_string(k), c[k]};
      m.InnerMaterial = {"Colour" + std::to_string(k) + "Inner", c[k]};
      t.push_back(m);
    }
    return t;
  }();
  return &table[static_cast<size_t>(i)];
}

// The jump settings of the test pieces (tests change them before building a board).
inline ItemConfig& Jump() {
  static ItemConfig config;
  return config;
}
inline void ResetJump() {
  ItemConfig& c = Jump();
  c.swapDistance = 1.0f;
  c.jumpHeight = 0.5f;
  c.minJumpDuration = 0.1f;
  c.maxJumpDuration = 0.1f;
  c.jumpEase = engine::Ease::Linear;
}

// Puts every static record back to its process-start values, the authoring colour too.
inline void ResetRecords() {
  ResetGameRecords();
  LevelBuilder::CurrentMaterial = nullptr;
}

struct PieceDesc {
  glm::vec3 position{0.0f};
  int colour = 0;
  std::string name = "Item";
  bool clickable = true;
  bool swapOthers = true;
};

// A piece: the root carries Item and a unit collider; its child "Render" is the visual part.
inline SceneObject* MakePiece(engine::Scene& s, Transform* parent, const PieceDesc& d) {
  SceneObject* o = s.Create(d.name, parent);
  o->transform().localPosition = d.position;
  SceneObject* render = s.Create("Render", &o->transform());
  auto* mesh = render->AddComponent<engine::MeshRenderer>();
  mesh->mesh = "RoundedBox";
  mesh->materials = {Colour(d.colour)->PrimaryMaterial, Colour(d.colour)->InnerMaterial};
  SceneObject* outline = s.Create("Outline", &o->transform());
  auto* item = o->AddComponent<Item>();
  item->MaterialIndex = d.colour;
  item->EditorMaterialReference = Colour(d.colour);
  item->translation = &o->transform();
  item->renderTranslation = &render->transform();
  item->renderer = mesh;
  item->config = &Jump();
  item->outline = outline;
  item->clickable = d.clickable;
  item->swapOthers = d.swapOthers;
  o->AddComponent<engine::BoxCollider>();
  return o;
}

inline engine::Animator* MakeAnimator(engine::Scene& s, const std::string& name, Transform* parent,
                                      std::vector<std::string> states, bool active = true) {
  SceneObject* o = s.Create(name, parent);
  o->SetActive(active);
  auto* a = o->AddComponent<engine::Animator>();
  states.insert(states.begin(), "Idle");
  for (auto& st : states) {
    engine::AnimState state;
    state.name = st;
    a->states.push_back(state);
  }
  return a;
}

// The scene objects of a board scene, found after it is loaded.
struct BoardScene {
  LevelBuilder* builder = nullptr;
  LevelManager* level = nullptr;
  LevelProgress* progress = nullptr;
  CameraManager* cameras = nullptr;
  InstructionManager* hints = nullptr;
  std::vector<SceneObject*> pieces;  // in creation (registration) order
};

struct BoardOptions {
  std::vector<PieceDesc> pieces;
  int colours = 2;  // the level's colours: Colour(0) ... Colour(colours - 1)
  int recommendedMoves = 4;
  float star3 = 0.5f, star2 = 0.25f, star1 = 0.0f;
  std::vector<glm::vec3> bottles;  // authored bottles, under the builder
  float organizationInterval = 0.3f;
  float organizationIntervalAcceleration = 0.05f;
  float organizationMinInterval = 0.1f;
  int boxes = 3;
};

// Managers under "Managers", the board under "Level/Grid", a downward camera at "Main Camera".
inline void BuildBoard(engine::Scene& s, const BoardOptions& opt) {
  SceneObject* cam = s.Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().localPosition = {0.0f, 25.0f, 1.0f};
  cam->transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
  cam->AddComponent<engine::Camera>();

  SceneObject* managers = s.Create("Managers");
  auto* lm = managers->AddComponent<LevelManager>();
  lm->levelCompleteDelay = 0.5f;
  lm->closeDelay = 0.5f;
  lm->boxClosedPosition = 0.0f;
  lm->boxCloseDuration = 0.4f;
  lm->boxShakePositionOffset = 0.2f;
  lm->boxShakeDuration = 0.1f;
  lm->boxShakeInterval = 0.15f;
  for (int b = 0; b < opt.boxes; ++b) {
    SceneObject* box = s.Create("Box" + std::to_string(b));
    // The first box stands open and carries the board; the others stand closed.
    box->transform().localPosition = {3.0f * static_cast<float>(b), 0.0f, b == 0 ? 5.0f : 0.0f};
    lm->boxes.push_back(&box->transform());
  }
  SceneObject* confetti = s.Create("Confetti");
  confetti->SetActive(false);
  lm->confetti = confetti;

  SceneObject* hud = s.Create("HUD");
  auto* lp = hud->AddComponent<LevelProgress>();
  SceneObject* fill = s.Create("Fill", &hud->transform());
  lp->fillImage = fill->AddComponent<engine::Image>();
  SceneObject* moves = s.Create("Moves", &hud->transform());
  lp->movesCountText = moves->AddComponent<engine::Text>();
  lp->start3Animator = MakeAnimator(s, "Star3", &hud->transform(), {"Disable"});
  lp->start2Animator = MakeAnimator(s, "Star2", &hud->transform(), {"Disable"});
  lp->start1Animator = MakeAnimator(s, "Star1", &hud->transform(), {"Disable"});
  lp->star3Position = opt.star3;
  lp->star2Position = opt.star2;
  lp->star1Position = opt.star1;

  SceneObject* camRig = s.Create("Cameras");
  auto* cm = camRig->AddComponent<CameraManager>();
  engine::VirtualCamera** slots[4] = {&cm->puzzleCamera, &cm->organizationCamera,
                                      &cm->completeCamera, &cm->gameOverCamera};
  const char* names[4] = {"PuzzleCamera", "OrganizationCamera", "CompleteCamera", "GameOverCamera"};
  for (int i = 0; i < 4; ++i) {
    *slots[i] = s.Create(names[i], &camRig->transform())->AddComponent<engine::VirtualCamera>();
    (*slots[i])->priority = i == 0 ? 10 : 0;
  }
  cm->shakeFeedback = camRig->AddComponent<engine::CameraShake>();
  SceneObject* conf2 = s.Create("OrganizationConfetti", &camRig->transform());
  conf2->SetActive(false);
  cm->organizationCameraConfetti = conf2;

  SceneObject* hintRoot = s.Create("Hints");
  auto* im = hintRoot->AddComponent<InstructionManager>();
  im->instructionSelectColorAnimator =
      MakeAnimator(s, "SelectColorHint", &hintRoot->transform(), {"MP Fade-out"}, false);
  im->instructionSlotTapAnimator =
      MakeAnimator(s, "SlotTapHint", &hintRoot->transform(), {"MP Fade-out"}, false);
  im->instructionHoldToOrganizeAnimator =
      MakeAnimator(s, "OrganizeHint", &hintRoot->transform(), {"MP Fade-out"}, false);

  SceneObject* level = s.Create("Level");
  auto* lb = level->AddComponent<LevelBuilder>();
  SceneObject* grid = s.Create("Grid", &level->transform());
  lb->gridHolder = &grid->transform();
  lm->grid = &grid->transform();
  for (int c = 0; c < opt.colours; ++c) lb->levelMaterials.push_back(Colour(c));
  lb->recommendedMoves = opt.recommendedMoves;
  lb->organizationInterval = opt.organizationInterval;
  lb->organizationIntervalAcceleration = opt.organizationIntervalAcceleration;
  lb->organizationMinInterval = opt.organizationMinInterval;
  lb->tweenDuration = 0.2f;
  lb->organizedPolishScale = glm::vec3(1.0f);
  for (auto& d : opt.pieces) lb->items.push_back(MakePiece(s, &grid->transform(), d));
  for (size_t b = 0; b < opt.bottles.size(); ++b) {
    SceneObject* bottle = s.Create("Bottle" + std::to_string(b), &level->transform());
    bottle->transform().localPosition = opt.bottles[b];
    auto* mesh = bottle->AddComponent<engine::MeshRenderer>();
    mesh->mesh = "Bottle";
    auto* p = bottle->AddComponent<Polish>();
    p->renderer = mesh;
    p->materials = {Colour(0)->PrimaryMaterial, Colour(1)->PrimaryMaterial};
    lb->polishSet.push_back(&bottle->transform());
  }
}

// Pieces on a unit grid, listed column by column like Grid lays slots out: columns x = 0..cols-1,
// rows z = 0..rows-1; colour(col, row) gives each piece's colour.
inline std::vector<PieceDesc> GridPieces(int cols, int rows, std::function<int(int, int)> colour) {
  std::vector<PieceDesc> out;
  for (int x = 0; x < cols; ++x)
    for (int z = 0; z < rows; ++z)
      out.push_back({{static_cast<float>(x), 0.0f, static_cast<float>(z)}, colour(x, z)});
  return out;
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered reference fields follow instantiated copies.
    static bool registered = [] {
      engine::content::RegisterEngineTypes();
      RegisterGame();
      return true;
    }();
    (void)registered;
    ResetRecords();
    ResetJump();
    engine::SaveStore::Get().DeleteAll();
    engine::SaveStore::Get().ClearWrittenKeys();
    engine::Random::Seed(1);
    engine::Input::Reset();
    engine::Time::timeScale = 1.0f;
    haptics = &engine::services::Install<engine::services::RecordingHaptics>();
    analytics = &engine::services::Install<engine::services::RecordingAnalytics>();
  }
  void TearDown() override {
    engine::Input::Reset();
    ResetRecords();
    engine::services::ResetAll();
  }

  // Names of the haptic pulses since the last call.
  std::vector<std::string> Pulses() {
    std::vector<std::string> out;
    for (auto& p : haptics->Take()) out.push_back(p.name);
    return out;
  }
  engine::services::RecordingHaptics* haptics = nullptr;
  engine::services::RecordingAnalytics* analytics = nullptr;

  // Loads a one-scene build list built by `build` and runs the first frame.
  void Load(std::function<void(engine::Scene&)> build, bool firstFrame = true) {
    engine.Scenes().SetBuildList({{"test", [build](engine::Scene& s, std::string&) {
                                     build(s);
                                     return true;
                                   }}});
    ASSERT_TRUE(engine.LoadSceneNow(0));
    if (firstFrame) Frame();
  }
  BoardScene LoadBoard(const BoardOptions& opt) {
    Load([opt](engine::Scene& s) { BuildBoard(s, opt); });
    BoardScene b;
    b.builder = LevelBuilder::Get;
    b.level = LevelManager::Get;
    b.progress = LevelProgress::Get;
    b.cameras = CameraManager::Get;
    b.hints = InstructionManager::Get;
    if (b.builder) b.pieces = b.builder->items;
    return b;
  }

  void Frame(float dt = 1.0f / 60.0f) { engine.Frame(dt); }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  void Seconds(float s, float dt = 1.0f / 60.0f) {
    for (float t = 0.0f; t < s - 1e-6f; t += dt) Frame(dt);
  }
  // Steps frames until pred holds; false after `limit` seconds.
  bool Until(const std::function<bool()>& pred, float limit = 30.0f) {
    for (float t = 0.0f; t < limit; t += 1.0f / 60.0f) {
      if (pred()) return true;
      Frame();
    }
    return pred();
  }

  glm::vec2 ScreenOf(const SceneObject* o) {
    engine::Camera* cam = engine::Camera::Main();
    glm::vec3 p = cam->WorldToScreenPoint(o->transform().Position());
    return {p.x, p.y};
  }
  // A press and release on a piece through the pointer path (two frames).
  void Tap(const SceneObject* o) {
    glm::vec2 p = ScreenOf(o);
    engine::Input::FeedPress(p);
    Frame();
    engine::Input::FeedRelease(p);
    Frame();
  }
  void Press(const SceneObject* o) {
    engine::Input::FeedPress(ScreenOf(o));
    Frame();
  }
  void Release() {
    engine::Input::FeedRelease(engine::Input::PointerPosition());
    Frame();
  }
  void PickColour(int colour) {
    LevelData::CurrentMaterialID = colour;
    LevelData::ColorSelected = true;
  }
  static int ColourOf(const SceneObject* o) { return o->GetComponent<Item>()->MaterialIndex; }

  engine::Engine engine;
};

}  // namespace boardtest
