// The bodies of the game tests' board fixture (board_fixture.h), compiled once.
#include "board_fixture.h"

#include <deque>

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

// Six colours shared by every test; primary material names "Colour0" ... "Colour5".
const MaterialConfig* Colour(int i) {
  // Built by the lambda on the first call and not changed afterwards, so the pointers handed out
  // stay valid for the whole test run.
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
  // The index is not checked: i must be 0 to 5.
  return &table[static_cast<size_t>(i)];
}

// The jump settings of the test pieces (tests change them before building a board).
ItemConfig& Jump() {
  // One object shared by all pieces: MakePiece stores its address, so a change also reaches pieces
  // that were built earlier.
  static ItemConfig config;
  return config;
}
void ResetJump() {
  ItemConfig& c = Jump();
  c.swapDistance = 1.0f;
  c.jumpHeight = 0.5f;
  // Equal bounds leave a single possible duration, so tests can count on 0.1 s whatever the
  // distance.
  c.minJumpDuration = 0.1f;
  c.maxJumpDuration = 0.1f;
  c.jumpEase = engine::Ease::Linear;
}

// Puts every static record back to its process-start values, the authoring colour too.
void ResetRecords() {
  ResetGameRecords();
  LevelBuilder::CurrentMaterial = nullptr;
}

// A piece: the root carries Item and a unit collider; its child "Render" is the visual part.
SceneObject* MakePiece(engine::Scene& s, Transform* parent, const PieceDesc& d) {
  SceneObject* o = s.Create(d.name, parent);
  o->transform().localPosition = d.position;
  // The mesh sits on a child so that the visual can move apart from the root, which holds the
  // collider; Item gets both transforms below.
  SceneObject* render = s.Create("Render", &o->transform());
  auto* mesh = render->AddComponent<engine::MeshRenderer>();
  mesh->mesh = "RoundedBox";
  // The order matters: the primary material is entry 0 and the inner one entry 1.
  mesh->materials = {Colour(d.colour)->PrimaryMaterial, Colour(d.colour)->InnerMaterial};
  SceneObject* outline = s.Create("Outline", &o->transform());
  auto* item = o->AddComponent<Item>();
  // Index and reference come from the same number and must agree. The index also has to lie below
  // BoardOptions::colours to name one of the level's colours, which is not checked here.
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

engine::Animator* MakeAnimator(engine::Scene& s, const std::string& name, Transform* parent,
                               std::vector<std::string> states, bool active) {
  SceneObject* o = s.Create(name, parent);
  o->SetActive(active);
  auto* a = o->AddComponent<engine::Animator>();
  // Idle goes in front, so {"Disable"} becomes Idle, Disable. The list was passed by value, so the
  // caller's own is untouched.
  states.insert(states.begin(), "Idle");
  for (auto& st : states) {
    engine::AnimState state;
    state.name = st;
    a->states.push_back(state);
  }
  return a;
}

// Managers under "Managers", the board under "Level/Grid", a downward camera at "Main Camera".
void BuildBoard(engine::Scene& s, const BoardOptions& opt) {
  SceneObject* cam = s.Create("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().localPosition = {0.0f, 25.0f, 1.0f};
  // Turned 90 degrees about x to look straight down from a height of 25, so pieces spread over x
  // and z are spread over the screen too.
  cam->transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
  cam->AddComponent<engine::Camera>();

  SceneObject* managers = s.Create("Managers");
  auto* lm = managers->AddComponent<LevelManager>();
  // The flow tests add these up: 0.5 + 0.5 + 0.4 puts the shake at 1.4 s, and three boxes at 0.15
  // s each put the game-over camera at 1.85 s. Changing a value here shifts those expectations.
  lm->levelCompleteDelay = 0.5f;
  lm->closeDelay = 0.5f;
  lm->boxClosedPosition = 0.0f;
  lm->boxCloseDuration = 0.4f;
  lm->boxShakePositionOffset = 0.2f;
  lm->boxShakeDuration = 0.1f;
  lm->boxShakeInterval = 0.15f;
  // The order of the list counts, since the first box is the one that closes. The default three
  // stand at x = 0, 3 and 6.
  for (int b = 0; b < opt.boxes; ++b) {
    SceneObject* box = s.Create("Box" + std::to_string(b));
    // The first box stands open and carries the board; the others stand closed.
    box->transform().localPosition = {3.0f * static_cast<float>(b), 0.0f, b == 0 ? 5.0f : 0.0f};
    lm->boxes.push_back(&box->transform());
  }
  SceneObject* confetti = s.Create("Confetti");
  // Starts inactive so that a test can tell when the level flow turns it on.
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
  // Marker positions are fractions of the bar's fill. With star3 at 0.5 and 4 recommended moves,
  // each move takes (1 - 0.5) / 4 = 0.125, so the fourth move reaches the first marker.
  lp->star3Position = opt.star3;
  lp->star2Position = opt.star2;
  lp->star1Position = opt.star1;

  SceneObject* camRig = s.Create("Cameras");
  auto* cm = camRig->AddComponent<CameraManager>();
  // Addresses of the manager's camera fields, paired by index with the names below; both arrays
  // must keep the same order. The puzzle camera comes first and gets priority 10, so it leads at
  // the start.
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
  // All three hints start inactive, so a test can see the game switch one on.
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
  // Set only now because the level manager was made before the grid existed. It shares this
  // transform with the builder and moves it under the first box when the boxes close.
  lm->grid = &grid->transform();
  // Colour() has six entries, so opt.colours may be at most 6.
  for (int c = 0; c < opt.colours; ++c) lb->levelMaterials.push_back(Colour(c));
  lb->recommendedMoves = opt.recommendedMoves;
  lb->organizationInterval = opt.organizationInterval;
  lb->organizationIntervalAcceleration = opt.organizationIntervalAcceleration;
  lb->organizationMinInterval = opt.organizationMinInterval;
  lb->tweenDuration = 0.2f;
  lb->organizedPolishScale = glm::vec3(1.0f);
  // Keeps the order of opt.pieces, which lets tests address a piece by its position in the
  // options.
  for (auto& d : opt.pieces) lb->items.push_back(MakePiece(s, &grid->transform(), d));
  // Bottles hang under the level and not under the grid, so they do not move with it. Their
  // materials are colours 0 and 1 whatever opt.colours says.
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
std::vector<PieceDesc> GridPieces(int cols, int rows, std::function<int(int, int)> colour) {
  std::vector<PieceDesc> out;
  // Piece (x, z) lands at index x * rows + z: with 3 rows, column 1, row 2 is index 5.
  for (int x = 0; x < cols; ++x)
    for (int z = 0; z < rows; ++z)
      out.push_back({{static_cast<float>(x), 0.0f, static_cast<float>(z)}, colour(x, z)});
  return out;
}

// The reference binds to *engine_, which works because engine_ is declared before it in the class
// and members are initialised in that order.
GameTest::GameTest() : engine_(std::make_unique<engine::Engine>()), engine(*engine_) {}
// Defined here because the header only forward-declares Engine, and unique_ptr needs the complete
// type to delete it.
GameTest::~GameTest() = default;

void GameTest::SetUp() {
  // Registered reference fields follow instantiated copies.
  static bool registered = [] {
    // Runs inside a static's initialiser, so the types are registered once per process however
    // many tests follow.
    engine::content::RegisterEngineTypes();
    RegisterGame();
    return true;
  }();
  (void)registered;
  // Records, saved values, input and time scale are global and outlive a test, so each test clears
  // what the one before it left. The fixed seed makes random choices repeat.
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

// Runs before the fixture's destructor, so the engine still exists while the global state is
// reset.
void GameTest::TearDown() {
  engine::Input::Reset();
  ResetRecords();
  engine::services::ResetAll();
}

std::vector<std::string> GameTest::Pulses() {
  std::vector<std::string> out;
  // Take empties the recorder, so a second call without new pulses returns an empty list.
  for (auto& p : haptics->Take()) out.push_back(p.name);
  return out;
}

void GameTest::Load(std::function<void(engine::Scene&)> build, bool firstFrame) {
  // The callback stays in the engine's build list after Load returns, so it holds its own copy of
  // build.
  engine.Scenes().SetBuildList({{"test", [build](engine::Scene& s, std::string&) {
                                   build(s);
                                   return true;
                                 }}});
  // A failure here returns from Load only, not from the calling test; LoadBoard carries on, which
  // is why it checks the builder before reading its pieces.
  ASSERT_TRUE(engine.LoadSceneNow(0));
  if (firstFrame) Frame();
}

BoardScene GameTest::LoadBoard(const BoardOptions& opt) {
  // The first frame runs inside Load, before the Get pointers are read below.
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

void GameTest::Frame(float dt) { engine.Frame(dt); }
void GameTest::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) Frame(dt);
}
void GameTest::Seconds(float s, float dt) {
  // Counts whole frames and rounds up: 0.08 s at 60 frames a second takes 5. The small margin
  // keeps rounding in the sum from adding a frame, so 0.05 s takes 3; zero takes none.
  for (float t = 0.0f; t < s - 1e-6f; t += dt) Frame(dt);
}
bool GameTest::Until(const std::function<bool()>& pred, float limit) {
  // The condition is tested before each frame, so one that already holds costs no frame, and once
  // more after the last. The limit is game time, not wall-clock time.
  for (float t = 0.0f; t < limit; t += 1.0f / 60.0f) {
    if (pred()) return true;
    Frame();
  }
  return pred();
}

glm::vec2 GameTest::ScreenOf(const SceneObject* o) {
  // Needs a main camera in the scene, which BuildBoard provides; a scene built through Load must
  // bring its own.
  engine::Camera* cam = engine::Camera::Main();
  glm::vec3 p = cam->WorldToScreenPoint(o->transform().Position());
  return {p.x, p.y};
}
void GameTest::Tap(const SceneObject* o) {
  // Taken once, so the release lands where the press did even if the piece moves in the frame
  // between. That frame lets the game see the press before the release.
  glm::vec2 p = ScreenOf(o);
  engine::Input::FeedPress(p);
  Frame();
  engine::Input::FeedRelease(p);
  Frame();
}
void GameTest::Press(const SceneObject* o) {
  // Leaves the pointer down, so frames stepped afterwards count as a hold until Release.
  engine::Input::FeedPress(ScreenOf(o));
  Frame();
}
void GameTest::Release() {
  // Releases at the pointer's present position, so no piece has to be named.
  engine::Input::FeedRelease(engine::Input::PointerPosition());
  Frame();
}
void GameTest::PickColour(int colour) {
  // Sets the records directly, without going through the palette bar. The number is the same kind
  // of index as PieceDesc::colour.
  LevelData::CurrentMaterialID = colour;
  LevelData::ColorSelected = true;
}
// The object must carry an Item, as the roots made by MakePiece do; the result is not checked for
// null.
int GameTest::ColourOf(const SceneObject* o) { return o->GetComponent<Item>()->MaterialIndex; }

}  // namespace boardtest
