// Closed curves, points in arrays, symmetric points and steep breaks.

#include "foundry/memory.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_queries.h"

using namespace sampletest;
using CurveQueries = fixtures::MillimetrePart;

TEST_F(CurveQueries, ClosedWithinTheGapToleranceAndWithTheSeamContinuity) {
  const double tols[2] = {0.01, 0.5};
  CurveOwner circle(arc_curve(5, 0, 2 * kPi));
  // The ends lie 0.1 degree apart on radius 5, a chord of 2 * 5 * sin(0.05 deg) = 0.0087. That
  // falls between the two gap tolerances used below, 0.001 and 0.01, so the same curve must change
  // its answer.
  CurveOwner gap(arc_curve(5, 0, 359.9 * kPi / 180));
  CurveOwner tiny(line_curve({0, 0, 0}, {0.001, 0, 0}));
  // A square loop as a degree-1 B-curve: closed, with a corner at its seam.
  CurveOwner square(bcurve(2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}));
  EXPECT_TRUE(OPTCRV_curve_is_closed(circle.get(), tols, 0));
  EXPECT_TRUE(OPTCRV_curve_is_closed(circle.get(), tols, 1));
  const double fine[2] = {0.001, 0.5};  // the gap of 0.0087 is above it
  EXPECT_FALSE(OPTCRV_curve_is_closed(gap.get(), fine, 0));
  EXPECT_TRUE(OPTCRV_curve_is_closed(gap.get(), tols, 0));
  // The ends are only 0.001 apart, well under 0.01, so a bare end-to-end distance test would call
  // this short line closed.
  EXPECT_FALSE(OPTCRV_curve_is_closed(tiny.get(), tols, 0));
  EXPECT_TRUE(OPTCRV_curve_is_closed(square.get(), tols, 0));
  EXPECT_FALSE(OPTCRV_curve_is_closed(square.get(), tols, 1));
  EXPECT_FALSE(OPTCRV_curve_is_closed(circle.get(), tols, 2));
}

TEST_F(CurveQueries, PointInArrayNeedsToBeStrictlyNearer) {
  const Point3 pts[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  const Point3 at_tol{1.1, 0, 0}, inside{1.05, 0, 0};
  int index;
  // 1.1 - 1 rounds to slightly more than 0.1, and the tolerance sits just below 0.1, so the point
  // stays outside. A miss must also set the index to -1.
  EXPECT_FALSE(OPTCRV_ask_is_pt_in_array(3, pts, &at_tol, 0.1 - 1e-15, &index));
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(OPTCRV_ask_is_pt_in_array(3, pts, &inside, 0.1, &index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(OPTCRV_ask_is_pt_in_array(3, nullptr, &inside, 0.1, &index));
}

TEST_F(CurveQueries, SymmetricPointOnACircle) {
  const double centre[3] = {0, 0, 0}, normal[3] = {0, 0, 1};
  double p1[3] = {20, 0, 0}, p2[3] = {0, 20, 0}, out[3];
  // The third argument is a curvature: 0.1 means radius 10. Both points are moved onto the circle
  // in place, from 20 to 10 along their axes, and the result is the second one mirrored across the
  // line from the centre through the first.
  OPTCRV_ask_symmetric_pt_on_circle_wrt_pt(centre, normal, 0.1, p1, p2, 0.001, out);
  const double w1[3] = {10, 0, 0}, w2[3] = {0, 10, 0}, w[3] = {0, -10, 0};
  EXPECT_VEC_NEAR(p1, w1, 1e-12);
  EXPECT_VEC_NEAR(p2, w2, 1e-12);
  EXPECT_VEC_NEAR(out, w, 1e-12);
  double q1[3] = {1, 1, 0}, q2[3] = {3, 2, 0};
  // Curvature 0 turns the circle into a line, so the mirror becomes a point reflection about the
  // first point: 2 * (1, 1) - (3, 2) = (-1, 0).
  OPTCRV_ask_symmetric_pt_on_circle_wrt_pt(centre, normal, 0.0, q1, q2, 0.001, out);
  const double mirrored[3] = {-1, 0, 0};
  EXPECT_VEC_NEAR(out, mirrored, 1e-12);
}

TEST_F(CurveQueries, SteepBreaksAreCleared) {
  // A trajectory that rises straight up in its middle part, as a polyline
  // curve with the sample's parameters.
  const std::vector<Point3> pts = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {2, 0, 2}};
  CurveOwner curve(bcurve(2, pts, {0.25, 0.5, 0.75}));
  SampleSpec spec;
  spec.points = pts;
  spec.parms = {0, 0.25, 0.5, 0.75, 1};
  spec.codes = {0, 1, 0, 0, 0};
  SampleOwner s(make_sample(spec));
  const double tols[3] = {0.01, 0.5, 0.5};
  int count = -1, *slots = nullptr, *old = nullptr;
  // The vertical legs join slots 1, 2 and 3. Slot 1 already carries code 1 and keeps it, so only 2
  // and 3 are reported, with their former codes in the second array. The caller frees both arrays.
  ASSERT_EQ(OPTCRV_reset_steep_breaks_of_curve(1, 2, 1, curve.get(), s.s, tols, &count, &slots, &old), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(slots[0], 2);
  EXPECT_EQ(slots[1], 3);
  EXPECT_EQ(old[0], 0);
  EXPECT_EQ(s->breaks[2], 2);
  EXPECT_EQ(s->breaks[1], 1);
  SM_free(slots);
  SM_free(old);
  // Nothing steep: no arrays.
  CurveOwner level(line_curve({0, 0, 0}, {1, 0, 0}));
  EXPECT_EQ(OPTCRV_reset_steep_breaks_of_curve(1, 2, 1, level.get(), s.s, tols, &count, &slots, &old), 0);
  EXPECT_EQ(count, 0);
  // The pointer still held the freed address before this call, so null here shows that the outputs
  // are written even when nothing is found.
  EXPECT_EQ(slots, nullptr);
  EXPECT_EQ(OPTCRV_reset_steep_breaks_of_curve(1, 2, 1, nullptr, s.s, tols, &count, &slots, &old), 1);
}
