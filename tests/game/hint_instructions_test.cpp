// The hints: showing and fading by type, the organize arrows on the first level only; the tutorial
// hand's press and release moves; the bobbing arrow.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "JsonView.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "game/presentation/ArrowAnimator.h"
#include "game/presentation/HandUI.h"
#include "game/presentation/HintState.h"
#include "game/presentation/InstructionManager.h"
#include "game/progress/KIT.h"
#include "session/GameProbe.h"

namespace {

using Type = InstructionManager::Type;

class HintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLevel = KIT::Data::Level;
    engine::Input::Reset();
    engine::Scene& s = engine.ActiveScene();
    manager = s.Create("Instructions")->AddComponent<InstructionManager>();
    manager->instructionSelectColorAnimator = Hint("SelectColor");
    manager->instructionSlotTapAnimator = Hint("SlotTap");
    manager->instructionHoldToOrganizeAnimator = Hint("HoldToOrganize");
    for (const char* name : {"ArrowA", "ArrowB"}) {
      engine::SceneObject* a = s.Create(name);
      a->SetActive(false);
      manager->organizedArrows.push_back(a);
    }
    manager->organizedArrows.push_back(nullptr);  // an unset slot is skipped
  }
  void TearDown() override {
    KIT::Data::Level = savedLevel;
    engine::Input::Reset();
  }
  // A hint object held inactive, with an idle state and the fade-out.
  engine::Animator* Hint(const char* name) {
    engine::SceneObject* o = engine.ActiveScene().Create(name);
    o->SetActive(false);
    auto* a = o->AddComponent<engine::Animator>();
    for (const char* state : {"Idle", "MP Fade-out"}) {
      engine::AnimState st;
      st.name = state;
      a->states.push_back(st);
    }
    return a;
  }
  std::string States() {
    std::string out;
    for (Type t : {Type::SelectColor, Type::SelectSlot, Type::Organize})
      out += std::string(out.empty() ? "" : " ") + HintState(*manager, t);
    return out;
  }
  bool ArrowActive(int i) { return manager->organizedArrows[static_cast<size_t>(i)]->ActiveSelf(); }
  void Step() { engine.Frame(1.0f / 60.0f); }

  engine::Engine engine;
  InstructionManager* manager = nullptr;
  int savedLevel = 0;
};

TEST_F(HintTest, FirstLevelSequenceShowsAndFadesEachHint) {
  KIT::Data::Level = 1;
  EXPECT_EQ(InstructionManager::Get, manager);
  EXPECT_EQ(States(), "hidden hidden hidden");
  manager->Active(Type::SelectColor, true);
  Step();
  EXPECT_EQ(States(), "shown hidden hidden");
  // A colour is chosen, then the first tap starts the game.
  manager->Active(Type::SelectColor, false);
  manager->Active(Type::SelectSlot, true);
  Step();
  EXPECT_EQ(States(), "faded shown hidden");
  EXPECT_TRUE(manager->instructionSelectColorAnimator->Object().ActiveSelf())
      << "a faded hint keeps its object active";
  manager->Active(Type::SelectSlot, false);
  Step();
  EXPECT_EQ(States(), "faded faded hidden");
  // Solved: the organize hint comes with its arrows on the first level.
  manager->Active(Type::Organize, true);
  EXPECT_EQ(States(), "faded faded shown");
  EXPECT_TRUE(ArrowActive(0));
  EXPECT_TRUE(ArrowActive(1));
  manager->Active(Type::Organize, false);
  EXPECT_EQ(States(), "faded faded faded");
  EXPECT_TRUE(ArrowActive(0)) << "nothing takes an arrow away";
}

TEST_F(HintTest, TheStateDumpListsEachHint) {
  KIT::Data::Level = 1;
  manager->Active(Type::SelectColor, true);
  manager->Active(Type::SelectColor, false);
  manager->Active(Type::SelectSlot, true);
  engine::content::Json d = engine::content::Json::Object();
  tintbox::session::GameDump(d);
  EXPECT_EQ(testjson::Of(d)["hints"],
            testjson::Parse(
                R"({"select_color": "faded", "select_slot": "shown", "organize": "hidden"})"));
  engine.Destroy(&manager->Object());
  Step();
  tintbox::session::GameDump(d);
  EXPECT_TRUE(testjson::Of(d)["hints"].is_null());
  EXPECT_TRUE(testjson::Of(d)["hints"].exists());
}

TEST_F(HintTest, OrganizeOnLaterLevelsShowsTheHintWithoutArrows) {
  KIT::Data::Level = 2;
  manager->Active(Type::Organize, true);
  EXPECT_EQ(States(), "hidden hidden shown");
  EXPECT_FALSE(ArrowActive(0));
  EXPECT_FALSE(ArrowActive(1));
}

TEST_F(HintTest, UnknownTypeAndMissingAnimatorDoNothing) {
  KIT::Data::Level = 1;
  manager->Active(static_cast<Type>(3), true);
  manager->Active(static_cast<Type>(-1), false);
  EXPECT_EQ(States(), "hidden hidden hidden");
  manager->instructionSlotTapAnimator = nullptr;
  manager->Active(Type::SelectSlot, true);
  EXPECT_EQ(HintState(*manager, Type::SelectSlot), std::string("none"));
}

// The hand on a screen-space layer: its object follows the pointer, the hand graphic inside it
// moves by the press and release offsets.
class HandTest : public HintTest {
 protected:
  void SetUp() override {
    HintTest::SetUp();
    engine::SceneObject* o = engine.ActiveScene().Create("Hand");
    hand = o->AddComponent<HandUI>();
    engine::SceneObject* image = engine.ActiveScene().Create("Image", &o->transform());
    image->transform().localPosition = {0, 5, 0};
    hand->handImage = &image->transform();
    hand->followOffset = {10, -20, 0};
    hand->downOffset = {0, -30, 0};
    hand->upOffset = {0, 8, 0};
    hand->clickDuration = 0.5f;
    hand->clickEase = engine::Ease::Linear;
  }
  glm::vec3 HandAt() const { return hand->handImage->localPosition; }
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds * 60.0f)); i < n; ++i) Step();
  }
  HandUI* hand = nullptr;
};

TEST_F(HandTest, FollowsThePointerAndPushesInAndSpringsBack) {
  Step();
  EXPECT_EQ(hand->defaultPosition, glm::vec3(0, 5, 0)) << "the rest position of the first frame";
  engine::Input::FeedMove({300, 400});
  Step();
  EXPECT_EQ(hand->GetTransform().Position(), glm::vec3(310, 380, 0));
  EXPECT_EQ(HandAt(), glm::vec3(0, 5, 0)) << "no move without a press";

  engine::Input::FeedPress({500, 600});
  Step();
  EXPECT_EQ(hand->GetTransform().Position(), glm::vec3(510, 580, 0));
  EXPECT_TRUE(engine::Tweens::IsTweening("MouseDown"));
  Run(0.5f);
  EXPECT_EQ(HandAt(), glm::vec3(0, -25, 0));
  engine::Input::FeedRelease({500, 600});
  Step();
  EXPECT_TRUE(engine::Tweens::IsTweening("MouseUp"));
  Run(0.5f);
  EXPECT_EQ(HandAt(), glm::vec3(0, 13, 0));
}

TEST_F(HandTest, ASecondPressRestartsThePressMoveFromWhereTheHandIs) {
  Step();
  engine::Input::FeedPress({0, 0});
  Step();
  Run(0.2f);
  engine::Input::FeedRelease({0, 0});
  engine::Input::FeedPress({0, 0});
  Step();  // the release
  Step();  // the second press: the first press move is killed, a new one starts
  float from = HandAt().y;
  EXPECT_LT(from, 5.0f);
  EXPECT_GT(from, -25.0f);
  EXPECT_EQ(engine::Tweens::Kill("MouseDown"), 1) << "only the new press move is left";
  EXPECT_EQ(engine::Tweens::Kill("MouseUp"), 1) << "the release move is not the press's to kill";
}

TEST_F(HandTest, TheNewPressMoveReachesThePressedPositionOnItsOwnTime) {
  Step();
  engine::Input::FeedPress({0, 0});
  Step();
  Run(0.25f);
  engine::Input::FeedRelease({0, 0});
  Step();
  engine::Tweens::Kill("MouseUp");  // leave the press moves alone on the hand
  float mid = HandAt().y;
  engine::Input::FeedPress({0, 0});
  Step();
  // Linear from where the hand stood to the pressed position over a full clickDuration.
  Run(0.25f - 1.0f / 60.0f);
  EXPECT_NEAR(HandAt().y, mid + (-25.0f - mid) * 0.5f, 0.05f);
  Run(0.25f);
  EXPECT_EQ(HandAt(), glm::vec3(0, -25, 0));
}

TEST_F(HintTest, ArrowBobsToTheOffsetAndBackWithoutEnd) {
  engine::SceneObject* o = engine.ActiveScene().Create("Arrow");
  o->transform().localPosition = {1, 2, 3};
  auto* arrow = o->AddComponent<ArrowAnimator>();
  arrow->offset = {0, 10, 0};
  arrow->duration = 0.5f;
  arrow->ease = engine::Ease::Linear;
  Step();
  EXPECT_EQ(arrow->position, glm::vec3(1, 2, 3));
  // Each half lasts 30 frames: far at frames 30, 90, 150, back at rest at 60, 120, 180.
  int fars = 0, rests = 0;
  for (int frame = 2; frame <= 180; ++frame) {
    Step();
    glm::vec3 p = o->transform().localPosition;
    ASSERT_GE(p.y, 2.0f - 1e-5f);
    ASSERT_LE(p.y, 12.0f + 1e-5f);
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.0f, 1e-5f);
    if (frame % 60 == 30) fars += p.y == 12.0f;
    if (frame % 60 == 0) rests += p.y == 2.0f;
  }
  EXPECT_EQ(fars, 3);
  EXPECT_EQ(rests, 3);
}

}  // namespace
