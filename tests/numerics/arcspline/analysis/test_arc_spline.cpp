// Circles, tangent arcs and gulf lookups of the arc-spline services.

#include "arc_spline.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "numerics_fixture.h"

using namespace numtest;

TEST_F(NumericsTest, CircleThroughThreePoints) {
  const double tol[2] = {1e-6, 0.01};
  struct Case {
    double p1[3], p2[3], p3[3];
    int status;
    double radius, centre[3];
  } cases[] = {
      {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, 0, 2, {0, 0, 0}},
      {{1, 1, 5}, {3, 3, 5}, {5, 1, 5}, 0, 2, {3, 1, 5}},
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 1, 0, {0, 0, 0}},       // collinear
      {{0, 0, 0}, {1, 1e-9, 0}, {2, 0, 0}, 1, 0, {0, 0, 0}},    // within the distance of the chord
  };
  for (const Case& c : cases) {
    MTX4_s frame;
    EVC_arc_data_s arc;
    int status = -1;
    ARC_SPLINE_cre_circle_thru_3_points_3d(c.p1, c.p2, c.p3, tol, &frame, &arc, &status);
    EXPECT_EQ(status != 0, c.status != 0);
    if (status != 0) continue;
    EXPECT_NEAR(arc.radius, c.radius, 1e-12);
    expect_vec(arc.centre, c.centre, 1e-12);
    expect_vec(frame.m + 12, c.centre, 1e-12);
    // The third axis is the normal about which the points run counter-clockwise.
    double a[3] = {c.p2[0] - c.p1[0], c.p2[1] - c.p1[1], c.p2[2] - c.p1[2]};
    double b[3] = {c.p3[0] - c.p2[0], c.p3[1] - c.p2[1], c.p3[2] - c.p2[2]};
    const double turn = (a[1] * b[2] - a[2] * b[1]) * frame.m[8] + (a[2] * b[0] - a[0] * b[2]) * frame.m[9] +
                        (a[0] * b[1] - a[1] * b[0]) * frame.m[10];
    EXPECT_GT(turn, 0.0);
  }
}

TEST_F(NumericsTest, ArcTangentToTheFlatChord) {
  // A flat chord along x into (1, 0, 0), then a point above: the arc starts
  // tangent to x at (1, 0, 0).
  const double p1[3] = {0, 0, 0}, p2[3] = {1, 0, 0}, p3[3] = {2, 1, 0};
  const double tol[2] = {1e-6, 0.01};
  MTX4_s frame;
  EVC_arc_data_s arc;
  int status = -1;
  ARC_SPLINE_cre_arc_thru_3_pts_tangent_at_end(p1, p2, p3, 0, tol, &frame, &arc, &status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(arc.radius, 1.0, 1e-12);
  const double centre[3] = {1, 1, 0};
  expect_vec(arc.centre, centre, 1e-12);
  // The mirror case: the second chord is flat.
  const double q1[3] = {0, 1, 0}, q2[3] = {1, 0, 0}, q3[3] = {2, 0, 0};
  ARC_SPLINE_cre_arc_thru_3_pts_tangent_at_end(q1, q2, q3, 1, tol, &frame, &arc, &status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(arc.radius, 1.0, 1e-12);
  // A radius below the minimum is no arc.
  const double small[2] = {5.0, 0.01};
  ARC_SPLINE_cre_arc_thru_3_pts_tangent_at_end(p1, p2, p3, 0, small, &frame, &arc, &status);
  EXPECT_EQ(status, 1);
}

TEST_F(NumericsTest, LineDistanceAndIntegerLookup) {
  const double p[3] = {2, 3, 0}, a[3] = {0, 0, 0}, d[3] = {1, 0, 0};
  double foot[3], t;
  EXPECT_DOUBLE_EQ(ARC_SPLINE_ask_dist_pt_to_line_3d(p, a, d, 1e-6, foot, &t), 3.0);
  EXPECT_DOUBLE_EQ(t, 2.0);
  const double near_start[3] = {1e-7, 1, 0};
  ARC_SPLINE_ask_dist_pt_to_line_3d(near_start, a, d, 1e-6, foot, &t);
  EXPECT_EQ(t, 0.0);
  const int values[4] = {4, 7, 7, 2};
  int at;
  EXPECT_EQ(ARC_SPLINE_ask_is_integer_in_array(4, values, 7, &at), 1);
  EXPECT_EQ(at, 1);
  EXPECT_EQ(ARC_SPLINE_ask_is_integer_in_array(4, values, 5, &at), 0);
  EXPECT_EQ(at, -1);
  EXPECT_EQ(ARC_SPLINE_ask_is_integer_in_array(4, nullptr, 7, &at), 0);
}

TEST_F(NumericsTest, GulfsContainingASlot) {
  SampleOwner closed(circle_sample(1.0, 12));
  const int gulfs[4] = {2, 5, 10, 1};  // the second runs across the closing point
  int found[2], nested, ends;
  EXPECT_EQ(ARC_SPLINE_ask_gulfs_of_slot(closed.s, 2, gulfs, 0, found, &nested, &ends), 1);
  EXPECT_EQ(found[0], 1);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(ARC_SPLINE_ask_gulfs_of_slot(closed.s, 2, gulfs, 5, found, &nested, &ends), 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(ARC_SPLINE_ask_gulfs_of_slot(closed.s, 2, gulfs, 7, found, &nested, &ends), 0);
  EXPECT_EQ(found[0], -1);
  // The shared end of two adjacent gulfs: in both, two ends, not nested.
  const int adjacent[4] = {2, 5, 5, 9};
  EXPECT_EQ(ARC_SPLINE_ask_gulfs_of_slot(closed.s, 2, adjacent, 5, found, &nested, &ends), 2);
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(nested, 0);
  // Nested gulfs report the outer one first, whichever comes first in the list.
  const int inner_first[4] = {3, 4, 11, 6};
  EXPECT_EQ(ARC_SPLINE_ask_gulfs_of_slot(closed.s, 2, inner_first, 3, found, &nested, &ends), 2);
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(found[0], 1);
  EXPECT_EQ(found[1], 0);
  EXPECT_EQ(ends, 1);
  // An open sample orders a reversed pair instead of wrapping it.
  SampleOwner open(make_sample({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}));
  const int reversed[2] = {3, 1};
  EXPECT_EQ(ARC_SPLINE_ask_gulfs_of_slot(open.s, 1, reversed, 2, found, &nested, &ends), 1);
  EXPECT_EQ(ARC_SPLINE_ask_gulfs_of_slot(open.s, 1, reversed, 4, found, &nested, &ends), 0);
  const int bad[2] = {2, 40};
  EXPECT_THROW(ARC_SPLINE_ask_gulfs_of_slot(closed.s, 1, bad, 3, found, &nested, &ends), Vorn::Error::Exception);
  EXPECT_THROW(ARC_SPLINE_ask_gulfs_of_slot(nullptr, 1, gulfs, 3, found, &nested, &ends), Vorn::Error::Exception);
}

TEST_F(NumericsTest, StraightStretchesBetweenBreaks) {
  // Two legs of a polyline kinked at its middle vertex, then a leg and a
  // quarter arc.
  const std::vector<Point3> vertices = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 5, 0}, {10, 10, 0}};
  CurveOwner kinked(bcurve(2, vertices));
  SampleOwner legs(polyline_sample(vertices, {0, 2, 0, 2, 0}));
  const double tols[3] = {0.01, 0.5, 15.0};
  int count = -1, index = -1, failed = -1;
  int* pairs = nullptr;
  double longest = 0;
  ARC_SPLINE_ask_straights_from_breaks(tols, kinked.get(), legs.s, &count, &pairs, &longest, &index, &failed);
  EXPECT_EQ(failed, 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::vector<int>(pairs, pairs + 4), (std::vector<int>{0, 2, 2, 4}));
  EXPECT_NEAR(longest, 10.0, 1e-12);
  SM_free(pairs);

  CurveOwner bend(line_then_arc(10, 5));
  SampleSpec along;
  along.points = {{-10, 0, 0}, {-5, 0, 0}, {0, 0, 0}};
  for (int i = 1; i <= 4; ++i) {
    const double a = kPi / 8 * i;
    along.points.push_back({5 * std::sin(a), 5 - 5 * std::cos(a), 0});
  }
  for (const Point3& p : along.points) {
    double t = 0, q[3];
    ASSERT_EQ(EVC_ask_closest_point(bend.get(), &p.x, 0, &t, q), 0);
    along.parms.push_back(t);
  }
  along.codes = {0, 2, 1, 2, 2, 2, 0};  // the tangent junction is a soft break
  const int junction = 2;
  SampleOwner s(make_sample(along));
  ARC_SPLINE_ask_straights_from_breaks(tols, bend.get(), s.s, &count, &pairs, &longest, &index, &failed);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(pairs[0], 0);
  EXPECT_EQ(pairs[1], junction);
  EXPECT_NEAR(longest, 10.0, 1e-9);
  EXPECT_EQ(index, 0);
  SM_free(pairs);
}
