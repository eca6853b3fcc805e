// The completion test and the organization phase: the walk over the slots from the pressed one, the
// shrinking interval, presses that are ignored, and the order in which bottles leave the set.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "game/board/Item.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelManager.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"

using namespace boardtest;

namespace {

class OrganizationTest : public GameTest {
 protected:
  // 3 columns x 2 rows of slots (one colour), two border pieces below, six bottles.
  BoardScene Solved3x2(float interval = 0.3f) {
    BoardOptions o;
    o.pieces = GridPieces(3, 2, [](int, int) { return 0; });
    o.pieces.push_back({{0, 0, -2}, 0, "Border"});
    o.pieces.push_back({{2, 0, -2}, 0, "Border"});
    for (int i = 0; i < 6; ++i) o.bottles.push_back({static_cast<float>(i), 0, -6});
    o.organizationInterval = interval;
    BoardScene b = LoadBoard(o);
    b.level->PuzzleComplete();
    Seconds(1.05f);
    return b;
  }
  // The slots in the order they received bottles, as (x, z).
  static std::vector<glm::ivec2> Order(const BoardScene& b) {
    std::vector<glm::ivec2> out;
    for (Transform* t : b.builder->clickIgnoreList)
      out.push_back({static_cast<int>(t->Position().x), static_cast<int>(t->Position().z)});
    return out;
  }
  SceneObject* Slot(const BoardScene& b, int x, int z) {
    return b.pieces[static_cast<size_t>(x * 2 + z)];
  }
};

TEST_F(OrganizationTest, TheWalkFromEitherStartingSlot) {
  struct Case {
    glm::ivec2 start;
    std::vector<glm::ivec2> want;
  };
  const Case cases[] = {
      {{0, 0}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 0}, {2, 1}}},
      {{1, 0}, {{1, 0}, {0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start.x);
    ResetRecords();
    BoardScene b = Solved3x2();
    ASSERT_TRUE(LevelData::CanOrganize);
    Press(Slot(b, c.start.x, c.start.y));
    bool completeWithSixth = false;
    for (int f = 0; f < 600 && !LevelData::LevelCompleted; ++f) {
      Frame();
      if (LevelData::LevelCompleted) completeWithSixth = b.builder->clickIgnoreList.size() == 6;
    }
    Release();
    EXPECT_TRUE(completeWithSixth);
    EXPECT_EQ(Order(b), c.want);
    // The border pieces left the list at the first press; every slot has been visited.
    EXPECT_EQ(b.builder->tmpBorderList.size(), 2u);
    EXPECT_TRUE(b.builder->items.empty());
    EXPECT_TRUE(b.builder->polishSet.empty());
  }
}

TEST_F(OrganizationTest, TheWaitShrinksToItsMinimumAndAReleaseDoesNotResetIt) {
  BoardScene b = Solved3x2();
  // The accumulator has run since the level began: the first press places at once.
  Press(Slot(b, 0, 0));
  EXPECT_EQ(b.builder->clickIgnoreList.size(), 1u);
  std::vector<int> frames;
  int f = 0;
  size_t seen = 1;
  while (seen < 5 && f < 300) {
    Frame();
    ++f;
    if (b.builder->clickIgnoreList.size() > seen) {
      seen = b.builder->clickIgnoreList.size();
      frames.push_back(f);
    }
  }
  // Waits of 0.25, 0.2, 0.15, 0.1 s (one frame of slack for the 60 Hz step).
  const float want[] = {0.25f, 0.2f, 0.15f, 0.1f};
  int last = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    float wait = static_cast<float>(frames[i] - last) / 60.0f;
    EXPECT_GE(wait, want[i] - 1e-4f) << i;
    EXPECT_LE(wait, want[i] + 1.0f / 60.0f + 1e-4f) << i;
    last = frames[i];
  }
  EXPECT_NEAR(b.builder->organizationInterval, 0.1f, 1e-6f);
  // Let go, wait past the interval, press another empty slot: the walk moves there at once.
  Release();
  Seconds(0.3f);
  ASSERT_EQ(b.builder->items.size(), 1u);
  SceneObject* last_slot = b.builder->items.front();
  Press(last_slot);
  EXPECT_EQ(b.builder->clickIgnoreList.back(), &last_slot->transform());
  EXPECT_TRUE(LevelData::LevelCompleted);
}

TEST_F(OrganizationTest, PressesThatAreIgnored) {
  BoardOptions o;
  o.pieces = GridPieces(3, 2, [](int, int) { return 0; });
  for (int i = 0; i < 6; ++i) o.bottles.push_back({static_cast<float>(i), 0, -6});
  BoardScene b = LoadBoard(o);
  // Before the puzzle is complete and during the second after it: nothing is placed.
  Press(b.pieces[0]);
  Release();
  b.level->PuzzleComplete();
  Seconds(0.5f);
  Press(b.pieces[0]);
  Seconds(0.5f);
  Release();
  EXPECT_TRUE(b.builder->clickIgnoreList.empty());
  EXPECT_FALSE(b.builder->organizationStarted);
  Seconds(0.2f);
  ASSERT_TRUE(LevelData::CanOrganize);
  // Holding without a pressed slot does nothing; a press on empty ground neither.
  engine::Input::FeedPress({5.0f, 5.0f});
  Seconds(0.5f);
  EXPECT_TRUE(b.builder->clickIgnoreList.empty());
  Release();
  // A press on a filled slot keeps the walk where it is. (The hold on empty ground has restarted
  // the wait, so the first bottle comes once the interval has passed again.)
  Press(b.pieces[0]);
  ASSERT_TRUE(Until([&] { return b.builder->clickIgnoreList.size() == 1; }, 1.0f));
  Release();
  SceneObject* next = b.builder->currentItem;
  ASSERT_NE(next, b.pieces[0]);
  Press(b.pieces[0]);
  ASSERT_TRUE(Until([&] { return b.builder->clickIgnoreList.size() == 2; }, 1.0f));
  Release();
  EXPECT_EQ(b.builder->clickIgnoreList.back(), &next->transform());
}

TEST_F(OrganizationTest, BottlesLeaveTheSetFromItsEndAndFlyToTheirSlots) {
  BoardScene b = Solved3x2();
  std::vector<Transform*> set = b.builder->polishSet;
  Press(Slot(b, 0, 0));
  EXPECT_EQ(b.builder->polishReference, set.back());
  Seconds(0.3f);
  EXPECT_EQ(b.builder->polishReference, set[4]);
  Seconds(0.3f);
  Release();
  // The first bottle stands on its slot with the placed scale and no rotation.
  Transform* first = set.back();
  EXPECT_NEAR(glm::length(first->Position() - Slot(b, 0, 0)->transform().Position()), 0.0f, 1e-4f);
  EXPECT_EQ(first->localScale, glm::vec3(1.0f));
  KIT::Settings::Haptic = true;
  haptics->Clear();
  Press(Slot(b, 2, 1));
  Seconds(0.5f);
  auto pulses = Pulses();
  EXPECT_NE(std::find(pulses.begin(), pulses.end(), "Selection"), pulses.end());
}

TEST_F(OrganizationTest, FewerBottlesThanSlotsStillVisitsEverySlot) {
  BoardOptions o;
  o.pieces = GridPieces(3, 2, [](int, int) { return 0; });
  o.bottles = {{0, 0, -6}, {1, 0, -6}};
  o.organizationInterval = 0.05f;
  o.organizationMinInterval = 0.05f;
  BoardScene b = LoadBoard(o);
  b.level->PuzzleComplete();
  Seconds(1.05f);
  Press(b.pieces[0]);
  ASSERT_TRUE(Until([] { return LevelData::LevelCompleted; }, 3.0f));
  EXPECT_EQ(b.builder->clickIgnoreList.size(), 2u);
  EXPECT_TRUE(b.builder->items.empty());
}

TEST_F(OrganizationTest, CompletionCountsBorderPiecesAndTakesAnyColour) {
  BoardOptions o;
  o.pieces = GridPieces(2, 2, [](int, int) { return 1; });
  o.pieces.push_back({{0, 0, -1}, 0, "Border"});
  BoardScene b = LoadBoard(o);
  EXPECT_FALSE(b.builder->IfLevelComplete());
  b.pieces.back()->GetComponent<Item>()->MaterialIndex = 1;
  EXPECT_TRUE(b.builder->IfLevelComplete());
  EXPECT_EQ(b.builder->materialIndexReference, 1);
}

}  // namespace
