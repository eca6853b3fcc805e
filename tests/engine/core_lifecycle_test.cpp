// Lifecycle order, instantiation, destroy and scene reload of the engine core, and its random
// numbers (routines and delayed calls: routine_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

struct Probe : Behaviour<Probe> {
  static constexpr const char* kTypeName = "Probe";
  std::string label;
  std::function<void(Probe&)> onStart;
  std::function<void(Probe&)> onUpdate;
  std::function<void(Probe&)> onDestroy;
  void Awake() override { g_log.push_back("awake " + label); }
  void OnEnable() override { g_log.push_back("enable " + label); }
  void Start() override {
    g_log.push_back("start " + label);
    if (onStart) onStart(*this);
  }
  void Update(float) override {
    g_log.push_back("update " + label);
    if (onUpdate) onUpdate(*this);
  }
  void OnDisable() override { g_log.push_back("disable " + label); }
  void OnDestroy() override {
    g_log.push_back("destroy " + label);
    if (onDestroy) onDestroy(*this);
  }
};

struct Late : Behaviour<Late> {
  static constexpr const char* kTypeName = "Late";
  static constexpr int kExecutionOrder = 100;
  void Awake() override { g_log.push_back("awake late"); }
  void Start() override { g_log.push_back("start late"); }
  void Update(float) override { g_log.push_back("update late"); }
};

struct Holder : Behaviour<Holder> {
  static constexpr const char* kTypeName = "Holder";
  SceneObject* target = nullptr;
  void RemapReferences(const RefMap& m) override { target = m.Map(target); }
};

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  Engine engine;
};

// A build list whose scene 0 holds a late component first, then a probe.
void UseTwoComponentScene(Engine& e) {
  e.Scenes().SetBuildList({{"main", [](Scene& s, std::string&) {
                              s.Create("late")->AddComponent<Late>();
                              s.Create("a")->AddComponent<Probe>()->label = "a";
                              return true;
                            }}});
}

std::vector<std::string> Filter(const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& l : g_log)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

}  // namespace

TEST_F(CoreTest, CreationCallsOfALoadedSceneComeBeforeFirstFramesByExecutionOrder) {
  UseTwoComponentScene(engine);
  ASSERT_TRUE(engine.LoadSceneNow(0));
  engine.Frame(0.1f);
  std::vector<std::string> want = {"awake a",    "enable a", "awake late", "start a",
                                   "start late", "update a", "update late"};
  EXPECT_EQ(g_log, want);
}

TEST_F(CoreTest, ObjectInstantiatedDuringFirstFrameStartsAtOnceByOrderAndBeforeItsFirstUpdate) {
  Scene& s = engine.ActiveScene();
  Scene dormant("templates");
  SceneObject* tmpl = dormant.Create("piece");
  tmpl->AddComponent<Probe>()->label = "piece";
  auto* maker = s.Create("maker")->AddComponent<Late>();
  (void)maker;
  auto* spawner = s.Create("spawner")->AddComponent<Probe>();
  spawner->label = "spawner";
  spawner->onStart = [&](Probe&) { Instantiate(*tmpl); };
  engine.Frame(0.1f);
  // The copy is created at once inside the spawner's first frame, and its first frame (order 0)
  // runs before the later-ordered component's.
  auto starts = Filter("start");
  std::vector<std::string> want = {"start spawner", "start piece", "start late"};
  EXPECT_EQ(starts, want);
  auto it = std::find(g_log.begin(), g_log.end(), "awake piece");
  auto st = std::find(g_log.begin(), g_log.end(), "start spawner");
  EXPECT_LT(st, it);
}

TEST_F(CoreTest, ObjectInstantiatedDuringUpdateGetsFirstFrameNextFrameBeforeUpdate) {
  Scene dormant("templates");
  SceneObject* tmpl = dormant.Create("child");
  tmpl->AddComponent<Probe>()->label = "child";
  auto* p = engine.ActiveScene().Create("p")->AddComponent<Probe>();
  p->label = "p";
  bool once = false;
  p->onUpdate = [&](Probe&) {
    if (!once) Instantiate(*tmpl);
    once = true;
  };
  engine.Frame(0.1f);
  g_log.clear();
  engine.Frame(0.1f);
  std::vector<std::string> want = {"start child", "update p", "update child"};
  EXPECT_EQ(g_log, want);
}

TEST_F(CoreTest, InstantiateGivesFreshIdsAndRedirectsInternalReferences) {
  Scene dormant("templates");
  SceneObject* outside = engine.ActiveScene().Create("outside");
  SceneObject* root = dormant.Create("root");
  SceneObject* child = dormant.Create("child", &root->transform());
  auto* inner = root->AddComponent<Holder>();
  inner->target = child;
  auto* outer = child->AddComponent<Holder>();
  outer->target = outside;

  SceneObject* a = Instantiate(*root);
  SceneObject* b = Instantiate(*root);
  ASSERT_NE(a, b);
  EXPECT_NE(a->Id(), root->Id());
  EXPECT_NE(a->Id(), b->Id());
  SceneObject* aChild = a->transform().Find("child")->Owner();
  EXPECT_EQ(a->GetComponent<Holder>()->target, aChild);
  EXPECT_EQ(b->GetComponent<Holder>()->target, b->transform().Find("child")->Owner());
  // A reference out of the copied tree stays where it was.
  EXPECT_EQ(aChild->GetComponent<Holder>()->target, outside);
  EXPECT_EQ(root->GetComponent<Holder>()->target, child);
}

TEST_F(CoreTest, ReparentKeepsWorldPose) {
  Scene& s = engine.ActiveScene();
  SceneObject* p = s.Create("parent");
  p->transform().localPosition = {10, 0, 0};
  p->transform().localScale = {2, 2, 2};
  p->transform().SetLocalEulerAngles({0, 90, 0});
  SceneObject* o = s.Create("o");
  o->transform().localPosition = {1, 2, 3};
  o->transform().SetParent(&p->transform(), true);
  glm::vec3 w = o->transform().Position();
  EXPECT_NEAR(w.x, 1, 1e-4);
  EXPECT_NEAR(w.y, 2, 1e-4);
  EXPECT_NEAR(w.z, 3, 1e-4);
  p->transform().localPosition.x += 1;
  EXPECT_NEAR(o->transform().Position().x, 2, 1e-4);
}

// The update order is execution order, then creation, however the components came to start:
// together, a frame apart, or after others were destroyed.
TEST_F(CoreTest, UpdatesKeepExecutionOrderThenCreationAcrossLaterStarts) {
  Scene& s = engine.ActiveScene();
  auto probe = [&](const char* label) {
    auto* p = s.Create(label)->AddComponent<Probe>();
    p->label = label;
    return p;
  };
  probe("a");
  s.Create("late")->AddComponent<Late>();
  engine.Frame(0.016f);
  Probe* b = probe("b");
  g_log.clear();
  engine.Frame(0.016f);
  EXPECT_EQ(Filter("update"), (std::vector<std::string>{"update a", "update b", "update late"}));
  probe("c");
  DestroyImmediate(&b->Object());
  g_log.clear();
  engine.Frame(0.016f);
  EXPECT_EQ(Filter("update"), (std::vector<std::string>{"update a", "update c", "update late"}));
}

// The world matrix is kept between calls: each way of moving a transform, or any of its parents,
// must still show in it, also after a reparent to a parent whose matrix was made earlier.
TEST_F(CoreTest, WorldMatrixFollowsEveryWriteUpTheChain) {
  Scene& s = engine.ActiveScene();
  Transform& top = s.Create("top")->transform();
  Transform& mid = s.Create("mid")->transform();
  Transform& leaf = s.Create("leaf")->transform();
  Transform& other = s.Create("other")->transform();
  mid.SetParent(&top, false);
  leaf.SetParent(&mid, false);
  other.localPosition = {0, 100, 0};
  auto expect = [&](glm::vec3 want, const char* step) {
    glm::vec3 got = leaf.TransformPoint({0, 0, 0});
    EXPECT_NEAR(glm::distance(got, want), 0.0f, 1e-4f) << step;
  };
  expect({0, 0, 0}, "start");
  top.localPosition = {1, 0, 0};
  expect({1, 0, 0}, "the top moved whole");
  mid.localPosition.y = 2;
  expect({1, 2, 0}, "one axis of the middle");
  glm::vec3* raw = &leaf.localPosition;
  raw->z = 3;
  expect({1, 2, 3}, "through a pointer");
  top.localScale = {2, 2, 2};
  expect({1, 4, 6}, "the top scaled");
  top.SetLocalEulerAngles({0, 0, 90});
  expect({-3, 0, 6}, "the top turned");
  other.WorldMatrix();
  mid.SetParent(&other, false);
  expect({0, 102, 3}, "the middle under another parent");
  other.localPosition.y = 50;
  expect({0, 52, 3}, "the new parent moved");
}

TEST_F(CoreTest, QueuedDestroyRunsAtEndOfFrameAndImmediateAtOnce) {
  Scene& s = engine.ActiveScene();
  auto* a = s.Create("a")->AddComponent<Probe>();
  a->label = "a";
  auto* b = s.Create("b")->AddComponent<Probe>();
  b->label = "b";
  ObjectId ida = a->Object().Id();
  engine.Frame(0.1f);
  g_log.clear();
  a->onUpdate = [&](Probe& self) { Destroy(&self.Object()); };
  engine.Frame(0.1f);
  std::vector<std::string> want = {"update a", "update b", "disable a", "destroy a"};
  EXPECT_EQ(g_log, want);
  EXPECT_EQ(SceneObject::FindById(ida), nullptr);
  g_log.clear();
  DestroyImmediate(&b->Object());
  want = {"disable b", "destroy b"};
  EXPECT_EQ(g_log, want);
  engine.Frame(0.1f);
  EXPECT_TRUE(engine.ActiveScene().Objects().empty());
}

// A queued destroy must survive its object being freed before the end of the frame by some other
// way; in each case every destroy call is made once, only the untouched object is left, and nothing
// is read after it was freed (the address sanitizer watches the last point).
TEST_F(CoreTest, QueuedDestroyOfAnObjectFreedEarlierIsForgotten) {
  struct Case {
    const char* what;
    void (*before)(Engine&, SceneObject* parent, SceneObject* child, SceneObject* other);
    std::vector<std::string> want;
    size_t left;
  };
  const Case cases[] = {
      {"child queued, parent destroyed at once",
       [](Engine& e, SceneObject* parent, SceneObject* child, SceneObject*) {
         e.Destroy(child);
         e.DestroyImmediate(parent);
       },
       {"disable p", "disable c", "destroy p", "destroy c"},
       1},
      {"child queued, then its parent queued",
       [](Engine& e, SceneObject* parent, SceneObject* child, SceneObject*) {
         e.Destroy(child);
         e.Destroy(parent);
       },
       {"disable c", "destroy c", "disable p", "destroy p"},
       1},
      {"a destroy call of one queued root destroys another queued root at once",
       [](Engine& e, SceneObject* parent, SceneObject*, SceneObject* other) {
         other->GetComponent<Probe>()->onDestroy = [parent](Probe&) {
           Engine::Get().DestroyImmediate(parent);
         };
         e.Destroy(other);
         e.Destroy(parent);
       },
       {"disable o", "destroy o", "disable p", "disable c", "destroy p", "destroy c"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine& e = engine;
    Scene& s = e.ActiveScene();
    SceneObject* parent = s.Create("p");
    parent->AddComponent<Probe>()->label = "p";
    SceneObject* child = s.Create("c", &parent->transform());
    child->AddComponent<Probe>()->label = "c";
    SceneObject* other = s.Create("o");
    other->AddComponent<Probe>()->label = "o";
    e.Frame(0.1f);
    g_log.clear();
    c.before(e, parent, child, other);
    e.EndFrame();
    EXPECT_EQ(Filter("d"), c.want);
    EXPECT_EQ(e.ActiveScene().Objects().size(), c.left);
    if (SceneObject* o = s.Find("o")) e.DestroyImmediate(o);
  }
}

TEST_F(CoreTest, QueuedDestroyOfAnObjectWhoseSceneWasReplacedIsForgotten) {
  UseTwoComponentScene(engine);
  ASSERT_TRUE(engine.LoadSceneNow(0));
  engine.Frame(0.1f);
  SceneObject* a = engine.ActiveScene().Find("a");
  ASSERT_NE(a, nullptr);
  engine.Destroy(a);
  ASSERT_TRUE(engine.LoadSceneNow(0));  // frees the queued object with its scene
  engine.EndFrame();
  EXPECT_NE(engine.ActiveScene().Find("a"), nullptr);  // the new scene's "a" is untouched
}

TEST_F(CoreTest, DeactivationDisablesAndReactivationEnablesWithoutSecondAwake) {
  auto* a = engine.ActiveScene().Create("a")->AddComponent<Probe>();
  a->label = "a";
  engine.Frame(0.1f);
  g_log.clear();
  a->Object().SetActive(false);
  engine.Frame(0.1f);
  a->Object().SetActive(true);
  engine.Frame(0.1f);
  std::vector<std::string> want = {"disable a", "enable a", "update a"};
  EXPECT_EQ(g_log, want);
}

TEST_F(CoreTest, SceneReloadDestroysOldObjectsAndRebuildsAtEndOfFrame) {
  UseTwoComponentScene(engine);
  ASSERT_TRUE(engine.LoadSceneNow(0));
  engine.Frame(0.1f);
  g_log.clear();
  engine.Scenes().ReloadActive();
  EXPECT_TRUE(engine.Scenes().LoadPending());
  engine.Frame(0.1f);
  // Old scene's updates ran this frame, then teardown, then the new scene's creation calls.
  std::vector<std::string> want = {"update a", "update late", "disable a", "destroy a",
                                   "awake a",  "enable a",    "awake late"};
  EXPECT_EQ(g_log, want);
  EXPECT_EQ(engine.Scenes().LoadCount(), 2);
}

TEST_F(CoreTest, FailedSceneBuildKeepsTheCurrentScene) {
  engine.Scenes().SetBuildList({{"bad", [](Scene& s, std::string& err) {
                                   s.Create("half");
                                   err = "bad.json: /objects/0: broken";
                                   return false;
                                 }}});
  engine.ActiveScene().Create("keep");
  EXPECT_FALSE(engine.LoadSceneNow(0));
  EXPECT_NE(engine.ActiveScene().Find("keep"), nullptr);
  EXPECT_EQ(engine.Scenes().LastError(), "bad.json: /objects/0: broken");
  // The message stays up (the desktop shows it) until a scene loads again.
  engine.Scenes().SetBuildList({{"good", [](Scene& s, std::string&) {
                                   s.Create("fine");
                                   return true;
                                 }}});
  EXPECT_TRUE(engine.LoadSceneNow(0));
  EXPECT_EQ(engine.Scenes().LastError(), "");
}

TEST(EngineTest, GetWithoutAnEngineStopsWithAMessage) {
  ASSERT_FALSE(Engine::Exists());
  EXPECT_DEATH(Engine::Get(), "Engine::Get\\(\\) called with no engine");
}

TEST(RandomTest, RangesAndSeeding) {
  Random::Seed(42);
  int first = Random::Range(0, 1000);
  Random::Seed(42);
  EXPECT_EQ(Random::Range(0, 1000), first);
  for (int i = 0; i < 1000; ++i) {
    int v = Random::Range(3, 7);
    EXPECT_GE(v, 3);
    EXPECT_LT(v, 7);
    float f = Random::Range(0.5f, 0.75f);
    EXPECT_GE(f, 0.5f);
    EXPECT_LE(f, 0.75f);
  }
  EXPECT_EQ(Random::Range(5, 5), 5);  // empty range gives its start, never a crash
}
