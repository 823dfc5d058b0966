// A B-curve extended at both ends along its end tangents.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vxengine/vx.h"
#include "vxengine/vx_bcurve_extend.h"

namespace {

// Interpolates the points at parameters 0, 1, 2 and so on, one per point, whatever their spacing.
// The caller deletes the curve.
int Spline(const std::vector<VX_VECTOR_s>& points) {
  std::vector<double> ts;
  for (size_t i = 0; i < points.size(); ++i) ts.push_back(static_cast<double>(i));
  int curve = 0, fault = 0;
  EXPECT_EQ(VX_BCURVE_create_spline(static_cast<int>(points.size()), points.data(), ts.data(), nullptr, &curve, &fault),
            0);
  return curve;
}

TEST(VxBcurveExtend, BothEndsGrowByTheLengthAlongTheirTangents) {
  // A straight spline along x from 0 to 0.1 m.
  const int curve = Spline({{0, 0, 0}, {0.05, 0, 0}, {0.1, 0, 0}});
  ASSERT_NE(curve, 0);
  int extended = 0, status = -1;
  ASSERT_EQ(VX_BCURVE_extend(curve, 0.01, &extended, &status), 0);
  ASSERT_EQ(status, VX_BCURVE_extended);
  ASSERT_NE(extended, 0);
  VX_INTERVAL_s range;
  ASSERT_EQ(VX_CURVE_ask_interval(extended, &range), 0);
  VX_VECTOR_s a, b;
  // The ends are taken from the extended curve's own interval, as its range need not be that of
  // the given curve. Growing by 0.01 at each end moves x from 0 to -0.01 and from 0.1 to 0.11.
  ASSERT_EQ(VX_CURVE_eval(extended, range.low, 0, &a), 0);
  ASSERT_EQ(VX_CURVE_eval(extended, range.high, 0, &b), 0);
  EXPECT_NEAR(a.x, -0.01, 1e-9);
  EXPECT_NEAR(b.x, 0.11, 1e-9);
  // Absolute values are added so that opposite deviations cannot cancel.
  EXPECT_NEAR(std::fabs(a.y) + std::fabs(b.y), 0, 1e-9);
  // The given curve is unchanged.
  ASSERT_EQ(VX_CURVE_ask_interval(curve, &range), 0);
  ASSERT_EQ(VX_CURVE_eval(curve, range.high, 0, &b), 0);
  EXPECT_NEAR(b.x, 0.1, 1e-12);
  VX_ENTITY_delete(1, &extended);
  VX_ENTITY_delete(1, &curve);
}

TEST(VxBcurveExtend, RefusesWhatItCannotExtend) {
  const int curve = Spline({{0, 0, 0}, {0.05, 0.01, 0}, {0.1, 0, 0}});
  int extended = 5, status = -1;
  // The curve itself is a proper spline, so only the zero length can be the reason for this
  // refusal.
  EXPECT_EQ(VX_BCURVE_extend(curve, 0, &extended, &status), VX_ERROR_bad_value);
  VX_LINE_sf_s l{{0, 0, 0}, {1, 0, 0}};
  int line = 0;
  ASSERT_EQ(VX_LINE_create(&l, &line), 0);
  // Here the length is good and the class is wrong: a line is a curve but not a B-curve.
  EXPECT_EQ(VX_BCURVE_extend(line, 0.01, &extended, &status), VX_ERROR_wrong_class);
  VX_ENTITY_delete(1, &line);
  VX_ENTITY_delete(1, &curve);
}

}  // namespace
