// B-curve fitters: curves through or near points of known curves.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixtures.h"
#include "numerics/scale.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace {

// Samples points from circles, a cubic and a line, fits B-curves to them and measures the results
// against the shapes the points came from. A test passes flat x, y, z data to a BCRVFIT call,
// checks the return value and the fail number, then reads the curve back by its tag. A record from
// evcrvu and the curve behind the tag are separate things: evcrvf frees the first,
// EVM_free_wb_curve the second. The fixture sets the part units first, since the points and
// tolerances are in millimetres.
struct Fitting : ::testing::Test {
  void SetUp() override { ASSERT_EQ(pxsfac_set_part_units(0), 0); }
};

// n points on a circle of radius r (mm) about the origin in z = 5, from angle
// a0 to a1 (both ends included).
std::vector<double> circle_points(int n, double r, double a0, double a1) {
  std::vector<double> p;
  for (int i = 0; i < n; ++i) {
    // Dividing by n - 1 puts the last point exactly on a1: nine points from 0 to pi lie pi / 8
    // apart. n must be at least 2, as one point would give 0 / 0.
    const double a = a0 + (a1 - a0) * i / (n - 1);
    p.insert(p.end(), {r * std::cos(a), r * std::sin(a), 5.0});
  }
  return p;
}

// Largest distance from the curve to the circle over a dense sample.
double off_circle(tag_t curve, double r) {
  OZ_CURVE_struct_s* c = evcrvu(curve);
  EXPECT_NE(c, nullptr);
  // An infinite distance makes the caller's bound fail too, without touching the null record.
  if (!c) return HUGE_VAL;
  double l[2], worst = 0.0;
  evcrvp(c, l);
  for (int i = 0; i <= 200; ++i) {
    double p[3];
    evcrve(c, 0, l[0] + (l[1] - l[0]) * i / 200, p);
    // The radial error and the height error are added, so the sum is never less than the true
    // distance: 0.03 off the radius and 0.04 off the plane count as 0.07, not 0.05. The height 5
    // matches circle_points, so other curves cannot be measured here.
    worst = std::max(worst, std::fabs(std::hypot(p[0], p[1]) - r) + std::fabs(p[2] - 5.0));
  }
  evcrvf(c);
  return worst;
}

// Measures to the nearest point that em0150 finds, so the fitted curve's parameters do not matter.
// The return code is checked with EXPECT because ASSERT cannot be used in a function that returns
// a value.
double distance_to(tag_t curve, const double* p) {
  double t, q[3];
  int status = 0;
  EXPECT_EQ(em0150(curve, p, &t, q, &status), 0);
  return std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]);
}

TEST_F(Fitting, InterpolationPassesThroughThePoints) {
  const std::vector<double> pts = circle_points(9, 50.0, 0.0, kPi);
  // The sizes are the degree, the closed flag and the number of points.
  const int sizes[3] = {3, 0, 9}, options[3] = {1, 0, 1};
  tag_t tag = 0;
  int fail = -1;
  EXPECT_EQ(BCRVFIT_thru_pts(sizes, options, pts.data(), nullptr, &tag, &fail), 0);
  ASSERT_EQ(fail, 0);
  ASSERT_NE(tag, 0u);
  for (int i = 0; i < 9; ++i) EXPECT_LT(distance_to(tag, &pts[3 * i]), 1e-7) << i;
  // Between the points the curve may leave the circle a little. Straight chords over these 22.5
  // degree steps would miss it by about 0.96 mm, so the bound tells a smooth curve from a
  // polyline.
  EXPECT_LT(off_circle(tag, 50.0), 0.05);
  double s[3], e[3];
  ASSERT_EQ(em20(tag, s, e), 0);
  EXPECT_VEC_NEAR(s, &pts[0], 1e-7) << "start";
  // The ninth point starts at index 3 * 8 = 24.
  EXPECT_VEC_NEAR(e, &pts[24], 1e-7) << "end";
  EVM_free_wb_curve(&tag);
}

TEST_F(Fitting, EndSlopesSetTheEndTangents) {
  const std::vector<double> pts = circle_points(5, 20.0, 0.0, kPi / 2);
  const int sizes[3] = {3, 0, 5}, options[2] = {1, 0};
  // The circle's own tangents, given with arbitrary lengths.
  const double slopes[6] = {0.0, 7.0, 0.0, -0.1, 0.0, 0.0};
  const int use[2] = {1, 1};
  tag_t tag = 0;
  int fail = -1;
  ASSERT_EQ(BCRVFIT_thru_pts_endslopes(sizes, options, pts.data(), nullptr, slopes, use, &tag, &fail), 0);
  OZ_CURVE_struct_s* c = evcrvu(tag);
  ASSERT_NE(c, nullptr);
  double l[2], a[6], b[6];
  evcrvp(c, l);
  // With one derivative asked for, the point goes to a[0..2] and the tangent to a[3..5].
  evcrve(c, 1, l[0], a);
  evcrve(c, 1, l[1], b);
  // Just the direction is compared: the slope (0, 7, 0) must come back as the unit vector (0, 1,
  // 0), whatever speed the fitter chose.
  EXPECT_NEAR(a[3] / len3(a + 3), 0.0, 1e-9);
  EXPECT_NEAR(a[4] / len3(a + 3), 1.0, 1e-9);
  EXPECT_NEAR(b[3] / len3(b + 3), -1.0, 1e-9);
  evcrvf(c);
  // With the slopes the arc is followed closer than the chord-speed alone gives.
  EXPECT_LT(off_circle(tag, 20.0), 0.02);
  EVM_free_wb_curve(&tag);

  // A closed input with a slope, and a zero slope, are refused.
  const int closed[3] = {3, 1, 5};
  EXPECT_EQ(BCRVFIT_thru_pts_endslopes(closed, options, pts.data(), nullptr, slopes, use, &tag, &fail), 1);
  EXPECT_EQ(tag, 0u);
  // The end slope is valid here, so one zero slope is enough for a refusal.
  const double zero[6] = {0, 0, 0, 1, 0, 0};
  EXPECT_EQ(BCRVFIT_thru_pts_endslopes(sizes, options, pts.data(), nullptr, zero, use, &tag, &fail), 1);
  EXPECT_EQ(fail, 1);
}

TEST_F(Fitting, ClosedPointsGiveAClosedCurve) {
  // The closing point repeats the first.
  const std::vector<double> pts = circle_points(25, 30.0, 0.0, 2 * kPi);
  // The count of 25 includes the repeated closing point; the steps are 15 degrees.
  const int sizes[3] = {3, 1, 25}, options[3] = {1, 0, 1};
  tag_t tag = 0;
  int fail = -1;
  ASSERT_EQ(BCRVFIT_thru_pts(sizes, options, pts.data(), nullptr, &tag, &fail), 0);
  double s[3], e[3];
  ASSERT_EQ(em20(tag, s, e), 0);
  EXPECT_VEC_NEAR(s, e, 1e-7) << "closed";
  EXPECT_LT(off_circle(tag, 30.0), 0.02);
  for (int i = 0; i < 25; ++i) EXPECT_LT(distance_to(tag, &pts[3 * i]), 1e-7) << i;
  EVM_free_wb_curve(&tag);
}

TEST_F(Fitting, LeastSquaresMeetsTheToleranceAndReportsItsDeviation) {
  const std::vector<double> pts = circle_points(60, 40.0, 0.0, 1.5 * kPi);
  const int sizes[4] = {3, 0, 60, 0}, options[3] = {1, 0, 0};
  struct Case {
    double tol;
  };
  // Keeps the pole count of the 0.05 run for the 0.001 run to exceed, so the coarse case has to
  // come first in the list.
  int spans_coarse = 0;
  for (const Case k : {Case{0.05}, Case{0.001}}) {
    SCOPED_TRACE(k.tol);
    // The start values lie outside what the checks below accept, so an output the call does not
    // write fails the test.
    double dev = 1e19;
    int idx = -1, fail = -1;
    tag_t tag = 0;
    ASSERT_EQ(BCRVFIT_least_squares_fit(sizes, options, nullptr, pts.data(), nullptr, nullptr, k.tol, nullptr, &dev,
                                        &idx, &tag, &fail),
              0);
    ASSERT_NE(tag, 0u);
    EXPECT_LE(dev, k.tol);
    ASSERT_GE(idx, 0);
    ASSERT_LT(idx, 60);
    // The deviation is the true largest distance, found at the reported point.
    double worst = 0.0;
    // Works out the largest distance again, independently of the fitter, to compare with the
    // deviation it reports.
    for (int i = 0; i < 60; ++i) worst = std::max(worst, distance_to(tag, &pts[3 * i]));
    EXPECT_NEAR(dev, worst, 1e-9);
    EXPECT_NEAR(distance_to(tag, &pts[3 * idx]), dev, 1e-9);
    // The ends are kept; the curve is far smaller than interpolation.
    double s[3], e[3];
    ASSERT_EQ(em20(tag, s, e), 0);
    EXPECT_VEC_NEAR(s, &pts[0], 1e-9) << "start";
    // The last of the 60 points starts at index 3 * 59 = 177.
    EXPECT_VEC_NEAR(e, &pts[177], 1e-9) << "end";
    OZ_CURVE_struct_s* c = evcrvu(tag);
    const int poles = static_cast<const BCURVE_DATA*>(c->data)->num_poles;
    EXPECT_LT(poles, 30);
    if (k.tol == 0.05) {
      spans_coarse = poles;
    } else {
      EXPECT_GT(poles, spans_coarse);
    }
    evcrvf(c);
    EVM_free_wb_curve(&tag);
  }
}

TEST_F(Fitting, LeastSquaresReproducesAKnownCubic) {
  // Points of the cubic P(t) = a + b t + c t^2 + d t^3, t in [0, 1], spaced
  // evenly in t (not in chord length).
  const double a[3] = {0, 0, 1}, b[3] = {10, -2, 0}, c[3] = {0, 4, 0}, d[3] = {0, 0, 1};
  std::vector<double> pts;
  for (int i = 0; i <= 30; ++i) {
    const double t = i / 30.0;
    // Horner's scheme for the cubic, one coordinate at a time.
    for (int k = 0; k < 3; ++k) pts.push_back(a[k] + t * (b[k] + t * (c[k] + t * d[k])));
  }
  double bez[12];
  for (int k = 0; k < 3; ++k) {
    bez[k] = a[k];
    // Turns the power form into Bezier poles: a, a + b/3, a + 2b/3 + c/3 and a + b + c + d. For y,
    // with b = -2 and c = 4, the poles are 0, -2/3, 0 and 2.
    bez[3 + k] = a[k] + b[k] / 3;
    bez[6 + k] = a[k] + 2 * b[k] / 3 + c[k] / 3;
    bez[9 + k] = a[k] + b[k] + c[k] + d[k];
  }
  OZ_CURVE_struct_s* truth = EVC_create_bcurve(BCEV_from_nurb(
      4, 4, sm_array({0, 0, 0, 0, 1, 1, 1, 1}),
      sm_array({bez[0], bez[1], bez[2], 1, bez[3], bez[4], bez[5], 1, bez[6], bez[7], bez[8], 1, bez[9], bez[10],
                bez[11], 1})));
  ASSERT_NE(truth, nullptr);
  const int sizes[4] = {3, 0, 31, 0}, options[3] = {1, 0, 0};
  const double tol = 1e-3;
  double dev = 1e19;
  int idx = -1, fail = -1;
  tag_t tag = 0;
  ASSERT_EQ(BCRVFIT_least_squares_fit(sizes, options, nullptr, pts.data(), nullptr, nullptr, tol, nullptr, &dev,
                                      &idx, &tag, &fail),
            0);
  EXPECT_LE(dev, tol);
  // Between the points too the fit stays on the cubic.
  OZ_CURVE_struct_s* fit = evcrvu(tag);
  double l[2];
  evcrvp(fit, l);
  for (int i = 0; i <= 100; ++i) {
    double p[3], q[3], t;
    ASSERT_EQ(evcrve(fit, 0, l[0] + (l[1] - l[0]) * i / 100, p), 0);
    // The nearest point on the true cubic is used because the fit may run along the same path at
    // another speed.
    ASSERT_EQ(EVC_ask_closest_point(truth, p, 0, &t, q), 0);
    // The reported deviation covers the given points alone, so places between them get twice the
    // tolerance.
    EXPECT_LT(std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]), 2 * tol) << i;
  }
  evcrvf(fit);
  evcrvf(truth);
  EVM_free_wb_curve(&tag);
}

TEST_F(Fitting, LeastSquaresEndSlopesAndClosedInput) {
  const std::vector<double> arc = circle_points(40, 25.0, 0.0, kPi);
  const int sizes[4] = {3, 0, 40, 0}, options[3] = {1, 0, 0};
  // At (25, 0) the half circle heads along +y and at (-25, 0) along -y; the length 3 carries no
  // meaning for the checks.
  const double ts[3] = {0, 3, 0}, te[3] = {0, -3, 0};
  double dev = 0;
  int idx = -1, fail = -1;
  tag_t tag = 0;
  ASSERT_EQ(BCRVFIT_least_squares_fit(sizes, options, nullptr, arc.data(), ts, te, 0.01, nullptr, &dev, &idx, &tag,
                                      &fail),
            0);
  OZ_CURVE_struct_s* c = evcrvu(tag);
  double l[2], a[6], b[6];
  evcrvp(c, l);
  evcrve(c, 1, l[0], a);
  evcrve(c, 1, l[1], b);
  EXPECT_NEAR(a[3] / len3(a + 3), 0.0, 1e-9);
  EXPECT_NEAR(a[4] / len3(a + 3), 1.0, 1e-9);
  EXPECT_NEAR(b[4] / len3(b + 3), -1.0, 1e-9);
  evcrvf(c);
  EVM_free_wb_curve(&tag);

  // Closed: the ends meet with one tangent.
  const std::vector<double> ring = circle_points(41, 25.0, 0.0, 2 * kPi);
  const int closed[4] = {3, 1, 41, 0};
  ASSERT_EQ(BCRVFIT_least_squares_fit(closed, options, nullptr, ring.data(), nullptr, nullptr, 0.01, nullptr, &dev,
                                      &idx, &tag, &fail),
            0);
  EXPECT_LE(dev, 0.01);
  c = evcrvu(tag);
  evcrvp(c, l);
  evcrve(c, 1, l[0], a);
  evcrve(c, 1, l[1], b);
  EXPECT_VEC_NEAR(a, b, 1e-9) << "closing point";
  // Directions are compared as unit vectors, so the speed may differ on the two sides of the
  // closing point.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[3 + i] / len3(a + 3), b[3 + i] / len3(b + 3), 1e-9);
  evcrvf(c);
  EVM_free_wb_curve(&tag);
}

TEST_F(Fitting, UnmetToleranceAndBadInputFail) {
  // Four points of a quarter circle leaving (10, 0) along +y cannot be
  // followed by one cubic span that starts along -y.
  const std::vector<double> quarter = circle_points(4, 10.0, 0.0, kPi / 2);
  const double line[12] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
  const int sizes[4] = {3, 0, 4, 0}, options[3] = {1, 0, 0};
  const double ts[3] = {0, -1, 0};
  double dev = 1e19;
  int idx = -1, fail = 0;
  // Starts at a nonzero tag to show that a failed fit writes 0.
  tag_t tag = 9;
  EXPECT_EQ(BCRVFIT_least_squares_fit(sizes, options, nullptr, quarter.data(), ts, nullptr, 1e-3, nullptr, &dev, &idx,
                                      &tag, &fail),
            1);
  EXPECT_EQ(fail, 1);
  EXPECT_EQ(tag, 0u);
  // A fit that misses the tolerance still reports how far off it was and at which point.
  EXPECT_GT(dev, 1e-3);
  EXPECT_GE(idx, 0);
  EXPECT_LT(dev, 1e19);

  struct Bad {
    const char* what;
    int sizes[4];
    double tol;
  };
  // Each row spoils one value of an otherwise valid request of degree 3, four points and tolerance
  // 0.1.
  const Bad bad[] = {{"one point", {3, 0, 1, 0}, 0.1}, {"degree 0", {0, 0, 4, 0}, 0.1}, {"no tolerance", {3, 0, 4, 0}, 0.0}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    EXPECT_EQ(BCRVFIT_least_squares_fit(b.sizes, options, nullptr, line, nullptr, nullptr, b.tol, nullptr, &dev, &idx,
                                        &tag, &fail),
              1);
    EXPECT_EQ(tag, 0u);
  }
  // Interpolation refuses coincident neighbours and degrees above 3.
  const double twice[9] = {0, 0, 0, 0, 0, 0, 1, 0, 0};
  const int s3[3] = {3, 0, 3}, s5[3] = {5, 0, 4};
  EXPECT_EQ(BCRVFIT_thru_pts(s3, options, twice, nullptr, &tag, &fail), 1);
  EXPECT_EQ(BCRVFIT_thru_pts(s5, options, line, nullptr, &tag, &fail), 1);
  EXPECT_EQ(tag, 0u);
}

}  // namespace
