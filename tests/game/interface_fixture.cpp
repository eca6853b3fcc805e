// The bodies of the interface tests' fixture (interface_fixture.h), compiled once.
#include "interface_fixture.h"

#include "engine/anim/Animator.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "engine/store/SaveStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Registration.h"
#include "game/presentation/MediaManager.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/ui/CashManager.h"
#include "game/ui/EventManager.h"
#include "game/ui/IncrementManager.h"
#include "game/ui/InterfaceManager.h"
#include "game/ui/TextFit.h"

namespace uitest {

// The listener keeps a pointer to this counter, so the counter must stay in place and alive as
// long as the hook can be raised. The count only grows; tests read it as a running total.
void Counter::Attach(engine::EventHook& hook) {
  hook.AddListener([this] { ++n; });
}

engine::Text* AddText(engine::Scene& s, const std::string& name, engine::Transform* parent) {
  return s.Create(name, parent)->AddComponent<engine::Text>();
}

// The states carry nothing but a name, which is enough for code that plays or reads a state by
// name. Their order is that of the list.
engine::Animator* AddAnimator(engine::Scene& s, const std::string& name, engine::Transform* parent,
                              std::vector<std::string> states) {
  auto* a = s.Create(name, parent)->AddComponent<engine::Animator>();
  for (auto& st : states) {
    engine::AnimState state;
    state.name = st;
    a->states.push_back(state);
  }
  return a;
}

engine::SceneObject* AddHidden(engine::Scene& s, const std::string& name,
                               engine::Transform* parent) {
  auto* o = s.Create(name, parent);
  o->SetActive(false);
  return o;
}

namespace {

// Stands in for the game manager's first frame (order 100, before the interface manager's 200).
class FirstFrameStandIn : public engine::Behaviour<FirstFrameStandIn> {
 public:
  static constexpr const char* kTypeName = "FirstFrameStandIn";
  static constexpr int kExecutionOrder = 100;
  std::function<void()> run;
  // Build assigns run after the component has been added. That is early enough because Start waits
  // for the first frame, and an empty function is skipped.
  void Start() override {
    if (run) run();
  }
};

}  // namespace

// Defined here and not in the header, which only forward-declares engine::Engine: destroying the
// unique_ptr member needs the complete type.
InterfaceTest::InterfaceTest() = default;
InterfaceTest::~InterfaceTest() = default;

// The progress record, settings, save store and time scale are static and would carry over from
// the test before, so they are set to known values. A test may still change them between this and
// Boot to check what loading a scene does with them.
void InterfaceTest::SetUp() {
  // Registered types follow instantiated copies (a button template's labels point into the copy).
  engine::content::RegisterEngineTypes();
  RegisterInterface(engine::content::Registry::Get());
  engine::SaveStore::Get().DeleteAll();
  engine::Time::timeScale = 1.0f;
  KIT::Data::Level = 1;
  KIT::Data::MaxDifficulty = 2;
  KIT::Settings::Sound = true;
  KIT::Settings::Haptic = true;
  LevelData::Stars = 3;
  LevelData::IgnoreInput = false;
  engine_ = std::make_unique<engine::Engine>();
}

void InterfaceTest::TearDown() {
  // The engine goes first, while the fixture's members that its scene callbacks use still exist.
  engine_.reset();
  engine::Time::timeScale = 1.0f;
}

// The scene is registered as a build function, so a restart calls Build again and gets fresh
// objects, including what extra adds. The level is written before the load because the scene reads
// it while starting.
void InterfaceTest::Boot() {
  engine_->Scenes().SetBuildList({{"game", [this](engine::Scene& s, std::string&) {
                                     Build(s);
                                     return true;
                                   }}});
  KIT::Data::Level = level;
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  Frame();
}

void InterfaceTest::Frame(int n) {
  for (int i = 0; i < n; ++i) engine_->Frame(1.0f / 60.0f);
}
void InterfaceTest::Seconds(float s) { Frame(static_cast<int>(s * 60.0f + 0.5f)); }

// Looked up again at each call, so after a reload it gives the new scene's manager; a pointer kept
// from before the reload would dangle. hub depends on it and needs a live manager.
InterfaceManager* InterfaceTest::ui() { return InterfaceManager::get; }
EventManager* InterfaceTest::hub() { return ui()->Events(); }
MediaManager* InterfaceTest::media() { return MediaManager::get; }
engine::Scene& InterfaceTest::scene() { return engine_->ActiveScene(); }
engine::SceneObject* InterfaceTest::Find(const std::string& path) { return scene().Find(path); }
// The path must name an existing object, since the result of Find is dereferenced unchecked. Paths
// start at the root, as in "UI/Money1".
engine::Text* InterfaceTest::TextAt(const std::string& path) {
  return Find(path)->GetComponent<engine::Text>();
}
int InterfaceTest::Loads() { return engine_->Scenes().LoadCount(); }

void InterfaceTest::Build(engine::Scene& s) {
  engine::SceneObject* root = s.Create("UI");
  auto* hub = root->AddComponent<EventManager>();
  auto* im = root->AddComponent<InterfaceManager>();
  root->AddComponent<MediaManager>();
  root->AddComponent<IncrementManager>();
  engine::Transform* t = &root->transform();

  im->levelFromText = AddText(s, "LevelFrom", t);
  im->levelToText = AddText(s, "LevelTo", t);
  // As in the game scene: the level numbers keep to their circles.
  im->levelFromText->Object().AddComponent<TextFit>();
  im->levelToText->Object().AddComponent<TextFit>();
  im->levelNumberText = AddText(s, "LevelNumber", t);
  im->scoreText = AddText(s, "Score", t);
  im->bestScoreText = AddText(s, "BestScore", t);
  im->moneyValueText = {AddText(s, "Money1", t), AddText(s, "Money2", t)};
  im->gameOverScoreText = {AddText(s, "EndScore", t)};
  im->progressFillImage = s.Create("Progress", t)->AddComponent<engine::Image>();
  im->soundButtonIcons = {s.Create("SoundOn", t), s.Create("SoundOff", t)};
  im->vibrationLineIcons = {s.Create("HapticLine1", t), s.Create("HapticLine2", t)};
  im->settingsAnimator = AddAnimator(s, "Settings", t, {"Idle"});
  im->colorLayoutAnimator = AddAnimator(s, "Palette", t, {"Idle", "MP Fade-out"});
  im->boostWindow = AddHidden(s, "Boost", t);
  im->reviveMediaWindow = AddHidden(s, "Revive", t);
  // The cup starts visible and the reward panel hidden. A paid bonus swaps the two, so both
  // starting states matter to the tests.
  im->gameOverWindowCup = s.Create("Cup", t);
  im->gameOverWindowReward = AddHidden(s, "Reward", t);

  // The cash reward waits inactive under the reward panel until the panel opens.
  engine::SceneObject* cashObj = s.Create("Cash", &im->gameOverWindowReward->transform());
  auto* cash = cashObj->AddComponent<CashManager>();
  cash->eventManager = hub;
  cash->startDelay = 0.5f;
  cash->speed = 1.5f;
  engine::SceneObject* target = s.Create("CashTarget", t);
  target->transform().localPosition = {500.0f, 900.0f, 0.0f};
  for (int i = 0; i < 30; ++i) {
    engine::SceneObject* n = AddHidden(s, "Note" + std::to_string(i), &cashObj->transform());
    // A note waits inactive and at zero size, so that its growing over durationScale starts from
    // nothing.
    n->transform().localScale = glm::vec3(0.0f);
    auto* note = n->AddComponent<Cash>();
    note->durationScale = 0.2f;
    note->durationMove = 0.3f;
    note->target = &target->transform();
    cash->cash.push_back(note);
  }
  im->cashManager = cash;
  // The lambda reads onLoad when the first frame runs, not when the scene is built, and it does so
  // again after each reload.
  s.Create("Loader")->AddComponent<FirstFrameStandIn>()->run = [this] {
    if (onLoad) onLoad();
  };
  // Comes last and receives the root object, so a test can find the finished managers on it and
  // fill in their fields.
  if (extra) extra(s, root);
}
}  // namespace uitest
