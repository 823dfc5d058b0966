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

constexpr double kPi = 3.14159265358979323846;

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

// Between the plane z = 0 (y < 0) and a wall rising at 30 degrees from the
// x axis (y > 0): curves on each wall from contacts 5 mm from the crease
// at x = 20 to end points 1 mm from it at x = 80.
TEST_F(HoldingLine, CurvesRunOnEachWallFromTheContactsToTheEnds) {
  fixtures::Placement flat;
  flat.origin[1] = -100;
  const fixtures::KernelBody left = fixtures::make_bspline_sheet(100, 0, fixtures::kMillimetre, flat);
  fixtures::Placement tilted;
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  tilted.axis[0] = 0, tilted.axis[1] = -s, tilted.axis[2] = c;
  const fixtures::KernelBody right = fixtures::make_bspline_sheet(100, 0, fixtures::kMillimetre, tilted);
  const double range[2] = {0, 1};
  const CurvePointGeomInfo starts[2] = {Contact({0.02, -0.005, 0}, {1, 0, 0}),
                                        Contact({0.02, 0.005 * c, 0.005 * s}, {1, 0, 0})};
  const Point3 ends[2] = {{0.08, -0.001, 0}, {0.08, 0.001 * c, 0.001 * s}};
  const bool reversed[2] = {false, false};
  ArtificialHoldingLine line(spine.get(), range, {left.face("surface")}, {right.face("surface")}, starts, ends,
                             reversed);
  std::vector<int> curves[2];
  ASSERT_EQ(line.MakeCurve(1e-6, curves[0], curves[1]), 0);
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    ASSERT_FALSE(curves[side].empty());
    VX_INTERVAL_s i{};
    VX_VECTOR_s a{}, b{};
    ASSERT_EQ(VX_CURVE_ask_interval(curves[side].front(), &i), 0);
    ASSERT_EQ(VX_CURVE_eval(curves[side].front(), i.low, 0, &a), 0);
    ASSERT_EQ(VX_CURVE_ask_interval(curves[side].back(), &i), 0);
    ASSERT_EQ(VX_CURVE_eval(curves[side].back(), i.high, 0, &b), 0);
    EXPECT_NEAR(std::hypot(a.x - starts[side].m_point[0], a.y - starts[side].m_point[1], a.z - starts[side].m_point[2]),
                0, 1e-6);
    EXPECT_NEAR(std::hypot(b.x - ends[side].x, b.y - ends[side].y, b.z - ends[side].z), 0, 1e-6);
    for (int curve : curves[side]) {
      ASSERT_EQ(VX_CURVE_ask_interval(curve, &i), 0);
      VX_VECTOR_s m{};
      ASSERT_EQ(VX_CURVE_eval(curve, 0.5 * (i.low + i.high), 0, &m), 0);
      EXPECT_NEAR(m.z, side == 0 ? 0.0 : m.y * s / c, 1e-6) << "on its wall";
      EXPECT_EQ(side == 0, m.y < 0);
      Vorn::DeleteScratchEntity(curve);
    }
  }
}

}  // namespace
}  // namespace holdinglinetest
