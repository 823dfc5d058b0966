// Shape functions, scodef displacement fields and displaced curves.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "splinework/displacement.h"

namespace {

using namespace Vorn::ModlMath;

// Numerical derivative of a shape's value (order 1) or first derivative (order 2).
double ShapeDiff(const I1DShapeFunction& s, double t, int order) {
  // Central difference of the entry one order below the one wanted. Only orders 1 and 2 fit, since
  // Evaluate writes value, first and second derivative into three places.
  const double h = 1e-6;
  double a[3], b[3];
  s.Evaluate(t + h, order, a);
  s.Evaluate(t - h, order, b);
  return (a[order - 1] - b[order - 1]) / (2 * h);
}

TEST(ShapeFunctions, PeakSupportAndDerivatives) {
  // All four shapes have their peak at 0.4 and a width of 0.3 to each side, so their support is
  // [0.1, 0.7]. At its ends rounding may leave a trace of a value, but outside, at 0.95, the value
  // must be exactly zero.
  std::vector<std::unique_ptr<I1DShapeFunction>> shapes;
  shapes.emplace_back(new CubicUniformBsplineBasis(0.4, 0.3));
  shapes.emplace_back(new BlendUsingCubicBsplineBasis(0.4, 0.3));
  shapes.emplace_back(new LinearShape(0.4, 0.3));
  shapes.emplace_back(new Basic3DConcaveConvexFalloff(0.4, 0.3, 7.0));
  for (const auto& s : shapes) {
    EXPECT_DOUBLE_EQ(s->Value(0.4), 1.0);
    EXPECT_NEAR(s->Value(0.1), 0.0, 1e-15);
    EXPECT_NEAR(s->Value(0.7), 0.0, 1e-15);
    EXPECT_EQ(s->Value(0.95), 0.0);
    EXPECT_GT(s->Value(0.5), 0.0);
    EXPECT_LT(s->Value(0.5), 1.0);
    // Analytic derivatives agree with differences away from the centre.
    for (double t : {0.2, 0.33, 0.47, 0.61}) {
      // The sample points keep clear of 0.4, where the linear shape has a kink and a difference
      // taken across it would mean nothing. The second derivative gets the looser bound.
      double out[3];
      s->Evaluate(t, 2, out);
      EXPECT_NEAR(out[1], ShapeDiff(*s, t, 1), 1e-5) << t;
      EXPECT_NEAR(out[2], ShapeDiff(*s, t, 2), 1e-3) << t;
    }
  }
  // The bell is smooth through its centre; the blend leaves it flat.
  double bell[3], blend[3];
  shapes[0]->Evaluate(0.4, 2, bell);
  shapes[1]->Evaluate(0.4, 2, blend);
  EXPECT_EQ(bell[1], 0.0);
  EXPECT_EQ(blend[1], 0.0);
  LinearTranslationShape translation;
  // The translation shape has no support to leave: it is 1 everywhere it is asked, even at -3.
  EXPECT_EQ(translation.Value(-3.0), 1.0);
  EXPECT_EQ(translation.Value(0.9), 1.0);
}

TEST(ShapeFunctions, FalloffMeetsTheFarEndByItsK) {
  // Centre 1, width 1: the far end of the support is the curve start.
  struct Case {
    double k;
    bool flat;      // zero slope at the far end
    bool unbent;    // zero second derivative there
  } cases[] = {{0.0, false, false}, {5.0, true, false}, {7.0, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    Basic3DConcaveConvexFalloff f(1.0, 1.0, c.k);
    double out[3];
    // Evaluated a hair inside the support, so that the derivatives are those of the falloff and
    // not of the zero beyond it.
    f.Evaluate(1e-9, 2, out);
    EXPECT_NEAR(out[0], 0.0, 1e-8);
    EXPECT_EQ(std::fabs(out[1]) < 1e-6, c.flat);
    // The second derivative is looked at only for shapes that arrive flat, which here tells k = 5
    // from k = 7.
    if (c.flat) {
      EXPECT_EQ(std::fabs(out[2]) < 1e-2, c.unbent);
    }
    EXPECT_DOUBLE_EQ(f.Value(1.0), 1.0);
  }
}

TEST(ShapeFunctions, PeriodicWrapAndOneSidedWidths) {
  CubicUniformBsplineBasis open(0.05, 0.2), periodic(0.05, 0.2);
  periodic.m_isPeriodic = true;
  EXPECT_EQ(open.Value(0.95), 0.0);
  // With a period of 1, the parameter 0.95 is the same as -0.05, which lies 0.1 before the centre
  // at 0.05, just as 0.15 lies 0.1 after it. The bell is symmetric, so the two values agree.
  EXPECT_NEAR(periodic.Value(0.95), periodic.Value(0.15), 1e-14);
  CubicUniformBsplineBasis sided(0.5, 1.0);
  // The one-sided widths replace the common width of 1.0: the support becomes [0.4, 0.9], so 0.39
  // and 0.91 are outside and 0.85 is inside.
  sided.m_startWidth = 0.1;
  sided.m_endWidth = 0.4;
  EXPECT_EQ(sided.Value(0.39), 0.0);
  EXPECT_GT(sided.Value(0.85), 0.0);
  EXPECT_EQ(sided.Value(0.91), 0.0);
  // A zero width is a spike at the centre.
  CubicUniformBsplineBasis spike(0.0, 0.0);
  EXPECT_EQ(spike.Value(0.0), 1.0);
  EXPECT_EQ(spike.Value(0.01), 0.0);
  // The hybrid takes the start shape before the centre and the end shape after it.
  HybridAsymmetricalShape hybrid(0.3, 1.0, new LinearShape(0.3, 0.3), new BlendUsingCubicBsplineBasis(0.3, 0.7));
  // Both samples lie halfway down their side: 0.15 is half of the start width 0.3, and 0.65 lies
  // 0.35 past the centre, half of the end width 0.7.
  EXPECT_NEAR(hybrid.Value(0.15), 0.5, 1e-12);
  EXPECT_NEAR(hybrid.Value(0.65), 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(hybrid.Value(0.3), 1.0);
}

TEST(ScodefDisplacement, ReachesEveryConstraintWithOverlappingShapes) {
  const double d[4][3] = {{0, 0, 0}, {1, 2, 0}, {0, -1, 3}, {0, 0, 0}};
  // The parameters are out of order on purpose, so the sort has work to do; they become 0, 0.45,
  // 0.7 and 1.
  const double p[4] = {0.7, 0.0, 0.45, 1.0};
  std::vector<IsoDisplacementConstraint*> constraints;
  std::vector<I1DShapeFunction*> shapes;
  for (int i = 0; i < 4; ++i) {
    constraints.push_back(new IsoDisplacementConstraint(p[i], d[i]));
    // With a width of 1.0 each shape reaches well past its neighbours, so the field cannot just
    // add the given vectors weighted by the shapes. The overlap has to be solved for if every
    // constraint is to be met.
    shapes.push_back(new CubicUniformBsplineBasis(p[i], 1.0));
  }
  // Each shape must move together with its constraint, because the field pairs them by index; the
  // second loop below checks that the centres still match.
  SortConstraints(constraints, shapes);
  for (int i = 0; i + 1 < 4; ++i) EXPECT_LE(constraints[i]->GetParam(), constraints[i + 1]->GetParam());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(shapes[i]->GetCentre(), constraints[i]->GetParam());
  // After sorting this is the constraint at 0.7. The pointer is kept so that its vector can be
  // changed behind the field's back.
  IsoDisplacementConstraint* late = constraints[2];
  Scodef1DDisplacement field(constraints, shapes);
  for (int i = 0; i < 4; ++i) {
    const IsoDisplacementConstraint* c = field.GetConstraint(i);
    double out[3];
    ASSERT_TRUE(field.Evaluate(c->GetParam(), 0, out));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c->GetDisplacementVec()[k], 1e-12);
  }
  // Vectors set after construction are read at evaluation.
  const double moved[3] = {5, 5, 5};
  late->SetDisplacementVec(moved);
  // Three components for each of the orders 0, 1 and 2, one order after the other. Order 3 is
  // refused.
  double out[9];
  ASSERT_TRUE(field.Evaluate(late->GetParam(), 2, out));
  EXPECT_NEAR(out[0], 5.0, 1e-12);
  EXPECT_NEAR(out[2], 5.0, 1e-12);
  EXPECT_FALSE(field.Evaluate(0.5, 3, out));
}

TEST(ScodefDisplacement, CoincidentConstraintsGiveTheirMean) {
  const double a[3] = {1, 0, 0}, b[3] = {3, 0, 0};
  // Two equal shapes at one parameter give two identical equations with different right-hand
  // sides, 1 and 3, so neither can be met alone. The field must settle on the mean, 2, and stay
  // finite although the plain system is singular.
  Scodef1DDisplacement field({new IsoDisplacementConstraint(0.5, a), new IsoDisplacementConstraint(0.5, b)},
                             {new LinearShape(0.5, 0.5), new LinearShape(0.5, 0.5)});
  double out[3];
  ASSERT_TRUE(field.Evaluate(0.5, 0, out));
  EXPECT_NEAR(out[0], 2.0, 1e-6);
  EXPECT_TRUE(std::isfinite(out[1]));
}

TEST(ProceduralDisplacement, CurveAddsTheFieldOverTheNormalisedRange) {
  // A straight cubic along x over [2, 6].
  std::vector<std::vector<double>> poles = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  auto* base = new BSplineCurve(KnotVector(3, {2, 2, 2, 2, 6, 6, 6, 6}), ControlPolygon(poles, {}));
  const double up[3] = {0, 1, 0}, zero[3] = {0, 0, 0};
  // The middle constraint lifts the curve by 1 and the two zero constraints hold the ends. With
  // widths of 0.5 each shape has just died out where the next one peaks.
  auto* field = new Scodef1DDisplacement(
      {new IsoDisplacementConstraint(0.5, up), new IsoDisplacementConstraint(0.0, zero),
       new IsoDisplacementConstraint(1.0, zero)},
      {new CubicUniformBsplineBasis(0.5, 0.5), new CubicUniformBsplineBasis(0.0, 0.5),
       new CubicUniformBsplineBasis(1.0, 0.5)});
  ProceduralDisplacementCurve curve(field, base);
  double s = 0, e = 0;
  curve.GetInterval(s, e);
  EXPECT_EQ(s, 2.0);
  EXPECT_EQ(e, 6.0);
  std::vector<std::vector<double>> out;
  // The parameter 4 is halfway through [2, 6] and so reaches the field as 0.5, the peak of the
  // lift. The base is linear in x there, at half of 3.
  ASSERT_TRUE(curve.evaluate(0, 4.0, 0, out));
  EXPECT_NEAR(out[0][0], 1.5, 1e-12);
  EXPECT_NEAR(out[0][1], 1.0, 1e-12);
  ASSERT_TRUE(curve.evaluate(0, 2.0, 0, out));
  EXPECT_NEAR(out[0][1], 0.0, 1e-12);
  // Derivatives are taken in the curve's own parameter.
  const double h = 1e-6;
  std::vector<std::vector<double>> a, b;
  // The field works over a range of 1 and the curve over one of 4, so the field's first derivative
  // has to be divided by 4 and its second by 16. Without that the differences below would not
  // agree.
  ASSERT_TRUE(curve.evaluate(2, 3.3, 0, out));
  ASSERT_TRUE(curve.evaluate(1, 3.3 + h, 0, a));
  ASSERT_TRUE(curve.evaluate(1, 3.3 - h, 0, b));
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(out[1][c], (a[0][c] - b[0][c]) / (2 * h), 1e-6);
    EXPECT_NEAR(out[2][c], (a[1][c] - b[1][c]) / (2 * h), 1e-4);
  }
  EXPECT_FALSE(curve.IsGlobal());
  curve.SetGlobal(true);
  EXPECT_TRUE(curve.IsGlobal());
}

}  // namespace
