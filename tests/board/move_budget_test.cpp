// The budget rule against exact fractions for every recommended count a level could have, on the
// game's markers and on markers that a float cannot hold.
#include <gtest/gtest.h>

#include "board/MoveBudget.h"

namespace {

using tintbox::board::MoveBudget;

// The first k with 1 - k (1 - s3) / r <= m, in exact fractions of tenths of thousandths.
int Exact(int r, int s3, int m) {
  int k = 1;
  while (static_cast<long long>(k) * (10000 - s3) < static_cast<long long>(r) * (10000 - m)) ++k;
  return k;
}

TEST(MoveBudget, EveryRecommendedCountFollowsTheOneRule) {
  struct Markers {
    float s1, s2, s3;
    int u1, u2, u3;  // the same in units
  } markers[] = {{0.0f, 0.25f, 0.5f, 0, 2500, 5000},
                 {0.2f, 0.5f, 0.8f, 2000, 5000, 8000},
                 {0.05f, 0.3f, 0.6f, 500, 3000, 6000},
                 {0.1f, 0.35f, 0.7f, 1000, 3500, 7000}};
  for (const Markers& m : markers)
    for (int r = 1; r <= 400; ++r) {
      const MoveBudget b = MoveBudget::Of(r, m.s1, m.s2, m.s3);
      SCOPED_TRACE(testing::Message() << m.s3 << " " << m.s2 << " " << m.s1 << ", R " << r);
      EXPECT_EQ(b.ThirdStarMove(), r);
      EXPECT_EQ(b.SecondStarMove(), Exact(r, m.u3, m.u2));
      EXPECT_EQ(b.LastMove(), Exact(r, m.u3, m.u1));
      EXPECT_EQ(b.StarsAfter(r - 1), 3);
      EXPECT_EQ(b.StarsAfter(r), 2);
      EXPECT_EQ(b.StarsAfter(b.LastMove()), 1);
      EXPECT_FLOAT_EQ(b.FillAfter(r), m.s3);
    }
  // The game's markers, as docs/levels.md states them: R, ceil(3R / 2), 2R.
  for (int r = 1; r <= 400; ++r) {
    const MoveBudget b = MoveBudget::Of(r, 0.0f, 0.25f, 0.5f);
    EXPECT_EQ(b.SecondStarMove(), (3 * r + 1) / 2) << r;
    EXPECT_EQ(b.LastMove(), 2 * r) << r;
    EXPECT_EQ(b.FillAfter(2 * r), 0.0f) << r;
  }
}

TEST(MoveBudget, DegenerateBudgetsNeverDivideByZeroNorOverflow) {
  // No budget set: nothing is ever reached and the bar stays full.
  const MoveBudget none = MoveBudget::Of(0, 0.0f, 0.25f, 0.5f);
  EXPECT_EQ(none.LastMove(), MoveBudget::kNever);
  EXPECT_EQ(none.FillAfter(3), 1.0f);
  // A third marker at the top: the bar does not drain; the first move takes that star and the
  // others are never reached.
  const MoveBudget flat = MoveBudget::Of(5, 0.0f, 0.25f, 1.0f);
  EXPECT_EQ(flat.ThirdStarMove(), 1);
  EXPECT_EQ(flat.LastMove(), MoveBudget::kNever);
  // Markers out of order or outside the bar are clamped, never below the first move.
  const MoveBudget odd = MoveBudget::Of(4, -3.0f, 2.0f, 0.5f);
  EXPECT_EQ(odd.SecondStarMove(), 1);
  EXPECT_EQ(odd.LastMove(), 8);
  // A huge count stays in range.
  const MoveBudget huge = MoveBudget::Of(2000000000, 0.0f, 0.25f, 0.5f);
  EXPECT_EQ(huge.LastMove(), MoveBudget::kNever);
  EXPECT_EQ(huge.ThirdStarMove(), 2000000000);
}

}  // namespace
