// The frame-time readout: smoothing on real frame time and the label it draws.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/ImmediateGUI.h"
#include "game/presentation/FPSDisplay.h"

namespace {

class FPSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedW = engine::Screen::width;
    savedH = engine::Screen::height;
    fps = engine.ActiveScene().Create("FPS")->AddComponent<FPSDisplay>();
  }
  void TearDown() override {
    engine::Screen::width = savedW;
    engine::Screen::height = savedH;
    engine::Time::timeScale = 1.0f;
  }
  engine::Engine engine;
  FPSDisplay* fps = nullptr;
  int savedW = 0, savedH = 0;
};

TEST_F(FPSTest, StartsAtZeroAndConvergesOnTheRealFrameTime) {
  EXPECT_EQ(fps->deltaTime, 0.0f);
  engine::Time::timeScale = 0.25f;  // slow motion changes nothing: real time is measured
  engine.Frame(0.02f);
  EXPECT_FLOAT_EQ(fps->deltaTime, 0.002f) << "a tenth of the first frame";
  engine.Frame(0.02f);
  EXPECT_FLOAT_EQ(fps->deltaTime, 0.002f + (0.02f - 0.002f) * 0.1f);
  for (int i = 0; i < 200; ++i) engine.Frame(0.02f);
  EXPECT_NEAR(fps->deltaTime, 0.02f, 1e-5f);
  EXPECT_EQ(fps->Readout(), "20.0 ms (50 fps)");
}

TEST_F(FPSTest, DrawsAWhiteTopLeftLabelTwoPercentOfTheScreenHigh) {
  engine::Screen::width = 600;
  engine::Screen::height = 1000;
  engine.Frame(1.0f / 60.0f);
  engine::GUI::BeginFrame();
  engine.RunGUI();
  // One white label (its legibility comes from a dark backing in the scene).
  ASSERT_EQ(engine::GUI::Labels().size(), 1u);
  const engine::GUILabel& l = engine::GUI::Labels()[0];
  EXPECT_EQ(l.rect.x, 0.0f);
  EXPECT_EQ(l.rect.y, 0.0f);
  EXPECT_EQ(l.rect.width, 600.0f);
  EXPECT_EQ(l.rect.height, 20.0f);
  EXPECT_EQ(l.style.fontSize, 20);
  EXPECT_EQ(l.style.alignment, engine::TextAnchor::UpperLeft);
  EXPECT_EQ(l.style.textColor, engine::Color::White());
  EXPECT_EQ(l.text, "1.7 ms (600 fps)") << "a tenth of 1/60 s after the first frame";

  engine::Screen::height = 1049;  // 20.98 truncates
  engine::GUI::BeginFrame();
  engine.RunGUI();
  EXPECT_EQ(engine::GUI::Labels()[0].style.fontSize, 20);
}

TEST_F(FPSTest, ReadoutBeforeAnyFrameDoesNotDivideByZero) {
  EXPECT_EQ(fps->Readout(), "0.0 ms (inf fps)");
}

}  // namespace
