// Core: the abbreviated numbers, the shuffle and the current time.
#include <gtest/gtest.h>

#include <set>

#include "board_fixture.h"
#include "engine/services/Clock.h"
#include "game/progress/Core.h"
#include "engine/core/Engine.h"
#include "engine/services/Services.h"
#include "game/board/Item.h"

using namespace boardtest;

namespace {

TEST(CoreTest, FormatNumber) {
  struct Case {
    float number, min;
    const char* want;
  };
  const Case cases[] = {
      {9999, 10000, "9999"},    {10000, 10000, "10.0K"},     {12345, 10000, "12.3K"},
      {10150, 10000, "10.2K"},  {10250, 10000, "10.2K"},     {999999, 10000, "999.9K"},
      {1500000, 10000, "1.5M"}, {2000000000, 10000, "2.0B"}, {999, 0, "999"},
      {0, 10000, "0"},          {20000, 10000, "20.0K"},     {1999999, 10000, "1.9M"},
      {19999, 10000, "19.9K"},  {100000, 10000, "100.0K"},
  };
  for (const Case& c : cases) EXPECT_EQ(Core::FormatNumber(c.number, c.min), c.want) << c.number;
}

TEST(CoreTest, ShuffleReachesEveryOrderInPlace) {
  std::vector<int> empty;
  EXPECT_EQ(&Core::Shuffle(empty), &empty);
  std::vector<int> one = {7};
  Core::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{7});
  std::set<std::vector<int>> seen;
  engine::Random::Seed(3);
  for (int i = 0; i < 200; ++i) {
    std::vector<int> v = {1, 2, 3};
    EXPECT_EQ(&Core::Shuffle(v), &v);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 6u);
}

TEST(CoreTest, CurrentTimeIsWholeSecondsAndSaturatesPast2038) {
  auto& clock = engine::services::Install<engine::services::FakeClock>(946684800.75);
  EXPECT_EQ(Core::CurrentTime(), 946684800);
  clock.SetNow(2147483647.5);  // 2038-01-19 03:14:07.5
  EXPECT_EQ(Core::CurrentTime(), 2147483647);
  clock.SetNow(4102444800.0);  // 2100-01-01
  EXPECT_EQ(Core::CurrentTime(), 2147483647);
  clock.SetNow(-1.5);
  EXPECT_EQ(Core::CurrentTime(), -1);
  engine::services::ResetAll();
  EXPECT_EQ(Core::GetPoolComponent<Item>(nullptr), nullptr);
}

}  // namespace
