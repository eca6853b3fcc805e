// The puzzle camera closes in on a small board so its pieces are a thumb apart on a small phone,
// and keeps the scene's own framing for a board that already fills the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "TestPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/VirtualCamera.h"
#include "game/board/LevelBuilder.h"
#include "game/ui/BoardFraming.h"
#include "game/ui/SlotTapAim.h"
#include "session/Session.h"

namespace {

struct Case {
  int level;
  bool closer;  // the view narrows
};

class BoardFramingPlay : public ::testing::TestWithParam<Case> {};

tintbox::session::Options LevelOptions(int level, const std::string& name) {
  tintbox::session::Options o;
  o.content = std::string(TINTBOX_SOURCE_DIR) + "/content";
  o.save = std::string(TINTBOX_BINARY_DIR) + "/e2e-framing-" + name + ".db";
  std::remove(o.save.c_str());
  std::remove((o.save + "-wal").c_str());
  o.level = level;
  return o;
}

// Booted on the level, its board built and the camera's blend into the puzzle view over.
void Settle(tintbox::session::Session& host) {
  std::string err;
  ASSERT_TRUE(host.Boot(err)) << err;
  ASSERT_TRUE(host.RunUntil("scene_loaded", 10));
  ASSERT_TRUE(host.RunUntil("idle", 10));
  host.StepSeconds(3.0f);
}

TEST_P(BoardFramingPlay, ASmallBoardUsesTheRoomAndALargeOneKeepsItsFraming) {
  const Case c = GetParam();
  tintbox::session::Session host(LevelOptions(c.level, std::to_string(c.level)));
  ASSERT_NO_FATAL_FAILURE(Settle(host));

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

// The view is worked out again only when something it is made from changed, and then it is what
// working it out from scratch gives, bit for bit: a missed change would leave the old view on.
TEST(BoardFramingKept, ReframesOnEveryChangeItReadsAndOnNothingElse) {
  tintbox::session::Session host(LevelOptions(1, "kept"));
  ASSERT_NO_FATAL_FAILURE(Settle(host));
  engine::SceneObject* puzzle = engine::Engine::Get().ActiveScene().Find("Cameras/Puzzle");
  ASSERT_TRUE(puzzle);
  auto* framing = puzzle->GetComponent<BoardFraming>();
  const auto* cam = puzzle->GetComponent<engine::VirtualCamera>();
  ASSERT_TRUE(framing && cam && LevelBuilder::Get);
  auto& items = LevelBuilder::Get->items;
  ASSERT_GE(items.size(), 2u);
  engine::SceneObject* piece = items.front();
  engine::Transform* board = piece->transform().Parent();
  engine::Transform* rig = puzzle->transform().Parent();
  auto* box = piece->GetComponent<engine::BoxCollider>();
  ASSERT_TRUE(board && rig && box);
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };

  // Standing still: nothing is worked out, and the kept view is the one the board gives.
  const std::uint64_t still = framing->Framings();
  host.StepFrames(30);
  EXPECT_EQ(framing->Framings(), still);
  const float base = cam->fieldOfView;
  ASSERT_EQ(bits(base), bits(framing->Frame()));
  ASSERT_LT(base, 45.0f - 0.01f);  // framed closer than the scene's view, so a change shows
  ASSERT_GT(base, 22.5f + 0.01f);

  engine::SceneObject* added = nullptr;
  struct Change {
    const char* what;
    std::function<void()> make, undo;
    int widens;  // +1 the view must widen, -1 narrow, 0 either (or stay)
  };
  const std::vector<Change> changes = {
      {"a piece moved", [&] { piece->transform().localPosition.x -= 2.0f; },
       [&] { piece->transform().localPosition.x += 2.0f; }, +1},
      {"a piece turned",
       [&] {
         piece->transform().localRotation = engine::EulerToQuat({0, 45, 0});
       },
       [&, r = piece->transform().localRotation] { piece->transform().localRotation = r; }, 0},
      {"a piece's box grown", [&] { box->size *= 8.0f; }, [&] { box->size /= 8.0f; }, +1},
      {"the board moved (the pieces through their parent)", [&] { board->localPosition.x += 2.0f; },
       [&] { board->localPosition.x -= 2.0f; }, +1},
      {"a piece added",
       [&] {
         added = engine::Instantiate(*piece, board);
         added->transform().localPosition = piece->transform().localPosition + glm::vec3(6, 0, 0);
         items.push_back(added);
       },
       [&] {
         items.pop_back();
         engine::DestroyImmediate(added);
       },
       +1},
      {"a piece taken off the list", [&] { items.erase(items.begin()); },
       [&] { items.insert(items.begin(), piece); }, 0},
      {"the screen narrowed", [] { engine::Screen::width = 720; },
       [] { engine::Screen::width = 1080; }, +1},
      {"the camera moved back",
       [&] { puzzle->transform().localPosition -= 3.0f * puzzle->transform().Forward(); },
       [&, p = puzzle->transform().localPosition] { puzzle->transform().localPosition = p; }, -1},
      {"the camera's parent moved",
       [&] { rig->localPosition += 3.0f * puzzle->transform().Forward(); },
       [&, p = rig->localPosition] { rig->localPosition = p; }, +1},
      {"a narrower fill", [&] { framing->fill *= 0.5f; }, [&] { framing->fill *= 2.0f; }, +1},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const std::uint64_t before = framing->Framings();
    c.make();
    host.StepFrames(1);
    EXPECT_EQ(framing->Framings(), before + 1);
    EXPECT_EQ(bits(cam->fieldOfView), bits(framing->Frame()));
    if (c.widens > 0) {
      EXPECT_GT(cam->fieldOfView, base);
    } else if (c.widens < 0) {
      EXPECT_LT(cam->fieldOfView, base);
    }
    host.StepFrames(5);
    EXPECT_EQ(framing->Framings(), before + 1);
    c.undo();
    host.StepFrames(1);
    EXPECT_EQ(framing->Framings(), before + 2);
    EXPECT_EQ(bits(cam->fieldOfView), bits(base));
  }
}

}  // namespace
