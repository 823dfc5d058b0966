// Closest points of points and curves and of two curves.

#include "docshape/gen_vxtpad.h"
#include "docshape/min.h"
#include "foundry/memory.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_closest.h"
#include "reckon/bcurve_entity.h"
#include "reckon/entity.h"

using namespace sampletest;
using ClosestPoints = fixtures::MillimetrePart;

namespace {

using Entity = CurveEntity;

}  // namespace

// Distances from a point to a line and to an arc, asked through the tag and the geometry variants.
// The point (4, 3, 0) lies 3 above the line at x = 4, so the expected values can be read off
// directly.
TEST_F(ClosestPoints, ClosestPointsOfPointsAndCurves) {
  Entity line(line_curve({0, 0, 0}, {10, 0, 0}));
  const double on[3] = {4, 0, 0}, off[3] = {4, 3, 0};
  double t, c[3];
  EXPECT_NEAR(OPTCRV_ask_closest_point_2(line.tag, nullptr, on, 0, 0.01, &t, c), 0.0, 1e-9);
  EXPECT_NEAR(OPTCRV_ask_closest_point_2(line.tag, nullptr, off, 1, 0.01, &t, c), 3.0, 1e-9);  // forced: the sample agrees
  EXPECT_NEAR(c[0], 4.0, 1e-9);
  double c6[6];
  int status;
  // All three methods must agree on the distance. The derivative in the last three places of c6 is
  // checked for methods 1 and 2 only.
  for (int method : {0, 1, 2}) {
    EXPECT_NEAR(OPTCRV_ask_dist_pt_to_curve_tag(method, 0, 0.01, off, line.tag, 0, 0, 0, &t, c6, &status), 3.0, 1e-9)
        << method;
    EXPECT_FALSE(status == -1 || status > 3) << method;
    if (method > 0) {
      // The line runs 10 units over a parameter range of 1, so its derivative has length 10 and
      // the squares add up to 100.
      EXPECT_NEAR(c6[3] * c6[3] + c6[4] * c6[4], 100.0, 1e-6) << method;  // the line's derivative
    }
  }
  // A zero tag raises nothing here: the distance becomes the huge value 1e19 and the status 5.
  EXPECT_EQ(OPTCRV_ask_dist_pt_to_curve_tag(2, 0, 0.01, off, 0, 0, 0, 0, &t, c6, &status), 1e19);
  EXPECT_EQ(status, 5);
  double tangent[3], d;
  ASSERT_EQ(OPTCRV_ask_min_data_pt_to_curve(2, line.tag, off, &t, c, tangent, &d), 0);
  // This tangent is normalized, unlike the derivative in c6, so its x is 1 and not 10.
  EXPECT_NEAR(tangent[0], 1.0, 1e-12);
  EXPECT_EQ(OPTCRV_ask_min_data_pt_to_curve(2, 0, off, &t, c, tangent, &d), 1);
  CurveOwner arc(arc_curve(5, 0, kPi));
  const double above[3] = {0, 9, 0};
  // The nearest point is the top of the arc at (0, 5, 0), and 9 - 5 = 4.
  EXPECT_NEAR(OPTCRV_ask_dist_pt_to_curve_geom(arc.get(), nullptr, above, 1, 0.01, &t, c), 4.0, 1e-6);
  EXPECT_THROW(OPTCRV_ask_dist_pt_to_curve_geom(nullptr, nullptr, above, 1, 0.01, &t, c), Vorn::Error::Exception);
}

// In plan the lines cross at (5, 0), and they lie 2 apart in z, so the minimum is unique.
TEST_F(ClosestPoints, MinimaBetweenTwoCurves) {
  Entity a(line_curve({0, 0, 0}, {10, 0, 0}));
  Entity b(line_curve({5, -5, 2}, {5, 5, 2}));
  const double tols[2] = {0.01, 0.5};
  for (int samples : {0, 1}) {
    curvsamp_s *s1 = nullptr, *s2 = nullptr;
    double d, p1[3], p2[3], t1, t2, e1, e2;
    int used;
    EXPECT_EQ(OPTCRV_min_curve_curve(samples, tols, a.tag, b.tag, &s1, &s2, &d, p1, p2, &t1, &t2, &e1, &e2, &used), 0);
    EXPECT_NEAR(d, 2.0, 1e-6) << samples;
    EXPECT_NEAR(p1[0], 5.0, 1e-6) << samples;
    EXPECT_EQ(s1 != nullptr, samples == 1);
    // With samples set to 1 the call hands its samples to the caller, who must free them. With 0
    // it leaves s1 null, so the free also has to accept null.
    OPTCRV_curvsamp_free(s1, 0);
    OPTCRV_curvsamp_free(s2, 0);
  }
  curvsamp_s *s1 = nullptr, *s2 = nullptr;
  double d, p1[3], p2[3], t1, t2, e1, e2;
  int used;
  // A zero tag for the first curve yields this error number as the return value instead of an
  // exception.
  EXPECT_EQ(OPTCRV_min_curve_curve(0, tols, 0, b.tag, &s1, &s2, &d, p1, p2, &t1, &t2, &e1, &e2, &used), 670156);
}

TEST_F(ClosestPoints, ChoosingAmongSeveralMinima) {
  // A wave over a line: three minima where the wave dips, at x 0, 10 and 20.
  Entity line(line_curve({-5, 0, 0}, {25, 0, 0}));
  Entity wave(bcurve(4, {{-5, 5, 0}, {0, -2, 0}, {5, 8, 0}, {10, -2, 0}, {15, 8, 0}, {20, -2, 0}, {25, 5, 0}}));
  const double tols[2] = {0.01, 0.5};
  int found;
  double p1[3], p2[3], u1[3], u2[3], t1, t2, d;
  const double ref[3] = {19, 0, 0};
  // With a reference point at x = 19 the dip at 20 wins over those at 0 and 10.
  OPTCRV_ask_min_data_curve_to_curve_wrt_pt(ref, line.tag, wave.tag, tols, 0, &found, p1, p2, u1, u2, &t1, &t2, &d);
  ASSERT_GE(found, 1);
  EXPECT_GT(p1[0], 15.0);  // the minimum nearest the reference point
  // Without a reference point the selector decides: 10 takes the smallest parameter on the line,
  // 11 the largest, and an unknown one such as 7 finds nothing.
  OPTCRV_ask_min_data_curve_to_curve_wrt_pt(nullptr, line.tag, wave.tag, tols, 10, &found, p1, p2, u1, u2, &t1, &t2, &d);
  EXPECT_LT(p1[0], 5.0);  // the smallest parameter on the line
  OPTCRV_ask_min_data_curve_to_curve_wrt_pt(nullptr, line.tag, wave.tag, tols, 11, &found, p1, p2, u1, u2, &t1, &t2, &d);
  EXPECT_GT(p1[0], 15.0);
  OPTCRV_ask_min_data_curve_to_curve_wrt_pt(nullptr, line.tag, wave.tag, tols, 7, &found, p1, p2, u1, u2, &t1, &t2, &d);
  EXPECT_EQ(found, 0);
}

namespace {

// The minima of a query, freed at scope exit.
struct MinimaOwner {
  int count = 0;
  MIN_info_s** records = nullptr;
  // The records go before the array that holds their pointers. After a failed query the count is 0
  // and the array null, so the loop does nothing.
  ~MinimaOwner() {
    for (int i = 0; i < count; ++i) SM_free(records[i]);
    SM_free(records);
  }
};

}  // namespace

TEST_F(ClosestPoints, EveryMinimumOfPointsAndCurves) {
  Entity arc(arc_curve(5, 0, kPi));  // the upper half of the circle of radius 5
  // The point, the number of minima and their common distance. From (0, -1, 0) to either end it is
  // sqrt(25 + 1), and from (0, 0, 4) to any point of the arc sqrt(25 + 16).
  struct Case {
    double point[3];
    int count;
    double distance;
  };
  const Case cases[] = {
      {{0, 2, 0}, 1, 3.0},               // the top of the arc only: the ends rise into the curve
      {{0, -1, 0}, 2, std::sqrt(26.0)},  // both ends, the distance rising into the curve
      {{0, 0, 4}, 1, std::sqrt(41.0)},   // on the axis every point is as near: one minimum
  };
  for (const Case& c : cases) {
    MinimaOwner m;
    ASSERT_EQ(MIN_point_curve(c.point, arc.tag, 1e-6, &m.count, &m.records), 0);
    // On the axis all points of the arc tie, so the exact count is checked only for points in the
    // plane of the arc.
    if (c.point[2] == 0) {
      EXPECT_EQ(m.count, c.count) << c.point[1];
    }
    ASSERT_GE(m.count, 1);
    for (int i = 0; i < m.count; ++i) EXPECT_NEAR(m.records[i]->distance, c.distance, 1e-7) << c.point[1];
    // point_b is the point on the curve, so it must lie at radius 5.
    EXPECT_NEAR(std::hypot(m.records[0]->point_b[0], m.records[0]->point_b[1]), 5.0, 1e-9);
  }
  Entity line(line_curve({0, 0, 0}, {10, 0, 0}));
  Entity skew(line_curve({5, -5, 1}, {5, 5, 1}));
  MinimaOwner m;
  ASSERT_EQ(MIN_curve_curve(line.tag, skew.tag, 1e-6, &m.count, &m.records), 0);
  ASSERT_GE(m.count, 1);
  EXPECT_NEAR(m.records[0]->distance, 1.0, 1e-9);
  const double a[3] = {5, 0, 0}, b[3] = {5, 0, 1};
  EXPECT_VEC_NEAR(m.records[0]->point_a, a, 1e-9);
  EXPECT_VEC_NEAR(m.records[0]->point_b, b, 1e-9);
  // The first record is the nearest, and no later one may be closer.
  for (int i = 1; i < m.count; ++i) EXPECT_GE(m.records[i]->distance, m.records[0]->distance);
  MinimaOwner none;
  // A zero tag returns 1 and leaves the count and the array untouched, so there is nothing to
  // free.
  EXPECT_EQ(MIN_point_curve(cases[0].point, 0, 1e-6, &none.count, &none.records), 1);
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.records, nullptr);
}

TEST_F(ClosestPoints, CombinedCurvesFollowTheChain) {
  Entity first(line_curve({0, 0, 0}, {1, 0, 0}));
  // Its start is the far end (3, 1, 0), so combining has to turn it round to continue from (1, 0,
  // 0).
  Entity reversed(line_curve({3, 1, 0}, {1, 0, 0}));  // meets the chain at its end
  const tag_t chain[2] = {first.tag, reversed.tag};
  tag_t joined = 0;
  ASSERT_EQ(GEN_VXTPAD_combine_curves(2, chain, 0, 0.01, &joined), 0);
  Entity result(joined);
  ASSERT_NE(joined, 0u);
  // One point from the middle of each input shows that both made it into the result.
  EXPECT_NEAR(curve_distance(joined, {0.5, 0, 0}), 0.0, 1e-9);
  EXPECT_NEAR(curve_distance(joined, {2, 0.5, 0}), 0.0, 1e-9);
  OZ_CURVE_struct_s* c = evcrvu(joined);
  ASSERT_NE(c, nullptr);
  double lim[2], e0[3], e1[3];
  EVC_ask_curve_limits(c, lim);
  evcrve(c, 0, lim[0], e0);
  evcrve(c, 0, lim[1], e1);
  evcrvf(c);
  const double start[3] = {0, 0, 0}, end[3] = {3, 1, 0};
  EXPECT_VEC_NEAR(e0, start, 1e-9);
  EXPECT_VEC_NEAR(e1, end, 1e-9);
  // It starts 0.5 beyond the end of the first line, far more than the tolerance of 0.01.
  Entity apart(line_curve({1.5, 0, 0}, {2, 0, 0}));
  const tag_t gap[2] = {first.tag, apart.tag};
  // Starting from 7 shows that the failing call itself resets the output to 0.
  tag_t none = 7;
  EXPECT_GT(GEN_VXTPAD_combine_curves(2, gap, 0, 0.01, &none), 0);
  EXPECT_EQ(none, 0u);
}
