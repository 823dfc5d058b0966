// Bridge curves on wall faces: Bezier ends, tangents and box clamps, fits
// with G0 to G2 ends, 3D bridges pulled onto planes and cylinders, SP-curves
// on one face (codes, seams, repeated points) and across a wall of several
// faces (edge gaps), and every kernel call failing in turn.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "datum_fixtures.h"
#include "fixtures/vector_checks.h"
#include "kernel_faults.h"
#include "splinework/curve.h"
#include "surfaces/math/bridge_curve_on_surface.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace Vorn::ModlMath {

struct BridgeCurveOnSurfaceAccess {
  using B = BridgeCurveOnSurface;
  static BSplineCurve* Boxed(const B& b, const std::vector<double>& s, const std::vector<double>& e,
                             const std::vector<double>& t0, const std::vector<double>& t1, const VX_UVBOX_s& box) {
    return b.CubicBezierInterpolationWithDomain(s, e, t0, t1, box);
  }
  static bool OnFace(const B& b, const Math::Point3& p, int face, std::vector<double>& uv, double tol) {
    return b.IsPointOnFaceApproximate(p, face, uv, tol);
  }
  static void Sample(const B& b, int n, double s, double e, const BSplineCurve* c, std::vector<Math::Point3>& pts,
                     std::vector<double>& ts) {
    b.MakeSamplePointsOnCurve(n, s, e, c, pts, ts);
  }
  static BSplineCurve* Gx(const B& b, const B::Points& guides, const CurvePointGeomInfo& s,
                          const CurvePointGeomInfo& e, double tol) {
    return b.CurveFittingWithGxEndConstraints(guides, s, e, tol);
  }
  static void Seam(const B& b, int index, double period, B::Points& p) {
    b.AdjustCrossSeamParametersForPeriodic(index, period, p);
  }
  static void Thin(const B& b, std::vector<B::Points>& parts, std::vector<std::vector<int>>& flags) {
    b.DeleteEqualAndRemovablePoint(parts, flags);
  }
  static void Tangent(const B& b, const std::vector<double>& uv, int face, const std::vector<double>& t,
                      std::vector<double>& out) {
    b.CalculateTangentOfParameterDomain(uv, face, t, out);
  }
  static void SetSampleCount(B& b, int n) { b.m_sampleCount = n; }
};

}  // namespace Vorn::ModlMath

namespace {

using Vorn::ScratchEntity;
using Vorn::Math::Point3;
using Vorn::ModlMath::BridgeCurveOnSurface;
using Vorn::ModlMath::BridgeCurveOnSurfaceAccess;
using Vorn::ModlMath::BSplineCurve;
using Vorn::ModlMath::CurvePointGeomInfo;
using Access = BridgeCurveOnSurfaceAccess;
using Points = BridgeCurveOnSurface::Points;
using Curve = std::unique_ptr<BSplineCurve>;

constexpr VX_AXIS2_sf_s kZAxis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};

CurvePointGeomInfo End(const Point3& p, const Point3& direction, int order = 1) {
  CurvePointGeomInfo c;
  c.m_point[0] = p.x, c.m_point[1] = p.y, c.m_point[2] = p.z;
  c.m_direction[0] = direction.x, c.m_direction[1] = direction.y, c.m_direction[2] = direction.z;
  c.m_orderOfContact = order;
  return c;
}

VX_VECTOR_s Eval(int curve, double t, VX_VECTOR_s* derivative = nullptr) {
  VX_VECTOR_s p[2]{};
  EXPECT_EQ(VX_CURVE_eval(curve, t, 1, p), 0);
  if (derivative) *derivative = p[1];
  return p[0];
}

VX_INTERVAL_s Interval(int curve) {
  VX_INTERVAL_s i{};
  EXPECT_EQ(VX_CURVE_ask_interval(curve, &i), 0);
  return i;
}

// Angle between a derivative and a direction.
double Angle(const VX_VECTOR_s& d, const Point3& t) {
  const double c = (d.x * t.x + d.y * t.y + d.z * t.z) /
                   (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) * std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z));
  return std::acos(std::min(1.0, std::max(-1.0, c)));
}

class BridgeCurves : public fixtures::MillimetrePart {
 protected:
  void TearDown() override {
    scratch.clear();
    fixtures::MillimetrePart::TearDown();
  }
  // The face of a planar sheet on z = 0 over [x0, x1] x [y0, y1] (kernel units).
  int Rectangle(double x0, double y0, double x1, double y1) {
    const VX_VECTOR_s v[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    int body = 0;
    EXPECT_EQ(VX_BODY_create_sheet_planar(4, v, &kZAxis, &body), 0);
    return FirstFace(Keep(body));
  }
  // The face of a sheet on the z-axis cylinder of the radius over the box
  // of angles and heights.
  int CylinderFace(double radius, double a0, double a1, double z0, double z1) {
    const VX_CYL_sf_s sf{kZAxis, radius};
    int cyl = 0;
    EXPECT_EQ(VX_CYL_create(&sf, &cyl), 0);
    Keep(cyl);
    int body = 0;
    EXPECT_EQ(VX_SURF_make_sheet_body(cyl, VX_UVBOX_s{{a0, z0, a1, z1}}, &body), 0);
    return FirstFace(Keep(body));
  }
  int Keep(int entity) {
    scratch.emplace_back(entity);
    return entity;
  }
  static int FirstFace(int body) {
    int n = 0;
    int* faces = nullptr;
    EXPECT_EQ(VX_BODY_ask_faces(body, &n, &faces), 0);
    const int face = n ? faces[0] : 0;
    VX_MEMORY_free(faces);
    return face;
  }
  std::vector<ScratchEntity> scratch;
  BridgeCurveOnSurface bridge;
};

TEST_F(BridgeCurves, OnlyDegreesFromOneToTwentyFourAreTaken) {
  const struct {
    int given, kept;
  } cases[] = {{0, 3}, {-1, 3}, {25, 3}, {1, 1}, {24, 24}};
  for (const auto& c : cases) {
    BridgeCurveOnSurface b;
    b.SetBridgeCurveDegree(c.given);
    EXPECT_EQ(b.GetBridgeCurveDegree(), c.kept) << c.given;
  }
}

TEST_F(BridgeCurves, BezierControlPointsAThirdOfTheChordAlongUnitTangents) {
  // Tangents of lengths 5 and 0.1 give the control points of unit ones.
  const Curve c(bridge.CubicBezierInterpolation({0, 0, 0}, {3, 0, 0}, {0, 5, 0}, {0.1, 0, 0}));
  ASSERT_TRUE(c);
  const Points expected = {{0, 0, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}};
  ASSERT_EQ(c->getNumCp(), 4);
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(c->getControlPoint(i)[static_cast<size_t>(k)], expected[i][k], 1e-15);
  EXPECT_EQ(c->getDegree(), 3);
  EXPECT_FALSE(c->isRational());
  // Two dimensions follow the start point.
  const Curve flat(bridge.CubicBezierInterpolation({0, 0}, {0, 3}, {0, 1}, {0, 2}));
  ASSERT_TRUE(flat);
  EXPECT_EQ(flat->getDimension(), 2);
  EXPECT_NEAR(flat->getControlPoint(2)[1], 2.0, 1e-15);
  // A squared tangent length of 1e-10 or less (or a tangent too short for
  // the dimension) makes nothing.
  EXPECT_FALSE(Curve(bridge.CubicBezierInterpolation({0, 0, 0}, {3, 0, 0}, {0.99e-5, 0, 0}, {1, 0, 0})));
  EXPECT_TRUE(Curve(bridge.CubicBezierInterpolation({0, 0, 0}, {3, 0, 0}, {1.01e-5, 0, 0}, {1, 0, 0})));
  EXPECT_FALSE(Curve(bridge.CubicBezierInterpolation({0, 0, 0}, {3, 0, 0}, {1, 0, 0}, {0, 0, 0})));
  EXPECT_FALSE(Curve(bridge.CubicBezierInterpolation({0, 0, 0}, {3, 0, 0}, {1, 0}, {1, 0, 0})));
}

TEST_F(BridgeCurves, InnerBezierPointsAreClampedIntoTheBox) {
  // Vertical tangents and a third of the chord L put the inner points at
  // (1.2, -0.3) and (0.99999999995, 0.5); both ends lie outside the box.
  const double l = (3.2 + std::sqrt(3.2 * 3.2 + 4 * 5 * 0.68)) / 10;
  const std::vector<double> start = {1.2, -0.3 - l}, end = {0.99999999995, 0.5 + l};
  const Curve free(bridge.CubicBezierInterpolation(start, end, {0, 1}, {0, 1}));
  ASSERT_TRUE(free);
  EXPECT_NEAR(free->getControlPoint(1)[0], 1.2, 1e-12);
  EXPECT_NEAR(free->getControlPoint(1)[1], -0.3, 1e-9);
  EXPECT_NEAR(free->getControlPoint(2)[1], 0.5, 1e-9);
  const Curve boxed(Access::Boxed(bridge, start, end, {0, 1}, {0, 1}, VX_UVBOX_s{{0, 0, 1, 1}}));
  ASSERT_TRUE(boxed);
  EXPECT_EQ(boxed->getControlPoint(1), (std::vector<double>{1, 0}));
  EXPECT_EQ(boxed->getControlPoint(2)[0], 1.0);
  EXPECT_NEAR(boxed->getControlPoint(2)[1], 0.5, 1e-9);
  EXPECT_EQ(boxed->getControlPoint(0), start);
  EXPECT_EQ(boxed->getControlPoint(3), end);
  EXPECT_FALSE(Curve(Access::Boxed(bridge, start, end, {0, 0}, {0, 1}, VX_UVBOX_s{{0, 0, 1, 1}})));
}

TEST_F(BridgeCurves, SamplesEndExactlyAtTheEndAndOutOfRangeGivesZeros) {
  const Curve c(bridge.CubicBezierInterpolation({0, 0, 0}, {3, 0, 0}, {1, 0, 0}, {1, 0, 0}));
  std::vector<Point3> points;
  std::vector<double> ts;
  Access::Sample(bridge, 100, 0.0, 1.0, c.get(), points, ts);
  ASSERT_EQ(points.size(), 100u);
  EXPECT_EQ(ts.back(), 1.0);
  EXPECT_EQ(points.back().x, 3.0);
  EXPECT_NEAR(points[33].x, 3 * ts[33], 1e-12);
  Access::Sample(bridge, 100, -2e-10, 1.0, c.get(), points, ts);
  ASSERT_EQ(points.size(), 100u);
  for (size_t i = 0; i < 100; ++i) EXPECT_TRUE(points[i].x == 0 && ts[i] == 0) << i;
}

TEST_F(BridgeCurves, PointsOnAFaceWithinTheToleranceAndASlackOfOneTenBillionth) {
  const int face = Rectangle(0, 0, 1, 1);
  std::vector<double> uv = {7};
  EXPECT_TRUE(Access::OnFace(bridge, Point3{0.25, 0.5, 0.5e-10}, face, uv, 0.0));
  ASSERT_EQ(uv.size(), 3u);
  EXPECT_NEAR(uv[0], 0.25, 1e-12);
  EXPECT_NEAR(uv[1], 0.5, 1e-12);
  EXPECT_EQ(uv[2], 0.0);
  uv = {7};
  EXPECT_FALSE(Access::OnFace(bridge, Point3{0.25, 0.5, 1e-10}, face, uv, 0.0));
  EXPECT_FALSE(Access::OnFace(bridge, Point3{0.25, 0.5, 0}, 0, uv, 1.0));
  EXPECT_EQ(uv, std::vector<double>{7});
}

TEST_F(BridgeCurves, FitsHoldTheirEndsByOrderOfContact) {
  // Empty start: nothing; empty tangent lists: both ends in position.
  EXPECT_FALSE(Curve(bridge.CurveFittingWithEndConstraints({{1, 1, 0}}, {}, {2, 0, 0}, {}, {}, 1e-6)));
  const Curve g0(bridge.CurveFittingWithEndConstraints({{1, 1, 0}}, {0, 0, 0}, {2, 0, 0}, {}, {}, 1e-6));
  ASSERT_TRUE(g0);
  std::vector<std::vector<double>> out;
  ASSERT_TRUE(g0->evaluate(0, 0.0, 1, out));
  EXPECT_NEAR(out[0][0], 0, 1e-9);
  ASSERT_TRUE(g0->evaluate(0, 1.0, 1, out));
  EXPECT_NEAR(out[0][0], 2, 1e-9);
  // A given tangent holds the direction.
  const Curve g1(bridge.CurveFittingWithEndConstraints({{1, 1, 0}}, {0, 0, 0}, {2, 0, 0}, {{0, 1, 0}}, {}, 1e-6));
  ASSERT_TRUE(g1);
  ASSERT_TRUE(g1->evaluate(1, 0.0, 1, out));
  EXPECT_NEAR(out[1][0], 0, 1e-7 * std::fabs(out[1][1]));
  EXPECT_GT(out[1][1], 0);

  // Order 3 is fitted as order 2.
  const Points guides = {{1, 0.8, 0}, {2, 1, 0}, {3, 0.8, 0}};
  CurvePointGeomInfo s = End({0, 0, 0}, {1, 1, 0}, 2), e = End({4, 0, 0}, {1, -1, 0}, 2);
  s.m_normal[0] = -M_SQRT1_2, s.m_normal[1] = M_SQRT1_2, s.m_curvature = 0.1;
  e.m_normal[0] = -M_SQRT1_2, e.m_normal[1] = -M_SQRT1_2, e.m_curvature = 0.1;
  const Curve two(Access::Gx(bridge, guides, s, e, 1e-4));
  s.m_orderOfContact = 3;
  e.m_orderOfContact = 5;
  const Curve three(Access::Gx(bridge, guides, s, e, 1e-4));
  ASSERT_TRUE(two && three);
  ASSERT_EQ(two->getNumCp(), three->getNumCp());
  for (int i = 0; i < two->getNumCp(); ++i) EXPECT_EQ(two->getControlPoint(i), three->getControlPoint(i));
  // Order 0 at the start leaves its direction free; order 1 at the end holds it.
  s = End({0, 0, 0}, {0, -1, 0}, 0);
  e = End({4, 0, 0}, {1, -1, 0}, 1);
  const Curve mixed(Access::Gx(bridge, guides, s, e, 1e-4));
  ASSERT_TRUE(mixed);
  ASSERT_TRUE(mixed->evaluate(1, 1.0, 1, out));
  EXPECT_NEAR(out[1][0] + out[1][1], 0, 1e-6 * std::fabs(out[1][0]));
  ASSERT_TRUE(mixed->evaluate(1, 0.0, 1, out));
  EXPECT_GT(out[1][1], 0);  // not turned to the ignored (0, -1, 0)
}

TEST_F(BridgeCurves, ThreeDBridgesAndTheirFallBacks) {
  const int face = Rectangle(-1, -1, 5, 1);
  // No guide points: the Bezier along the tangents, the faces unread.
  int curve = 0;
  bridge.CreateBridgeCurve({}, End({0, 0, 0}, {1, 0, 0}), End({3, 0, 0}, {1, 0, 0}), {face}, 1e-4, curve);
  ASSERT_NE(curve, 0);
  Keep(curve);
  VX_BCURVE_sf_s sf{};
  ASSERT_EQ(VX_BCURVE_ask(curve, &sf), 0);
  ASSERT_EQ(sf.n_vertices, 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(sf.vertex[3 * i], i, 1e-12);
  VX_MEMORY_free(sf.vertex);
  VX_MEMORY_free(sf.knot_mult);
  VX_MEMORY_free(sf.knot);
  // An empty wall leaves the tag, guide points or not; so does a degenerate tangent.
  curve = -5;
  bridge.CreateBridgeCurve({{1.5, 0, 0.1}}, End({0, 0, 0}, {1, 0, 0}), End({3, 0, 0}, {1, 0, 0}), {}, 1e-4, curve);
  EXPECT_EQ(curve, -5);
  bridge.CreateBridgeCurve({}, End({0, 0, 0}, {0, 0, 0}), End({3, 0, 0}, {1, 0, 0}), {face}, 1e-4, curve);
  EXPECT_EQ(curve, -5);

  // Guide points above the plane are pulled onto it; the ends keep their tangents.
  const double tol = 1e-4;
  const std::vector<Point3> guides = {{1, 0.3, 0.2}, {2, 0.3, 0.2}};
  const CurvePointGeomInfo s = End({0, 0, 0}, {1, 0, 0}), e = End({3, 0, 0}, {1, 0, 0});
  curve = 0;
  bridge.CreateBridgeCurve(guides, s, e, {face}, tol, curve);
  ASSERT_NE(curve, 0);
  Keep(curve);
  const VX_INTERVAL_s range = Interval(curve);
  for (int i = 0; i <= 10; ++i) EXPECT_NEAR(Eval(curve, range.low + i * (range.high - range.low) / 10).z, 0, 2 * tol);
  VX_VECTOR_s d{};
  EXPECT_LT(fixtures::distance(Eval(curve, range.low, &d), VX_VECTOR_s{0, 0, 0}), 1e-9);
  EXPECT_LT(Angle(d, {1, 0, 0}), 1e-6);
  EXPECT_GT(Eval(curve, 0.5 * (range.low + range.high)).y, 0.1);  // the guides still lead it

  // One face and an end 2 x tolerance off it: the first fit, not projected.
  curve = 0;
  bridge.CreateBridgeCurve(guides, s, End({3, 0, 2 * tol}, {1, 0, 0}), {face}, tol, curve);
  ASSERT_NE(curve, 0);
  Keep(curve);
  EXPECT_GT(Eval(curve, 0.5 * (Interval(curve).low + Interval(curve).high)).z, 0.1);
}

TEST_F(BridgeCurves, ThreeDBridgeOnACylinder) {
  const double r = 2.0, tol = 1e-4;
  const int face = CylinderFace(r, -1.0, 1.0, 0, 1);
  const double a0 = -0.6, a1 = 0.6;
  const CurvePointGeomInfo s = End({r * std::cos(a0), r * std::sin(a0), 0.5}, {-std::sin(a0), std::cos(a0), 0});
  const CurvePointGeomInfo e = End({r * std::cos(a1), r * std::sin(a1), 0.5}, {-std::sin(a1), std::cos(a1), 0});
  int curve = 0;
  bridge.CreateBridgeCurve({{r + 0.3, 0, 0.5}}, s, e, {face}, tol, curve);
  ASSERT_NE(curve, 0);
  Keep(curve);
  const VX_INTERVAL_s range = Interval(curve);
  for (int i = 0; i <= 10; ++i) {
    const VX_VECTOR_s p = Eval(curve, range.low + i * (range.high - range.low) / 10);
    EXPECT_NEAR(std::hypot(p.x, p.y), r, 2 * tol) << i;
  }
}

TEST_F(BridgeCurves, OneFaceSpCurvesOnPlanesAndCylinders) {
  // Without guide points: a Bezier in (u, v) whose ends are the end points.
  const int plane = Rectangle(0, 0, 2, 1);
  int sp = 0;
  ASSERT_EQ(bridge.CreateBridgeSPCurve({}, End({0.2, 0.2, 0}, {1, 1, 0}), End({1.8, 0.5, 0}, {1, 0, 0}), plane, 1e-4,
                                       sp),
            0);
  ASSERT_NE(sp, 0);
  Keep(sp);
  VX_INTERVAL_s range = Interval(sp);
  VX_VECTOR_s d{};
  EXPECT_LT(fixtures::distance(Eval(sp, range.low, &d), VX_VECTOR_s{0.2, 0.2, 0}), 1e-9);
  EXPECT_LT(Angle(d, {1, 1, 0}), 1e-9);
  EXPECT_LT(fixtures::distance(Eval(sp, range.high, &d), VX_VECTOR_s{1.8, 0.5, 0}), 1e-9);
  EXPECT_LT(Angle(d, {1, 0, 0}), 1e-9);

  // With guide points on a cylinder: on the surface throughout, ends and tangents kept.
  const double r = 2.0;
  const int cyl = CylinderFace(r, -1.0, 1.0, 0, 1);
  const CurvePointGeomInfo s = End({r * std::cos(-0.5), r * std::sin(-0.5), 0.2}, {0, 0, 1});
  const CurvePointGeomInfo e = End({r * std::cos(0.5), r * std::sin(0.5), 0.8}, {0, 0, 1});
  sp = 0;
  ASSERT_EQ(bridge.CreateBridgeSPCurve({{r, 0, 0.5}}, s, e, cyl, 1e-4, sp), 0);
  ASSERT_NE(sp, 0);
  Keep(sp);
  range = Interval(sp);
  for (int i = 0; i <= 10; ++i) {
    const VX_VECTOR_s p = Eval(sp, range.low + i * (range.high - range.low) / 10);
    EXPECT_NEAR(std::hypot(p.x, p.y), r, 1e-9) << i;
  }
  EXPECT_LT(fixtures::distance(Eval(sp, range.low, &d), VX_VECTOR_s{s.m_point[0], s.m_point[1], s.m_point[2]}), 1e-6);
  EXPECT_LT(Angle(d, {0, 0, 1}), 1e-4);
  EXPECT_LT(fixtures::distance(Eval(sp, range.high), VX_VECTOR_s{e.m_point[0], e.m_point[1], e.m_point[2]}), 1e-6);
}

TEST_F(BridgeCurves, BadFaceCodesInTheirOrder) {
  const int face = Rectangle(0, 0, 1, 1);
  const CurvePointGeomInfo s = End({0.2, 0.5, 0}, {1, 0, 0}), e = End({0.8, 0.5, 0}, {1, 0, 0});
  int sp = -3;
  // The end-point test comes first: a tag that is no face gives 4015355.
  EXPECT_EQ(bridge.CreateBridgeSPCurve({}, s, e, 987654, 1e-4, sp), 4015355);
  EXPECT_EQ(bridge.CreateBridgeSPCurve({}, s, End({0.8, 0.5, 0.01}, {1, 0, 0}), face, 1e-4, sp), 4015355);
  EXPECT_EQ(bridge.CreateBridgeSPCurve({}, End({0.2, 0.5, -0.01}, {1, 0, 0}), e, face, 1e-4, sp), 4015355);
  EXPECT_EQ(sp, -3);
  std::vector<int> list = {42};
  // An empty wall fails; one face answers as the one-face bridge.
  EXPECT_EQ(bridge.CreateBridgeSPCurve({}, s, e, std::vector<int>{}, 1e-4, list), 4015354);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(bridge.CreateBridgeSPCurve({}, s, End({0.8, 0.5, 0.01}, {1, 0, 0}), std::vector<int>{face}, 1e-4, list),
            4015355);
  EXPECT_TRUE(list.empty());
  ASSERT_EQ(bridge.CreateBridgeSPCurve({{0.5, 0.6, 0.1}}, s, e, std::vector<int>{face}, 1e-4, list), 0);
  ASSERT_EQ(list.size(), 1u);
  Keep(list[0]);
}

TEST_F(BridgeCurves, SeamUnwrappingOfPeriodicParameters) {
  const double p = 2 * M_PI;
  const struct {
    std::vector<double> in, out;
  } cases[] = {
      {{6.0, 6.2, 0.1, 0.3, 0.5}, {6.0, 6.2, 0.1 + p, 0.3 + p, 0.5 + p}},
      {{0.5, 0.3, 0.1, 6.2, 6.0}, {0.5 + p, 0.3 + p, 0.1 + p, 6.2, 6.0}},
      {{0.5, 1.0, 1.5}, {0.5, 1.0, 1.5}},
      {{0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}},
      {{0.1}, {0.1}},
  };
  for (const auto& c : cases) {
    Points pts;
    for (double v : c.in) pts.push_back({1.0, v});
    Access::Seam(bridge, 1, p, pts);
    for (size_t i = 0; i < pts.size(); ++i) {
      EXPECT_DOUBLE_EQ(pts[i][1], c.out[i]) << i;
      EXPECT_EQ(pts[i][0], 1.0);
    }
  }
}

TEST_F(BridgeCurves, RepeatedAndRemovablePointsGo) {
  std::vector<Points> parts = {{{1, 2, 0}, {1, 2, 0}, {1, 2, 0}, {3, 4, 0}}};
  std::vector<std::vector<int>> none;
  Access::Thin(bridge, parts, none);
  EXPECT_EQ(parts[0], (Points{{1, 2, 0}, {3, 4, 0}}));
  const Points four = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  parts = {four, four};
  std::vector<std::vector<int>> flags = {{0, 1, 1, 0}, {1, 0, 0, 1}};
  Access::Thin(bridge, parts, flags);
  EXPECT_EQ(parts[0], (Points{{0, 0, 0}, {3, 0, 0}}));
  EXPECT_EQ(parts[1], four);
}

TEST_F(BridgeCurves, ParameterSpaceTangents) {
  const int face = CylinderFace(2.0, -1.0, 1.0, 0, 1);
  std::vector<double> t = {9};
  // Along the normal: none.
  Access::Tangent(bridge, {0.0, 0.5}, face, {1, 0, 0}, t);
  EXPECT_TRUE(t.empty());
  // Along the circle: +u; along the axis: +v.
  Access::Tangent(bridge, {0.0, 0.5}, face, {0, 3, 0}, t);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_NEAR(t[0], 1, 1e-12);
  EXPECT_NEAR(t[1], 0, 1e-12);
  Access::Tangent(bridge, {0.0, 0.5}, face, {0, 0, -1}, t);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_NEAR(t[1], -1, 1e-12);

  // An end tangent along the normal ends the SP-curve in G0 there.
  const double r = 2.0;
  const CurvePointGeomInfo s = End({r * std::cos(-0.5), r * std::sin(-0.5), 0.2}, {std::cos(-0.5), std::sin(-0.5), 0});
  const CurvePointGeomInfo e = End({r * std::cos(0.5), r * std::sin(0.5), 0.8}, {0, 0, 1});
  for (const std::vector<Point3>& guides : {std::vector<Point3>{}, std::vector<Point3>{{r, 0, 0.5}}}) {
    int sp = 0;
    ASSERT_EQ(bridge.CreateBridgeSPCurve(guides, s, e, face, 1e-4, sp), 0);
    ASSERT_NE(sp, 0) << guides.size();
    Keep(sp);
    EXPECT_LT(fixtures::distance(Eval(sp, Interval(sp).low), VX_VECTOR_s{s.m_point[0], s.m_point[1], s.m_point[2]}), 1e-6);
  }
}

TEST_F(BridgeCurves, SpCurveAcrossTheSeamOfAFullCylinder) {
  const double r = 1.0;
  const int face = CylinderFace(r, 0.0, 2 * M_PI, 0, 1);
  const CurvePointGeomInfo s = End({r * std::cos(-0.4), r * std::sin(-0.4), 0.5}, {0, 1, 0});
  const CurvePointGeomInfo e = End({r * std::cos(0.4), r * std::sin(0.4), 0.5}, {0, 1, 0});
  int sp = 0;
  ASSERT_EQ(bridge.CreateBridgeSPCurve({{r, 0, 0.5}}, s, e, face, 1e-4, sp), 0);
  ASSERT_NE(sp, 0);
  Keep(sp);
  const VX_INTERVAL_s range = Interval(sp);
  // It passes the seam at angle 0, not round the far side.
  for (int i = 0; i <= 10; ++i) EXPECT_GT(Eval(sp, range.low + i * (range.high - range.low) / 10).x, 0.9) << i;
}

// The crossing points of consecutive SP-curves on a wall.
void ExpectJoined(const std::vector<int>& curves, double gap) {
  for (size_t i = 0; i + 1 < curves.size(); ++i)
    EXPECT_LT(fixtures::distance(Eval(curves[i], Interval(curves[i]).high), Eval(curves[i + 1], Interval(curves[i + 1]).low)), gap)
        << i;
}

TEST_F(BridgeCurves, ManyFaceSpCurvesMeetOnTheSharedEdges) {
  const int a = Rectangle(0, 0, 1, 1), b = Rectangle(1, 0, 2, 1), c = Rectangle(2, 0, 3, 1);
  const CurvePointGeomInfo s = End({0.2, 0.5, 0}, {1, 1, 0}), e = End({2.8, 0.5, 0}, {1, -1, 0});
  std::vector<int> list;
  ASSERT_EQ(bridge.CreateBridgeSPCurve({{1.5, 0.7, 0.05}}, s, e, {a, b, c}, 1e-4, list), 0);
  for (int t : list) Keep(t);
  ASSERT_EQ(list.size(), 3u);
  ExpectJoined(list, 2.54e-5);
  EXPECT_NEAR(Eval(list[0], Interval(list[0]).high).x, 1.0, 2.54e-5);
  EXPECT_NEAR(Eval(list[1], Interval(list[1]).high).x, 2.0, 2.54e-5);
  // Only the first carries the start tangent and only the last the end one.
  VX_VECTOR_s d{};
  EXPECT_LT(fixtures::distance(Eval(list[0], Interval(list[0]).low, &d), VX_VECTOR_s{0.2, 0.5, 0}), 1e-9);
  EXPECT_LT(Angle(d, {1, 1, 0}), 1e-6);
  EXPECT_LT(fixtures::distance(Eval(list[2], Interval(list[2]).high, &d), VX_VECTOR_s{2.8, 0.5, 0}), 1e-9);
  EXPECT_LT(Angle(d, {1, -1, 0}), 1e-6);

  // Without guide points the wall is still crossed; listed in another
  // order, each run keeps its own face.
  ASSERT_EQ(bridge.CreateBridgeSPCurve({}, End({0.2, 0.5, 0}, {1, 0.2, 0}), End({2.8, 0.5, 0}, {1, -0.2, 0}), {c, a, b},
                                       1e-4, list),
            0);
  for (int t : list) Keep(t);
  ASSERT_EQ(list.size(), 3u);
  ExpectJoined(list, 2.54e-5);

  // A bridge that stays on the first face makes one curve with both tangents.
  ASSERT_EQ(bridge.CreateBridgeSPCurve({}, End({0.2, 0.5, 0}, {1, 0, 0}), End({0.8, 0.5, 0}, {1, 0, 0}), {a, b}, 1e-4,
                                       list),
            0);
  for (int t : list) Keep(t);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_LT(fixtures::distance(Eval(list[0], Interval(list[0]).high, &d), VX_VECTOR_s{0.8, 0.5, 0}), 1e-9);
  EXPECT_LT(Angle(d, {1, 0, 0}), 1e-6);

  // Walls far from the bridge: nothing projects, and that is a failure.
  const int far = Rectangle(5000, 5000, 5001, 5001), far2 = Rectangle(5001, 5000, 5002, 5001);
  list = {7};
  EXPECT_EQ(bridge.CreateBridgeSPCurve({}, s, e, {far, far2}, 1e-4, list), 4015356);
  EXPECT_TRUE(list.empty());
}

// Each kernel call of each bridge fails in turn: a code or a result, no
// exception but the kernel's own, and no kernel entity left but the result.
TEST_F(BridgeCurves, EveryKernelCallFailingInTurn) {
  const int a = Rectangle(0, 0, 1, 1), b = Rectangle(1, 0, 2, 1);
  const int cyl = CylinderFace(1.0, 0.0, 2 * M_PI, 0, 1);
  const CurvePointGeomInfo s = End({0.2, 0.5, 0}, {1, 1, 0}), e = End({1.8, 0.5, 0}, {1, -1, 0});
  const CurvePointGeomInfo cs = End({std::cos(-0.4), std::sin(-0.4), 0.5}, {0, 1, 0});
  const CurvePointGeomInfo ce = End({std::cos(0.4), std::sin(0.4), 0.5}, {0, 1, 0});
  // The kernel makes a face's surface entity when first asked for it.
  for (int face : {a, b, cyl}) {
    int surface = 0;
    ASSERT_EQ(VX_FACE_ask_surf(face, &surface), 0);
  }
  const int entities = VXP_entity_count();
  std::vector<int> made;
  auto run = [&](const std::function<void(std::vector<int>&)>& op) {
    try {
      op(made);
    } catch (const Vorn::Error::Exception& x) {
      EXPECT_TRUE(KI_is_kernvex_error(x.askCode())) << x.askCode();
      x.endHandling();
    }
  };
  // With no failure pending: the results go, and nothing else is left.
  auto after = [&](long) {
    for (int t : made) EXPECT_EQ(VX_ENTITY_delete(1, &t), 0);
    made.clear();
    EXPECT_EQ(VXP_entity_count(), entities);
  };
  const std::function<void(std::vector<int>&)> operations[] = {
      [&](std::vector<int>& made) {
        int curve = 0;
        bridge.CreateBridgeCurve({{0.8, 0.6, 0.1}}, s, e, {a, b}, 1e-4, curve);
        if (curve) made.push_back(curve);
      },
      [&](std::vector<int>& made) {
        int curve = 0;
        bridge.CreateBridgeCurve({}, s, e, {a}, 1e-4, curve);
        if (curve) made.push_back(curve);
      },
      [&](std::vector<int>& made) {
        int sp = 0;
        const int status = bridge.CreateBridgeSPCurve({}, s, End({0.8, 0.5, 0}, {1, 0, 0}), a, 1e-4, sp);
        EXPECT_TRUE(status == 0 || status == 4015355 || status == 4015354 || status == 4015356) << status;
        if (sp) made.push_back(sp);
      },
      [&](std::vector<int>& made) {
        int sp = 0;
        const int status = bridge.CreateBridgeSPCurve({{1, 0, 0.5}}, cs, ce, cyl, 1e-4, sp);
        EXPECT_TRUE(status == 0 || (status >= 4015354 && status <= 4015358)) << status;
        if (status != 0) {
          EXPECT_EQ(sp, 0);
        }
        if (sp) made.push_back(sp);
      },
      [&](std::vector<int>& made) {
        std::vector<int> list;
        const int status = bridge.CreateBridgeSPCurve({{1, 0.6, 0.1}}, s, e, {a, b}, 1e-4, list);
        EXPECT_TRUE(status == 0 || status == 4015356 || status == 4015358) << status;
        if (status != 0) {
          EXPECT_TRUE(list.empty());
        }
        made = list;
      },
  };
  // The bridges without guide points: every call fails in turn, as a code
  // and raised by the host's handler.
  for (int index : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "operation " << index);
    const auto& op = operations[index];
    const long calls = fixtures::count_kernel_calls([&] { run(op); });
    after(0);
    ASSERT_GT(calls, 0);
    VXP_set_error_handler(nullptr);
    fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, nullptr, [&] { run(op); }, after);
    KI_install_error_handler();
    fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, nullptr, [&] { run(op); }, after);
  }
  // The bridges that project their samples, on 10 samples instead of 100:
  // the same roads (the first fit, the coarse and fine samples' queries,
  // the face changes, the edge crossings, the per-face fits and the kernel
  // curves made) at a tenth of the calls, so that every call fails in turn,
  // as a code and raised by the host's handler.
  Access::SetSampleCount(bridge, 10);
  const size_t results[] = {1, 0, 0, 1, 2};
  for (int index : {0, 3, 4}) {
    SCOPED_TRACE(testing::Message() << "operation " << index);
    const auto& op = operations[index];
    const long calls = fixtures::count_kernel_calls([&] { run(op); });
    EXPECT_EQ(made.size(), results[index]) << "the bridge did not take its whole road";
    after(0);
    ASSERT_GT(calls, 0);
    VXP_set_error_handler(nullptr);
    fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, nullptr, [&] { run(op); }, after);
    KI_install_error_handler();
    fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, nullptr, [&] { run(op); }, after);
  }
}

}  // namespace
