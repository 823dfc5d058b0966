// Frames of swept sections and B-curve data mapped through scaled frames.

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"
#include "foundry/holders.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve_sampling.h"
#include "reckon/ruled_surface.h"
#include "reckon/sweep_frames.h"

namespace {

// Line data from (1, 2, 3) to (3, 2, 3) with a rational middle pole.
BCURVE_DATA* bent() {
  // Poles are stored multiplied by their weight: 4, 6, 6, 2 is the point (2, 3, 3) with weight 2.
  return BCEV_from_nurb(3, 3, sm_array({0, 0, 0, 1, 1, 1}), sm_array({1, 2, 3, 1, 4, 6, 6, 2, 3, 2, 3, 1}));
}

void Pole(const BCURVE_DATA* d, int i, double out[3]) {
  const double* h = d->poles + 4 * i;
  for (int k = 0; k < 3; ++k) out[k] = h[k] / h[3];
}

TEST(SweepFrames, ScaledFrameMappingsFollowTheirModes) {
  // Frame turned a quarter about z at (1, 0, 0).
  const double frame[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1}, origin[3] = {1, 0, 0};
  struct Case {
    int direction, mode;
    double factor;
    double first[3];  // image of the first pole (1, 2, 3)
  };
  // The rows of frame are its axes. Into the frame, (1, 2, 3) less the origin is (0, 2, 3), whose
  // products with the rows are (2, 0, 3). Out of it, 1 X' + 2 Y' + 3 Z' plus the origin is (-1, 1,
  // 3).
  const Case cases[] = {
      {0, 0, 5.0, {2, 0, 3}},    // rigid: the factor is not read
      {0, 1, 2.0, {4, 0, 6}},    // into, scaled after
      {1, -1, 2.0, {-3, 2, 6}},  // out, scaled before: o + 2 (1 Y' ...)
      {1, 0, 1.0, {-1, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "direction " << c.direction << " mode " << c.mode);
    BCURVE_DATA* d = bent();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(ev0940_x(d, c.direction, frame, origin, c.factor, c.mode), 0);
    double p[3];
    Pole(d, 0, p);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.first[k], 1e-12);
    // Entry 7 is the middle pole's weight; scaling it along with x, y and z would cancel the
    // factor.
    EXPECT_DOUBLE_EQ(d->poles[7], 2.0) << "weights stay";
    ev0952(d);
  }
  BCURVE_DATA* d = bent();
  EXPECT_EQ(ev0940_x(d, 0, frame, origin, 0.0, 1), 1) << "a scaled mode needs a positive factor";
  EXPECT_EQ(ev0940_x(d, 0, frame, origin, 1.0, 2), 1);
  double p[3];
  Pole(d, 0, p);
  EXPECT_EQ(p[0], 1.0) << "refused mappings leave the data";
  ev0952(d);
}

TEST(SweepFrames, RowsCompletedAboutZ) {
  // The empty y row is filled with z cross x after both are brought to unit length, giving (-r, r,
  // 0).
  double frame[9] = {1, 1, 0, 0, 0, 0, 0, 0, 2};
  ASSERT_EQ(BSRF_get_a_mtx(frame), 0);
  const double r = std::sqrt(0.5);
  const double want[9] = {r, r, 0, -r, r, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(frame[i], want[i], 1e-12) << i;

  double parallel[9] = {0, 0, 3, 0, 1, 0, 0, 0, 1};  // x along z: from y x z
  ASSERT_EQ(BSRF_get_a_mtx(parallel), 0);
  EXPECT_NEAR(parallel[0], 1.0, 1e-12);
  EXPECT_NEAR(parallel[4], 1.0, 1e-12);

  // With x along z and no y there is nothing to build from, so the call fails and leaves the rows
  // as they were.
  double none[9] = {0, 0, 1, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(BSRF_get_a_mtx(none), 1);
  EXPECT_EQ(none[2], 1.0);
}

TEST(SweepFrames, GuideParameterRefinedFromSamples) {
  const double centre[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  Vorn::CurveRecord arc(EVC_create_arc(centre, x, y, 10.0, 0.0, M_PI));
  double limits[2];
  ASSERT_EQ(evcrvp(arc.get(), limits), 0);
  Vorn::PoolArray<double> samples;
  int count = 0;
  ASSERT_EQ(em0152(arc.get(), limits, samples.out(), &count), 0);
  // Radius 20 and height 5 do not move the nearest point on the arc, which stays at angle 1.
  const double point[3] = {20 * std::cos(1.0), 20 * std::sin(1.0), 5};
  double u = -1;
  ASSERT_EQ(BSRF_find_spine_u(arc.get(), samples.get(), count, point, &u), 0);
  EXPECT_NEAR(u, 1.0, 1e-10);
  // This point lies at about -0.46 radians, before the arc begins, so the answer is the start of
  // the range.
  const double beyond[3] = {10, -5, 0};
  ASSERT_EQ(BSRF_find_spine_u(arc.get(), samples.get(), count, beyond, &u), 0);
  EXPECT_DOUBLE_EQ(u, 0.0) << "held within the guide";
  // With no samples there is no starting value to refine, and the call is refused.
  EXPECT_EQ(BSRF_find_spine_u(arc.get(), samples.get(), 0, point, &u), 1);
}

}  // namespace
