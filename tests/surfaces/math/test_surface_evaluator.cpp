// The surface geometry evaluator on analytic kernel surfaces and B-spline
// sheets: feet and distances, the kernel fall-back and its clamped guess,
// normal curvature and its derivative, G1 to G3 answers, ownership of the
// kernel surface and every kernel call failing in turn.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "datum_fixtures.h"
#include "kernel_faults.h"
#include "splinework/surface.h"
#include "surface_math_fixtures.h"
#include "surfaces/math/surface_geom_evaluator.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace {

using namespace surface_math_fixtures;
using Vorn::ScratchEntity;
using Vorn::ModlMath::BSplineSurface;
using Vorn::ModlMath::ControlPolyhedron;
using Vorn::ModlMath::CurvePointGeomInfo;
using Vorn::ModlMath::SurfaceGeomEvaluator;

constexpr VX_AXIS2_sf_s kZAxis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};

int Cylinder(double radius) {
  const VX_CYL_sf_s sf{kZAxis, radius};
  int tag = 0;
  EXPECT_EQ(VX_CYL_create(&sf, &tag), 0);
  return tag;
}

int Plane(const VX_AXIS2_sf_s& basis) {
  const VX_PLANE_sf_s sf{basis};
  int tag = 0;
  EXPECT_EQ(VX_PLANE_create(&sf, &tag), 0);
  return tag;
}

int Sphere(double radius) {
  const VX_SPHERE_sf_s sf{kZAxis, radius};
  int tag = 0;
  EXPECT_EQ(VX_SPHERE_create(&sf, &tag), 0);
  return tag;
}

// The flat bicubic patch z = 0 over [0, 1] x [0, 1] (x = u, y = v).
BSplineSurface FlatPatch() {
  ControlPolyhedron::Grid grid(4);
  for (int iv = 0; iv < 4; ++iv)
    for (int iu = 0; iu < 4; ++iu) grid[static_cast<size_t>(iv)].push_back({iu / 3.0, iv / 3.0, 0.0});
  const KnotVector k(3, {0, 0, 0, 0, 1, 1, 1, 1}, -1);
  return BSplineSurface(k, k, ControlPolyhedron(grid));
}

// A contact made of this evaluator's own surface point.
CrvDGSrfPntContactConstraint OwnContact(const SurfaceGeomEvaluator& e, double u, double v, int order) {
  DG3SrfPnt p;
  e.EvalThirdDerivative(u, v, p);
  return CrvDGSrfPntContactConstraint(p, order);
}

class SurfaceEvaluator : public fixtures::MillimetrePart {};

TEST_F(SurfaceEvaluator, FeetAndDistancesOnAnalyticSurfaces) {
  ScratchEntity cyl(Cylinder(2.0)), plane(Plane(kZAxis)), sphere(Sphere(3.0));
  const struct {
    const char* what;
    int surface;
    Point3 point;
    double guess[2];
    Point3 foot;
    double distance;
  } cases[] = {
      {"cylinder, outside", cyl.get(), {5, 0, 1}, {0.1, 0.8}, {2, 0, 1}, 3.0},
      {"cylinder, inside", cyl.get(), {0, 1, -2}, {1.5, -2}, {0, 2, -2}, 1.0},
      {"plane", plane.get(), {0.3, -0.4, 7}, {0, 0}, {0.3, -0.4, 0}, 7.0},
      {"sphere", sphere.get(), {0, 0, 5}, {0.3, 1.2}, {0, 0, 3}, 2.0},
  };
  for (const auto& c : cases) {
    const SurfaceGeomEvaluator e(c.surface);
    double guess[2] = {c.guess[0], c.guess[1]}, uv[2] = {9, 9}, distance = -1;
    Point3 foot{};
    int status = -1;
    e.GetClosestPointOnSurface(c.point, guess, uv, foot, distance, status);
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_NEAR(distance, c.distance, 1e-9) << c.what;
    EXPECT_NEAR(foot.x, c.foot.x, 1e-9) << c.what;
    EXPECT_NEAR(foot.y, c.foot.y, 1e-9) << c.what;
    EXPECT_NEAR(foot.z, c.foot.z, 1e-9) << c.what;
    DG3SrfPnt at;
    e.EvalFirstDerivative(uv[0], uv[1], at);
    EXPECT_NEAR(at.GetPoint().x, c.foot.x, 1e-9) << c.what;
  }
}

TEST_F(SurfaceEvaluator, TheKernelSearchClampsTheGuessOnlyWhenTheQuickSearchFails) {
  const BSplineSurface patch = FlatPatch();
  const SurfaceGeomEvaluator e(&patch);
  // Foot inside the patch: the quick search finds it; the guess stays.
  double guess[2] = {5, 5}, uv[2], distance = 0;
  Point3 foot{};
  int status = -1;
  e.GetClosestPointOnSurface(Point3{0.25, 0.5, 1}, guess, uv, foot, distance, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(uv[0], 0.25, 1e-9);
  EXPECT_NEAR(uv[1], 0.5, 1e-9);
  EXPECT_EQ(guess[0], 5.0);
  // Nearest point on the boundary: no interior foot, so the kernel searches
  // from the guess clamped into the box.
  e.GetClosestPointOnSurface(Point3{2, 0.5, 1}, guess, uv, foot, distance, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(guess[0], 1.0);
  EXPECT_EQ(guess[1], 1.0);
  EXPECT_NEAR(uv[0], 1.0, 1e-7);
  EXPECT_NEAR(uv[1], 0.5, 1e-7);
  EXPECT_NEAR(distance, std::sqrt(2.0), 1e-7);
}

TEST_F(SurfaceEvaluator, PointsCloseEnoughToTheSurface) {
  ScratchEntity plane(Plane(kZAxis));
  const SurfaceGeomEvaluator e(plane.get());
  double distance = -1;
  int status = 77;
  // Within tolerance of S(u, v): no search, the status untouched.
  EXPECT_TRUE(e.IsPointCloseEnoughToSurface(Point3{1, 2, 1e-4}, 1, 2, 1e-3, distance, status));
  EXPECT_EQ(status, 77);
  EXPECT_NEAR(distance, 1e-4, 1e-15);
  // Far from S(u, v) but near the surface: the search answers.
  EXPECT_TRUE(e.IsPointCloseEnoughToSurface(Point3{1, 2, 1e-4}, 0, 0, 1e-3, distance, status));
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(distance, 1e-4, 1e-12);
  EXPECT_FALSE(e.IsPointCloseEnoughToSurface(Point3{1, 2, 0.5}, 1, 2, 1e-3, distance, status));
  EXPECT_NEAR(distance, 0.5, 1e-12);
}

TEST_F(SurfaceEvaluator, GOneAnglesInRadians) {
  ScratchEntity plane(Plane(kZAxis));
  const SurfaceGeomEvaluator e(plane.get());
  const double a = 0.3;
  const struct {
    const char* what;
    Vector3 su, sv;
    double angle;
  } cases[] = {
      {"same normal", {1, 0, 0}, {0, 1, 0}, 0.0},
      {"opposite normal", {0, 1, 0}, {1, 0, 0}, 0.0},
      {"tilted about x", {1, 0, 0}, {0, std::cos(a), std::sin(a)}, a},
      {"normal in the plane", {1, 0, 0}, {0, 0, 1}, M_PI / 2},
      {"degenerate contact", {1, 0, 0}, {2, 0, 0}, 0.0},
  };
  for (const auto& c : cases) {
    const CrvDGSrfPntContactConstraint contact = PlaneContact(Point3{0, 0, 0}, c.su, c.sv, 2);
    double angle = -1;
    const bool ok = e.IsContactG1ToSurface(contact, 0.5, 0.5, 1e-3, angle);
    EXPECT_NEAR(angle, c.angle, 1e-9) << c.what;
    EXPECT_EQ(ok, c.angle <= 1e-3) << c.what;
  }
  double angle = -1;
  const CrvDGSrfPntContactConstraint tilted = PlaneContact(Point3{0, 0, 0}, {1, 0, 0}, {0, std::cos(a), std::sin(a)}, 2);
  EXPECT_TRUE(e.IsContactG1ToSurface(tilted, 0, 0, 0.31, angle));
  EXPECT_TRUE(e.IsContactG1ToSurface(PlaneContact(Point3{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, 2), 0, 0, 0.0, angle));
}

TEST_F(SurfaceEvaluator, GTwoAndGThreeDeviations) {
  ScratchEntity sphere(Sphere(3.0)), plane(Plane(VX_AXIS2_sf_s{{3, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  const SurfaceGeomEvaluator onSphere(sphere.get()), onPlane(plane.get());
  double deviation = -1;
  // The sphere against itself, and against its tangent plane at (3, 0, 0):
  // curvature 1/3 against none.
  EXPECT_TRUE(onSphere.IsContactG2ToSurface(OwnContact(onSphere, 0, 0, 3), 0, 0, 1e-9, deviation));
  EXPECT_NEAR(deviation, 0.0, 1e-12);
  EXPECT_FALSE(onSphere.IsContactG2ToSurface(OwnContact(onPlane, 0, 0, 3), 0, 0, 0.5, deviation));
  EXPECT_NEAR(deviation, 1.0, 1e-9);
  EXPECT_TRUE(onPlane.IsContactG2ToSurface(OwnContact(onPlane, 0, 0, 3), 0, 0, 0.0, deviation));
  // Third-order terms of the sphere's sections against its own.
  const Vector3 east{0, 1, 0};
  EXPECT_TRUE(onSphere.IsContactG3ToSurface(OwnContact(onSphere, 0, 0.3, 4), east, 0, 0.3, 1e-9, deviation));
  EXPECT_NEAR(deviation, 0.0, 1e-9);
}

TEST_F(SurfaceEvaluator, CurvePointDataOnACylinder) {
  ScratchEntity cyl(Cylinder(2.0));
  const SurfaceGeomEvaluator e(cyl.get());
  const double uv[2] = {0.0, 1.0};
  DG3SrfPnt point;
  CurvePointGeomInfo info;
  // The section by the plane normal to the axis is the circle of radius 2,
  // bending towards the axis (against the outward normal).
  info.m_orderOfContact = 2;
  e.CalculateCurvePointGeomInfo(uv, Vector3{0, 0, 1}, Vector3{0, -3, 0}, true, point, info);
  EXPECT_NEAR(info.m_curvature, -0.5, 1e-12);
  EXPECT_NEAR(info.m_point[0], 2.0, 1e-12);
  EXPECT_NEAR(info.m_point[2], 1.0, 1e-12);
  EXPECT_NEAR(info.m_direction[1], -1.0, 1e-12);  // unit, sense kept
  e.CalculateCurvePointGeomInfo(uv, Vector3{0, 0, 1}, Vector3{0, 1, 0}, false, point, info);
  EXPECT_NEAR(info.m_curvature, 0.5, 1e-12);
  EXPECT_NEAR(info.m_direction[1], 1.0, 1e-12);
  // Order 3 and, taken as 3, order 5: along the circle the curvature does
  // not change; the point is evaluated either way.
  for (int order : {3, 5}) {
    CurvePointGeomInfo third;
    third.m_orderOfContact = order;
    third.m_curvatureDerivative = 9;
    e.CalculateCurvePointGeomInfo(uv, Vector3{0, 0, 1}, Vector3{0, 1, 0}, false, point, third);
    EXPECT_NEAR(third.m_curvatureDerivative, 0.0, 1e-9) << order;
    EXPECT_NEAR(third.m_point[0], 2.0, 1e-12) << order;
    EXPECT_NEAR(third.m_curvature, 0.5, 1e-12) << order;
  }
  // A plane normal along the surface normal leaves the direction alone.
  CurvePointGeomInfo first;
  e.CalculateCurvePointGeomInfo(uv, Vector3{1, 0, 0}, Vector3{0, 0.6, 0.8}, true, point, first);
  EXPECT_NEAR(first.m_direction[1], 0.6, 1e-15);
  EXPECT_NEAR(first.m_direction[2], 0.8, 1e-15);
}

TEST_F(SurfaceEvaluator, TheCurvatureDerivativeKeepsItsSignWhateverTheOrientation) {
  // A sphere's section by a tilted plane is a circle of constant curvature;
  // a bent B-spline patch's is not.
  ControlPolyhedron::Grid grid(4);
  for (int iv = 0; iv < 4; ++iv)
    for (int iu = 0; iu < 4; ++iu) grid[static_cast<size_t>(iv)].push_back({iu / 3.0, iv / 3.0, iu * iu * iu / 27.0});
  const KnotVector k(3, {0, 0, 0, 0, 1, 1, 1, 1}, -1);
  const BSplineSurface bent(k, k, ControlPolyhedron(grid));
  const SurfaceGeomEvaluator e(&bent);
  const double uv[2] = {0.5, 0.5};
  DG3SrfPnt point;
  CurvePointGeomInfo up, down;
  up.m_orderOfContact = down.m_orderOfContact = 3;
  e.CalculateCurvePointGeomInfo(uv, Vector3{0, 1, 0}, Vector3{1, 0, 0}, true, point, up);
  e.CalculateCurvePointGeomInfo(uv, Vector3{0, 1, 0}, Vector3{1, 0, 0}, false, point, down);
  EXPECT_GT(std::fabs(up.m_curvatureDerivative), 1e-3);
  EXPECT_DOUBLE_EQ(up.m_curvatureDerivative, down.m_curvatureDerivative);
  EXPECT_DOUBLE_EQ(up.m_curvature, -down.m_curvature);
}

TEST_F(SurfaceEvaluator, OnlyAnEvaluatorMadeFromASplineDeletesItsKernelSurface) {
  const int entities = VXP_entity_count();
  const BSplineSurface patch = FlatPatch();
  {
    const SurfaceGeomEvaluator e(&patch);
    EXPECT_NE(e.GetSurface(), 0);
    EXPECT_EQ(VXP_entity_count(), entities + 1);
  }
  EXPECT_EQ(VXP_entity_count(), entities);
  ScratchEntity plane(Plane(kZAxis));
  { const SurfaceGeomEvaluator e(plane.get()); }
  logical alive = false;
  EXPECT_EQ(VX_ENTITY_is(plane.get(), &alive), 0);
  EXPECT_TRUE(alive);
}

// Without a surface every question has a defined failing answer.
TEST_F(SurfaceEvaluator, ANullSurfaceFailsEveryQuestion) {
  const SurfaceGeomEvaluator e(0);
  DG3SrfPnt p;
  e.EvalThirdDerivative(0.5, 0.5, p);
  EXPECT_EQ(p.GetPoint().x, 0.0);
  double guess[2] = {0, 0}, uv[2] = {3, 3}, distance = 42;
  Point3 foot{1, 2, 3};
  int status = 0;
  e.GetClosestPointOnSurface(Point3{0, 0, 1}, guess, uv, foot, distance, status);
  EXPECT_EQ(status, 4015001);
  EXPECT_EQ(uv[0], 0.0);
  EXPECT_EQ(distance, 42.0);
  EXPECT_EQ(foot.z, 3.0);
  double angle = 0;
  const CrvDGSrfPntContactConstraint c = PlaneContact(Point3{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 4);
  EXPECT_FALSE(e.IsContactG1ToSurface(c, 0, 0, 1.0, angle));
  EXPECT_NEAR(angle, M_PI / 2, 1e-15);
  double deviation = 0;
  EXPECT_FALSE(e.IsContactG2ToSurface(c, 0, 0, 0.5, deviation));
  EXPECT_FALSE(e.IsContactG3ToSurface(c, Vector3{1, 0, 0}, 0, 0, 0.5, deviation));
  EXPECT_FALSE(e.IsPointCloseEnoughToSurface(Point3{0, 0, 0}, 0, 0, 1.0, distance, status));
}

// Each kernel call of an evaluator's life (its kernel copy of a spline, a
// search through the kernel, derivatives, a G1 answer and the deletion)
// fails in turn: no exception escapes but the kernel's own, every answer is
// a defined one and no kernel entity stays behind.
TEST_F(SurfaceEvaluator, EveryKernelCallFailingInTurn) {
  const BSplineSurface patch = FlatPatch();
  const CrvDGSrfPntContactConstraint contact = PlaneContact(Point3{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2);
  const int entities = VXP_entity_count();
  auto life = [&] {
    try {
      const SurfaceGeomEvaluator e(&patch);
      double guess[2] = {0.5, 0.5}, uv[2], distance = -1;
      Point3 foot{};
      int status = -1;
      e.GetClosestPointOnSurface(Point3{2, 0.5, 1}, guess, uv, foot, distance, status);
      EXPECT_TRUE(status == 0 || status == 4015001);
      if (status == 0) {
        EXPECT_NEAR(distance, std::sqrt(2.0), 1e-7);
      }
      double angle = -1;
      const bool g1 = e.IsContactG1ToSurface(contact, 0.5, 0.5, 1e-6, angle);
      EXPECT_TRUE(g1 ? angle == 0.0 : angle == M_PI / 2);
    } catch (const Vorn::Error::Exception& e) {
      EXPECT_TRUE(KI_is_kernvex_error(e.askCode())) << e.askCode();
      e.endHandling();
    }
  };
  const long calls = fixtures::count_kernel_calls(life);
  EXPECT_EQ(VXP_entity_count(), entities);
  ASSERT_GT(calls, 4);
  // The kernel's failures as codes, then raised by the host's handler.
  VXP_set_error_handler(nullptr);
  fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, nullptr, life,
                                   [&](long) { EXPECT_EQ(VXP_entity_count(), entities); });
  KI_install_error_handler();
  fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, nullptr, life,
                                   [&](long) { EXPECT_EQ(VXP_entity_count(), entities); });
}

}  // namespace
