// Composite, extensible and scaled curves against closed forms: a path of a
// line, a quarter circle and a line, each 10 long.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "curves_support.h"
#include "curvefab/errors.h"
#include "curvefab/tolerances.h"
#include "foundry/errors.h"

namespace {

using csf::Vector3d;
using path_tests::Arc;

constexpr double kPi = 3.14159265358979323846;
// A quarter circle has length r * pi / 2, which is 10 for r = 20 / pi.
const double kR = 20.0 / kPi;  // a quarter circle 10 long

// (0,0,0) -> (10,0,0) on a line, a quarter circle up to (10 + r, r, 0), then
// a line of 10 along +y. Members are owned by the composite.
std::vector<const csf::IParametricCurve*> LineArcLine() {
  // Each call builds new curves, because a composite owns its members and two composites must not
  // share them. The arc starts at angle -pi/2, the point (10, 0, 0), heading along +x, so the
  // tangents agree at both joints.
  return {new csf::LineCurve(csf::LineCurve::Between({0, 0, 0}, {10, 0, 0})),
          new Arc({10, kR, 0}, kR, -kPi / 2, 0.0),
          new csf::LineCurve(csf::LineCurve::Between({10 + kR, kR, 0}, {10 + kR, kR + 10, 0}))};
}

TEST(CompositeCurve, JointsMembersAndRangesOfAThreeMemberPath) {
  // With arc length on, the range [0, 1] is spread evenly over the length of 30, which puts the
  // joints at 1/3 and 2/3.
  csf::SmartCompositeCurve c(LineArcLine(), true, {}, true);
  EXPECT_NEAR(c.TotalLength(), 30.0, 1e-9);
  EXPECT_EQ(c.GetInterval(), csf::Interval(0.0, 1.0));
  EXPECT_VEC_NEAR(c.Point(1.0 / 3.0), (Vector3d{10, 0, 0}), 1e-9);
  EXPECT_VEC_NEAR(c.Point(2.0 / 3.0), (Vector3d{10 + kR, kR, 0}), 1e-9);
  // Half way is the middle of the arc, 45 degrees round from its lowest point.
  EXPECT_VEC_NEAR(c.Point(0.5), (Vector3d{10 + kR * std::sin(kPi / 4), kR - kR * std::cos(kPi / 4), 0}), 1e-9);
  // Arc length: the first derivative is the length everywhere.
  EXPECT_NEAR(c.Derivative(0.1).Length(), 30.0, 1e-9);
  EXPECT_NEAR(c.Derivative(0.5).Length(), 30.0, 1e-9);
  // A joint belongs to two members, and the side decides: from below it is the line that ends
  // there, with no side given the arc that starts there.
  EXPECT_EQ(c.GetMemberAt(1.0 / 3.0, csf::CONTINUITY_SIDE_BELOW, nullptr), c.Member(0));
  EXPECT_EQ(c.GetMemberAt(1.0 / 3.0, csf::CONTINUITY_SIDE_NONE, nullptr), c.Member(1));
  csf::Interval range;
  ASSERT_TRUE(c.MapMemberToComposite(c.Member(1), &range));
  EXPECT_NEAR(range.Left(), 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(range.Right(), 2.0 / 3.0, 1e-12);
  EXPECT_FALSE(c.MapMemberToComposite(nullptr, &range));
  EXPECT_FALSE(c.IsClosed());
}

TEST(CompositeCurve, WindowsBeyondTheEndsExtendAndInsideReduce) {
  struct Row {
    double lo, hi;
    bool reduction;
  };
  // A window is a reduction as soon as one end falls inside (0, 1), even if the other end extends
  // the path, as in {-0.1, 0.5}. The window {0, 1} cuts nothing off but still counts as a limit.
  for (const Row row : {Row{-0.1, 1.1, false}, Row{0.2, 0.4, true}, Row{-0.1, 0.5, true}, Row{0.0, 1.0, false}}) {
    csf::ExtensibleCompositeCurve c(LineArcLine(), true, {}, true, csf::Interval(row.lo, row.hi), true);
    EXPECT_TRUE(c.HasLimits());
    EXPECT_EQ(c.HasReduction(), row.reduction) << row.lo << " " << row.hi;
    EXPECT_EQ(c.GetInterval(), csf::Interval(row.lo, row.hi));
    EXPECT_FALSE(c.IsAcrossSeam());
  }
  csf::ExtensibleCompositeCurve c(LineArcLine(), true, {}, true, csf::Interval(-0.1, 1.1), true);
  // A tenth of the length before the start, on the start tangent; the same past the end.
  EXPECT_VEC_NEAR(c.Point(-0.1), (Vector3d{-3, 0, 0}), 1e-9);
  // A tenth of 30 is 3, so the last line runs on from kR + 10 to kR + 13.
  EXPECT_VEC_NEAR(c.Point(1.1), (Vector3d{10 + kR, kR + 13, 0}), 1e-9);
  // The extension keeps the speed of the path, so the derivative does not jump at the old end.
  EXPECT_VEC_NEAR(c.Derivative(-0.05), (Vector3d{30, 0, 0}), 1e-9);
  // The total covers the members alone; the two extensions of 3 are not added.
  EXPECT_NEAR(c.TotalLength(), 30.0, 1e-9);
}

TEST(CompositeCurve, ClosedPathsMapPeriodicallyIntoTheirWindow) {
  // A full circle of length 2 pi r as one member.
  const auto circle = [] { return std::vector<const csf::IParametricCurve*>{new Arc({0, 0, 0}, 5, 0, 2 * kPi)}; };
  // The window runs through 1.0, where the circle closes on itself. It covers half the circle, so
  // the result is periodic but not closed.
  csf::ExtensibleCompositeCurve across(circle(), true, {}, true, csf::Interval(0.8, 1.3), true);
  EXPECT_TRUE(across.IsPeriodic());
  EXPECT_TRUE(across.IsAcrossSeam());
  EXPECT_FALSE(across.IsClosed());
  EXPECT_TRUE(across.HasReduction());
  // 0.1 is outside the window [0.8, 1.3], and adding one period brings it to 1.1.
  EXPECT_NEAR(across.FromNonPeriodicToPeriodic(0.1), 1.1, 1e-12);
  EXPECT_VEC_NEAR(across.Point(1.1), across.Point(0.1), 1e-9);
  EXPECT_NEAR(csf::ExtensibleCompositeCurve::FromPeriodicToNonPeriodic(1.1, {0, 1}, csf::CONTINUITY_SIDE_NONE), 0.1,
              1e-12);
  EXPECT_NEAR(csf::ExtensibleCompositeCurve::FromPeriodicToNonPeriodic(-0.25, {0, 1}, csf::CONTINUITY_SIDE_NONE),
              0.75, 1e-12);
  csf::ExtensibleCompositeCurve inside(circle(), true, {}, true, csf::Interval(0.2, 0.4), true);
  EXPECT_FALSE(inside.IsAcrossSeam());
  // The last argument, not the window, decides whether there are limits: the same {0, 1} passed
  // with true reports them.
  csf::ExtensibleCompositeCurve whole(circle(), true, {}, true, csf::Interval(0.0, 1.0), false);
  EXPECT_TRUE(whole.IsClosed());
  EXPECT_FALSE(whole.HasLimits());
}

TEST(CompositeCurve, ArcLengthOfAMemberOfVaryingSpeedInvertsItsLength) {
  // A Hermite curve bends, so its own parameter is not its arc length.
  const std::vector<Vector3d> points{{0, 0, 0}, {10, 5, 0}, {20, 0, 3}}, tangents{{1, 1, 0}, {1, 0, 0}, {1, -1, 0}};
  csf::SmartCompositeCurve natural({new csf::HermiteCurve(points, tangents)}, true, {}, false);
  // The same shape as above, but with arc length on. Each composite gets a curve of its own
  // because it owns it.
  csf::SmartCompositeCurve arc({new csf::HermiteCurve(points, tangents)}, true, {}, true);
  EXPECT_NEAR(natural.TotalLength(), arc.TotalLength(), 1e-9);
  for (double t : {0.1, 0.37, 0.8}) {
    // Constant speed means the derivative's length equals the total length at every parameter; the
    // bound is relative because the inversion is numeric.
    EXPECT_NEAR(arc.Derivative(t).Length(), arc.TotalLength(), 1e-6 * arc.TotalLength()) << t;
    EXPECT_NEAR(arc.ArcLengthAt(t), t * arc.TotalLength(), 1e-9);
    EXPECT_NEAR(natural.ParameterAtArcLength(natural.ArcLengthAt(t)), t, 1e-9) << t;
    // Ties the two together: the same distance along the path must give the same point under
    // either parameter.
    EXPECT_VEC_NEAR(arc.Point(t), natural.Point(natural.ParameterAtArcLength(t * arc.TotalLength())), 1e-7);
  }
}

TEST(CompositeCurve, ScaledCurvesScalePointsAndDerivatives) {
  csf::SmartCompositeCurve c(LineArcLine(), true, {}, true);
  // c is a local object, so the scaled curve must not delete it, and c has to outlive it.
  csf::ScaledCurve scaled(&c, 1000.0, false);
  Vector3d a[3], b[3];
  c.Evaluate(0.5, 2, csf::CONTINUITY_SIDE_NONE, a);
  scaled.Evaluate(0.5, 2, csf::CONTINUITY_SIDE_NONE, b);
  // The parameter is not scaled, so the point and both derivatives each take the factor 1000 once,
  // not its powers.
  for (int k = 0; k < 3; ++k) EXPECT_VEC_NEAR(b[k], a[k] * 1000.0, 1e-6);
  EXPECT_NEAR(scaled.Length(scaled.GetInterval()), 30000.0, 1e-6);
}

TEST(CompositeCurve, EmptyAndDegenerateCompositesRaiseTheirCodes) {
  // Runs the given function and returns the code of the error it raises, or 0 if none is raised,
  // so a missing error fails the comparison.
  const auto code = [](auto&& make) {
    try {
      make();
    } catch (const Vorn::Error::Exception& e) {
      e.endHandling();
      return e.askCode();
    }
    return 0;
  };
  EXPECT_EQ(code([] { csf::SmartCompositeCurve c({}, true, {}, true); }), csf::CSF_ERR_no_curve);
  EXPECT_EQ(code([] {
              // The line has a direction but its range {0, 0} is empty, so it has no length to
              // spread the parameter over.
              csf::SmartCompositeCurve c({new csf::LineCurve({0, 0, 0}, {1, 0, 0}, {0, 0})}, true, {}, true);
            }),
            csf::CSF_ERR_degenerate_curve);
  EXPECT_EQ(code([] { csf::Plane p({0, 0, 0}, {0, 0, 0}); }), csf::CSF_ERR_zero_vector);
  EXPECT_NE(ERROR_decode(csf::CSF_ERR_no_curve), nullptr);
}

TEST(CompositeCurve, ArbitraryXAxisIsPerpendicularAndRepeatable) {
  for (const Vector3d n : {Vector3d(0, 0, 1), Vector3d(1, 0, 0), Vector3d(1, 2, 3)}) {
    const csf::Plane p({1, 2, 3}, n);
    const Vector3d x = p.defineArbitraryXaxis();
    EXPECT_NEAR(x.Length(), 1.0, 1e-12);
    EXPECT_NEAR(x.Dot(p.Normal()), 0.0, 1e-12);
    // A tolerance of 0 demands the identical axis from a plane at another origin, so the choice
    // may depend on the normal alone.
    EXPECT_VEC_NEAR(csf::Plane({0, 0, 0}, n).defineArbitraryXaxis(), x, 0.0);
  }
}

}  // namespace
