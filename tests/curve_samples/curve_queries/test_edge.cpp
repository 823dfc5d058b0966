// Points of edges and curves, arc lengths and chord lengths.

#include "fixtures/kernel_fixtures.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_edge.h"

using namespace sampletest;
using EdgePointsAndArcLengths = fixtures::MillimetrePart;

TEST_F(EdgePointsAndArcLengths, EdgePointsAtEqualStepsAndFailureWithoutEdgeOrCount) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const tag_t edge = static_cast<tag_t>(block.edge("top front"));
  // Room for four points, the largest count asked for below.
  double pts[12];
  int failure = -1;
  OPTCRV_sample_kv_edge(edge, 'u', 2, pts, &failure);
  ASSERT_EQ(failure, 0);
  // The direction of the edge is not fixed, so only the distance between its ends counts.
  EXPECT_NEAR(std::fabs(pts[0] - pts[3]), 100, 1e-6);
  EXPECT_NEAR(pts[2], 40, 1e-9);
  OPTCRV_sample_kv_edge(edge, 'u', 1, pts, &failure);
  // A single point is taken from the middle of the edge.
  EXPECT_NEAR(pts[0], 50, 1e-6);
  OPTCRV_sample_kv_edge(edge, 'u', 4, pts, &failure);
  EXPECT_NEAR(std::fabs(pts[3] - pts[0]), 100.0 / 3, 1e-6);  // the interior points follow the start
  OPTCRV_interior_sample_kv_edge(edge, 'p', 1, pts, &failure);
  // With 'p' the one interior point comes back as 0.05, a thousandth of the 50 found with 'u'.
  EXPECT_NEAR(pts[0], 0.05, 1e-9);
  OPTCRV_sample_kv_edge(0, 'u', 2, pts, &failure);
  EXPECT_EQ(failure, 1);
  OPTCRV_sample_kv_edge(edge, 'u', 0, pts, &failure);
  EXPECT_EQ(failure, 1);
}

TEST_F(EdgePointsAndArcLengths, ExtractingPointsWithAGap) {
  CurveOwner line(line_curve({0, 0, 0}, {10, 0, 0}));
  double pts[15];
  int kept;
  OPTCRV_extract_pts_from_curve(line.get(), 0, 1, 5, 50.0, &kept, pts);
  // The gap of 50 exceeds the whole line, yet the start and the end are always kept here.
  EXPECT_EQ(kept, 2);
  EXPECT_EQ(pts[3], 10.0);
  // A curve speeding up: the fourth of five points falls within the gap of
  // the third and goes; the end stays.
  CurveOwner fast(bcurve(3, {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}}));
  // The poles give x = 10 t^2, so the five points lie at 0, 0.625, 2.5, 5.625 and 10. Only 0.625
  // is nearer than 2 to the point kept before it, which leaves four with the end at index 3.
  OPTCRV_extract_pts_from_curve(fast.get(), 0, 1, 5, 2.0, &kept, pts);
  EXPECT_EQ(kept, 4);
  EXPECT_DOUBLE_EQ(pts[3 * 3], 10.0);
  EXPECT_THROW(OPTCRV_extract_pts_from_curve(line.get(), 0, 1, 1, 0.0, &kept, pts), Vorn::Error::Exception);
}

TEST_F(EdgePointsAndArcLengths, ArcLengthsAndThePointAtAnArcLength) {
  CurveOwner line(line_curve({0, 0, 0}, {3, 4, 0}));
  // Chords of a straight line add up to its exact length however many points are used; a single
  // point has no chord and gives 0.
  for (int n : {2, 3, 17}) EXPECT_NEAR(OPTCRV_ask_approx_arc_length_of_curve_geom(line.get(), 0, 1, n), 5, 1e-12);
  EXPECT_EQ(OPTCRV_ask_approx_arc_length_of_curve_geom(line.get(), 0, 1, 1), 0.0);
  CurveOwner circle(arc_curve(2, 0, 2 * kPi));
  EXPECT_NEAR(OPTCRV_ask_arc_length(circle.get(), 0), 4 * kPi, 1e-9);
  EXPECT_LT(OPTCRV_ask_approx_arc_length_of_curve_geom(circle.get(), 0, 0, 9), 4 * kPi);
  double t, p[3], tangent[3], normal[3], k;
  OPTCRV_eval_at_arc_length(circle.get(), 0, 2 * kPi, &t, p, tangent, normal, &k);
  // An arc length of 2 pi on radius 2 is an angle of pi, so the point is (-2, 0, 0), with the
  // normal towards the centre and a curvature of 1/2.
  EXPECT_NEAR(t, kPi, 1e-8);
  const double opposite[3] = {-2, 0, 0}, inward[3] = {1, 0, 0};
  EXPECT_VEC_NEAR(p, opposite, 1e-8);
  EXPECT_VEC_NEAR(normal, inward, 1e-8);
  EXPECT_NEAR(k, 0.5, 1e-9);
  EXPECT_THROW(OPTCRV_ask_arc_length(nullptr, 0), Vorn::Error::Exception);
  const Point3 pts[3] = {{0, 0, 0}, {3, 4, 0}, {3, 4, 2}};
  double parms[3];
  OPTCRV_ask_ccl_parms_pre_allocated(3, pts, parms);
  // The chords are 5 and 2 long, so the parameters run 0, 5, 7 and the last equals the total
  // length.
  EXPECT_EQ(parms[2], 7.0);
  EXPECT_EQ(OPTCRV_ask_ccl_of_pts_3d(3, pts), 7.0);
  EXPECT_THROW(OPTCRV_ask_ccl_of_pts_3d(3, nullptr), Vorn::Error::Exception);
}
