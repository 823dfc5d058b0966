// Circles, tangent arcs and gulf lookups of the arc-spline services.

#include <cmath>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_points.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "fixtures/curve_sample_fixtures.h"

using namespace sampletest;
using ArcSplinePointQueries = fixtures::MillimetrePart;

TEST_F(ArcSplinePointQueries, CircleThroughThreePoints) {
  const double tol[2] = {1e-6, 0.01};
  struct Case {
    double p1[3], p2[3], p3[3];
    int status;
    double radius, centre[3], origin[3];
  } cases[] = {
      {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, 0, 2, {0, 0, 0}, {0, 2, 0}},
      {{1, 1, 5}, {3, 3, 5}, {5, 1, 5}, 0, 2, {3, 1, 5}, {3, 3, 5}},
      // The section origin is the point opposite the longest chord.
      {{0, 0, 1}, {4, 0, 1}, {3.6, 1.2, 1}, 0, 2, {2, 0, 1}, {3.6, 1.2, 1}},
      {{0, 3, 0}, {0, -3, 0}, {-3, 0, 0}, 0, 3, {0, 0, 0}, {-3, 0, 0}},
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 1, 0, {0, 0, 0}, {0, 0, 0}},     // collinear
      {{0, 0, 0}, {1, 1e-9, 0}, {2, 0, 0}, 1, 0, {0, 0, 0}, {0, 0, 0}},  // within the distance of the chord
      {{0, 0, 0}, {1e-9, 0, 0}, {2, 1, 0}, 2, 0, {0, 0, 0}, {0, 0, 0}},  // two points coincide
  };
  for (const Case& c : cases) {
    MTX4_s frame;
    EVC_arc_data_s arc;
    int status = -1;
    ARC_SPLINE_cre_circle_thru_3_points_3d(c.p1, c.p2, c.p3, tol, &frame, &arc, &status);
    EXPECT_EQ(status, c.status);
    if (status != 0) continue;
    EXPECT_NEAR(arc.radius, c.radius, 1e-12);
    EXPECT_VEC_NEAR(arc.centre, c.centre, 1e-12);
    EXPECT_EQ(arc.full_circle, 1);
    EXPECT_VEC_NEAR(frame.m + 12, c.origin, 1e-12);
    // The third axis is the normal about which the points run counter-clockwise.
    double a[3] = {c.p2[0] - c.p1[0], c.p2[1] - c.p1[1], c.p2[2] - c.p1[2]};
    double b[3] = {c.p3[0] - c.p2[0], c.p3[1] - c.p2[1], c.p3[2] - c.p2[2]};
    const double turn = (a[1] * b[2] - a[2] * b[1]) * frame.m[8] + (a[2] * b[0] - a[0] * b[2]) * frame.m[9] +
                        (a[0] * b[1] - a[1] * b[0]) * frame.m[10];
    EXPECT_GT(turn, 0.0);
  }
}

TEST_F(ArcSplinePointQueries, ArcTangentToTheFlatChord) {
  // A flat chord along x into (1, 0, 0), then a point above: the arc starts
  // tangent to x at (1, 0, 0); lifted off the xy plane and tilted.
  const double tol[2] = {1e-6, 0.01};
  struct Case {
    double p1[3], p2[3], p3[3];
    int at_second;
    double radius, centre[3];
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, 0, 1, {1, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {2, 0, 0}, 1, 1, {1, 1, 0}},
      {{0, 0, 3}, {0, 2, 3}, {0, 5, 4}, 0, 5, {0, 2, 8}},
      {{0, 0, 0}, {3, 0, 4}, {6, 0, 8}, 0, 0, {0, 0, 0}},  // collinear: no plane
  };
  for (const Case& c : cases) {
    MTX4_s to_absolute, to_section;
    EVC_arc_data_s arc;
    int status = -1;
    ARC_SPLINE_cre_arc_thru_3_pts_tangent_at_end(c.p1, c.p2, c.p3, c.at_second, tol, &to_absolute, &to_section, &arc,
                                                 &status);
    if (c.radius == 0) {
      EXPECT_GT(status, 0);
      continue;
    }
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(arc.radius, c.radius, 1e-12);
    EXPECT_VEC_NEAR(arc.centre, c.centre, 1e-12);
    // The two matrices are inverse to each other.
    double p[3] = {0.3, -2, 7}, q[3], r[3];
    for (int i = 0; i < 3; ++i)
      q[i] = p[0] * to_absolute.m[i] + p[1] * to_absolute.m[4 + i] + p[2] * to_absolute.m[8 + i] + to_absolute.m[12 + i];
    for (int i = 0; i < 3; ++i)
      r[i] = q[0] * to_section.m[i] + q[1] * to_section.m[4 + i] + q[2] * to_section.m[8 + i] + to_section.m[12 + i];
    EXPECT_VEC_NEAR(r, p, 1e-12);
  }
  // A radius not above the minimum is no arc.
  const double p1[3] = {0, 0, 0}, p2[3] = {1, 0, 0}, p3[3] = {2, 1, 0};
  const double small[2] = {1.0, 0.01};
  MTX4_s to_absolute, to_section;
  EVC_arc_data_s arc;
  int status = -1;
  ARC_SPLINE_cre_arc_thru_3_pts_tangent_at_end(p1, p2, p3, 0, small, &to_absolute, &to_section, &arc, &status);
  EXPECT_EQ(status, 1);
}

TEST_F(ArcSplinePointQueries, LineDistanceAndIntegerLookup) {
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

TEST_F(ArcSplinePointQueries, GulfsContainingASlot) {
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

TEST_F(ArcSplinePointQueries, StraightStretchesBetweenBreaks) {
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

TEST_F(ArcSplinePointQueries, PrincipalExtentsOfPoints) {
  using Vorn::Math::Point3;
  struct Case {
    std::vector<Point3> pts;
    bool point_like, line_like;
    double length, width, normal[3];
  } cases[] = {
      {{{1, 2, 3}}, true, true, 0, 0, {0, 0, 0}},
      {{{0, 0, 0}, {4, 0, 0}}, false, true, 2, 0, {0, 0, 0}},
      {{{0, 0, 0}, {0.01, 0, 0}}, true, true, 0.005, 0, {0, 0, 0}},
      {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false, true, 1.5, 0, {0, 0, 0}},   // on a line: no normal
      {{{0, 0, 0}, {0.01, 0.01, 0}, {0, 0.01, 0}}, true, true, 0.0074535599, 0, {0, 0, 0}},
      // A rectangle in the plane z = 2: E1 the first corner, E2 the first
      // corner off the diagonal through it.
      {{{0, 0, 2}, {4, 0, 2}, {4, 2, 2}, {0, 2, 2}}, false, false, std::sqrt(5.0), 1.6 * std::sqrt(5.0) / 2,
       {0, 0, 1}},
  };
  for (const Case& c : cases) {
    double centroid[3], e1[3], e2[3], normal[3], length = -1, width = -1;
    bool point_like = false, line_like = false;
    ARC_SPLINE_ask_approx_plane_of_pts(static_cast<int>(c.pts.size()), c.pts.data(), 0.1, centroid, e1, e2, normal,
                                       &point_like, &line_like, &length, &width);
    EXPECT_EQ(point_like, c.point_like);
    EXPECT_EQ(line_like, c.line_like);
    EXPECT_NEAR(length, c.length, 1e-9);
    EXPECT_NEAR(width, c.width, 1e-9);
    EXPECT_VEC_NEAR(normal, c.normal, 1e-12);
    int pl = -1, ll = -1;
    const double ratio =
        ARC_SPLINE_ask_pts_width_to_length_ratio(0.1, c.pts.data(), 0, static_cast<int>(c.pts.size()) - 1, &pl, &ll);
    EXPECT_EQ(pl, c.point_like ? 1 : 0);
    EXPECT_EQ(ll, c.line_like ? 1 : 0);
    EXPECT_NEAR(ratio, c.length > 1e-10 ? c.width / c.length : 0.0, 1e-9);
  }
  // The extremes are relative to the centroid; a sub-range is read alone.
  const Point3 run[] = {{9, 9, 9}, {1, 1, 0}, {3, 1, 0}, {3, 2, 0}, {9, 9, 9}};
  double centroid[3], e1[3], e2[3], normal[3], length, width;
  bool point_like, line_like;
  ARC_SPLINE_ask_approx_plane_of_pts(3, run + 1, 0.1, centroid, e1, e2, normal, &point_like, &line_like, &length,
                                     &width);
  const double c[3] = {7.0 / 3, 4.0 / 3, 0}, first[3] = {1 - 7.0 / 3, 1 - 4.0 / 3, 0};
  EXPECT_VEC_NEAR(centroid, c, 1e-12);
  EXPECT_VEC_NEAR(e1, first, 1e-12);
  int pl, ll;
  EXPECT_NEAR(ARC_SPLINE_ask_pts_width_to_length_ratio(0.1, run, 1, 3, &pl, &ll), width / length, 1e-12);
  EXPECT_THROW(ARC_SPLINE_ask_pts_width_to_length_ratio(0.1, run, 3, 2, &pl, &ll), Vorn::Error::Exception);
}
