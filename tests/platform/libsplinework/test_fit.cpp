// The tolerance approximator, its last-fit status, parameterizers and end
// constraints.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "splinework/fit.h"

namespace {

using namespace Vorn::ModlMath;

// A circle arc of radius r over [0, angle] in the xy plane.
class ArcCurve : public AbsCurve {
 public:
  ArcCurve(double r, double angle) : m_r(r), m_angle(angle) {}
  // The parameter is the angle, so differentiating keeps the radius and only turns the phase on by
  // a quarter turn: the derivative of cos t is cos(t + pi / 2). The factor s is 1 for every order.
  bool evaluate(int n, double t, int, std::vector<std::vector<double>>& out) const override {
    out.clear();
    for (int k = 0; k <= n; ++k) {
      const double s = std::pow(1.0, k), phase = t + k * M_PI / 2;
      out.push_back({m_r * s * std::cos(phase), m_r * s * std::sin(phase), 0.0});
    }
    return true;
  }
  void GetInterval(double& a, double& b) const override {
    a = 0;
    b = m_angle;
  }
  // Only the full turn closes on itself; every shorter arc counts as open.
  bool IsPeriodic() const override { return std::fabs(m_angle - 2 * M_PI) < 1e-12; }

 private:
  double m_r, m_angle;
};

// Largest departure from the circle of radius r about the origin or from the plane z = 0, over
// evenly spaced samples. It says nothing about where along the arc the curve begins or ends.
double RadialError(const BSplineCurve& c, double r, int samples = 400) {
  double a = 0, b = 0, worst = 0;
  c.GetInterval(a, b);
  std::vector<std::vector<double>> e;
  for (int i = 0; i <= samples; ++i) {
    EXPECT_TRUE(c.evaluate(0, a + (b - a) * i / samples, 0, e));
    worst = std::max({worst, std::fabs(std::hypot(e[0][0], e[0][1]) - r), std::fabs(e[0][2])});
  }
  return worst;
}

// The status is shared by all fitters and is overwritten by each fit, so it has to be read before
// the next one is run.
TolBasedCurveFitter::FitResultStatus LastStatus(double* deviation = nullptr) {
  TolBasedCurveFitter::FitResultStatus s = TolBasedCurveFitter::NoResult;
  double d = 0, where[3];
  TolBasedCurveFitterStatus::GetStatus()->GetResult(s, d, where);
  if (deviation) *deviation = d;
  return s;
}

TEST(TolApproximator, GrowsUntilWithinToleranceAndRecordsEveryFit) {
  const ArcCurve arc(1.0, 1.5);
  // Out of reach for one cubic segment: the best fit comes back, status 1.
  AbsCurveTolApproximator tight(-1, 3, 1, true);
  // One cubic segment has only four poles to follow 1.5 radians, far too few for 1e-9. A missed
  // tolerance still yields a curve, so callers must look at the status and not only at the
  // pointer.
  std::unique_ptr<BSplineCurve> rough(tight.Approximate(&arc, 1e-9));
  ASSERT_NE(rough, nullptr);
  double deviation = 0;
  EXPECT_EQ(LastStatus(&deviation), TolBasedCurveFitter::OutOfTolerance);
  EXPECT_GT(deviation, 1e-9);
  // Growing segments reaches 1e-6; the status of the second fit replaces the first.
  AbsCurveTolApproximator growing(-1, 3, 64, false);
  std::unique_ptr<BSplineCurve> fine(growing.Approximate(&arc, 1e-6));
  ASSERT_NE(fine, nullptr);
  EXPECT_EQ(LastStatus(&deviation), TolBasedCurveFitter::WithinTolerance);
  EXPECT_LE(deviation, 1e-6);
  EXPECT_LE(RadialError(*fine, 1.0), 2e-6);
  EXPECT_EQ(fine->getDegree(), 3);
  double a = 0, b = 0;
  // The fit keeps the parameter range of its source.
  fine->GetInterval(a, b);
  EXPECT_DOUBLE_EQ(a, 0.0);
  EXPECT_DOUBLE_EQ(b, 1.5);
  // No input: no result, recorded as such.
  EXPECT_EQ(growing.Approximate(nullptr, 1e-6), nullptr);
  // A call without input also writes the status, so the success of the fit before it cannot be
  // mistaken for its own.
  EXPECT_EQ(LastStatus(), TolBasedCurveFitter::NoResult);
}

TEST(TolApproximator, EndConstraintsHoldExactly) {
  const ArcCurve arc(2.0, 2.0);
  std::vector<ICurveContactConstraint*> constraints;
  // The argument 2 asks for position, tangent and curvature, and one constraint comes back for
  // each end. They belong to the caller and are deleted at the end of the test, after the fit that
  // used them.
  AbsCurveEndpointConstraintBuilder(&arc, 2).GetConstraints(constraints);
  ASSERT_EQ(constraints.size(), 2u);
  AbsCurveTolApproximator approximator(-1, 5, 1, true);  // a coarse fit, so the ends must be forced
  std::unique_ptr<BSplineCurve> fit(approximator.Approximate(&arc, constraints, 1e-3));
  ASSERT_NE(fit, nullptr);
  std::vector<std::vector<double>> want, got;
  for (double t : {0.0, 2.0}) {
    arc.evaluate(2, t, 0, want);
    ASSERT_TRUE(fit->evaluate(2, t, t == 2.0 ? 1 : 0, got));
    EXPECT_NEAR(got[0][0], want[0][0], 1e-9);
    EXPECT_NEAR(got[0][1], want[0][1], 1e-9);
    // Tangent parallel, curvature 1/r.
    const double cross = got[1][0] * want[1][1] - got[1][1] * want[1][0];
    const double dot = got[1][0] * want[1][0] + got[1][1] * want[1][1];
    EXPECT_NEAR(cross / dot, 0.0, 1e-9);
    EXPECT_GT(dot, 0);
    const double speed = std::hypot(got[1][0], got[1][1]);
    // Written this way the curvature does not depend on the speed of the parameter, so the fit can
    // be held to 1 / r = 0.5 for the radius 2.
    const double kappa = std::fabs(got[1][0] * got[2][1] - got[1][1] * got[2][0]) / std::pow(speed, 3);
    EXPECT_NEAR(kappa, 0.5, 1e-7);
  }
  for (ICurveContactConstraint* c : constraints) delete c;
}

// A straight segment from a to b over [t0, t1].
class SegmentCurve : public AbsCurve {
 public:
  SegmentCurve(std::vector<double> a, std::vector<double> b, double t0, double t1)
      : m_a(std::move(a)), m_b(std::move(b)), m_t0(t0), m_t1(t1) {}
  // The first derivative is constant, and the orders above it keep the zeros set by assign. The
  // range must not be empty, since both the point and the derivative divide by t1 - t0.
  bool evaluate(int n, double t, int, std::vector<std::vector<double>>& out) const override {
    out.assign(static_cast<size_t>(n + 1), std::vector<double>(3, 0.0));
    const double u = (t - m_t0) / (m_t1 - m_t0);
    for (int i = 0; i < 3; ++i) {
      out[0][static_cast<size_t>(i)] = m_a[static_cast<size_t>(i)] + u * (m_b[static_cast<size_t>(i)] - m_a[static_cast<size_t>(i)]);
      if (n >= 1) out[1][static_cast<size_t>(i)] = (m_b[static_cast<size_t>(i)] - m_a[static_cast<size_t>(i)]) / (m_t1 - m_t0);
    }
    return true;
  }
  void GetInterval(double& a, double& b) const override {
    a = m_t0;
    b = m_t1;
  }

 private:
  std::vector<double> m_a, m_b;
  double m_t0, m_t1;
};

// Straight edges with curvature (G2) ends: short ones in kernel metres made
// the multipliers' block of the constrained solve look singular.
TEST(TolApproximator, StraightSegmentsWithCurvatureEndsAreFitted) {
  struct Case {
    const char* what;
    std::vector<double> a, b;
    double t0, t1;
    int max_segments;
    bool fixed;
  } cases[] = {
      {"60 mm in metres, one quintic", {0, 0.06, 0.02}, {0, 0, 0.02}, -0.06, 0.0, 1, true},
      {"60 mm in metres, growing", {0, 0.06, 0.02}, {0, 0, 0.02}, -0.06, 0.0, 1000, false},
      {"100 units, slanted", {0, 0, 0}, {60, 80, 0}, 0.0, 100.0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SegmentCurve segment(c.a, c.b, c.t0, c.t1);
    std::vector<ICurveContactConstraint*> constraints;
    AbsCurveEndpointConstraintBuilder(&segment, 2).GetConstraints(constraints);
    ASSERT_EQ(constraints.size(), 2u);
    // The minimum degree of -1 sets no lower bound. The last two arguments are the number of
    // segments and whether that number is fixed or only a limit to grow to.
    AbsCurveTolApproximator approximator(-1, 5, c.max_segments, c.fixed);
    const double length = std::sqrt((c.b[0] - c.a[0]) * (c.b[0] - c.a[0]) + (c.b[1] - c.a[1]) * (c.b[1] - c.a[1]) +
                                    (c.b[2] - c.a[2]) * (c.b[2] - c.a[2]));
    // The tolerance scales with the edge so that the cases are equally strict: 6e-8 for the edge
    // of 0.06 and 1e-4 for the one of length 100.
    const double tolerance = 1e-6 * length;
    std::unique_ptr<BSplineCurve> fit(approximator.Approximate(&segment, constraints, tolerance));
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(LastStatus(), TolBasedCurveFitter::WithinTolerance);
    double a = 0, b = 0;
    fit->GetInterval(a, b);
    std::vector<std::vector<double>> got, want;
    for (int i = 0; i <= 20; ++i) {
      // The fit and the segment are compared at the same fraction of their own ranges, so the fit
      // must run along the edge at the same pace and not merely lie on it.
      const double t = a + (b - a) * i / 20;
      ASSERT_TRUE(fit->evaluate(0, t, i == 20 ? 1 : 0, got));
      segment.evaluate(0, c.t0 + (c.t1 - c.t0) * i / 20, 0, want);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[0][static_cast<size_t>(k)], want[0][static_cast<size_t>(k)], tolerance);
    }
    for (ICurveContactConstraint* k : constraints) delete k;
  }
}

TEST(TolApproximator, PeriodicFitOfAFullCircleIsSmoothAcrossItsSeam) {
  const ArcCurve circle(1.0, 2 * M_PI);
  AbsCurveTolApproximator approximator(3, 3, 64, false);
  // Periodicity 2 asks for the value and the first two derivatives to agree at the seam, which the
  // comparison of both ends below checks order by order.
  approximator.SetPeriodicity(2);
  std::unique_ptr<BSplineCurve> fit(approximator.Approximate(&circle, 1e-5));
  ASSERT_NE(fit, nullptr);
  EXPECT_EQ(fit->getKnotVector().getPeriodicity(), 2);
  EXPECT_LE(RadialError(*fit, 1.0), 2e-5);
  double a = 0, b = 0;
  fit->GetInterval(a, b);
  std::vector<std::vector<double>> s, e;
  ASSERT_TRUE(fit->evaluate(2, a, 0, s));
  ASSERT_TRUE(fit->evaluate(2, b, 1, e));
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(s[k][c], e[k][c], 1e-9) << "derivative " << k;
}

TEST(TolApproximator, FitPointsWithTheirParametersAndBadInput) {
  std::vector<std::unique_ptr<CurveFitPnt>> owned;
  std::vector<CurveFitPnt*> points;
  for (int i = 0; i <= 20; ++i) {
    const double x = i / 20.0;
    // The fitter is given plain pointers, so owned has to outlive every use of points.
    owned.push_back(std::make_unique<CurveFitPnt>(std::vector<double>{x, x * x, 1.0}));
    // The parameter is x itself, which makes the data (x, x * x, 1) a polynomial of degree 2 in
    // the parameter. Starting from degree 2, the fit can therefore reach 1e-9.
    owned.back()->m_parameter = x;
    points.push_back(owned.back().get());
  }
  AbsCurveTolApproximator approximator(2, 3, 4, false);
  std::unique_ptr<BSplineCurve> fit(approximator.Approximate(points, {}, nullptr, 1e-9));
  ASSERT_NE(fit, nullptr);
  std::vector<std::vector<double>> e;
  ASSERT_TRUE(fit->evaluate(0, 0.5, 0, e));
  EXPECT_NEAR(e[0][1], 0.25, 1e-9);  // a parabola is met exactly
  EXPECT_DOUBLE_EQ(points[10]->m_parameter, 0.5);  // parameters are left as given
  // Chord lengths replace the parameters, from the curve's interval.
  const ArcCurve arc(1.0, 1.0);
  ChordLengthParameterizer chords(&arc);
  ASSERT_EQ(chords.Parameterize(0, nullptr, points), ICurveFitParameterizer::Success);
  EXPECT_DOUBLE_EQ(points.front()->m_parameter, 0.0);
  EXPECT_DOUBLE_EQ(points.back()->m_parameter, 1.0);
  // Up to x = 0.5 the parabola covers about 0.57 of its length of 1.48, so the middle point moves
  // from 0.5 to about 0.39.
  EXPECT_LT(points[10]->m_parameter, 0.5);  // the parabola is steeper at its end
  // One point, mixed dimensions, a constraint of another dimension: null.
  std::vector<CurveFitPnt*> one{points[0]};
  EXPECT_EQ(approximator.Approximate(one, {}, nullptr, 1e-3), nullptr);
  CurveFitPnt flat(std::vector<double>{0, 0});
  std::vector<CurveFitPnt*> mixed{points[0], &flat};
  EXPECT_EQ(approximator.Approximate(mixed, {}, nullptr, 1e-3), nullptr);
  // A contact point with two coordinates cannot bind points with three; the points themselves are
  // the good ones from above, so the refusal comes from the constraint.
  FixedCurveG0Contact wrong(std::vector<double>{0, 0}, 0.0);
  EXPECT_EQ(approximator.Approximate(points, {&wrong}, nullptr, 1e-3), nullptr);
}

// A space wave over [0, 0.1], as a refit meets it.
class WaveCurve : public AbsCurve {
 public:
  // The curve is (t, 0.01 sin 40t, 0.005 cos 25t). Each derivative multiplies a wave by its
  // frequency and shifts it by a quarter turn, so the first derivative of y is 0.4 cos 40t, while
  // x gives t, then 1, then 0.
  bool evaluate(int n, double t, int, std::vector<std::vector<double>>& out) const override {
    out.assign(static_cast<size_t>(n + 1), std::vector<double>(3, 0.0));
    for (int k = 0; k <= n; ++k) {
      const double a = std::pow(40.0, k), b = std::pow(25.0, k);
      out[static_cast<size_t>(k)] = {k == 0 ? t : k == 1 ? 1.0 : 0.0, 0.01 * a * std::sin(40 * t + k * M_PI / 2),
                                     0.005 * b * std::cos(25 * t + k * M_PI / 2)};
    }
    return true;
  }
  void GetInterval(double& a, double& b) const override {
    a = 0;
    b = 0.1;
  }
};

// Largest distance from dense samples of `source` to the fit (foot points by
// a fine scan refined by bisection).
double TrueDeviation(const AbsCurve& source, const BSplineCurve& fit) {
  double a = 0, b = 0, fa = 0, fb = 0, worst = 0;
  source.GetInterval(a, b);
  fit.GetInterval(fa, fb);
  std::vector<std::vector<double>> q, e;
  // The fit is evaluated once at 2001 parameters and kept, so that the scan for each source sample
  // only compares stored points.
  const int n = 2000;
  std::vector<std::vector<double>> table(n + 1);
  for (int j = 0; j <= n; ++j) {
    fit.evaluate(0, fa + (fb - fa) * j / n, 0, e);
    table[static_cast<size_t>(j)] = e[0];
  }
  // Writes into e, which the table loop has finished with by now; the source point lives in q and
  // is not disturbed.
  auto distance = [&](const std::vector<double>& p, double t) {
    fit.evaluate(0, t, 0, e);
    return std::hypot(e[0][0] - p[0], e[0][1] - p[1], e[0][2] - p[2]);
  };
  for (int i = 0; i <= 997; ++i) {
    // 997 and 2000 have no common divisor, so apart from the ends the source samples do not fall
    // on the same fractions as the table's points.
    source.evaluate(0, a + (b - a) * i / 997, 0, q);
    int at = 0;
    double near = 1e300;
    for (int j = 0; j <= n; ++j) {
      const auto& p = table[static_cast<size_t>(j)];
      const double d = std::hypot(p[0] - q[0][0], p[1] - q[0][1], p[2] - q[0][2]);
      if (d < near) near = d, at = j;
    }
    // The foot point is sought within one table step on either side of the nearest stored point,
    // cut off at the ends of the fit's range.
    double lo = fa + (fb - fa) * std::max(0, at - 1) / n, hi = fa + (fb - fa) * std::min(n, at + 1) / n;
    // Each pass drops the third of the bracket next to the farther of the two inner points. Sixty
    // passes shrink it to about 3e-11 of its width, on the condition that the distance has a
    // single minimum inside.
    for (int it = 0; it < 60; ++it) {
      const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
      if (distance(q[0], m1) < distance(q[0], m2)) hi = m2;
      else lo = m1;
    }
    worst = std::max(worst, distance(q[0], 0.5 * (lo + hi)));
  }
  return worst;
}

// What the approximator answers for a table of curves and settings: degree,
// pole count, periodicity, status and deviation, and the fit's true distance
// from its curve.
TEST(TolApproximator, AnswersForATableOfCurvesAndSettings) {
  const WaveCurve wave;
  const ArcCurve arc(1.0, 1.5), circle(1.0, 2 * M_PI), bend(2.0, 2.0);
  // The first group of fields sets up the fit and the last four are its expected answer. The
  // expected deviation is a measured number and not a bound, so a change to the fitting steps can
  // fail a row even when the new curve is within tolerance.
  struct Case {
    const char* name;
    const AbsCurve* curve;
    int min_degree, max_degree, segments;
    bool fixed;
    int periodicity, contact;  // -1: none
    double tolerance;
    int degree, poles;
    TolBasedCurveFitter::FitResultStatus status;
    double deviation;
  };
  const auto in = TolBasedCurveFitter::WithinTolerance, out = TolBasedCurveFitter::OutOfTolerance;
  // For the open fits without periodicity, poles minus degree gives the number of segments when
  // inner knots are simple: 12 - 4 = 8 in the first row, well short of the limit of 64. The rows
  // that end out of tolerance have used up their allowance, such as 9 - 5 = 4 and 7 - 5 = 2.
  const Case cases[] = {
      {"wave refit", &wave, 3, 5, 64, false, -1, -1, 1e-6, 4, 12, in, 7.07087e-07},
      {"wave growing cubic", &wave, -1, 3, 64, false, -1, -1, 1e-7, 3, 35, in, 6.62565e-09},
      {"wave one fixed layout", &wave, -1, 5, 4, true, -1, -1, 1e-6, 5, 9, out, 1.14216e-05},
      {"wave never within, the nearest kept", &wave, 3, 5, 4, false, -1, -1, 1e-6, 4, 8, out, 8.1973e-06},
      {"wave far from reach", &wave, -1, 5, 2, false, -1, -1, 1e-9, 5, 7, out, 5.47408e-05},
      {"arc", &arc, -1, 3, 64, false, -1, -1, 1e-6, 3, 19, in, 1.16177e-07},
      {"arc quartic to quintic", &arc, 4, 5, 16, false, -1, -1, 1e-9, 4, 20, in, 1.54698e-10},
      {"arc out of reach", &arc, -1, 3, 1, true, -1, -1, 1e-9, 3, 4, out, 0.00214342},
      {"bend with curvature ends", &bend, -1, 5, 8, false, -1, 2, 1e-7, 5, 13, in, 2.1468e-08},
      {"bend with tangent ends", &bend, 3, 3, 32, false, -1, 1, 1e-6, 3, 19, in, 9.73539e-07},
      {"periodic circle", &circle, 3, 3, 64, false, 2, -1, 1e-5, 3, 35, in, 2.08337e-06},
      {"periodic circle quartic", &circle, 4, 4, 64, false, 1, -1, 1e-7, 4, 36, in, 1.20431e-08},
  };
  for (const Case& c : cases) {
    AbsCurveTolApproximator approximator(c.min_degree, c.max_degree, c.segments, c.fixed);
    // A row with -1 leaves the setting alone, and the fit must then itself report -1 as its
    // periodicity, which is why the same field serves as the expected value.
    if (c.periodicity >= 0) approximator.SetPeriodicity(c.periodicity);
    // The approximator is handed a pointer to this parameterizer, so it is declared in the same
    // scope and lives through the fit.
    ChordLengthParameterizer chords(c.curve);
    approximator.SetParameterizer(&chords);
    std::vector<ICurveContactConstraint*> constraints;
    if (c.contact >= 0) AbsCurveEndpointConstraintBuilder(c.curve, c.contact).GetConstraints(constraints);
    std::unique_ptr<BSplineCurve> fit(approximator.Approximate(c.curve, constraints, c.tolerance));
    // Deleted before the first ASSERT that could leave the test, so a failing row does not leak
    // them.
    for (ICurveContactConstraint* k : constraints) delete k;
    ASSERT_NE(fit, nullptr) << c.name;
    double deviation = 0;
    const auto status = LastStatus(&deviation);
    EXPECT_EQ(fit->getDegree(), c.degree) << c.name;
    EXPECT_EQ(fit->getNumCp(), c.poles) << c.name;
    EXPECT_EQ(fit->getKnotVector().getPeriodicity(), c.periodicity) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
    // The margin is five percent of the expected value, since the deviations in the table run from
    // about 1e-10 to 2e-3 and one absolute bound could not serve them all.
    EXPECT_NEAR(deviation, c.deviation, 0.05 * c.deviation) << c.name;
    // The reported deviation is the fit's distance from its curve.
    EXPECT_NEAR(TrueDeviation(*c.curve, *fit), deviation, 0.05 * deviation + 1e-3 * c.tolerance) << c.name;
  }
}

}  // namespace
