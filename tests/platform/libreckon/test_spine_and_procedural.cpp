// Curves against a spine (covered range, plane cuts, parameter steps), the
// B-curve approximation of a procedural curve, and cubic-spline scalars.

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"
#include "reckon/bcurve_ops.h"
#include "reckon/procedural_approx.h"
#include "reckon/scalar_spline.h"
#include "reckon/spine_limits.h"

namespace {

// The straight B-curve from a to b over [0, 1] as a record.
OZ_CURVE_struct_s* Line(double ax, double ay, double az, double bx, double by, double bz) {
  return ev09p1(BCEV_from_nurb(2, 2, sm_array({0, 0, 1, 1}), sm_array({ax, ay, az, 1, bx, by, bz, 1})));
}

// The helix-like curve (10 cos t, 10 sin t, 3 t) with its derivatives.
int Spiral(const void*, double t, int n, double* out) {
  out[0] = 10 * std::cos(t), out[1] = 10 * std::sin(t), out[2] = 3 * t;
  if (n >= 1) out[3] = -10 * std::sin(t), out[4] = 10 * std::cos(t), out[5] = 3;
  if (n >= 2) out[6] = -10 * std::cos(t), out[7] = -10 * std::sin(t), out[8] = 0;
  return 0;
}
int Failing(const void*, double, int, double*) { return 1; }

double Deviation(const BCURVE_DATA* c, double a, double b) {
  OZ_CURVE_struct_s* r = ev09p1(BCEV_copy(c));
  double worst = 0;
  for (int i = 0; i <= 200; ++i) {
    const double t = a + (b - a) * i / 200.0;
    double p[3], q[9];
    evcrve(r, 0, t, p);
    Spiral(nullptr, t, 0, q);
    worst = std::max(worst, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
  }
  evcrvf(r);
  return worst;
}

TEST(SpineCurves, CutsLimitsAndSteps) {
  OZ_CURVE_struct_s* line = Line(0, 0, 0, 100, 0, 0);
  // A plane x = 25 crosses at t = 0.25; from t = 0.5 on it is not crossed;
  // a plane parallel to the line never.
  double result[4];
  const double at25[4] = {1, 0, 0, 25};
  EXPECT_EQ(em7011(line, at25, 0.0, result), 0);
  EXPECT_NEAR(result[0], 0.25, 1e-9);
  EXPECT_NEAR(result[1], 25, 1e-7);
  EXPECT_EQ(em7011(line, at25, 0.5, result), 2);
  const double parallel[4] = {0, 1, 0, 5};
  EXPECT_NE(em7011(line, parallel, 0.0, result), 0);
  // On a spine from x = -20 to 120 the line covers the spine parameters
  // 20/140 to 120/140; the line reversed covers them backwards.
  OZ_CURVE_struct_s* spine = Line(-20, 5, 0, 120, 5, 0);
  double range[2];
  const OZ_CURVE_struct_s* one[1] = {line};
  EXPECT_EQ(spine_limits_1(1, one, spine, 1, range), 0);
  EXPECT_NEAR(range[0], 20.0 / 140, 1e-7);
  EXPECT_NEAR(range[1], 120.0 / 140, 1e-7);
  OZ_CURVE_struct_s* back = Line(100, 0, 0, 0, 0, 0);
  const OZ_CURVE_struct_s* other[1] = {back};
  EXPECT_EQ(spine_limits_1(1, other, spine, 1, range), 0);
  EXPECT_GT(range[0], range[1]);
  EXPECT_EQ(spine_limits_1(0, one, spine, 1, range), 1);
  // A step of 1 mm along a 100 mm line over [0, 1] is 0.01.
  double step = 0;
  EXPECT_EQ(EVM_ask_curve_parametric_tol(line, 1.0, 0, 0.0, &step), 0);
  EXPECT_NEAR(step, 0.01, 1e-9);
  for (OZ_CURVE_struct_s* c : {line, spine, back}) evcrvf(c);
}

// The first crossing at or after start by dense sampling and halving: the
// parameter, or -1 when the curve stays on one side.
double SampledCut(const OZ_CURVE_struct_s* c, const double plane[4], double start) {
  auto f = [&](double t) {
    double p[3];
    evcrve(c, 0, t, p);
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] - plane[3];
  };
  const int n = 20000;
  double a = start, fa = f(a);
  if (fa == 0.0) return a;
  for (int i = 1; i <= n; ++i) {
    const double b = start + (1.0 - start) * i / n, fb = f(b);
    if ((fa < 0.0) != (fb < 0.0) || fb == 0.0) {
      double lo = a, hi = b;
      for (int k = 0; k < 80; ++k) {
        const double m = 0.5 * (lo + hi);
        if ((f(m) < 0.0) == (fa < 0.0))
          lo = m;
        else
          hi = m;
      }
      return 0.5 * (lo + hi);
    }
    a = b, fa = fb;
  }
  return -1.0;
}

// Curves of many spans crossing a plane more than once, polynomial and
// rational: the crossing is the first at or after the start, on the plane.
TEST(SpineCurves, FirstCrossingOfManySpans) {
  // A cubic of eight poles rising and falling in y, x running on.
  OZ_CURVE_struct_s* wave = ev09p1(BCEV_from_nurb(
      4, 8, sm_array({0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1}),
      sm_array({0, 2, 0, 1, 1, 2, 0, 1, 2, 2, 0, 1, 3, -1, 0, 1, 4, 3, 0, 1, 5, 3, 0, 1, 6, -2, 0, 1, 7, 1, 0, 1})));
  // A quarter of the unit circle in the plane z = 0, as weighted poles.
  const double s = std::sqrt(0.5);
  OZ_CURVE_struct_s* arc =
      ev09p1(BCEV_from_nurb(3, 3, sm_array({0, 0, 0, 1, 1, 1}), sm_array({1, 0, 0, 1, s, s, 0, s, 0, 1, 0, 1})));
  struct Case {
    const OZ_CURVE_struct_s* curve;
    double plane[4], start;
  } cases[] = {
      {wave, {0, 1, 0, 0.5}, 0.0},  {wave, {0, 1, 0, 0.5}, 0.35}, {wave, {0, 1, 0, 0.5}, 0.7},
      {wave, {0, 1, 0, 2.5}, 0.0},  {wave, {0, 1, 0, 1.9}, 0.1},  {wave, {0, -2, 0, 3}, 0.0},
      {wave, {1, 0, 0, 4.4}, 0.0},  {wave, {1, 1, 0, 5}, 0.2},    {wave, {0, 1, 0, 9}, 0.0},
      {wave, {0, 1, 0, 0.5}, 0.99}, {arc, {1, 0, 0, 0.5}, 0.0},   {arc, {1, -1, 0, 0}, 0.0},
      {arc, {1, 0, 0, 0.5}, 0.9},   {arc, {0, 1, 0, 2}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "plane " << c.plane[0] << " " << c.plane[1] << " " << c.plane[3] << " from "
                                    << c.start);
    const double expected = SampledCut(c.curve, c.plane, c.start);
    double result[4] = {-1, 0, 0, 0};
    const int rc = em7011(c.curve, c.plane, c.start, result);
    if (expected < 0.0) {
      EXPECT_EQ(rc, 2);
      continue;
    }
    ASSERT_EQ(rc, 0);
    EXPECT_NEAR(result[0], expected, 1e-8);
    const double nn = std::hypot(c.plane[0], c.plane[1], c.plane[2]);
    EXPECT_NEAR((c.plane[0] * result[1] + c.plane[1] * result[2] + c.plane[2] * result[3]) / nn, c.plane[3] / nn,
                1e-10);
  }
  evcrvf(wave);
  evcrvf(arc);
}

TEST(ProceduralApproximation, WithinToleranceOnOrOffTheKnots) {
  const double range[2] = {0, 2};
  struct Case {
    const char* name;
    int order;
    std::vector<double> knots;
    int order_out;
    bool refined;
  } cases[] = {
      {"free cubic", 4, {}, 4, false},
      {"free quadratic", 3, {}, 3, false},
      {"free quartic", 5, {}, 5, false},
      {"free of degree 7", 8, {}, 8, false},
      {"cubic on two spans", 4, {0, 0, 0, 0, 1, 2, 2, 2, 2}, 4, false},
      {"quadratic on the caller's knots", 3, {0, 0, 0, 0.5, 1, 1.5, 2, 2, 2}, 3, true},
      {"quartic on the caller's knots", 5, {0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 2}, 5, false},
      {"degree 7 on one span", 8, {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2}, 8, false},
      {"straight pieces on one span", 2, {0, 0, 2, 2}, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    BCURVE_DATA* b = SDM_approx_procedural_curve_by_b_curve(Spiral, nullptr, range, 0.01, 10, c.order,
                                                            static_cast<int>(c.knots.size()),
                                                            c.knots.empty() ? nullptr : c.knots.data(), &status);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(b->order, c.order_out);
    EXPECT_LE(Deviation(b, 0, 2), 0.011);
    // Given knots that hold the curve are its knots; others are refined:
    // more knots, each given one kept.
    if (!c.knots.empty()) {
      if (c.refined)
        EXPECT_GT(b->num_poles + b->order, static_cast<int>(c.knots.size()));
      else
        EXPECT_EQ(b->num_poles + b->order, static_cast<int>(c.knots.size()));
      for (double k : c.knots) {
        bool found = false;
        for (int i = 0; i < b->num_poles + b->order; ++i) found = found || std::fabs(b->knots[i] - k) < 1e-12;
        EXPECT_TRUE(found) << k;
      }
    }
    ev0952(b);
  }
  int status = 0;
  EXPECT_EQ(SDM_approx_procedural_curve_by_b_curve(Failing, nullptr, range, 0.01, 10, 4, 0, nullptr, &status), nullptr);
  EXPECT_EQ(status, 2);
  const double empty[2] = {1, 1};
  EXPECT_EQ(SDM_approx_procedural_curve_by_b_curve(Spiral, nullptr, empty, 0.01, 10, 4, 0, nullptr, &status), nullptr);
  const std::vector<double> short_knots = {0, 0, 2, 2};
  EXPECT_EQ(SDM_approx_procedural_curve_by_b_curve(Spiral, nullptr, range, 0.01, 10, 4, 4, short_knots.data(), &status),
            nullptr);
}

TEST(ScalarSplines, ThroughTheirPairs) {
  const double x[3] = {0, 1, 2}, y[3] = {0, 1, 4};
  const double tolerances[2] = {1e-9, 1e-9};
  EVM_scalar_cubic_spline_s* law = nullptr;
  ASSERT_EQ(PPS_interp_scalars(3, x, y, PPS_AskInterpMethod(3, 0), tolerances, nullptr, &law), 0);
  for (int i = 0; i < 3; ++i) {
    double v = -1;
    EXPECT_EQ(EVM_eval_scalar_cubic_spline(law, x[i], &v, nullptr), 0);
    EXPECT_NEAR(v, y[i], 1e-12);
  }
  // Smooth between: the slope from each side of the middle node agrees.
  double v = 0, left = 0, right = 0;
  EVM_eval_scalar_cubic_spline(law, 1 - 1e-9, &v, &left);
  EVM_eval_scalar_cubic_spline(law, 1 + 1e-9, &v, &right);
  EXPECT_NEAR(left, right, 1e-6);
  EVM_free_scalar_cubic_spline(law);
  // A repeated first value is dropped; values that go back are refused.
  const double xr[3] = {0, 0, 1}, xb[3] = {0, 2, 1};
  int dropped = 0;
  ASSERT_EQ(PPS_interp_scalars(3, xr, y, 3, tolerances, &dropped, &law), 0);
  EXPECT_EQ(dropped, 1);
  EVM_free_scalar_cubic_spline(law);
  EXPECT_EQ(PPS_interp_scalars(3, xb, y, 3, tolerances, nullptr, &law), 1);
  EXPECT_EQ(law, nullptr);
}

}  // namespace
