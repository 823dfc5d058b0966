// The curve-mesh surface of four boundary curves: bilinear and
// translational surfaces reproduced in closed form, a three-sided patch
// closing in its apex, a side held tangent to a planar wall that the free
// fill leaves, and the refused networks.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "datum_fixtures.h"
#include "docutil/mesh_bsurf.h"
#include "fixtures/kernel_faults.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"

namespace {

namespace M = Vorn::Math;

// A Bezier curve record through the poles (part units).
OZ_CURVE_struct_s* Bezier(std::initializer_list<std::array<double, 3>> poles) {
  const int n = static_cast<int>(poles.size());
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * 2 * n));
  auto* p = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
  for (int i = 0; i < n; ++i) {
    knots[i] = 0.0;
    knots[n + i] = 1.0;
  }
  int i = 0;
  for (const auto& q : poles) {
    p[4 * i] = q[0];
    p[4 * i + 1] = q[1];
    p[4 * i + 2] = q[2];
    p[4 * i + 3] = 1.0;
    ++i;
  }
  return ev09p1(BCEV_from_nurb(n, n, knots, p));
}

struct Network {
  Vorn::CurveRecord u[2], v[2];
};

class MeshSurface : public fixtures::MillimetrePart {
 protected:
  void TearDown() override {
    for (int e : made) VX_ENTITY_delete(1, &e);
    fixtures::MillimetrePart::TearDown();
  }

  // The surface of the network with the given walls and orders.
  BSURF_DATA* Fill(const Network& n, const int sides[4], const int orders[4], int* result, int* held = nullptr) {
    OZ_CURVE_struct_s* u[2] = {n.u[0].get(), n.u[1].get()};
    OZ_CURVE_struct_s* v[2] = {n.v[0].get(), n.v[1].get()};
    double conditions[2][28] = {};
    for (int k = 0; k < 2; ++k) {
      for (int f = 0; f < 2; ++f) {
        OZ_CURVE_struct_s* c = f == 0 ? u[k] : v[k];
        if (c->type == OZ_CURVE_BCURVE) BSRF_cal_bc_end_cnd(static_cast<BCURVE_DATA*>(c->data), conditions[f] + 14 * k);
      }
    }
    const double tolerances[4] = {0.01, 0.5, 0.02, 0.5};
    BSURF_DATA* const walls[4] = {};
    return mesh_bsurf_constr(2, u, 2, v, 3, tolerances, conditions[0], conditions[1], 45, walls, sides, orders, 0, 4,
                             result, held);
  }

  // Largest |z - f(x, y)| over a grid of the surface.
  static double OffGraph(const BSURF_DATA* bs, const std::function<double(double, double)>& f) {
    const double u0 = bs->knots_u[bs->order_u - 1], u1 = bs->knots_u[bs->num_poles_u];
    const double v0 = bs->knots_v[bs->order_v - 1], v1 = bs->knots_v[bs->num_poles_v];
    double worst = 0.0;
    for (int i = 0; i <= 10; ++i)
      for (int j = 0; j <= 10; ++j) {
        double p[3];
        EXPECT_EQ(ev4300(bs, u0 + (u1 - u0) * i / 10, v0 + (v1 - v0) * j / 10, 0, p), 0);
        worst = std::max(worst, std::fabs(p[2] - f(p[0], p[1])));
      }
    return worst;
  }

  static void ExpectCorner(const BSURF_DATA* bs, int iu, int iv, std::array<double, 3> at) {
    const double u = iu ? bs->knots_u[bs->num_poles_u] : bs->knots_u[bs->order_u - 1];
    const double v = iv ? bs->knots_v[bs->num_poles_v] : bs->knots_v[bs->order_v - 1];
    double p[3];
    ASSERT_EQ(ev4300(bs, u, v, 0, p), 0);
    EXPECT_LT(M::distance(p, at.data()), 1e-6) << "corner " << iu << iv;
  }

  // Largest angle (degrees) between the surface normal along u = u_lo and z.
  static double TiltAlongFirstV(const BSURF_DATA* bs) {
    const double u = bs->knots_u[bs->order_u - 1];
    const double v0 = bs->knots_v[bs->order_v - 1], v1 = bs->knots_v[bs->num_poles_v];
    double worst = 0.0;
    for (int j = 1; j < 10; ++j) {
      double d[9], n[3], unit[3] = {};
      EXPECT_EQ(ev4300(bs, u, v0 + (v1 - v0) * j / 10, 1, d), 0);
      M::cross(d + 3, d + 6, n);
      EXPECT_TRUE(M::unit(n, 1e-12, unit));
      worst = std::max(worst, std::acos(std::min(1.0, std::fabs(unit[2]))) * 180.0 / M_PI);
    }
    return worst;
  }

  // |normal curvature| across u = u_lo at the fraction t of v.
  static double BendingAcrossFirstV(const BSURF_DATA* bs, double t) {
    const double u = bs->knots_u[bs->order_u - 1];
    const double v0 = bs->knots_v[bs->order_v - 1], v1 = bs->knots_v[bs->num_poles_v];
    double d[18], n[3], unit[3] = {};
    EXPECT_EQ(ev4300(bs, u, v0 + (v1 - v0) * t, 2, d), 0);
    M::cross(d + 3, d + 6, n);
    EXPECT_TRUE(M::unit(n, 1e-12, unit));
    return std::fabs(M::dot(d + 9, unit)) / M::dot(d + 3, d + 3);
  }

  // The plane z = 0 as a sheet over x in [x0, x1], y in [y0, y1] (mm).
  int Floor(double x0, double y0, double x1, double y1) {
    const double s = fixtures::kMillimetre;
    const VX_PLANE_sf_s sf{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}};
    int plane = 0, sheet = 0;
    EXPECT_EQ(VX_PLANE_create(&sf, &plane), 0);
    made.push_back(plane);
    EXPECT_EQ(VX_SURF_make_sheet_body(plane, VX_UVBOX_s{{x0 * s, y0 * s, x1 * s, y1 * s}}, &sheet), 0);
    made.push_back(sheet);
    return sheet;
  }
  int FloorWall() { return Floor(-20, -5, 0, 15); }

  // A parabolic sheet rising from the floor along x = 0, its far side bent.
  static Network Rising() {
    Network n;
    n.u[0].reset(Bezier({{0, 0, 0}, {5, 0, 0}, {10, 0, 5}}));
    n.u[1].reset(Bezier({{0, 10, 0}, {5, 10, 0}, {10, 10, 5}}));
    n.v[0].reset(Bezier({{0, 0, 0}, {0, 10, 0}}));
    n.v[1].reset(Bezier({{10, 0, 5}, {10, 10.0 / 3, 9}, {10, 20.0 / 3, 9}, {10, 10, 5}}));
    return n;
  }

  std::vector<int> made;
};

double bs_u(const BSURF_DATA* bs, double t) {
  return bs->knots_u[bs->order_u - 1] + t * (bs->knots_u[bs->num_poles_u] - bs->knots_u[bs->order_u - 1]);
}

// Free sides: the fill of straight edges is the bilinear surface and that of
// two pairs of translated parabolas the translational surface, each with
// its corners where the curves meet.
TEST_F(MeshSurface, ReproducesBilinearAndTranslationalSurfaces) {
  struct Case {
    const char* name;
    std::function<Network()> make;
    std::function<double(double, double)> z;
    std::array<double, 3> corners[4];
  };
  const Case cases[] = {
      {"bilinear",
       [] {
         Network n;
         n.u[0].reset(Bezier({{0, 0, 0}, {10, 0, 0}}));
         n.u[1].reset(Bezier({{0, 10, 2}, {10, 10, 5}}));
         n.v[0].reset(Bezier({{0, 0, 0}, {0, 10, 2}}));
         n.v[1].reset(Bezier({{10, 0, 0}, {10, 10, 5}}));
         return n;
       },
       [](double x, double y) { return 2 * (y / 10) * (1 - x / 10) + 5 * (x / 10) * (y / 10); },
       {{0, 0, 0}, {10, 0, 0}, {0, 10, 2}, {10, 10, 5}}},
      {"translational",
       [] {
         Network n;
         n.u[0].reset(Bezier({{0, 0, 0}, {5, 0, 2}, {10, 0, 0}}));
         n.u[1].reset(Bezier({{0, 10, 3}, {5, 10, 5}, {10, 10, 3}}));
         n.v[0].reset(Bezier({{0, 0, 0}, {0, 5, 0}, {0, 10, 3}}));
         n.v[1].reset(Bezier({{10, 0, 0}, {10, 5, 0}, {10, 10, 3}}));
         return n;
       },
       [](double x, double y) { return 4 * (x / 10) * (1 - x / 10) + 3 * (y / 10) * (y / 10); },
       {{0, 0, 0}, {10, 0, 0}, {0, 10, 3}, {10, 10, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Network n = c.make();
    const int orders[4] = {0, 0, 0, 0};
    int result = -1, held = -1;
    BSURF_DATA* bs = Fill(n, nullptr, orders, &result, &held);
    ASSERT_NE(bs, nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(held, 4);
    EXPECT_LT(OffGraph(bs, c.z), 1e-6);
    ExpectCorner(bs, 0, 0, c.corners[0]);
    ExpectCorner(bs, 1, 0, c.corners[1]);
    ExpectCorner(bs, 0, 1, c.corners[2]);
    ExpectCorner(bs, 1, 1, c.corners[3]);
    ev4350(bs);
  }
}

// A point as the last v curve: the patch closes in it along u = u_hi.
TEST_F(MeshSurface, ThreeSidedPatchClosesInItsApex) {
  Network n;
  n.u[0].reset(Bezier({{0, 0, 0}, {5, 0, 1}, {10, 5, 0}}));
  n.u[1].reset(Bezier({{0, 10, 0}, {5, 10, 1}, {10, 5, 0}}));
  n.v[0].reset(Bezier({{0, 0, 0}, {0, 5, -1}, {0, 10, 0}}));
  n.v[1].reset(Bezier({{10, 5, 0}, {10, 5, 0}}));
  const int orders[4] = {0, 0, 0, 0};
  int result = -1;
  BSURF_DATA* bs = Fill(n, nullptr, orders, &result);
  ASSERT_NE(bs, nullptr) << result;
  EXPECT_EQ(result, 0);
  const double u = bs->knots_u[bs->num_poles_u];
  for (int j = 0; j <= 4; ++j) {
    const double v = bs->knots_v[bs->order_v - 1] + (bs->knots_v[bs->num_poles_v] - bs->knots_v[bs->order_v - 1]) * j / 4;
    double p[3];
    ASSERT_EQ(ev4300(bs, u, v, 0, p), 0);
    const double apex[3] = {10, 5, 0};
    EXPECT_LT(M::distance(p, apex), 1e-6);
  }
  ExpectCorner(bs, 0, 0, {0, 0, 0});
  ExpectCorner(bs, 0, 1, {0, 10, 0});
  ev4350(bs);
}

// The side on the floor: free, the fill tilts away from the floor in the
// middle of the side; held G1, it stays tangent to it but bends across the
// side, there more than the u curves at the corners (z = 5 t^2 over
// x = 10 t: 10 / 10^2 = 0.1); held G2 it bends as the floor does (0) beyond
// the reach of the u curves, which keep their own 0.1 at the corners.
TEST_F(MeshSurface, SideHeldTangentToAPlanarWall) {
  const Network n = Rising();
  const int sides[4] = {0, 0, FloorWall(), 0};
  int result = -1, held = -1;
  const int free_orders[4] = {0, 0, 0, 0};
  BSURF_DATA* free_fill = Fill(n, sides, free_orders, &result);
  ASSERT_NE(free_fill, nullptr);
  EXPECT_GT(TiltAlongFirstV(free_fill), 5.0);
  ev4350(free_fill);

  const int g1[4] = {0, 0, 1, 0};
  BSURF_DATA* tangent = Fill(n, sides, g1, &result, &held);
  ASSERT_NE(tangent, nullptr);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(held, 4);
  EXPECT_LT(TiltAlongFirstV(tangent), 0.1);
  ExpectCorner(tangent, 1, 1, {10, 10, 5});

  for (int j = 2; j <= 8; ++j) EXPECT_GT(BendingAcrossFirstV(tangent, j / 10.0), 0.1) << j;

  const int g2[4] = {0, 0, 2, 0};
  BSURF_DATA* second = Fill(n, sides, g2, &result, &held);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(held, 4);
  EXPECT_LT(TiltAlongFirstV(second), 0.1);
  for (int j = 2; j <= 8; ++j) EXPECT_LT(BendingAcrossFirstV(second, j / 10.0), 2e-3) << j;
  EXPECT_NEAR(BendingAcrossFirstV(second, 0.0), 0.1, 2e-3);
  EXPECT_NEAR(BendingAcrossFirstV(second, 1.0), 0.1, 2e-3);
  ExpectCorner(second, 0, 0, {0, 0, 0});
  ExpectCorner(second, 1, 1, {10, 10, 5});
  for (int i = 0; i <= 10; ++i) {
    // Along the first u curve, y = 0 and z = x^2 / 20.
    const double u = bs_u(second, i / 10.0);
    double p[3];
    ASSERT_EQ(ev4300(second, u, second->knots_v[second->order_v - 1], 0, p), 0);
    EXPECT_NEAR(p[1], 0.0, 1e-6);
    EXPECT_NEAR(p[2], p[0] * p[0] / 20, 1e-6);
  }
  ev4350(second);
  ev4350(tangent);
}

// Every kernel call of the wall's normals failing in turn: no surface, with
// the wall query's code or the kernel's error passed on; nothing left in the
// kernel.
TEST_F(MeshSurface, WallQueryFailuresGiveNoSurface) {
  const Network n = Rising();
  const int sides[4] = {0, 0, FloorWall(), 0};
  const int g1[4] = {0, 0, 1, 0};
  int result = -1;
  const long calls = fixtures::count_kernel_calls([&] { ev4350(Fill(n, sides, g1, &result)); });
  ASSERT_GT(calls, 0);
  const std::string before = fixtures::dump_all();
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, nullptr,
      [&] {
        result = -1;
        try {
          BSURF_DATA* bs = Fill(n, sides, g1, &result);
          EXPECT_EQ(bs, nullptr);
          EXPECT_EQ(result, MESH_BSURF_wall_query);
          ev4350(bs);
        } catch (const Vorn::Error::Exception& e) {
          EXPECT_EQ(e.askCode(), 820000 + fixtures::kInjectedKernelFailure);
          e.endHandling();
        }
      },
      [&](long) { EXPECT_EQ(fixtures::dump_all(), before); });
}

// A 3 x 3 network of iso curves of z = v^p (3 + 2 u^3) + v^(p-1) k w(u)
// over the square [0, 10]^2, with w vanishing at u = 0, 1/2, 1: the v curves
// stand tangent to the floor (p = 2) or flat on it (p = 3), the u curves of
// k = 1 leaving it between them to the first or second order.
class MeshNetwork : public MeshSurface {
 protected:
  static double W(double u) { return 8 * u * u * u - 12 * u * u + 4 * u; }
  static double Z(int p, double k, double u, double v) {
    return std::pow(v, p) * (3 + 2 * u * u * u) + std::pow(v, p - 1) * k * W(u);
  }

  // The u curve at v: cubic in u (its Bezier values from the power form).
  static OZ_CURVE_struct_s* UCurve(int p, double k, double v) {
    const double a = std::pow(v, p), b1 = k * std::pow(v, p - 1);
    const double c[4] = {3 * a, 4 * b1, -12 * b1, 2 * a + 8 * b1};
    const double b[4] = {c[0], c[0] + c[1] / 3, c[0] + 2 * c[1] / 3 + c[2] / 3, c[0] + c[1] + c[2] + c[3]};
    return Bezier({{0, 10 * v, b[0]}, {10.0 / 3, 10 * v, b[1]}, {20.0 / 3, 10 * v, b[2]}, {10, 10 * v, b[3]}});
  }
  // The v curve at u (w(u) = 0 there): of degree p in v.
  static OZ_CURVE_struct_s* VCurve(int p, double u) {
    const double top = 3 + 2 * u * u * u;
    if (p == 2) return Bezier({{10 * u, 0, 0}, {10 * u, 5, 0}, {10 * u, 10, top}});
    return Bezier({{10 * u, 0, 0}, {10 * u, 10.0 / 3, 0}, {10 * u, 20.0 / 3, 0}, {10 * u, 10, top}});
  }

  BSURF_DATA* FillNetwork(int p, double k, const int sides[4], const int orders[4], int* result, int* held) {
    const double at[3] = {0.0, 0.5, 1.0};
    Vorn::CurveRecord uc[3], vc[3];
    OZ_CURVE_struct_s *u[3], *v[3];
    for (int i = 0; i < 3; ++i) {
      uc[i].reset(UCurve(p, k, at[i]));
      vc[i].reset(VCurve(p, at[i]));
      u[i] = uc[i].get();
      v[i] = vc[i].get();
    }
    const double tolerances[4] = {0.01, 0.5, 10.0, 0.5};
    const double conditions[42] = {};
    return mesh_bsurf_constr(3, u, 3, v, 3, tolerances, conditions, conditions, 45, nullptr, sides, orders, 0, 4,
                             result, held);
  }

  // The floor z = 0 under the first u curve.
  int FloorUnderFirstU() { return Floor(-2, -10, 12, 0); }

  // Largest distance of the surface from the known one at the network's
  // parameters, over the grid, on the curves only when `curves`.
  static double OffKnown(const BSURF_DATA* bs, int power, double k, bool curves) {
    double worst = 0.0;
    for (int i = 0; i <= 20; ++i)
      for (int j = 0; j <= 20; ++j) {
        const double u = i / 20.0, v = j / 20.0;
        if (curves && j % 10 != 0 && i % 10 != 0) continue;
        double p[3];
        EXPECT_EQ(ev4300(bs, u, v, 0, p), 0);
        const double q[3] = {10 * u, 10 * v, Z(power, k, u, v)};
        worst = std::max(worst, M::distance(p, q));
      }
    return worst;
  }

  // Largest angle (degrees) between the normal along v = 0 and z.
  static double TiltAlongFirstU(const BSURF_DATA* bs) {
    double worst = 0.0;
    for (int i = 0; i <= 20; ++i) {
      double d[9], n[3], unit[3] = {};
      EXPECT_EQ(ev4300(bs, i / 20.0, 0.0, 1, d), 0);
      M::cross(d + 3, d + 6, n);
      EXPECT_TRUE(M::unit(n, 1e-12, unit));
      worst = std::max(worst, std::acos(std::min(1.0, std::fabs(unit[2]))) * 180.0 / M_PI);
    }
    return worst;
  }
};

// Free sides: the surface of the iso curves is the known surface (quadratic
// in v), on [0, 1]^2; held to the floor it stays so.
TEST_F(MeshNetwork, InteriorCurvesReproduceTheKnownSurface) {
  const int sides[4] = {FloorUnderFirstU(), 0, 0, 0};
  for (const int order : {0, 1}) {
    SCOPED_TRACE(order);
    const int orders[4] = {order, 0, 0, 0};
    int result = -1, held = -1;
    BSURF_DATA* bs = FillNetwork(2, 0.0, sides, orders, &result, &held);
    ASSERT_NE(bs, nullptr) << result;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(held, 4);
    EXPECT_LT(OffKnown(bs, 2, 0.0, false), 1e-3);
    EXPECT_LT(TiltAlongFirstU(bs), 0.1);
    ExpectCorner(bs, 1, 1, {10, 10, 5});
    ev4350(bs);
  }
}

// The u curves leaving the floor between the v curves: free, the surface
// tilts along the floor; held G1 it is tangent to it and still runs through
// all six curves. G3 asked is counted as not held.
TEST_F(MeshNetwork, SideHeldTangentBetweenTheCurves) {
  const int sides[4] = {FloorUnderFirstU(), 0, 0, 0};
  int result = -1, held = -1;
  const int free_orders[4] = {0, 0, 0, 0};
  BSURF_DATA* free_fill = FillNetwork(2, 1.0, sides, free_orders, &result, &held);
  ASSERT_NE(free_fill, nullptr) << result;
  EXPECT_LT(OffKnown(free_fill, 2, 1.0, false), 1e-3);
  EXPECT_GT(TiltAlongFirstU(free_fill), 1.0);
  ev4350(free_fill);
  for (const int order : {1, 3}) {
    SCOPED_TRACE(order);
    const int orders[4] = {order, 0, 0, 0};
    BSURF_DATA* bs = FillNetwork(2, 1.0, sides, orders, &result, &held);
    ASSERT_NE(bs, nullptr) << result;
    EXPECT_EQ(result, order == 1 ? 0 : MESH_BSURF_orders_not_held);
    EXPECT_EQ(held, order == 1 ? 4 : 3);
    EXPECT_LT(TiltAlongFirstU(bs), 0.1);
    EXPECT_LT(OffKnown(bs, 2, 1.0, true), 1e-3);
    ev4350(bs);
  }
}

// The u curves bending off the floor between the v curves, which lie flat
// on it: held G1 the surface's normal curvature across the floor's edge
// follows the u curves; held G2 it is the floor's, zero, with the surface
// still tangent and through all six curves.
TEST_F(MeshNetwork, SideHeldCurvatureContinuousBetweenTheCurves) {
  const int sides[4] = {FloorUnderFirstU(), 0, 0, 0};
  // Largest normal curvature across v = 0 (second-order one-sided steps).
  auto bending = [](const BSURF_DATA* bs) {
    double worst = 0.0;
    const double h = 1e-3;
    for (int i = 0; i <= 20; ++i) {
      double p[4][3], d[9], n[3], unit[3] = {}, dd[3];
      for (int s = 0; s < 4; ++s) EXPECT_EQ(ev4300(bs, i / 20.0, s * h, 0, p[s]), 0);
      EXPECT_EQ(ev4300(bs, i / 20.0, 0.0, 1, d), 0);
      M::cross(d + 3, d + 6, n);
      EXPECT_TRUE(M::unit(n, 1e-12, unit));
      for (int c = 0; c < 3; ++c) dd[c] = (2 * p[0][c] - 5 * p[1][c] + 4 * p[2][c] - p[3][c]) / (h * h);
      worst = std::max(worst, std::fabs(M::dot(dd, unit)) / M::dot(d + 6, d + 6));
    }
    return worst;
  };
  int result = -1, held = -1;
  const int g1[4] = {1, 0, 0, 0};
  BSURF_DATA* tangent = FillNetwork(3, 1.0, sides, g1, &result, &held);
  ASSERT_NE(tangent, nullptr) << result;
  EXPECT_GT(bending(tangent), 5e-3);
  ev4350(tangent);
  const int g2[4] = {2, 0, 0, 0};
  BSURF_DATA* bs = FillNetwork(3, 1.0, sides, g2, &result, &held);
  ASSERT_NE(bs, nullptr) << result;
  EXPECT_EQ(result, 0);
  EXPECT_EQ(held, 4);
  EXPECT_LT(bending(bs), 5e-4);
  EXPECT_LT(TiltAlongFirstU(bs), 0.1);
  EXPECT_LT(OffKnown(bs, 3, 1.0, true), 1e-3);
  ev4350(bs);
}

// A three-sided network with an interior curve: the lines from the first v
// curve's points at v = 0, 1/2, 1 to a point make the ruled surface
// closing in it, every column of poles at u = u_hi that point.
TEST_F(MeshNetwork, ThreeSidedNetworkClosesInItsApex) {
  auto first_v = [](double v) { return std::array<double, 3>{0, 10 * v, 4 * v * (1 - v)}; };
  const std::array<double, 3> apex{10, 5, 0};
  Vorn::CurveRecord uc[3] = {Vorn::CurveRecord(Bezier({first_v(0), apex})),
                             Vorn::CurveRecord(Bezier({first_v(0.5), apex})),
                             Vorn::CurveRecord(Bezier({first_v(1), apex}))};
  Vorn::CurveRecord vc[2] = {Vorn::CurveRecord(Bezier({{0, 0, 0}, {0, 5, 2}, {0, 10, 0}})),
                             Vorn::CurveRecord(Bezier({apex, apex}))};
  OZ_CURVE_struct_s* u[3] = {uc[0].get(), uc[1].get(), uc[2].get()};
  OZ_CURVE_struct_s* v[2] = {vc[0].get(), vc[1].get()};
  const double tolerances[4] = {0.01, 0.5, 10.0, 0.5};
  const double conditions[42] = {};
  const int orders[4] = {0, 0, 0, 0};
  int result = -1;
  BSURF_DATA* bs =
      mesh_bsurf_constr(3, u, 2, v, 3, tolerances, conditions, conditions, 45, nullptr, nullptr, orders, 0, 4, &result,
                        nullptr);
  ASSERT_NE(bs, nullptr) << result;
  EXPECT_EQ(result, 0);
  double worst = 0.0;
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      const double a = i / 10.0, b = j / 10.0;
      double p[3];
      ASSERT_EQ(ev4300(bs, a, b, 0, p), 0);
      const std::array<double, 3> q = first_v(b);
      double known[3];
      for (int c = 0; c < 3; ++c) known[c] = (1 - a) * q[c] + a * apex[c];
      worst = std::max(worst, M::distance(p, known));
    }
  EXPECT_LT(worst, 1e-3);
  for (int j = 0; j < bs->num_poles_v; ++j) {
    const double* pole = bs->poles + 4 * ((bs->num_poles_u - 1) * bs->num_poles_v + j);
    EXPECT_LT(M::distance(pole, apex.data()), 1e-9);
  }
  ev4350(bs);
}

// Refused networks: curves that do not meet, interior curves, null curves,
// two points.
TEST_F(MeshSurface, RefusedNetworks) {
  const int orders[4] = {0, 0, 0, 0};
  const double tolerances[4] = {0.01, 0.5, 0.02, 0.5};
  const double conditions[42] = {};
  int result = -1;
  Network open = Rising();
  open.v[0].reset(Bezier({{0, 0, 1}, {0, 10, 0}}));
  EXPECT_EQ(Fill(open, nullptr, orders, &result), nullptr);
  EXPECT_EQ(result, MESH_BSURF_open_network);

  Network n = Rising();
  // An interior curve lying on a boundary curve.
  OZ_CURVE_struct_s* three[3] = {n.u[0].get(), n.u[0].get(), n.u[1].get()};
  OZ_CURVE_struct_s* two[2] = {n.v[0].get(), n.v[1].get()};
  EXPECT_EQ(mesh_bsurf_constr(3, three, 2, two, 3, tolerances, conditions, conditions, 45, nullptr, nullptr, orders, 0,
                              4, &result, nullptr),
            nullptr);
  EXPECT_EQ(result, MESH_BSURF_interior_curves);
  OZ_CURVE_struct_s* missing[2] = {n.u[0].get(), nullptr};
  EXPECT_EQ(mesh_bsurf_constr(2, missing, 2, two, 3, tolerances, conditions, conditions, 45, nullptr, nullptr, orders,
                              0, 4, &result, nullptr),
            nullptr);
  EXPECT_EQ(result, MESH_BSURF_bad_input);
  Vorn::CurveRecord dot(Bezier({{0, 0, 0}, {0, 0, 0}}));
  OZ_CURVE_struct_s* points[2] = {dot.get(), dot.get()};
  EXPECT_EQ(mesh_bsurf_constr(2, three, 2, points, 3, tolerances, conditions, conditions, 45, nullptr, nullptr, orders,
                              0, 4, &result, nullptr),
            nullptr);
  EXPECT_EQ(result, MESH_BSURF_bad_input);
}

// The side count, the end conditions and the report: counts other than 3
// or 4, and 3 without a point, are refused, as are end conditions that are
// none (no unit tangent, no speed, a value not finite, given for a point);
// the report measures the given conditions against the curves' ends, at
// once when asked.
TEST_F(MeshSurface, SideCountEndConditionsAndReport) {
  const Network n = Rising();
  OZ_CURVE_struct_s* u[2] = {n.u[0].get(), n.u[1].get()};
  OZ_CURVE_struct_s* v[2] = {n.v[0].get(), n.v[1].get()};
  double own[2][28] = {};
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(BSRF_cal_bc_end_cnd(static_cast<BCURVE_DATA*>(u[k]->data), own[0] + 14 * k), 0);
    ASSERT_EQ(BSRF_cal_bc_end_cnd(static_cast<BCURVE_DATA*>(v[k]->data), own[1] + 14 * k), 0);
  }
  const double tolerances[4] = {0.01, 0.5, 0.02, 0.5};
  const int orders[4] = {0, 0, 0, 0};
  auto make = [&](const double* uc, const double* vc, int n_sides, int report, int* result,
                  OZ_CURVE_struct_s* const* vs = nullptr) {
    return mesh_bsurf_constr(2, u, 2, vs ? vs : v, 3, tolerances, uc, vc, 45, nullptr, nullptr, orders, report,
                             n_sides, result, nullptr);
  };
  int result = -1;
  for (const int sides : {0, 2, 5}) {
    EXPECT_EQ(make(own[0], own[1], sides, 0, &result), nullptr) << sides;
    EXPECT_EQ(result, MESH_BSURF_bad_input);
  }
  EXPECT_EQ(make(own[0], own[1], 3, 0, &result), nullptr) << "three sides without a point";
  EXPECT_EQ(result, MESH_BSURF_bad_input);
  Vorn::CurveRecord apex(Bezier({{10, 5, 0}, {10, 5, 0}}));
  Vorn::CurveRecord first(Bezier({{0, 0, 0}, {0, 5, -1}, {0, 10, 0}}));
  Vorn::CurveRecord to_apex[2] = {Vorn::CurveRecord(Bezier({{0, 0, 0}, {5, 0, 1}, {10, 5, 0}})),
                                  Vorn::CurveRecord(Bezier({{0, 10, 0}, {5, 10, 1}, {10, 5, 0}}))};
  OZ_CURVE_struct_s* three_u[2] = {to_apex[0].get(), to_apex[1].get()};
  OZ_CURVE_struct_s* three_v[2] = {first.get(), apex.get()};
  const double none[28] = {};
  for (const int sides : {3, 4}) {
    BSURF_DATA* bs = mesh_bsurf_constr(2, three_u, 2, three_v, 3, tolerances, none, none, 45, nullptr, nullptr,
                                       orders, 0, sides, &result, nullptr);
    EXPECT_NE(bs, nullptr) << sides;
    ev4350(bs);
  }

  struct Bad {
    const char* what;
    int at;
    double value;
  } bad[] = {{"tangent not unit", 0, 2.0}, {"no speed", 6, 0.0}, {"not finite", 10, NAN}, {"negative speed", 13, -1}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    double changed[28];
    std::copy(own[1], own[1] + 28, changed);
    changed[14 + b.at] = b.value;
    EXPECT_EQ(make(own[0], changed, 4, 0, &result), nullptr);
    EXPECT_EQ(result, MESH_BSURF_bad_input);
  }
  double for_point[28] = {};
  std::copy(own[1], own[1] + 14, for_point + 14);
  EXPECT_EQ(mesh_bsurf_constr(2, three_u, 2, three_v, 3, tolerances, none, for_point, 45, nullptr, nullptr, orders, 0,
                              4, &result, nullptr),
            nullptr)
      << "conditions given for a point";
  EXPECT_EQ(result, MESH_BSURF_bad_input);

  // The curves' own conditions fit; a start tangent turned by 10 degrees
  // about z and a curvature vector 0.5 off are reported so.
  testing::internal::CaptureStdout();
  BSURF_DATA* bs = make(own[0], own[1], 4, 1, &result);
  std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(result, 0);
  ev4350(bs);
  EXPECT_NE(printed.find("mesh surface side 3: distance"), std::string::npos) << printed;
  // The last line's angle and curvature difference, -1 when there is none.
  auto fit = [](const std::string& text) {
    std::pair<double, double> out{-1, -1};
    const size_t at = text.find("mesh surface end conditions of 4 curves: angle ");
    if (at != std::string::npos)
      std::sscanf(text.c_str() + at, "mesh surface end conditions of 4 curves: angle %lf, curvature %lf", &out.first,
                  &out.second);
    return out;
  };
  EXPECT_NEAR(fit(printed).first, 0.0, 1e-5) << printed;
  EXPECT_NEAR(fit(printed).second, 0.0, 1e-9) << printed;
  double turned[28];
  std::copy(own[0], own[0] + 28, turned);
  const double a = 10.0 * M_PI / 180.0, x = turned[0], y = turned[1];
  turned[0] = x * std::cos(a) - y * std::sin(a);
  turned[1] = x * std::sin(a) + y * std::cos(a);
  turned[3 + 2] += 0.5;
  testing::internal::CaptureStdout();
  bs = make(turned, own[1], 4, 0, &result);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "report 0 prints nothing";
  ASSERT_NE(bs, nullptr);
  // The first u curve was reshaped to the turned start: the surface leaves
  // its first corner along it, and still from the corner itself.
  {
    double d[9];
    ASSERT_EQ(ev4300(bs, bs->knots_u[bs->order_u - 1], bs->knots_v[bs->order_v - 1], 1, d), 0);
    EXPECT_NEAR(M::length(d), 0.0, 1e-9);
    EXPECT_NEAR(std::atan2(d[4], d[3]) * 180.0 / M_PI, 10.0, 1e-6);
    EXPECT_NEAR(d[5], 0.0, 1e-9);
  }
  ev4350(bs);
  testing::internal::CaptureStdout();
  mesh_bsurf_constraint_error_report();
  printed = testing::internal::GetCapturedStdout();
  EXPECT_NEAR(fit(printed).first, 10.0, 1e-6) << printed;
  EXPECT_NEAR(fit(printed).second, 0.5, 1e-9) << printed;
}

}  // namespace
