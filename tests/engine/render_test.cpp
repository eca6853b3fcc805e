// The camera brain's choice and blends, camera shakes, and burst particles.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/InstanceList.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/CameraShake.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/VirtualCamera.h"

using namespace engine;

namespace {

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cam = engine.ActiveScene().Create("Main Camera");
    cam->tag = "MainCamera";
    camera = cam->AddComponent<Camera>();
    brain = cam->AddComponent<CameraBrain>();
    brain->defaultBlendTime = 1.0f;
  }
  VirtualCamera* Vcam(const char* name, int priority, glm::vec3 pos, float fov = 60.0f) {
    SceneObject* o = engine.ActiveScene().Create(name);
    o->transform().localPosition = pos;
    auto* v = o->AddComponent<VirtualCamera>();
    v->priority = priority;
    v->fieldOfView = fov;
    return v;
  }
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60.0f + 0.5f); i < n; ++i)
      engine.Frame(1.0f / 60.0f);
  }
  Engine engine;
  SceneObject* cam = nullptr;
  Camera* camera = nullptr;
  CameraBrain* brain = nullptr;
};

TEST_F(RenderTest, BrainShowsTheHighestPriorityAndBlendsToTheNext) {
  VirtualCamera* puzzle = Vcam("PuzzleCamera", 10, {0, 10, 0}, 60);
  VirtualCamera* organize = Vcam("OrganizationCamera", 5, {10, 10, 0}, 40);
  EXPECT_EQ(brain->LiveCameraName(), "PuzzleCamera");
  EXPECT_FALSE(brain->IsBlending()) << "the first camera is cut to";
  EXPECT_EQ(camera->LivePose().position, glm::vec3(0, 10, 0));

  puzzle->priority = 0;
  organize->priority = 10;
  EXPECT_EQ(brain->LiveCameraName(), "OrganizationCamera") << "seen at once, before any update";
  EXPECT_TRUE(brain->IsBlending());
  Run(0.5f);
  CameraPose mid = brain->Output();
  EXPECT_NEAR(mid.position.x, 5.0f, 0.05f) << "ease in-out is half way at half time";
  EXPECT_NEAR(mid.fieldOfView, 50.0f, 0.1f);
  Run(0.6f);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(brain->Output().position, glm::vec3(10, 10, 0));
  EXPECT_EQ(cam->transform().Position(), glm::vec3(10, 10, 0)) << "the brain drives its camera";
  EXPECT_FLOAT_EQ(camera->fieldOfView, 40.0f);
}

TEST_F(RenderTest, TiesGoToTheMostRecentlyActivatedAndCutsAreImmediate) {
  VirtualCamera* a = Vcam("A", 10, {1, 0, 0});
  VirtualCamera* b = Vcam("B", 10, {2, 0, 0});
  EXPECT_EQ(brain->LiveCamera(), b);
  brain->customBlends.push_back({"B", "A", CameraBlendStyle::Cut, 0.0f});
  b->Object().SetActive(false);
  EXPECT_EQ(brain->LiveCamera(), a);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(brain->Output().position, glm::vec3(1, 0, 0));
  b->Object().SetActive(true);  // re-activated: most recent again, blended by default
  EXPECT_EQ(brain->LiveCamera(), b);
  EXPECT_TRUE(brain->IsBlending());
  // With no virtual camera left the view holds where it stood.
  Run(2.0f);
  a->Object().SetActive(false);
  b->Object().SetActive(false);
  EXPECT_EQ(brain->LiveCamera(), nullptr);
  EXPECT_EQ(brain->Output().position, glm::vec3(2, 0, 0));
}

TEST_F(RenderTest, ShakeOffsetsTheLiveViewAndFadesAway) {
  Vcam("PuzzleCamera", 10, {0, 10, 0});
  SceneObject* fx = engine.ActiveScene().Create("Shake");
  auto* shake = fx->AddComponent<CameraShake>();
  shake->duration = 0.5f;
  shake->Play();
  Run(0.1f);
  EXPECT_TRUE(shake->IsPlaying());
  EXPECT_GT(glm::length(camera->LivePose().position - glm::vec3(0, 10, 0)), 1e-4f);
  EXPECT_EQ(brain->Output().position, glm::vec3(0, 10, 0)) << "the brain's own output is unshaken";
  Run(0.5f);
  EXPECT_FALSE(shake->IsPlaying());
  EXPECT_EQ(camera->LivePose().position, glm::vec3(0, 10, 0));
}

TEST(ParticleTest, BurstSpawnsFallsAndDies) {
  Engine engine;
  SceneObject* o = engine.ActiveScene().Create("Confetti");
  o->SetActive(false);
  auto* p = o->AddComponent<ParticleEmitter>();
  p->count = 30;
  p->lifetime = 1.0f;
  p->lifetimeRandom = 0.0f;
  p->colors = {Color{1, 0, 0, 1}, Color{0, 0, 1, 1}};
  EXPECT_FALSE(p->IsAlive());
  o->SetActive(true);  // plays on activation
  ASSERT_EQ(p->Particles().size(), 30u);
  for (const Particle& q : p->Particles())
    EXPECT_TRUE(q.color == p->colors[0] || q.color == p->colors[1]);
  for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60.0f);
  float lowest = 1e9f;
  for (const Particle& q : p->Particles()) lowest = std::min(lowest, q.velocity.y);
  EXPECT_EQ(p->Particles().size(), 30u);
  for (int i = 0; i < 40; ++i) engine.Frame(1.0f / 60.0f);
  EXPECT_FALSE(p->IsAlive()) << "every particle outlived its second";
  EXPECT_LT(lowest, 6.0f);
}

}  // namespace

// Renderers are listed in the order they were enabled, whatever left the list in between, and a
// copy of a listed renderer is listed only once it is enabled itself.
TEST(InstanceListTest, KeepsEnableOrderThroughRemovalsAndCopies) {
  Engine engine;
  Scene& s = engine.ActiveScene();
  std::vector<MeshRenderer*> r;
  for (const char* name : {"a", "b", "c", "d"})
    r.push_back(s.Create(name)->AddComponent<MeshRenderer>());
  auto names = [] {
    std::string out;
    for (MeshRenderer* m : MeshRenderer::All()) out += m->Object().name;
    return out;
  };
  EXPECT_EQ(names(), "abcd");
  std::uint64_t before = MeshRenderer::Revision();
  r[1]->SetEnabled(false);
  r[2]->Object().SetActive(false);
  EXPECT_NE(MeshRenderer::Revision(), before);
  EXPECT_EQ(names(), "ad");
  r[1]->SetEnabled(true);
  EXPECT_EQ(names(), "adb");
  SceneObject* copy = Instantiate(r[0]->Object());
  copy->name = "e";
  EXPECT_EQ(names(), "adbe");
  copy->SetActive(false);
  DestroyImmediate(&r[0]->Object());
  r[2]->Object().SetActive(true);
  EXPECT_EQ(names(), "dbc");
}

// A list nobody walks (renderers when nothing is drawn) closes its holes as it is added to, in
// order, so a long run holds slots for what is listed now, not for everything it ever listed.
TEST(InstanceListTest, HolesCloseInOrderWithoutAWalk) {
  struct Item {
    int id;
    ListSlot listSlot;
  };
  InstanceList<Item> list;
  std::vector<Item> kept(3), passing(200);
  for (int i = 0; i < 3; ++i) kept[i].id = i;
  for (Item& k : kept) list.Add(&k);
  for (int round = 0; round < 50; ++round) {
    for (Item& p : passing) list.Add(&p);
    for (Item& p : passing) list.Remove(&p);
  }
  EXPECT_EQ(list.Size(), 3u);
  EXPECT_LE(list.Slots(), 2 * passing.size() + kept.size());
  list.Remove(&kept[0]);
  list.Add(&kept[0]);
  std::vector<int> order;
  for (Item* x : list.All()) order.push_back(x->id);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
}
