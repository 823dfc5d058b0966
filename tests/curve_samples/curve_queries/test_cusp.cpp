// Cusps of B-curves and corners smoothed by cubic bridges.

#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_cusp.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_sided.h"
#include "reckon/entity.h"

using namespace sampletest;
using CuspSmoothing = fixtures::MillimetrePart;

namespace {

const double kSmooth[2] = {0.01, 0.5};

// The end points of a curve with its unit tangents there, ts at the start and te at the end.
struct Ends {
  Point3 start, end;
  double ts[3], te[3];
};

// The points and tangents arrive as six numbers each, start first. Each tangent is divided by its
// length, so the curve must not have a zero derivative at an end.
Ends ends_of(tag_t tag) {
  double p[6], t[6];
  OPTCRV_extract_end_pts_and_tans_of_curve(tag, p, t);
  Ends e{{p[0], p[1], p[2]}, {p[3], p[4], p[5]}, {}, {}};
  for (int k = 0; k < 2; ++k) {
    const double l = std::sqrt(t[3 * k] * t[3 * k] + t[3 * k + 1] * t[3 * k + 1] + t[3 * k + 2] * t[3 * k + 2]);
    for (int c = 0; c < 3; ++c) (k == 0 ? e.ts : e.te)[c] = t[3 * k + c] / l;
  }
  return e;
}

// The sided unit tangents of the curve entity at its point nearest p.
void tangents_at(tag_t tag, const Point3& p, double left[3], double right[3]) {
  CurveOwner c(evcrvu(tag));
  double t = 0, q[3];
  // Finds the parameter of the point first, since the sided tangents are evaluated by parameter.
  // Passing &p.x relies on the three coordinates lying next to each other.
  EVC_ask_closest_point(c.get(), &p.x, 0, &t, q);
  OPTCRV_eval_left_and_right_tans_of_curve(c.get(), t, 1e-6, 1, left, right);
}

}  // namespace

TEST_F(CuspSmoothing, CuspsAtKnotsWhereThePolygonFolds) {
  const double tols[2] = {0.001, 0.5};
  // The legs beside the triple knot's pole (4, 0, 0) point opposite ways.
  CurveOwner folded(bcurve(4, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {4, 0, 0}, {3, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                           {0.5, 0.5, 0.5}));
  double t;
  Point3 p;
  int failure;
  // A triple knot in a curve of order 4 makes it pass through pole 3, so the cusp is reported at t
  // = 0.5 and at that pole.
  EXPECT_TRUE(OPTCRV_ask_whether_bcurve_has_cusp(tols, folded.get(), &t, &p, &failure));
  EXPECT_EQ(failure, 0);
  EXPECT_DOUBLE_EQ(t, 0.5);
  EXPECT_VEC_NEAR(p, (Point3{4, 0, 0}), 1e-9);
  // A turn at the knot is no cusp; a double knot is not tested.
  CurveOwner turned(bcurve(4, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}},
                           {0.5, 0.5, 0.5}));
  // Here the leg arrives along x and leaves along y, a turn of 90 degrees rather than a fold back.
  EXPECT_FALSE(OPTCRV_ask_whether_bcurve_has_cusp(tols, turned.get(), &t, &p, &failure));
  CurveOwner doubled(bcurve(4, {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}, {3, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0.5, 0.5}));
  EXPECT_FALSE(OPTCRV_ask_whether_bcurve_has_cusp(tols, doubled.get(), &t, &p, &failure));
  EXPECT_EQ(failure, 0);
  CurveOwner line(line_curve({0, 0, 0}, {1, 0, 0}));
  EXPECT_FALSE(OPTCRV_ask_whether_bcurve_has_cusp(tols, line.get(), &t, &p, &failure));
  expect_raise("The curve geometry is missing.", [&] { OPTCRV_ask_whether_bcurve_has_cusp(tols, nullptr, &t, &p, &failure); });

  int before, after;
  const BCURVE_DATA* d = static_cast<const BCURVE_DATA*>(folded.get()->data);
  // From pole 3 at (4, 0, 0), pole 2 is 2 away and pole 4 is 1 away, both within 2.5. Pole 1 at
  // distance 3 and pole 5 at about 3.16 are the first distinct ones.
  OPTCRV__ask_distinct_poles_around_pole(2.5, 3, d, &before, &after);
  EXPECT_EQ(before, 1);  // pole 2 lies within 2.5 of pole 3
  EXPECT_EQ(after, 5);
  OPTCRV__ask_distinct_poles_around_pole(2.5, 0, d, &before, &after);
  // Nothing comes before pole 0, which is reported as -1.
  EXPECT_EQ(before, -1);
}

// Smoothing replaces the entity and writes the new tag over the old one, so a changed tag shows
// that work was done and an unchanged one that nothing was needed.
TEST_F(CuspSmoothing, SmoothingACornerBridgesItInTheMeanTangent) {
  CurveEntity l(joined({line_curve({0, 0, 0}, {5, 0, 0}), line_curve({5, 0, 0}, {5, 5, 0})}));
  const tag_t before = l.tag;
  // About 0.0022 from the corner, inside the tolerance of 0.01, so the joint is still found.
  const double near[3] = {5.001, 0.002, 0};
  ASSERT_EQ(OPTCRV_smooth_point_of_bcurve(kSmooth, 0.0, near, &l.tag), 0);
  ASSERT_NE(l.tag, before);
  const Ends e = ends_of(l.tag);
  EXPECT_VEC_NEAR(e.start, (Point3{0, 0, 0}), 1e-9);
  EXPECT_VEC_NEAR(e.end, (Point3{5, 5, 0}), 1e-9);
  EXPECT_LT(curve_distance(l.tag, {5, 0, 0}), 1e-9);
  double left[3], right[3];
  tangents_at(l.tag, {5, 0, 0}, left, right);
  // The unit mean of the incoming x and the outgoing y. Equal tangents on both sides show that the
  // corner is gone, while the curve still passes through (5, 0, 0).
  const double mean[3] = {1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0};
  EXPECT_VEC_NEAR(left, mean, 1e-6);
  EXPECT_VEC_NEAR(right, mean, 1e-6);
  // Only 10 tol on each side is replaced.
  EXPECT_LT(curve_distance(l.tag, {4.85, 0, 0}), 1e-9);
  EXPECT_LT(curve_distance(l.tag, {5, 0.15, 0}), 1e-9);
  // With a length of 0 the bridge reaches 10 * 0.01 = 0.1 from the corner. So 4.95 has left the
  // old line, while the points 0.15 away are still on it.
  EXPECT_GT(curve_distance(l.tag, {4.95, 0, 0}), 1e-4);

  // Nothing to do: the open end, a straight pass, no knot near the point.
  CurveEntity open(joined({line_curve({0, 0, 0}, {5, 0, 0}), line_curve({5, 0, 0}, {5, 5, 0})}));
  CurveEntity straight(joined({line_curve({0, 0, 0}, {5, 0, 0}), line_curve({5, 0, 0}, {9, 0, 0})}));
  const double at_end[3] = {0, 0.001, 0}, at_joint[3] = {5, 0, 0}, far[3] = {2, 0, 0};
  // In all three cases the call succeeds with 0 and must leave the tag alone.
  for (auto [entity, p] : {std::pair{&open, at_end}, {&straight, at_joint}, {&open, far}}) {
    const tag_t was = entity->tag;
    EXPECT_EQ(OPTCRV_smooth_point_of_bcurve(kSmooth, 0.0, p, &entity->tag), 0);
    EXPECT_EQ(entity->tag, was);
  }
}

TEST_F(CuspSmoothing, SmoothingTheSeamOfAClosedCurve) {
  CurveEntity square(joined({line_curve({0, 0, 0}, {4, 0, 0}), line_curve({4, 0, 0}, {4, 4, 0}),
                             line_curve({4, 4, 0}, {0, 4, 0}), line_curve({0, 4, 0}, {0, 0, 0})}));
  const tag_t before = square.tag;
  const double at_seam[3] = {0.002, 0.001, 0};
  ASSERT_EQ(OPTCRV_smooth_point_of_bcurve(kSmooth, 1.0, at_seam, &square.tag), 0);
  ASSERT_NE(square.tag, before);
  const Ends e = ends_of(square.tag);
  EXPECT_VEC_NEAR(e.start, (Point3{0, 0, 0}), 1e-9);
  EXPECT_VEC_NEAR(e.end, (Point3{0, 0, 0}), 1e-9);
  // The last leg arrives along -y and the first leaves along +x, so both ends of the curve take
  // the direction (1, -1) / sqrt(2).
  const double mean[3] = {1 / std::sqrt(2.0), -1 / std::sqrt(2.0), 0};
  EXPECT_VEC_NEAR(e.ts, mean, 1e-6);
  EXPECT_VEC_NEAR(e.te, mean, 1e-6);
  // The bridges replace the given length on each side, not the corners.
  EXPECT_LT(curve_distance(square.tag, {1.1, 0, 0}), 1e-9);
  // With a length of 1 the point at 0.9 lies inside the bridge and at 1.1 outside it. The corner
  // (4, 4, 0) is not at the given point and stays sharp.
  EXPECT_GT(curve_distance(square.tag, {0.9, 0, 0}), 1e-4);
  EXPECT_LT(curve_distance(square.tag, {4, 4, 0}), 1e-9);
}
