// The one strict reader of numbers in text (the command lines of the game and the tools): only the
// whole text as the number, in range, is taken.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Numbers.h"

namespace {

TEST(Numbers, WholeNumbersAreTheWholeTextAndInRange) {
  struct Case {
    const char* text;
    bool ok;
    long long value;
  };
  const Case cases[] = {
      {"5", true, 5},   {"-3", true, -3},    {"+7", true, 7},    {"0", true, 0},
      {"10", true, 10}, {" 5", false, 0},    {"\t5", false, 0},  {"\n5", false, 0},
      {"5 ", false, 0}, {"12abc", false, 0}, {"", false, 0},     {"1.5", false, 0},
      {"11", false, 0}, {"-11", false, 0},   {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    long long v = -99;
    EXPECT_EQ(engine::ParseWhole(c.text, -10LL, 10LL, v), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(v, c.ok ? c.value : -99) << '"' << c.text << "\": a refused text leaves the value";
  }
  int narrow = 0;
  EXPECT_FALSE(engine::ParseWhole("4294967297", 0, 100, narrow)) << "no wrap into an int";
  // Past long long strtoll clamps to the end of the type, which this range would take.
  long long wide = 0;
  EXPECT_TRUE(engine::ParseWhole("9223372036854775807", 0LL, 9223372036854775807LL, wide));
  EXPECT_FALSE(engine::ParseWhole("9223372036854775808", 0LL, 9223372036854775807LL, wide));
}

TEST(Numbers, RealNumbersAreFiniteAndInRange) {
  for (const char* bad : {"nan", "inf", "-inf", " 1", "1 ", "1e999", "2.5x", "", "3"}) {
    double v = -1;
    EXPECT_FALSE(engine::ParseReal(bad, 0.0, 2.5, v)) << '"' << bad << '"';
  }
  double v = 0;
  ASSERT_TRUE(engine::ParseReal("2.5", 0.0, 2.5, v));
  EXPECT_EQ(v, 2.5);
  ASSERT_TRUE(engine::ParseReal("1e-3", 0.0, 2.5, v));
  EXPECT_EQ(v, 1e-3);
}

}  // namespace
