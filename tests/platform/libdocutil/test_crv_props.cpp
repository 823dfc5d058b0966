// The plane a curve lies in: planar, straight, twisted and missing curves;
// the curvature peaks of a curve.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "docutil/crv_props.h"
#include "foundry/holders.h"
#include "reckon/curve.h"

namespace {

// A helix of radius 10 and pitch 5 per radian: in no plane.
void helix(void*, const double* t, void*, int order, double point[3], double derivative[3]) {
  point[0] = 10 * std::cos(*t), point[1] = 10 * std::sin(*t), point[2] = 5 * *t;
  if (order > 0) derivative[0] = -10 * std::sin(*t), derivative[1] = 10 * std::cos(*t), derivative[2] = 5;
}

// A plane curve that leaves its plane by `lift` at the middle of its range.
double g_lift = 0;
void bent(void*, const double* t, void*, int order, double point[3], double derivative[3]) {
  const double s = std::sin(M_PI * *t);
  point[0] = 100 * *t, point[1] = 30 * s, point[2] = g_lift * s * s;
  if (order > 0) derivative[0] = 100, derivative[1] = 30 * M_PI * std::cos(M_PI * *t), derivative[2] = 0;
}

struct Holder {
  explicit Holder(OZ_CURVE_struct_s* c) : curve(c) {}
  ~Holder() { evcrvf(curve); }
  OZ_CURVE_struct_s* curve;
};

TEST(CrvPropsPlane, PlanarCurveGivesItsNormalAndAPointOnThePlane) {
  // A half arc of radius 20 about (5, 6, 7) in the plane of x (1, 1, 0) and y (0, 0, 1).
  const double r2 = std::sqrt(0.5);
  const double centre[3] = {5, 6, 7}, x[3] = {r2, r2, 0}, y[3] = {0, 0, 1};
  Holder arc(EVC_create_arc(centre, x, y, 20, 0, M_PI));
  ASSERT_NE(arc.curve, nullptr);
  double n[3] = {9, 9, 9}, p[3] = {9, 9, 9};
  ASSERT_EQ(CRV_PROPS_calc_plane_of_curve(arc.curve, n, p), CRV_PROPS_planar);
  EXPECT_NEAR(std::fabs(n[0] * r2 - n[1] * r2), 1.0, 1e-12);  // along +-(1, -1, 0) / sqrt 2
  EXPECT_NEAR(n[2], 0.0, 1e-12);
  EXPECT_NEAR((p[0] - centre[0]) * n[0] + (p[1] - centre[1]) * n[1] + (p[2] - centre[2]) * n[2], 0.0, 1e-9);
  // The point is the samples' centroid: above the centre, on the arc's side.
  EXPECT_GT(p[2], centre[2] + 1);

  // A free-form curve in z = 0.
  g_lift = 0;
  Holder flat(EVC_create_callback_curve(nullptr, bent, 0, 1, 0));
  ASSERT_EQ(CRV_PROPS_calc_plane_of_curve(flat.curve, n, p), CRV_PROPS_planar);
  EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-12);
}

TEST(CrvPropsPlane, CurvesInNoSinglePlaneLeaveTheOutputsAlone) {
  const double a[3] = {1, 2, 3}, b[3] = {4, 6, 3};
  Holder line(EVC_create_line(a, b));
  Holder twisted(EVC_create_callback_curve(nullptr, helix, 0, 2 * M_PI, 0));
  g_lift = 1e-3;  // a bow of 1e-3 over a length of 100 is out of the plane
  Holder bow(EVC_create_callback_curve(nullptr, bent, 0, 1, 0));
  struct Case {
    const char* name;
    const OZ_CURVE_struct_s* curve;
    int want;
  } cases[] = {
      {"line", line.curve, CRV_PROPS_linear},
      {"helix", twisted.curve, CRV_PROPS_not_planar},
      {"bowed", bow.curve, CRV_PROPS_not_planar},
      {"null", nullptr, CRV_PROPS_not_planar},
  };
  for (const Case& c : cases) {
    double n[3] = {9, 9, 9}, p[3] = {8, 8, 8};
    EXPECT_EQ(CRV_PROPS_calc_plane_of_curve(c.curve, n, p), c.want) << c.name;
    EXPECT_EQ(n[0], 9) << c.name;
    EXPECT_EQ(p[2], 8) << c.name;
  }
}

// Curvature peaks: the tips of an ellipse (inside the range and at an end),
// the middle of an arc of constant curvature, and the refusals.
TEST(CrvanlPeaks, LocalMaximaOfTheCurvature) {
  const double centre[3] = {1, 2, 3}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, none[3] = {0, 0, 0};
  struct Case {
    const char* name;
    OZ_CURVE_struct_s* curve;
    std::vector<double> parameters;
    double curvature;
  } cases[] = {
      // Semi-axes 4 and 2: curvature 4 / 2^2 = 1 at the tips t = 0 and pi.
      {"ellipse", EVC_create_conic(EVC_CONIC_ELLIPSE, centre, x, y, 4, 2, -1.0, M_PI), {0.0, M_PI}, 1.0},
      {"arc", EVC_create_arc(centre, x, y, 4, 0.2, 1.4), {0.8}, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Holder held(c.curve);
    ASSERT_NE(c.curve, nullptr);
    int count = -1;
    Vorn::PoolArray<CRVANL_peak_s> peaks;
    ASSERT_EQ(CRVANL_calc_peak_pts(c.curve, 0, none, 100, &count, peaks.out()), 0);
    ASSERT_EQ(count, static_cast<int>(c.parameters.size()));
    for (int i = 0; i < count; ++i) {
      const CRVANL_peak_s& p = peaks.get()[i];
      EXPECT_NEAR(p.parameter, c.parameters[static_cast<size_t>(i)], 1e-6);
      EXPECT_NEAR(p.curvature, c.curvature, 1e-9);
      double at[3];
      ASSERT_EQ(evcrve(c.curve, 0, p.parameter, at), 0);
      EXPECT_NEAR(std::hypot(at[0] - p.point[0], at[1] - p.point[1], at[2] - p.point[2]), 0.0, 1e-12);
    }
  }
  // Seen along the ellipse's minor axis it is a straight line: no peak
  // above its neighbours but the flat stretch as a whole.
  Holder ellipse(EVC_create_conic(EVC_CONIC_ELLIPSE, centre, x, y, 4, 2, -1.0, M_PI));
  int count = -1;
  Vorn::PoolArray<CRVANL_peak_s> peaks;
  const double minor[3] = {0, 3, 0};
  ASSERT_EQ(CRVANL_calc_peak_pts(ellipse.curve, 0, minor, 50, &count, peaks.out()), 0);
  ASSERT_EQ(count, 1);
  EXPECT_NEAR(peaks.get()[0].curvature, 0.0, 1e-9);
  EXPECT_EQ(CRVANL_calc_peak_pts(ellipse.curve, 3, none, 100, &count, peaks.out()), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(peaks.get(), nullptr);
  EXPECT_EQ(CRVANL_calc_peak_pts(ellipse.curve, -1, none, 100, &count, peaks.out()), 1);
  EXPECT_EQ(CRVANL_calc_peak_pts(nullptr, 0, none, 100, &count, peaks.out()), 1);
}

// Every mode on the ellipse of semi-axes 4 and 2 over [-1, pi]: the tips
// are the maxima (curvature 1); the flank at pi / 2 (2 / 16) and the start,
// flatter than its neighbour (8 / 12.5^1.5), the minima; the extrema are
// both, by increasing parameter.
TEST(CrvanlPeaks, EveryModeOfTheEllipse) {
  const double centre[3] = {1, 2, 3}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, none[3] = {0, 0, 0};
  Holder ellipse(EVC_create_conic(EVC_CONIC_ELLIPSE, centre, x, y, 4, 2, -1.0, M_PI));
  const double start = 8.0 / std::pow(16 * std::sin(1.0) * std::sin(1.0) + 4 * std::cos(1.0) * std::cos(1.0), 1.5);
  struct Case {
    int mode;
    std::vector<double> parameters, curvatures;
  } cases[] = {
      {CRVANL_peaks_maxima, {0.0, M_PI}, {1.0, 1.0}},
      {CRVANL_peaks_minima, {-1.0, M_PI / 2}, {start, 0.125}},
      {CRVANL_peaks_extrema, {-1.0, 0.0, M_PI / 2, M_PI}, {start, 1.0, 0.125, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    int count = -1;
    Vorn::PoolArray<CRVANL_peak_s> peaks;
    ASSERT_EQ(CRVANL_calc_peak_pts(ellipse.curve, c.mode, none, 100, &count, peaks.out()), 0);
    ASSERT_EQ(count, static_cast<int>(c.parameters.size()));
    for (int i = 0; i < count; ++i) {
      EXPECT_NEAR(peaks.get()[i].parameter, c.parameters[static_cast<size_t>(i)], 1e-6) << i;
      EXPECT_NEAR(peaks.get()[i].curvature, c.curvatures[static_cast<size_t>(i)], 1e-9) << i;
    }
  }
}

}  // namespace
