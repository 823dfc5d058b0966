// Parameter values between two others and within a period.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "numerics/between.h"

namespace {

// The result is the midpoint, (0.5 + 1.0) / 2 = 0.75, and two equal knots give that knot exactly.
TEST(ParameterValues, BetweenTwoKnots) {
  EXPECT_EQ(h128(0.0, 0.5), 0.25);
  EXPECT_EQ(h128(0.5, 1.0), 0.75);
  EXPECT_EQ(h128(0.3, 0.3), 0.3);
}

// Whole periods are added or taken away: -3.5 with low -3 and period 2 becomes -1.5, and 13 with
// low 1 and period 4 becomes 1, the lower end rather than 5.
TEST(ParameterValues, IntoThePeriod) {
  const double pi2 = 2 * M_PI;
  struct Row {
    double value, low, period, out;
  } rows[] = {
      {-0.5, 0.0, pi2, pi2 - 0.5}, {7.0, 0.0, pi2, 7.0 - pi2}, {1.0, 0.0, pi2, 1.0},
      {0.0, 0.0, pi2, 0.0},        {-3.5, -3.0, 2.0, -1.5},    {13.0, 1.0, 4.0, 1.0},
  };
  for (const Row& r : rows) {
    double out = -99;
    EXPECT_EQ(h0063(r.value, r.low, r.period, &out), 1);
    EXPECT_NEAR(out, r.out, 1e-12) << r.value;
    EXPECT_GE(out, r.low);
    EXPECT_LE(out, r.low + r.period);
  }
  double out = -99;
  // A zero period or a NaN value returns 0.
  EXPECT_EQ(h0063(1.0, 0.0, 0.0, &out), 0);
  EXPECT_EQ(h0063(std::numeric_limits<double>::quiet_NaN(), 0.0, 1.0, &out), 0);
  EXPECT_EQ(out, -99) << "left as it was";
}

}  // namespace
