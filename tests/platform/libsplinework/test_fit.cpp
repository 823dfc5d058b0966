// The tolerance approximator, its last-fit status, parameterizers and end
// constraints.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "splinework/fit.h"

namespace {

using namespace Vorn::ModlMath;

// A circle arc of radius r over [0, angle] in the xy plane.
class ArcCurve : public AbsCurve {
 public:
  ArcCurve(double r, double angle) : m_r(r), m_angle(angle) {}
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
  bool IsPeriodic() const override { return std::fabs(m_angle - 2 * M_PI) < 1e-12; }

 private:
  double m_r, m_angle;
};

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
  fine->GetInterval(a, b);
  EXPECT_DOUBLE_EQ(a, 0.0);
  EXPECT_DOUBLE_EQ(b, 1.5);
  // No input: no result, recorded as such.
  EXPECT_EQ(growing.Approximate(nullptr, 1e-6), nullptr);
  EXPECT_EQ(LastStatus(), TolBasedCurveFitter::NoResult);
}

TEST(TolApproximator, EndConstraintsHoldExactly) {
  const ArcCurve arc(2.0, 2.0);
  std::vector<ICurveContactConstraint*> constraints;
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
    const double kappa = std::fabs(got[1][0] * got[2][1] - got[1][1] * got[2][0]) / std::pow(speed, 3);
    EXPECT_NEAR(kappa, 0.5, 1e-7);
  }
  for (ICurveContactConstraint* c : constraints) delete c;
}

TEST(TolApproximator, PeriodicFitOfAFullCircleIsSmoothAcrossItsSeam) {
  const ArcCurve circle(1.0, 2 * M_PI);
  AbsCurveTolApproximator approximator(3, 3, 64, false);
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
    owned.push_back(std::make_unique<CurveFitPnt>(std::vector<double>{x, x * x, 1.0}));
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
  EXPECT_LT(points[10]->m_parameter, 0.5);  // the parabola is steeper at its end
  // One point, mixed dimensions, a constraint of another dimension: null.
  std::vector<CurveFitPnt*> one{points[0]};
  EXPECT_EQ(approximator.Approximate(one, {}, nullptr, 1e-3), nullptr);
  CurveFitPnt flat(std::vector<double>{0, 0});
  std::vector<CurveFitPnt*> mixed{points[0], &flat};
  EXPECT_EQ(approximator.Approximate(mixed, {}, nullptr, 1e-3), nullptr);
  FixedCurveG0Contact wrong(std::vector<double>{0, 0}, 0.0);
  EXPECT_EQ(approximator.Approximate(points, {&wrong}, nullptr, 1e-3), nullptr);
}

}  // namespace
