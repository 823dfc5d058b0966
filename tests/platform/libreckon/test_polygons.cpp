// Polygon and point-set utilities.

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"
#include "reckon/facetops.h"

namespace {

TEST(PolygonSearch, BinarySearchFindsTheHoldingInterval) {
  const double v[5] = {0.0, 1.0, 1.0, 2.5, 4.0};
  struct Case {
    double x;
    int want;
  };
  const Case cases[] = {{-0.1, -1}, {0.0, 0}, {0.5, 0}, {1.0, 2}, {2.49, 2}, {2.5, 3}, {3.99, 3}, {4.0, 4}, {9.0, 4}};
  for (const Case& c : cases) {
    int i = 99;
    ASSERT_EQ(FACETOPS_bsearch_on_doubles(5, v, c.x, &i), 0);
    EXPECT_EQ(i, c.want) << c.x;
  }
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
  const double wp[3] = {1.5, 2.25, -0.5}, w1[3] = {1, 3, -1}, w2[3] = {0, 2, 0};
  expect_near3(p, wp, 1e-12, "point");
  expect_near3(d1, w1, 1e-12, "first");
  expect_near3(d2, w2, 1e-12, "second");
  // Two points: the line.
  ASSERT_EQ(FACETOPS_parab_interp_of_3_pts(pts, ts, 2, 0.0, p, d1, d2), 0);
  const double lp[3] = {0, 0.5, 1}, l1[3] = {1, -0.5, -1}, l2[3] = {0, 0, 0};
  expect_near3(p, lp, 1e-12, "line point");
  expect_near3(d1, l1, 1e-12, "line first");
  expect_near3(d2, l2, 1e-12, "line second");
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
  EXPECT_EQ(FACETOPS_is_clockwise_point_set(4, ccw), 1);
  EXPECT_EQ(FACETOPS_is_clockwise_point_set(4, cw), -1);
  EXPECT_EQ(FACETOPS_is_clockwise_point_set(3, flat), 0);
  EXPECT_EQ(FACETOPS_is_clockwise_point_set(2, ccw), 0);

  const double pts[9] = {1, -2, 3, -1, 5, 0, 2, 2, 2};
  double box[6], xy[4];
  ASSERT_EQ(FACETOPS_polygon_coord_box_3d(3, pts, box), 0);
  const double lo[3] = {-1, -2, 0}, hi[3] = {2, 5, 3};
  expect_near3(box, lo, 0, "low");
  expect_near3(box + 3, hi, 0, "high");
  ASSERT_EQ(FACETOPS_polygon_coord_box_xy(3, pts, xy), 0);
  EXPECT_EQ(xy[0], -1);
  EXPECT_EQ(xy[3], 5);
  FACETOPS_increase_box_3d(box, 0.5);
  EXPECT_EQ(box[0], -1.5);
  EXPECT_EQ(box[5], 3.5);
  const double in[3] = {2.5, 5.5, -0.5}, out[3] = {2.6, 0, 0};
  EXPECT_TRUE(FACETOPS_ask_is_pt_in_box_3d(in, box));
  EXPECT_FALSE(FACETOPS_ask_is_pt_in_box_3d(out, box));
  double corners[24];
  FACETOPS_ask_bounding_box_pts(box, corners);
  for (int k = 0; k < 8; ++k) EXPECT_TRUE(FACETOPS_ask_is_pt_in_box_3d(corners + 3 * k, box)) << k;
  const double c7[3] = {2.5, 5.5, 3.5};
  expect_near3(corners + 21, c7, 0, "far corner");
  EXPECT_EQ(corners[3], 2.5);  // x varies first
}

}  // namespace
