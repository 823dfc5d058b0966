// Artificial holding lines between two planar walls crossing along the x
// axis: the chord-length law and its middle value, the end tangent, the
// cubic spline through points, and the curves made on each wall.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "datum_fixtures.h"
#include "faceblend/washout/artificial_holding_line.h"
#include "kernel_fixtures.h"
#include "splinework/curve.h"
#include "splinework/vx_curves.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {
struct ArtificialHoldingLineProbe {
  ArtificialHoldingLine& h;
  bool Range() { return h.CalculateEffectiveRange(); }
  double Mid() {
    h.CalculateMidLength();
    return h.m_midLength;
  }
  double Chord(double t) const { return h.CalculateChordLength(t); }
  Math::Vector3 EndTangent(int side) const { return h.GetEndTangent(side); }
  const double* RangeNow() const { return h.m_range; }
};
}  // namespace Vorn::ModlMath

namespace holdinglinetest {
namespace {

using namespace Vorn::ModlMath;
using Vorn::Math::Point3;
using Vorn::Math::Vector3;
using Vorn::ScratchEntity;

int Line(const VX_VECTOR_s& a, const VX_VECTOR_s& b) {
  double vertices[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
  int mult[2] = {2, 2};
  double knots[2] = {0, 1};
  VX_BCURVE_sf_s sf{1, 2, 3, false, vertices, VX_BCURVE_form_unset_c, 2, mult, knots, VX_knot_bezier_ends_c,
                    false, false, VX_self_int_unset_c};
  int curve = 0;
  EXPECT_EQ(VX_BCURVE_create(&sf, &curve), 0);
  return curve;
}

CurvePointGeomInfo Contact(const Point3& p, const Vector3& d) {
  CurvePointGeomInfo c;
  c.m_point[0] = p.x, c.m_point[1] = p.y, c.m_point[2] = p.z;
  c.m_direction[0] = d.x, c.m_direction[1] = d.y, c.m_direction[2] = d.z;
  c.m_orderOfContact = 1;
  return c;
}

// The spine along x over 0..100 mm, contacts 10 mm apart at x = 20, end
// points 4 mm apart at x = 80.
class HoldingLine : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    MillimetrePart::SetUp();
    spineCurve.reset(Line({0, 0, 0}, {0.1, 0, 0}));
    spine = std::make_unique<VxCurve>(spineCurve.get());
  }
  void TearDown() override {
    spine.reset();
    spineCurve.reset();
    MillimetrePart::TearDown();
  }
  // The contacts' directions: along x, or turned by the angle toward the
  // other side.
  ArtificialHoldingLine Make(double startX, double endX, double startWidth, double endWidth, double turn = 0) {
    const double range[2] = {0, 1};
    const CurvePointGeomInfo starts[2] = {Contact({startX, -startWidth / 2, 0}, {std::cos(turn), std::sin(turn), 0}),
                                          Contact({startX, startWidth / 2, 0}, {std::cos(turn), -std::sin(turn), 0})};
    const Point3 ends[2] = {{endX, -endWidth / 2, 0}, {endX, endWidth / 2, 0}};
    const bool reversed[2] = {false, false};
    return ArtificialHoldingLine(spine.get(), range, {1}, {2}, starts, ends, reversed);
  }
  ScratchEntity spineCurve;
  std::unique_ptr<VxCurve> spine;
};

TEST_F(HoldingLine, TheChordLengthRunsFromTheContactsToTheEnds) {
  ArtificialHoldingLine line = Make(0.02, 0.08, 0.01, 0.004);
  ArtificialHoldingLineProbe probe{line};
  ASSERT_TRUE(probe.Range());
  EXPECT_NEAR(probe.RangeNow()[0], 0.2, 1e-9);
  EXPECT_NEAR(probe.RangeNow()[1], 0.8, 1e-9);
  // Moved half way to the ends along x, the contacts stay 10 mm apart.
  const double mid = probe.Mid();
  EXPECT_NEAR(mid, 0.01, 1e-12);
  EXPECT_NEAR(probe.Chord(0.2), 0.01, 1e-12);
  EXPECT_NEAR(probe.Chord(0.8), 0.004, 1e-12);
  EXPECT_NEAR(probe.Chord(0.5), 0.25 * 0.01 + 0.5 * mid + 0.25 * 0.004, 1e-12);
  // The end tangent of the quadratic Bezier from the contact along x.
  const Vector3 t = probe.EndTangent(0);
  const double expected[3] = {0.06 - 0.5 * std::hypot(0.06, 0.003), -0.002 + 0.005, 0};
  const double n = std::hypot(expected[0], expected[1]);
  EXPECT_NEAR(t.x, expected[0] / n, 1e-9);
  EXPECT_NEAR(t.y, expected[1] / n, 1e-9);
}

// The middle length is held within half and one and a half times the
// contacts' distance.
TEST_F(HoldingLine, TheMiddleLengthIsClamped) {
  const struct {
    double turn, mid;
  } cases[] = {{0, 0.01}, {-0.2, 0.015}, {0.1, 0.005}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turn);
    ArtificialHoldingLine line = Make(0.02, 0.08, 0.01, 0.01, c.turn);
    ArtificialHoldingLineProbe probe{line};
    ASSERT_TRUE(probe.Range());
    EXPECT_NEAR(probe.Mid(), c.mid, 1e-12);
  }
}

TEST_F(HoldingLine, ContactsBeyondTheEndsLeaveNoRange) {
  ArtificialHoldingLine line = Make(0.08, 0.02, 0.01, 0.004);
  std::vector<int> left{7}, right{8};
  EXPECT_EQ(line.MakeCurve(1e-6, left, right), 4015001);
  EXPECT_TRUE(left.empty());
  EXPECT_TRUE(right.empty());
}

// The cubic spline through four points on a parabola with its end
// tangents: it passes through every point.
TEST_F(HoldingLine, TheCubicSplinePassesThroughItsPoints) {
  ArtificialHoldingLine line = Make(0.02, 0.08, 0.01, 0.004);
  const std::vector<Point3> points{{0, 0, 0}, {1, 1, 0}, {2, 4, 0}, {3, 9, 0}};
  const std::vector<double> params{0, 1, 2, 3};
  std::unique_ptr<BSplineCurve> spline(line.MakeCubicSpline(points, params, {0.1, 0, 0}, {0.1, 0.6, 0}));
  ASSERT_NE(spline, nullptr);
  EXPECT_EQ(spline->getNumCp(), 6);
  for (size_t i = 0; i < points.size(); ++i) {
    std::vector<std::vector<double>> e;
    ASSERT_TRUE(spline->evaluate(0, params[i], 0, e));
    EXPECT_NEAR(e[0][0], points[i].x, 1e-9);
    EXPECT_NEAR(e[0][1], points[i].y, 1e-9);
  }
  EXPECT_EQ(line.MakeCubicSpline({points[0]}, {0}, {1, 0, 0}, {1, 0, 0}), nullptr);
}

}  // namespace
}  // namespace holdinglinetest
