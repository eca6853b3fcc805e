// The presentation components as scene content: every registered field read from a scene file, the
// keyed pool spawning a template file, and hooks bound by operation name reaching the window drawer
// and the joystick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestPaths.h"
#include "engine/content/Content.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/CameraBlur.h"
#include "engine/services/ObjectPool.h"
#include "game/presentation/ArrowAnimator.h"
#include "game/presentation/CustomEvent.h"
#include "game/presentation/EnvironmentShaker.h"
#include "game/presentation/HandUI.h"
#include "game/presentation/JoystickController.h"
#include "game/presentation/LifeTime.h"
#include "game/presentation/Pool.h"
#include "game/presentation/Rotate.h"
#include "game/presentation/WindowDrawer.h"
#include "game/registry.h"

namespace {

class PresentationContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Input::Reset();
    engine::Screen::width = 1080;
    engine::Screen::height = 1920;
    engine::services::ObjectPool::Set(nullptr);
    engine::content::RegisterEngineTypes();
    RegisterGame();
    content.SetRoot(std::string(TINTBOX_TEST_CONTENT) + "/presentation");
    std::vector<engine::BuildEntry> list;
    ASSERT_TRUE(content.LoadBuildList(list, error)) << error;
    engine.Scenes().SetBuildList(std::move(list));
    ASSERT_TRUE(engine.LoadSceneNow(0)) << engine.Scenes().LastError();
  }
  void TearDown() override {
    engine::Input::Reset();
    engine::services::ObjectPool::Set(nullptr);
  }
  engine::SceneObject* Find(const char* path) { return engine.ActiveScene().Find(path); }
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60.0f + 0.5f); i < n; ++i)
      engine.Frame(1.0f / 60.0f);
  }

  engine::Engine engine;
  engine::content::Content content;
  std::string error;
};

TEST_F(PresentationContentTest, FieldsComeFromTheSceneFile) {
  auto* shaker = Find("Decoration")->GetComponent<EnvironmentShaker>();
  ASSERT_TRUE(shaker);
  EXPECT_FLOAT_EQ(shaker->duration, 0.4f);
  EXPECT_FLOAT_EQ(shaker->strength, 0.2f);
  EXPECT_EQ(shaker->ease, engine::Ease::OutBack);
  auto* spin = Find("Decoration")->GetComponent<Rotate>();
  EXPECT_EQ(spin->Way, Rotate::WhichWayToRotate::AroundZ);
  EXPECT_EQ(spin->RotationSpeed, 45.0f);

  auto* drawer = Find("Canvas/Window")->GetComponent<WindowDrawer>();
  ASSERT_TRUE(drawer);
  EXPECT_EQ(drawer->cameraBlur, Find("Main Camera")->GetComponent<engine::CameraBlur>());
  ASSERT_EQ(drawer->panels.size(), 2u);
  EXPECT_EQ(drawer->panels[1].Panel, Find("Canvas/Window/Second"));
  EXPECT_FLOAT_EQ(drawer->panels[1].Delay, 0.2f);
  EXPECT_EQ(drawer->tweenKeyBlurSize, "tweenKeyBlurSize") << "the default stands";

  auto* hand = Find("Canvas/Hint")->GetComponent<HandUI>();
  EXPECT_EQ(hand->handImage, &Find("Canvas/Hint/Image")->transform());
  EXPECT_EQ(hand->clickEase, engine::Ease::OutQuad);
  EXPECT_EQ(Find("Canvas/Hint/Arrow")->GetComponent<ArrowAnimator>()->ease,
            engine::Ease::InOutSine);

  auto* events = Find("Zone")->GetComponent<CustomEvent>();
  ASSERT_EQ(events->eventList.size(), 1u);
  EXPECT_EQ(events->eventList[0].Tag, "Player");
  EXPECT_TRUE(events->showGizmo);

  auto* joystick = Find("Joystick")->GetComponent<JoystickController>();
  EXPECT_EQ(joystick->stick, Find("Canvas/Base/Stick"));
  EXPECT_EQ(joystick->stickMovementThreshold, 4) << "the default stands";
  EXPECT_TRUE(joystick->freezeY);
}

TEST_F(PresentationContentTest, PoolSpawnsTheTemplateFileAndReusesItsCopy) {
  ASSERT_EQ(Pool::get, Find("Managers")->GetComponent<Pool>());
  engine::SceneObject* a = Pool::get->Spawn("spark", {1, 0, 0}, glm::quat(1, 0, 0, 0), nullptr);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name, "Spark");
  auto* life = a->GetComponent<LifeTime>();
  ASSERT_TRUE(life);
  EXPECT_EQ(life->disableType, LifeTime::DisableType::POOL);
  Run(0.6f);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(Pool::get->Spawn("spark", {2, 0, 0}, glm::quat(1, 0, 0, 0), nullptr), a);
  EXPECT_TRUE(a->ActiveSelf());
}

TEST_F(PresentationContentTest, BoundHooksReachTheWindowAndTheJoystick) {
  // A trigger contact shows the window's panels through the bound operation.
  engine::SceneObject* player = Find("Player");
  player->transform().localPosition = {0, 0, 0};
  Run(2.0f / 60.0f);
  EXPECT_TRUE(Find("Canvas/Window/First")->ActiveSelf());
  EXPECT_TRUE(Find("Canvas/Window/Second")->ActiveSelf());
  player->transform().localPosition = {10, 0, 0};
  Run(2.0f / 60.0f);
  EXPECT_FALSE(Find("Canvas/Window/First")->ActiveSelf());

  // A drag on the joystick's base moves the stick (vertical only is frozen: x deflects).
  glm::vec2 b(Find("Canvas/Base")->transform().Position());
  engine::Input::FeedPress(b);
  Run(1.0f / 60.0f);
  engine::Input::FeedMove(b + glm::vec2(-300, 200));
  Run(1.0f / 60.0f);
  EXPECT_NEAR(JoystickController::positionX, -300.0f / 360.555f, 1e-3f);
  EXPECT_EQ(JoystickController::positionY, 0.0f);
  engine::Input::FeedRelease(b + glm::vec2(-300, 200));
  Run(1.0f / 60.0f);
  EXPECT_EQ(JoystickController::positionX, 0.0f);
  EXPECT_EQ(glm::vec2(Find("Canvas/Base/Stick")->transform().Position()), b);
}

TEST_F(PresentationContentTest, OpeningTheWindowBlursOutsideAndroid) {
  engine::SceneObject* window = Find("Canvas/Window");
  window->SetActive(true);
  auto* blur = Find("Main Camera")->GetComponent<engine::CameraBlur>();
  EXPECT_TRUE(blur->enabled());
  Run(0.35f);
  EXPECT_FLOAT_EQ(blur->blurSize, 6.0f);
  EXPECT_TRUE(Find("Canvas/Window/Second")->ActiveSelf());
}

}  // namespace
