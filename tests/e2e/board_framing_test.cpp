// The puzzle camera closes in on a small board so its pieces are a thumb apart on a small phone,
// and keeps the scene's own framing for a board that already fills the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "TestPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/VirtualCamera.h"
#include "game/board/LevelBuilder.h"
#include "game/ui/SlotTapAim.h"
#include "session/Session.h"

namespace {

struct Case {
  int level;
  bool closer;  // the view narrows
};

class BoardFramingPlay : public ::testing::TestWithParam<Case> {};

TEST_P(BoardFramingPlay, ASmallBoardUsesTheRoomAndALargeOneKeepsItsFraming) {
  const Case c = GetParam();
  tintbox::session::Options o;
  o.content = std::string(TINTBOX_SOURCE_DIR) + "/content";
  o.save = std::string(TINTBOX_BINARY_DIR) + "/e2e-framing-" + std::to_string(c.level) + ".db";
  std::remove(o.save.c_str());
  std::remove((o.save + "-wal").c_str());
  o.level = c.level;
  tintbox::session::Session host(o);
  std::string err;
  ASSERT_TRUE(host.Boot(err)) << err;
  ASSERT_TRUE(host.RunUntil("scene_loaded", 10));
  ASSERT_TRUE(host.RunUntil("idle", 10));
  host.StepSeconds(3.0f);  // the camera's blend into the puzzle view is over

  engine::SceneObject* puzzle = engine::Engine::Get().ActiveScene().Find("Cameras/Puzzle");
  ASSERT_TRUE(puzzle);
  const auto* cam = puzzle->GetComponent<engine::VirtualCamera>();
  ASSERT_TRUE(cam);
  EXPECT_EQ(cam->fieldOfView < 45.0f - 0.01f, c.closer) << cam->fieldOfView;
  EXPECT_GE(cam->fieldOfView, 22.5f - 0.01f);

  // Every piece on the screen, in the share of its width the board may take.
  ASSERT_TRUE(LevelBuilder::Get);
  const float w = static_cast<float>(engine::Screen::width);
  float left = w, right = 0.0f, nearest = w;
  const auto& items = LevelBuilder::Get->items;
  for (size_t i = 0; i < items.size(); ++i) {
    const auto at = SlotTapAim::PieceOnScreen(static_cast<int>(i));
    ASSERT_TRUE(at);
    left = std::min(left, at->x);
    right = std::max(right, at->x);
    for (size_t j = 0; j < i; ++j) {
      const auto other = SlotTapAim::PieceOnScreen(static_cast<int>(j));
      nearest = std::min(nearest, glm::length(*other - *at));
    }
  }
  EXPECT_GE(left, 0.0f);
  EXPECT_LE(right, w);
  // The board spans most of the width (its pieces' middles more than half of it; seen from the
  // scene's own camera level 1's took a third), and the closest two pieces (frame pieces are
  // the narrow ones) are more than 25 points apart on a 360 point wide phone.
  if (c.closer) {
    EXPECT_GE(right - left, 0.5f * w);
    EXPECT_GE(nearest * 360.0f / w, 25.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, BoardFramingPlay,
                         ::testing::Values(Case{1, true}, Case{35, false}), [](const auto& info) {
                           return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
