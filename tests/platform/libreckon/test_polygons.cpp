// Polygon and point-set utilities.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fixtures.h"
#include "foundry/memory.h"
#include "reckon/facetops.h"

namespace {

// The value 1.0 sits at indices 1 and 2, and searching for it must give 2, so the last of equal
// entries holds the value. Below the first entry the answer is -1; at or beyond the last it is the
// last index, 4, though no interval starts there.
TEST(PolygonSearch, BinarySearchFindsTheHoldingInterval) {
  const double v[5] = {0.0, 1.0, 1.0, 2.5, 4.0};
  struct Case {
    double x;
    int want;
  };
  const Case cases[] = {{-0.1, -1}, {0.0, 0}, {0.5, 0}, {1.0, 2}, {2.49, 2}, {2.5, 3}, {3.99, 3}, {4.0, 4}, {9.0, 4}};
  for (const Case& c : cases) {
    // Preset to a value no case expects, so a call that leaves the index unwritten fails.
    int i = 99;
    ASSERT_EQ(FACETOPS_bsearch_on_doubles(5, v, c.x, &i), 0);
    EXPECT_EQ(i, c.want) << c.x;
  }
  // An empty list is refused with status 1, yet the index is still written: 7 becomes -1.
  int i = 7;
  EXPECT_EQ(FACETOPS_bsearch_on_doubles(0, v, 1.0, &i), 1);
  EXPECT_EQ(i, -1);
}

TEST(PolygonSearch, ParabolaThroughThreePoints) {
  // P(t) = (t, t^2, 1 - t) through t = -1, 0.5, 2.
  const double ts[3] = {-1.0, 0.5, 2.0};
  double pts[9];
  for (int i = 0; i < 3; ++i) {
    pts[3 * i] = ts[i];
    pts[3 * i + 1] = ts[i] * ts[i];
    pts[3 * i + 2] = 1 - ts[i];
  }
  double p[3], d1[3], d2[3];
  ASSERT_EQ(FACETOPS_parab_interp_of_3_pts(pts, ts, 3, 1.5, p, d1, d2), 0);
  // Three samples fix a quadratic exactly, so the results are those of P itself at t = 1.5: t
  // squared gives 2.25, its derivative 2t gives 3, and its second derivative is 2.
  const double wp[3] = {1.5, 2.25, -0.5}, w1[3] = {1, 3, -1}, w2[3] = {0, 2, 0};
  EXPECT_VEC_NEAR(p, wp, 1e-12) << "point";
  EXPECT_VEC_NEAR(d1, w1, 1e-12) << "first";
  EXPECT_VEC_NEAR(d2, w2, 1e-12) << "second";
  // Two points: the line.
  ASSERT_EQ(FACETOPS_parab_interp_of_3_pts(pts, ts, 2, 0.0, p, d1, d2), 0);
  // With a count of 2, the line runs from (-1, 1, 2) at t = -1 to (0.5, 0.25, 0.5) at t = 0.5. The
  // slope in y is -0.75 / 1.5 = -0.5, so y at t = 0 is 1 - 0.5 = 0.5.
  const double lp[3] = {0, 0.5, 1}, l1[3] = {1, -0.5, -1}, l2[3] = {0, 0, 0};
  EXPECT_VEC_NEAR(p, lp, 1e-12) << "line point";
  EXPECT_VEC_NEAR(d1, l1, 1e-12) << "line first";
  EXPECT_VEC_NEAR(d2, l2, 1e-12) << "line second";
  // Two equal parameters leave no unique parabola, so status 1 is expected, as it is for a count
  // of 4.
  const double same[3] = {0.0, 0.0, 1.0};
  EXPECT_EQ(FACETOPS_parab_interp_of_3_pts(pts, same, 3, 0.5, p, d1, d2), 1);
  EXPECT_EQ(FACETOPS_parab_interp_of_3_pts(pts, ts, 4, 0.5, p, d1, d2), 1);
}

TEST(PolygonSearch, PointAgainstSegmentAndPolygon) {
  const double a[3] = {0, 0, 0}, b[3] = {4, 0, 0};
  struct Case {
    double p[3];
    double h, squared;
    int outside;
  };
  // The fraction h is clamped to the segment: (-3, 4, 0) projects before a, so h is 0 and the
  // squared distance is 9 + 16 = 25. A point exactly on the end b has h = 1 but does not count as
  // outside.
  const Case cases[] = {
      {{1, 2, 0}, 0.25, 4.0, 0}, {{-3, 4, 0}, 0.0, 25.0, 1}, {{6, 0, 2}, 1.0, 8.0, 1}, {{4, 0, 0}, 1.0, 0.0, 0}};
  for (const Case& c : cases) {
    double h, foot[3], sq;
    int out = -1;
    ASSERT_EQ(FACETOPS_pt_to_side_min_dist(c.p, a, b, &h, foot, &sq, &out), 0);
    EXPECT_DOUBLE_EQ(h, c.h);
    EXPECT_DOUBLE_EQ(sq, c.squared);
    EXPECT_EQ(out, c.outside);
  }
  // An L-shaped polygon; a point nearest to its second leg.
  const double poly[9] = {0, 0, 0, 4, 0, 0, 4, 3, 0};
  // The foot on the second leg is (4, 2, 0), two thirds of the way up its length of 3 and 1 away.
  // The first leg comes no nearer than its corner (4, 0, 0), at sqrt(5).
  const double p[3] = {5, 2, 0};
  double foot[3], local, dist;
  int seg = -1;
  ASSERT_EQ(FACETOPS_pt_polygon_dist_3d(p, 0, 2, poly, foot, &local, &seg, &dist), 0);
  EXPECT_EQ(seg, 1);
  EXPECT_NEAR(local, 2.0 / 3.0, 1e-15);
  EXPECT_NEAR(dist, 1.0, 1e-15);
  EXPECT_EQ(FACETOPS_pt_polygon_dist_3d(p, 2, 1, poly, foot, &local, &seg, &dist), 1);
}

TEST(PolygonSearch, OrientationAndBoxes) {
  const double ccw[8] = {0, 0, 2, 0, 2, 1, 0, 1}, cw[8] = {0, 0, 0, 1, 2, 1, 2, 0}, flat[6] = {0, 0, 1, 1, 2, 2};
  // The result is a sign, not a yes or no: 1 for counter-clockwise, -1 for clockwise, and 0 for
  // collinear points or fewer than three.
  EXPECT_EQ(FACETOPS_is_clockwise_point_set(4, ccw), 1);
  EXPECT_EQ(FACETOPS_is_clockwise_point_set(4, cw), -1);
  EXPECT_EQ(FACETOPS_is_clockwise_point_set(3, flat), 0);
  EXPECT_EQ(FACETOPS_is_clockwise_point_set(2, ccw), 0);

  const double pts[9] = {1, -2, 3, -1, 5, 0, 2, 2, 2};
  // The 3D box holds three lows and then three highs, the xy box two lows and then two highs, so
  // xy[3] is the largest y.
  double box[6], xy[4];
  ASSERT_EQ(FACETOPS_polygon_coord_box_3d(3, pts, box), 0);
  const double lo[3] = {-1, -2, 0}, hi[3] = {2, 5, 3};
  EXPECT_VEC_NEAR(box, lo, 0) << "low";
  EXPECT_VEC_NEAR(box + 3, hi, 0) << "high";
  ASSERT_EQ(FACETOPS_polygon_coord_box_xy(3, pts, xy), 0);
  EXPECT_EQ(xy[0], -1);
  EXPECT_EQ(xy[3], 5);
  FACETOPS_increase_box_3d(box, 0.5);
  EXPECT_EQ(box[0], -1.5);
  EXPECT_EQ(box[5], 3.5);
  // After growing by 0.5 the box runs from (-1.5, -2.5, -0.5) to (2.5, 5.5, 3.5). The first point
  // is one of its corners, so the bounds are inclusive; the corner loop below relies on that too.
  const double in[3] = {2.5, 5.5, -0.5}, out[3] = {2.6, 0, 0};
  EXPECT_TRUE(FACETOPS_ask_is_pt_in_box_3d(in, box));
  EXPECT_FALSE(FACETOPS_ask_is_pt_in_box_3d(out, box));
  double corners[24];
  FACETOPS_ask_bounding_box_pts(box, corners);
  for (int k = 0; k < 8; ++k) EXPECT_TRUE(FACETOPS_ask_is_pt_in_box_3d(corners + 3 * k, box)) << k;
  const double c7[3] = {2.5, 5.5, 3.5};
  EXPECT_VEC_NEAR(corners + 21, c7, 0) << "far corner";
  EXPECT_EQ(corners[3], 2.5);  // x varies first
}

// Every dropped point lies within the deviation of the kept chord over it,
// every kept chord keeps to the chord limit unless it joins input neighbours,
// and no segment under a kept chord turns from it beyond the angle.
void expect_reduction_within(const std::vector<double>& pts, const double limits[3], int start, int n,
                             const double* kept_idx, const char* what) {
  auto at = [&](int i) { return pts.data() + 3 * i; };
  auto sub = [](const double* a, const double* b, double* d) {
    for (int c = 0; c < 3; ++c) d[c] = b[c] - a[c];
  };
  auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  // The limits are, in order, the angle in degrees, the deviation and the chord length.
  const double cos_limit = std::cos(limits[0] * M_PI / 180.0);
  for (int m = 0; m + 1 < n; ++m) {
    const int i = static_cast<int>(kept_idx[m]), j = static_cast<int>(kept_idx[m + 1]);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_LT(i, j) << what;
    double ab[3];
    sub(at(i), at(j), ab);
    const double l = std::sqrt(dot(ab, ab));
    // A chord between input neighbours has no point in between at which it could be split, so its
    // length is exempt.
    if (j > i + 1) {
      EXPECT_LE(l, limits[2] + 1e-12) << what << " chord " << i << "-" << j;
    }
    for (int k = i + 1; k < j; ++k) {
      double ap[3];
      sub(at(i), at(k), ap);
      // Clamping measures the distance to the chord itself, not to the endless line through it.
      const double h = std::clamp(dot(ap, ab) / (l * l), 0.0, 1.0);
      const double d[3] = {ap[0] - h * ab[0], ap[1] - h * ab[1], ap[2] - h * ab[2]};
      EXPECT_LE(std::sqrt(dot(d, d)), limits[1] + 1e-12) << what << " point " << k;
    }
    for (int k = i; k < j; ++k) {
      double seg[3];
      sub(at(k), at(k + 1), seg);
      const double sl = std::sqrt(dot(seg, seg));
      // Coincident neighbours give a segment without direction, for which no turn can be measured.
      if (sl > 0) {
        // The cosine falls as the angle grows, so a turn within the limit means a dot product at
        // or above the bound. Scaling by both lengths avoids a division.
        EXPECT_GE(dot(seg, ab), cos_limit * sl * l - 1e-9) << what << " segment " << k;
      }
    }
  }
  EXPECT_EQ(static_cast<int>(kept_idx[0]), start) << what;
  EXPECT_EQ(static_cast<int>(kept_idx[n - 1]), static_cast<int>(pts.size() / 3) - 1) << what;
}

TEST(PolylineReduction, KeptPointsHoldEveryLimit) {
  // A straight run of 10 into a quarter circle of radius 5, 101 points each.
  std::vector<double> pts;
  for (int i = 0; i <= 100; ++i) pts.insert(pts.end(), {0.1 * i, 0.0, 0.0});
  // Starts at 1 because i = 0 would repeat the straight run's last point, (10, 0, 0). The arc also
  // climbs to z = 2.
  for (int i = 1; i <= 100; ++i) {
    const double a = 0.5 * M_PI * i / 100.0;
    pts.insert(pts.end(), {10.0 + 5.0 * std::sin(a), 5.0 - 5.0 * std::cos(a), 0.02 * i});
  }
  struct Case {
    const char* what;
    double limits[3];
    int min_kept, max_kept;
  };
  // The last three cases each tighten one limit and leave the others slack. For the chord case the
  // curve is about 10 + 8.1 = 18.1 long, so chords of at most 0.5 need at least 37 of them, hence
  // 38 points.
  const Case cases[] = {
      {"loose", {60.0, 1.0, 100.0}, 3, 10},
      {"deviation", {179.0, 0.001, 100.0}, 20, 120},
      {"chord", {179.0, 10.0, 0.5}, 38, 60},
      {"angle", {2.0, 10.0, 100.0}, 20, 120},
  };
  const int count = static_cast<int>(pts.size() / 3);
  for (const Case& c : cases) {
    int n = 0;
    double *kp = nullptr, *kt = nullptr, *ki = nullptr;
    ASSERT_EQ(FACETOPS_reduce_curve_sample(c.limits, 0.0, count, count, 0, pts.data(), nullptr, &n, &kp, &kt, &ki),
              0);
    EXPECT_GE(n, c.min_kept) << c.what;
    EXPECT_LE(n, c.max_kept) << c.what;
    expect_reduction_within(pts, c.limits, 0, n, ki, c.what);
    // Chord-length parameters when none are given: the last is the length.
    for (int m = 0; m < n; ++m)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(kp[3 * m + k], pts[3 * static_cast<int>(ki[m]) + k]) << c.what;
    EXPECT_EQ(kt[0], 0.0);
    // The climb in z makes the arc about 8.1 long instead of the flat 7.85, which is why the total
    // must exceed the planar length.
    EXPECT_GT(kt[n - 1], 10.0 + 0.5 * M_PI * 5.0);
    // The three output arrays belong to the caller, who releases each one separately.
    SM_free(kp);
    SM_free(kt);
    SM_free(ki);
  }
}

TEST(PolylineReduction, StartOffsetParametersAndCrowdedPoints) {
  // Slots 0 and 1 lie outside the run; the run zigzags, every corner is
  // kept, and a point crowding corner 5 goes by the minimum distance.
  std::vector<double> pts = {9, 9, 9, 9, 9, 9};
  std::vector<double> parms = {-1, -1};
  for (int i = 0; i <= 10; ++i) {
    pts.insert(pts.end(), {1.0 * i, i % 2 * 1.0, 0.0});
    parms.push_back(2.0 * i);
    if (i == 5) {
      pts.insert(pts.end(), {5.0005, 1.0, 0.0});
      parms.push_back(10.001);
    }
  }
  const int count = static_cast<int>(pts.size() / 3) - 2;
  // Zigzag segments run at 45 degrees to the x axis, so a chord skipping a corner would turn well
  // past the 10 degrees allowed.
  const double limits[3] = {10.0, 0.01, 100.0};
  int n = 0;
  double *kp = nullptr, *kt = nullptr, *ki = nullptr;
  ASSERT_EQ(FACETOPS_reduce_curve_sample(limits, 0.01, count + 2, count, 2, pts.data(), parms.data(), &n, &kp, &kt,
                                         &ki),
            0);
  ASSERT_EQ(n, 11);
  for (int m = 0; m < n; ++m) {
    EXPECT_EQ(kp[3 * m], m) << m;
    EXPECT_EQ(kt[m], 2.0 * m) << m;
    // Kept indices count slots of the whole array, including the two skipped ones. Corner 5 is
    // slot 7, the crowding point is slot 8, and corner 6 is therefore slot 9.
    EXPECT_EQ(ki[m], m + (m > 5 ? 3 : 2)) << m;
  }
  SM_free(kp);
  SM_free(kt);
  SM_free(ki);
  // Refused input: outputs null and 0.
  n = 5;
  // Any non-null address will do here: it only shows that the refusal overwrites the pointers, and
  // is never read through or freed.
  kp = kt = ki = reinterpret_cast<double*>(&n);
  // Refused because a run of 12 points from slot 2 does not fit in a stated total of 12. An empty
  // run and null limits are refused below.
  EXPECT_EQ(FACETOPS_reduce_curve_sample(limits, 0.0, count, count, 2, pts.data(), nullptr, &n, &kp, &kt, &ki), 1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(kp, nullptr);
  EXPECT_EQ(FACETOPS_reduce_curve_sample(limits, 0.0, 5, 0, 0, pts.data(), nullptr, &n, &kp, &kt, &ki), 1);
  EXPECT_EQ(FACETOPS_reduce_curve_sample(nullptr, 0.0, 5, 5, 0, pts.data(), nullptr, &n, &kp, &kt, &ki), 1);
}

TEST(PolygonSides, OrientationAndPointInPolygon) {
  // An L-shaped hexagon, counter-clockwise, and the same reversed.
  const double ccw[18] = {0, 0, 0, 4, 0, 0, 4, 1, 0, 1, 1, 0, 1, 3, 0, 0, 3, 0};
  double cw[18];
  for (int i = 0; i < 6; ++i)
    for (int c = 0; c < 3; ++c) cw[3 * i + c] = ccw[3 * (5 - i) + c];
  EXPECT_EQ(FACETOPS_is_clockwise_point_set_xy(6, ccw, 0, 1e-6), 1);
  EXPECT_EQ(FACETOPS_is_clockwise_point_set_xy(6, cw, 0, 1e-6), -1);
  // Area 1e-9 in xy: flat for a tolerance of 1e-4, oriented for 1e-6.
  const double flat[9] = {0, 0, 0, 1, 1e-9, 5, 2, 0, -5};
  // The signed area is -1e-9, and z plays no part. Both answers fit a comparison with the squared
  // tolerance, 1e-8 and then 1e-12; the plain tolerance of 1e-6 would already call the triangle
  // flat.
  EXPECT_EQ(FACETOPS_is_clockwise_point_set_xy(3, flat, 0, 1e-4), 0);
  EXPECT_EQ(FACETOPS_is_clockwise_point_set_xy(3, flat, 0, 1e-6), -1);
  EXPECT_EQ(FACETOPS_is_clockwise_point_set_xy(2, ccw, 0, 1e-6), 0);
  struct Case {
    double p[3];
    int answer;
  };
  // The answers are 1 inside, 0 on the boundary and -1 outside. Heights such as z = 7 are ignored.
  const Case cases[] = {
      {{0.5, 0.5, 7}, 1},  {{2, 2, 0}, -1},  // the notch of the L is outside
      {{3, 0.5, -1}, 1},   {{4, 0.5, 0}, 0},  // on the right edge
      {{1, 2, 0}, 0},      {{0, 0, 0}, 0},    // on the inner edge, at a corner
      {{-1e-3, 1, 0}, -1}, {{5, 5, 0}, -1},
  };
  for (const Case& c : cases) {
    int a = 9;
    ASSERT_EQ(FACETOPS_pt_is_in_polygon_xy(c.p, 6, ccw, &a), 0);
    EXPECT_EQ(a, c.answer) << c.p[0] << " " << c.p[1];
    // For a real polygon the direction of the vertices must not change the answer, unlike the
    // two-point form below.
    ASSERT_EQ(FACETOPS_pt_is_in_polygon_xy(c.p, 6, cw, &a), 0);
    EXPECT_EQ(a, c.answer) << "reversed " << c.p[0] << " " << c.p[1];
  }
  // Two points: the side of the directed segment.
  const double seg[6] = {0, 0, 0, 2, 0, 0};
  // The third point lies past the segment's end at x = 2 and off its plane, yet gives 0: the test
  // is against the endless line in xy.
  const double left[3] = {1, 1, 0}, right[3] = {5, -1, 0}, on[3] = {7, 0, 3};
  int a = 9;
  FACETOPS_pt_is_in_polygon_xy(left, 2, seg, &a);
  EXPECT_EQ(a, 1);
  FACETOPS_pt_is_in_polygon_xy(right, 2, seg, &a);
  EXPECT_EQ(a, -1);
  FACETOPS_pt_is_in_polygon_xy(on, 2, seg, &a);
  EXPECT_EQ(a, 0);
  a = 9;
  EXPECT_EQ(FACETOPS_pt_is_in_polygon_xy(left, 1, seg, &a), 1);
  EXPECT_EQ(a, 0);
}

TEST(PolygonSides, HullStartsAtItsSmallestIndex) {
  int* hull = static_cast<int*>(SM_alloc(5 * sizeof(int)));
  const int in[5] = {7, 9, 2, 4, 5};
  std::copy(in, in + 5, hull);
  ASSERT_EQ(FACETOPS_make_first_extreme_pt_start_of_convex_hull(5, &hull), 0);
  // Starting the cycle 7, 9, 2, 4, 5 at its smallest entry gives 2, 4, 5 and then wraps round to
  // 7, 9.
  const int want[5] = {2, 4, 5, 7, 9};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(hull[i], want[i]) << i;
  EXPECT_EQ(FACETOPS_make_first_extreme_pt_start_of_convex_hull(0, &hull), 1);
  // The refused call leaves the array as it was.
  EXPECT_EQ(hull[0], 2);
  SM_free(hull);
}

TEST(PolylineDistance, NearestPlacesOfTwoPolylines) {
  // An L from (0,0,0) over (4,0,0) to (4,4,0), and a segment above its
  // second leg crossing it at height 1, and a single point.
  const double l[9] = {0, 0, 0, 4, 0, 0, 4, 4, 0};
  const double over[6] = {3, 3, 1, 6, 3, 1};
  FACETOPS_discrete_dist_s r;
  ASSERT_EQ(FACETOPS_dist_of_discrete_curvs(3, l, 2, over, nullptr, 1, &r), 0);
  EXPECT_NEAR(r.distance, 1.0, 1e-12);
  const double f1[3] = {4, 3, 0}, f2[3] = {4, 3, 1};
  EXPECT_VEC_NEAR(r.foot1, f1, 1e-12) << "foot on the L";
  EXPECT_VEC_NEAR(r.foot2, f2, 1e-12) << "foot above";
  EXPECT_EQ(r.segment1, 1);
  EXPECT_NEAR(r.fraction1, 0.75, 1e-12);
  // The foot is 4 + 3 = 7 units along a polyline 8 long. As both legs are equally long, counting
  // by segments, (1 + 0.75) / 2, gives the same number.
  EXPECT_NEAR(r.position1, 7.0 / 8.0, 1e-12);
  EXPECT_EQ(r.segment2, 0);
  EXPECT_NEAR(r.fraction2, 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(r.position2, 1.0 / 3.0, 1e-12);
  const double p[3] = {1, -2, 0};
  ASSERT_EQ(FACETOPS_dist_of_discrete_curvs(1, p, 3, l, nullptr, 1, &r), 0);
  EXPECT_NEAR(r.distance, 2.0, 1e-12);
  // A single point has no length to travel, so its position is 0.
  EXPECT_EQ(r.position1, 0.0);
  EXPECT_NEAR(r.position2, 1.0 / 8.0, 1e-12);
  EXPECT_EQ(FACETOPS_dist_of_discrete_curvs(0, p, 3, l, nullptr, 1, &r), 1);
  // A refused call marks the result with a distance no real pair can have.
  EXPECT_EQ(r.distance, -1.0);
}

}  // namespace
