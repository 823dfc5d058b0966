// Face blend section producers: the arc of the centre curvature through a
// base section's ends, and the quintic section with the walls' curvatures.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "splinework/afb_sections.h"
#include "splinework/sections.h"

namespace {

using Vorn::ModlMath::BSplineCurve;
using Vorn::ModlMath::ControlPolygon;
using Vorn::ModlMath::CrossSectionAccelerated;
using Vorn::ModlMath::CrossSectionCircular;
using Vorn::ModlMath::KnotVector;
using Vorn::ModlMath::ArcSection;
using Vorn::ModlMath::CurvePointGeomInfo;

// Position, first and second derivative.
std::vector<std::vector<double>> SectionAt(const BSplineCurve& c, double t) {
  std::vector<std::vector<double>> out;
  EXPECT_TRUE(c.evaluate(2, t, t >= 1 ? 1 : 0, out));
  return out;
}

double SectionCurvature(const std::vector<std::vector<double>>& d) {
  const double* a = d[1].data();
  const double* b = d[2].data();
  const double x[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double s = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  return std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]) / (s * s * s);
}

// A quarter of the circle of radius 5 about (0, 5, 35) in the plane x = 20,
// from the top (y = 5, z = 40) to the front (y = 0, z = 35): a parabola on
// the arc's polygon, which bulges the same way.
const BSplineCurve kQuarterBase(KnotVector(2, {0, 0, 0, 1, 1, 1}), ControlPolygon({{20, 5, 40}, {20, 0, 40}, {20, 0, 35}}));

TEST(AfbSections, TheCircularSectionIsTheArcOfTheCentreCurvature) {
  for (bool rational : {true, false}) {
    SCOPED_TRACE(rational);
    CrossSectionCircular circular(0.2, &kQuarterBase, 4, 1e-10, rational, 89);
    std::unique_ptr<BSplineCurve> arc(circular.MakeSectionCurve());
    ASSERT_NE(arc, nullptr);
    EXPECT_GE(arc->getDegree(), 3);
    for (int i = 0; i <= 10; ++i) {
      const std::vector<double> p = SectionAt(*arc, i / 10.0)[0];
      EXPECT_NEAR(std::hypot(p[1] - 5, p[2] - 35), 5.0, rational ? 1e-9 : 2e-3);
      EXPECT_NEAR(p[0], 20, 1e-12);
    }
    circular.ClearBaseCurve();
    EXPECT_EQ(circular.MakeSectionCurve(), nullptr);
  }
  // A radius below half the chord: the arc tangent to the base's ends.
  CrossSectionCircular tight(10.0, &kQuarterBase, 3, 1e-10, true, 89);
  std::unique_ptr<BSplineCurve> arc(tight.MakeSectionCurve());
  ASSERT_NE(arc, nullptr);
  EXPECT_NEAR(SectionCurvature(SectionAt(*arc, 0.5)), 0.2, 1e-9);
}

// Continuity 2: the ends' curvatures are the walls' (0 for planes, a given
// one on the left); continuity 1 takes the centre curvature at both ends.
// The ends and their tangent directions are the base's.
TEST(AfbSections, TheAcceleratedSectionTakesTheWallCurvatures) {
  struct Case {
    int continuity;
    double kL, kR, wantStart, wantEnd;
  } cases[] = {{2, 0, 0, 0, 0}, {2, 0.1, 0, 0.1, 0}, {1, 0, 0, 0.2, 0.2}};
  for (const Case& c : cases) {
    CrossSectionAccelerated section(0.2, &kQuarterBase, 6, 1e-10, false, 89, c.continuity, c.kL, c.kR);
    std::unique_ptr<BSplineCurve> q(section.MakeSectionCurve());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->getDegree(), 5);
    const auto s = SectionAt(*q, 0), e = SectionAt(*q, 1);
    EXPECT_NEAR(s[0][1], 5, 1e-12);
    EXPECT_NEAR(s[0][2], 40, 1e-12);
    EXPECT_NEAR(e[0][1], 0, 1e-12);
    EXPECT_NEAR(e[0][2], 35, 1e-12);
    EXPECT_NEAR(s[1][2], 0, 1e-12);  // along the top
    EXPECT_LT(s[1][1], 0);
    EXPECT_NEAR(e[1][1], 0, 1e-12);  // down the front
    EXPECT_LT(e[1][2], 0);
    EXPECT_NEAR(SectionCurvature(s), c.wantStart, 1e-9);
    EXPECT_NEAR(SectionCurvature(e), c.wantEnd, 1e-9);
  }
  CrossSectionAccelerated raised(0.2, &kQuarterBase, 8, 1e-10, false, 89, 2, 0, 0);
  std::unique_ptr<BSplineCurve> q(raised.MakeSectionCurve());
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->getDegree(), 7);
}

CurvePointGeomInfo ArcEnd(double x, double y, double dx, double dy) {
  CurvePointGeomInfo e;
  e.m_point[0] = x, e.m_point[1] = y, e.m_point[2] = 0;
  e.m_direction[0] = dx, e.m_direction[1] = dy, e.m_direction[2] = 0;
  return e;
}

// A polynomial arc keeps its ends and end directions and lies near the
// circle by what its degree allows over its turn; a cubic has the classic
// legs of 4/3 tan(turn / 4). Ends not symmetric about their apex give the
// quarter ellipse through them.
TEST(AfbSections, APolynomialArcHugsTheCircleByItsDegree) {
  struct Case {
    int order;
    double turn, bound;  // degrees; largest radial error of the unit circle
  } cases[] = {{4, 90, 3e-4}, {5, 90, 3e-4}, {6, 90, 2e-6}, {6, 20, 1e-10},
               {7, 150, 1e-4}, {9, 150, 1e-6}, {31, 170, 1e-7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order * 1000 + c.turn);
    const double h = 0.5 * c.turn * M_PI / 180;
    const CurvePointGeomInfo a = ArcEnd(std::cos(h), -std::sin(h), std::sin(h), std::cos(h));
    const CurvePointGeomInfo b = ArcEnd(std::cos(h), std::sin(h), -std::sin(h), std::cos(h));
    std::unique_ptr<BSplineCurve> arc(ArcSection(false, c.order).MakeSectionCurve(a, b));
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->getDegree(), c.order - 1);
    EXPECT_FALSE(arc->isRational());
    double worst = 0;
    for (int i = 0; i <= 200; ++i) {
      const std::vector<double> p = SectionAt(*arc, i / 200.0)[0];
      worst = std::max(worst, std::fabs(std::hypot(p[0], p[1]) - 1));
      EXPECT_NEAR(p[2], 0, 1e-15);
    }
    EXPECT_LT(worst, c.bound);
    const auto s = SectionAt(*arc, 0), e = SectionAt(*arc, 1);
    EXPECT_NEAR(s[0][0], std::cos(h), 1e-15);
    EXPECT_NEAR(s[0][1], -std::sin(h), 1e-15);
    EXPECT_NEAR(e[0][1], std::sin(h), 1e-15);
    EXPECT_NEAR(s[1][0] * std::cos(h) - s[1][1] * std::sin(h), 0, 1e-12);  // along the start direction
    EXPECT_NEAR(e[1][0] * std::cos(h) + e[1][1] * std::sin(h), 0, 1e-12);
    if (c.order == 4) {
      const std::vector<double> leg = arc->getControlPoint(1);
      EXPECT_NEAR(std::hypot(leg[0] - std::cos(h), leg[1] + std::sin(h)), 4.0 / 3 * std::tan(h / 2), 1e-12);
    }
  }
  // From (4, 0) up to (0, 1): the quarter of x^2 / 16 + y^2 = 1.
  std::unique_ptr<BSplineCurve> ellipse(ArcSection(false, 6).MakeSectionCurve(ArcEnd(4, 0, 0, 1), ArcEnd(0, 1, -1, 0)));
  ASSERT_NE(ellipse, nullptr);
  for (int i = 0; i <= 50; ++i) {
    const std::vector<double> p = SectionAt(*ellipse, i / 50.0)[0];
    EXPECT_NEAR(p[0] * p[0] / 16 + p[1] * p[1], 1, 4e-6);
  }
  // Parallel ends have no apex.
  EXPECT_EQ(ArcSection(false, 6).MakeSectionCurve(ArcEnd(0, 0, 1, 0), ArcEnd(0, 1, 1, 0)), nullptr);
}

}  // namespace
