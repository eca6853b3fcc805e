// The haptic moments and the switch that silences them.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "game/presentation/Feedback.h"
#include "game/presentation/Vibration.h"
#include "engine/core/Engine.h"
#include "engine/services/Services.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"

using namespace boardtest;

namespace {

class FeedbackTest : public GameTest {};

TEST_F(FeedbackTest, EachMomentAsksForItsPulseWithTheDefaultOptions) {
  KIT::Settings::Haptic = true;
  Feedback::Tap();
  Feedback::SelectColor();
  Feedback::Swap();
  Feedback::CloseBox();
  Feedback::Compliment();
  Feedback::Lost();
  Vibration::Medium();
  Vibration::Success();
  Vibration::Soft();
  std::vector<std::string> want = {"Selection",    "RigidImpact", "LightImpact",
                                   "RigidImpact",  "LightImpact", "Failure",
                                   "MediumImpact", "Success",     "SoftImpact"};
  auto pulses = haptics->Take();
  std::vector<std::string> names;
  for (auto& p : pulses) {
    names.push_back(p.name);
    EXPECT_FALSE(p.fallbackToVibrate);
    EXPECT_FALSE(p.rumble);
    EXPECT_FALSE(p.hasSupport);
    EXPECT_EQ(p.controllerIndex, -1);
  }
  EXPECT_EQ(names, want);
}

TEST_F(FeedbackTest, CustomPulsesByLevel) {
  KIT::Settings::Haptic = true;
  for (int level : {0, 1, 2, -1}) Vibration::Custom(level);
  auto pulses = haptics->Take();
  ASSERT_EQ(pulses.size(), 2u);
  EXPECT_EQ(pulses[0].name, "Transient");
  EXPECT_FLOAT_EQ(pulses[0].intensity, 0.12f);
  EXPECT_FLOAT_EQ(pulses[0].sharpness, 0.05f);
  EXPECT_FLOAT_EQ(pulses[1].intensity, 0.2f);
  EXPECT_FLOAT_EQ(pulses[1].sharpness, 1.0f);
}

TEST_F(FeedbackTest, WithHapticsOffNothingReachesTheService) {
  KIT::Settings::Haptic = false;
  Feedback::Tap();
  Feedback::SelectColor();
  Feedback::Swap();
  Feedback::CloseBox();
  Feedback::Compliment();
  Feedback::Lost();
  for (int level : {0, 1}) Vibration::Custom(level);
  Vibration::Select();
  Vibration::Light();
  Vibration::Medium();
  Vibration::Rigid();
  Vibration::Fail();
  Vibration::Success();
  Vibration::Soft();
  EXPECT_TRUE(haptics->Pulses().empty());
}

TEST_F(FeedbackTest, ATapWithoutAColourGivesTheRigidPulseOnlyAndAWaveGivesOneSwapPerPassOn) {
  BoardOptions o;
  for (int i = 0; i < 5; ++i) o.pieces.push_back({{static_cast<float>(i), 0, 0}, 0});
  o.recommendedMoves = 10;
  BoardScene b = LoadBoard(o);
  KIT::Settings::Haptic = true;
  Tap(b.pieces[0]);
  EXPECT_EQ(Pulses(), std::vector<std::string>{"RigidImpact"});
  EXPECT_EQ(ColourOf(b.pieces[0]), 0);
  PickColour(1);
  Tap(b.pieces[0]);
  Seconds(2.0f);
  // The tap itself, then four passed-on repaints, then the solved board's compliment.
  std::vector<std::string> want = {"RigidImpact", "LightImpact", "LightImpact",
                                   "LightImpact", "LightImpact", "LightImpact"};
  EXPECT_EQ(Pulses(), want);
  EXPECT_TRUE(LevelData::PuzzleCompleted);
}

}  // namespace
