// The curve-network surface: the Boolean sum of a network on a translational
// surface, the quadratic middle pole of three curves, a point boundary, the
// wall checks at corners and along curves, the side derivative system and
// the raised kernel failure of a wall evaluation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "datum_fixtures.h"
#include "foundry/errors.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "surfaces/styled/network/styled_surf.h"
#include "teardown_check.h"
#include "vxengine/vx_testing.h"

namespace {

using Vorn::ModlSurface::Styled::StyledMeshSurf;
using Vorn::ModlSurface::Styled::StyledSurf;

// A quadratic Bezier curve a, b, c (poles).
OZ_CURVE_struct_s* Quadratic(const double a[3], const double b[3], const double c[3]) {
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  const double poles[12] = {a[0], a[1], a[2], 1, b[0], b[1], b[2], 1, c[0], c[1], c[2], 1};
  return EVC_create_bcurve(curvenet_create_bcurve(3, 6, 0, 0, knots, poles));
}

struct NetCurves {
  std::vector<OZ_CURVE_struct_s*> u, v;
  NetCurves() = default;
  NetCurves(const NetCurves&) = delete;
  NetCurves& operator=(const NetCurves&) = delete;
  ~NetCurves() {
    for (auto* c : u) evcrvf(c);
    for (auto* c : v) evcrvf(c);
  }
};

// z = f(x) + g(y) with f = 0.1 x^2 on [0, 10] and g = 0.05 y^2 on [0, 8]:
// U curves along x at the ys, V curves along y at the xs.
double Height(double x, double y) { return 0.1 * x * x + 0.05 * y * y; }

void Translational(NetCurves* net, const std::vector<double>& ys, const std::vector<double>& xs, double lift = 0.0) {
  for (double y : ys) {
    const double g = 0.05 * y * y + lift;
    const double a[3] = {0, y, g}, b[3] = {5, y, g}, c[3] = {10, y, 10 + g};
    net->u.push_back(Quadratic(a, b, c));
  }
  for (double x : xs) {
    const double f = 0.1 * x * x + lift;
    const double a[3] = {x, 0, f}, b[3] = {x, 4, f}, c[3] = {x, 8, f + 3.2};
    net->v.push_back(Quadratic(a, b, c));
  }
}

const double kTolerances[4] = {1e-4, 0.0, 1e-6, 1.0};
const int kNone[4] = {0, 0, 0, 0};

class StyledSurfCreate : public ::testing::Test {
 protected:
  void TearDown() override { check.expect_back(); }
  fixtures::TearDownCheck check;
};

// The Boolean sum reproduces a translational surface: every point lies on
// z = f(x) + g(y) and the sides are the outer network curves.
TEST_F(StyledSurfCreate, GordonSurfaceReproducesATranslationalSurface) {
  NetCurves net;
  Translational(&net, {0, 3, 8}, {0, 2.5, 6, 10});
  int status = 5, errors[4] = {7, 7, 7, 7};
  Vorn::Owned<BSURF_DATA, ev4350> s(StyledMeshSurf(net.u.data(), net.v.data(), 3, 4, 5, 5, nullptr, kNone, 3,
                                                   kTolerances, 90, &status, errors));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(status, 0);
  for (int e : errors) EXPECT_EQ(e, 0);
  double range[4];
  curvenet_bsurf_param_range(s.get(), range);
  for (int a = 0; a <= 10; ++a)
    for (int b = 0; b <= 10; ++b) {
      const double u = range[0] + (range[2] - range[0]) * a / 10, v = range[1] + (range[3] - range[1]) * b / 10;
      double p[3];
      ASSERT_EQ(curvenet_eval_bsurf(s.get(), u, v, 0, p), 0);
      EXPECT_NEAR(p[2], Height(p[0], p[1]), 1e-6) << u << " " << v;
      if (a == 0 || a == 10) {
        EXPECT_NEAR(p[0], a, 1e-6);
      }
      if (b == 0 || b == 10) {
        EXPECT_NEAR(p[1], 0.8 * b, 1e-6);
      }
    }
  // The crossing of the middle U curve (y = 3) with the V curve x = 6.
  StyledSurf surf(net.u.data(), net.v.data(), 3, 4, 5, 5, nullptr, false, kNone, 3, false, kTolerances, 90);
  ASSERT_EQ(surf.MakeCompatibleNet(), 0);
  ASSERT_EQ(surf.CreateBaseSurf(), 0);
  double p[3];
  ASSERT_EQ(curvenet_eval_bsurf(surf.Surface(), surf.AveragedUParam(2), surf.AveragedVParam(1), 0, p), 0);
  const double crossing[3] = {6, 3, Height(6, 3)};
  EXPECT_LT(Vorn::Math::distance(p, crossing), 1e-6);
}

// Three U curves at heights 0, Q(x), 0 across two V curves: the loft across
// them is the quadratic whose middle pole is 2 Q - (P0 + P2) / 2, so the
// surface holds the sagging middle curve at its crossing parameter 0.5.
TEST_F(StyledSurfCreate, QuadraticMiddlePoleOfThreeCurves) {
  NetCurves net;
  const auto sag = [](double x) { return 4.0 + 0.2 * x * (10.0 - x); };
  for (double y : {0.0, 5.0, 10.0}) {
    const double a[3] = {0, y, 0}, b[3] = {10, y, 0};
    if (y == 5.0) {
      const double a1[3] = {0, y, 4}, m[3] = {5, y, 4 + 2 * 0.2 * 25}, b1[3] = {10, y, 4};
      net.u.push_back(Quadratic(a1, m, b1));
    } else {
      net.u.push_back(EVC_create_line(a, b));
    }
  }
  for (double x : {0.0, 10.0}) {
    const double a[3] = {x, 0, 0}, m[3] = {x, 5, 8}, b[3] = {x, 10, 0};
    net.v.push_back(Quadratic(a, m, b));
  }
  StyledSurf surf(net.u.data(), net.v.data(), 3, 2, 4, 4, nullptr, false, kNone, 3, false, kTolerances, 90);
  ASSERT_EQ(surf.MakeCompatibleNet(), 0);
  ASSERT_NEAR(surf.AveragedVParam(1), 0.5, 1e-12);
  ASSERT_EQ(surf.CreateBaseSurf(), 0);
  const BSURF_DATA* s = surf.Surface();
  for (double u : {0.0, 0.2, 0.5, 0.75, 1.0}) {
    double p[3], q[3];
    ASSERT_EQ(curvenet_eval_bsurf(s, u, 0.5, 0, p), 0);
    ASSERT_EQ(BCEV_evaluate(surf.UBCurve(1), 0, u, q), 0);
    EXPECT_LT(Vorn::Math::distance(p, q), 1e-9) << u;
    EXPECT_NEAR(p[2], sag(p[0]), 1e-4) << u;
  }
}

// The last V curve a point: every row's last u pole is that of the first row.
TEST_F(StyledSurfCreate, PointBoundaryCollapsesThePoles) {
  NetCurves net;
  const double apex[3] = {10, 5, 0};
  for (double y : {0.0, 5.0, 10.0}) {
    const double a[3] = {0, y, 0};
    net.u.push_back(EVC_create_line(a, apex));
  }
  const double a[3] = {0, 0, 0}, b[3] = {0, 10, 0};
  net.v.push_back(EVC_create_line(a, b));
  const double knots[4] = {0, 0, 1, 1};
  const double point[8] = {10, 5, 0, 1, 10, 5, 0, 1};
  net.v.push_back(EVC_create_bcurve(curvenet_create_bcurve(2, 4, 0, 0, knots, point)));
  StyledSurf surf(net.u.data(), net.v.data(), 3, 2, 4, 4, nullptr, false, kNone, 3, false, kTolerances, 90);
  ASSERT_EQ(surf.MakeCompatibleNet(), 0);
  ASSERT_TRUE(surf.PointBoundary(1));
  ASSERT_EQ(surf.CreateBaseSurf(), 0);
  const BSURF_DATA* s = surf.Surface();
  const int nu = s->num_poles_u, nv = s->num_poles_v;
  const double* first = s->poles + 4 * (static_cast<size_t>(nu - 1) * nv);
  for (int j = 0; j < nv; ++j) {
    const double* p = s->poles + 4 * (static_cast<size_t>(nu - 1) * nv + j);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(p[c], first[c]) << j;
  }
  double q[3];
  ASSERT_EQ(curvenet_eval_bsurf(s, 1.0, 0.3, 0, q), 0);
  EXPECT_LT(Vorn::Math::distance(q, apex), 1e-9);
}

// The solved derivative curves of each side against the surface's cross
// derivatives along it.
void ExpectSurfaceDerivatives(const StyledSurf& surf, const int continuities[4]) {
  const BSURF_DATA* s = surf.Surface();
  double range[4];
  curvenet_bsurf_param_range(s, range);
  // Record entries of the cross derivatives across u and across v.
  const int across_u[4] = {0, 1, 3, 6}, across_v[4] = {0, 2, 5, 9};
  for (int side = 0; side < 4; ++side) {
    ASSERT_EQ(surf.DerivCurve(side, continuities[side] + 1), nullptr);
    for (int k = 0; k <= continuities[side]; ++k) {
      const BCURVE_DATA* curve = surf.DerivCurve(side, k);
      ASSERT_NE(curve, nullptr) << side << " " << k;
      for (double t : {0.0, 0.21, 0.5, 0.86, 1.0}) {
        const double u = side == 0 ? range[0] : side == 1 ? range[2] : t;
        const double v = side == 2 ? range[1] : side == 3 ? range[3] : t;
        double e[30], c[3];
        ASSERT_EQ(curvenet_eval_bsurf(s, u, v, 3, e), 0);
        ASSERT_EQ(BCEV_evaluate(curve, 0, t, c), 0);
        const double* want = e + 3 * (side < 2 ? across_u : across_v)[k];
        EXPECT_LT(Vorn::Math::distance(c, want), 1e-6 * (1 + Vorn::Math::length(want)))
            << "side " << side << " order " << k << " at " << t;
      }
    }
  }
}

// Without walls the targets are the surface's own boundary derivatives:
// the solved derivative curves are the surface's cross derivatives along
// each side, with G0 to G3 sides and corners between all of them, and with
// a point side held by its neighbours' derivatives.
TEST_F(StyledSurfCreate, SideSystemReproducesTheSurfaceDerivatives) {
  {
    SCOPED_TRACE("translational network");
    NetCurves net;
    Translational(&net, {0, 3, 8}, {0, 2.5, 6, 10});
    const int continuities[4] = {1, 2, 0, 3};
    StyledSurf surf(net.u.data(), net.v.data(), 3, 4, 5, 5, nullptr, false, continuities, 3, false, kTolerances, 90);
    ASSERT_EQ(surf.MakeCompatibleNet(), 0);
    ASSERT_EQ(surf.CreateBaseSurf(), 0);
    ASSERT_EQ(surf.ConstraintSet(), 0);
    ASSERT_EQ(surf.Solver(), 0);
    ExpectSurfaceDerivatives(surf, continuities);
    // No surface yet: the targets cannot be set.
    StyledSurf bare(net.u.data(), net.v.data(), 3, 4, 5, 5, nullptr, false, continuities, 3, false, kTolerances, 90);
    EXPECT_EQ(bare.ConstraintSet(), -2);
    EXPECT_EQ(bare.Solver(), -2);
  }
  {
    SCOPED_TRACE("last V curve a point");
    NetCurves net;
    const double apex[3] = {10, 5, 0};
    for (double y : {0.0, 5.0, 10.0}) {
      const double a[3] = {0, y, 0.02 * y * y};
      net.u.push_back(EVC_create_line(a, apex));
    }
    net.v.push_back(Quadratic(std::vector<double>{0, 0, 0}.data(), std::vector<double>{0, 5, 0}.data(),
                              std::vector<double>{0, 10, 2}.data()));
    const double knots[4] = {0, 0, 1, 1};
    const double point[8] = {10, 5, 0, 1, 10, 5, 0, 1};
    net.v.push_back(EVC_create_bcurve(curvenet_create_bcurve(2, 4, 0, 0, knots, point)));
    const int continuities[4] = {1, 0, 1, 1};
    StyledSurf surf(net.u.data(), net.v.data(), 3, 2, 4, 4, nullptr, false, continuities, 3, false, kTolerances, 90);
    ASSERT_EQ(surf.MakeCompatibleNet(), 0);
    ASSERT_TRUE(surf.PointBoundary(1));
    ASSERT_EQ(surf.CreateBaseSurf(), 0);
    ASSERT_EQ(surf.ConstraintSet(), 0);
    ASSERT_EQ(surf.Solver(), 0);
    ExpectSurfaceDerivatives(surf, continuities);
  }
}

// Networks on the block's top face (z = 40) with walls.
class StyledSurfWalls : public fixtures::MillimetrePart {};

TEST_F(StyledSurfWalls, CornerAndCurveChecksAgainstTheWalls) {
  const fixtures::KernelBody top = fixtures::make_block(100, 60, 40);
  // A block whose bottom face lies in y = 10, across the top one.
  fixtures::Placement at;
  at.origin[2] = 70;
  at.origin[1] = 10;
  at.axis[0] = 0, at.axis[1] = 1, at.axis[2] = 0;
  const fixtures::KernelBody side = fixtures::make_block(100, 60, 40, fixtures::kMillimetre, at);
  const auto flat = [](NetCurves* net, double z) {
    for (double y : {10.0, 30.0, 50.0}) {
      const double a[3] = {20, y, z}, b[3] = {80, y, z};
      net->u.push_back(EVC_create_line(a, b));
    }
    for (double x : {20.0, 80.0}) {
      const double a[3] = {x, 10, z}, b[3] = {x, 50, z};
      net->v.push_back(EVC_create_line(a, b));
    }
  };
  struct Case {
    const char* what;
    double z;
    int walls[4];  // internal order: first V, last V, first U, last U
    int continuities[4];
    bool compatible;
    int status;
  };
  const Case cases[] = {
      {"walls at a right angle at a G1 corner", 40, {top.body, 0, side.body, 0}, {1, 0, 1, 0}, false, 26},
      {"the same corner held only in position", 40, {top.body, 0, side.body, 0}, {1, 0, 0, 0}, true, -2},
      {"a wall on one side of each corner", 40, {top.body, 0, 0, 0}, {1, 0, 1, 0}, true, -2},
      {"network curves 5 above their wall", 45, {top.body, 0, 0, 0}, {1, 0, 0, 0}, false, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NetCurves net;
    flat(&net, c.z);
    StyledSurf surf(net.u.data(), net.v.data(), 3, 2, 4, 4, c.walls, false, c.continuities, 3, false, kTolerances,
                    90);
    ASSERT_EQ(surf.MakeCompatibleNet(), 0);
    EXPECT_EQ(surf.IsConstraintCompatible(), c.compatible);
    EXPECT_EQ(surf.GetStatus(), c.status);
  }
  // Through the caller's order (first U, last U, first V, last V) the
  // incompatible corner comes back as status 26 and no surface.
  NetCurves net;
  flat(&net, 40);
  const int walls[4] = {side.body, 0, top.body, 0}, continuities[4] = {1, 0, 1, 0};
  int status = 0;
  EXPECT_EQ(StyledMeshSurf(net.u.data(), net.v.data(), 3, 2, 4, 4, walls, continuities, 3, kTolerances, 90, &status,
                           nullptr),
            nullptr);
  EXPECT_EQ(status, 26);
}

// U curves at y = 10, 30, 50 across V curves z = 40 + 0.005 (y - 10)^2 that
// leave the block's top face tangentially; the middle U curve sags by sag.
void Rising(NetCurves* net, double sag) {
  const double a0[3] = {20, 10, 40}, b0[3] = {80, 10, 40};
  net->u.push_back(EVC_create_line(a0, b0));
  const double a1[3] = {20, 30, 42}, m1[3] = {50, 30, 42 + 2 * sag}, b1[3] = {80, 30, 42};
  net->u.push_back(Quadratic(a1, m1, b1));
  const double a2[3] = {20, 50, 48}, b2[3] = {80, 50, 48};
  net->u.push_back(EVC_create_line(a2, b2));
  for (double x : {20.0, 80.0}) {
    const double a[3] = {x, 10, 40}, m[3] = {x, 30, 40}, b[3] = {x, 50, 48};
    net->v.push_back(Quadratic(a, m, b));
  }
}

// The angle in degrees between the surface normal along v = vMin and the
// top face's, at the worst of the samples.
double WorstAngleOnTheWall(const BSURF_DATA* s) {
  double range[4], worst = 0.0;
  curvenet_bsurf_param_range(s, range);
  for (int k = 0; k <= 40; ++k) {
    double e[9], n[3];
    EXPECT_EQ(curvenet_eval_bsurf(s, range[0] + (range[2] - range[0]) * k / 40, range[1], 1, e), 0);
    Vorn::Math::cross(e + 3, e + 6, n);
    worst = std::max(worst, std::acos(std::fabs(n[2]) / Vorn::Math::length(n)) * 57.29577951308232);
  }
  return worst;
}

// A G1 side against the top face: a network already tangent to it needs no
// refinement; a sagging middle curve tilts the loft at the wall and the
// refinement brings it within the angle tolerance. The surface keeps its
// sides on the network curves.
TEST_F(StyledSurfWalls, SideMadeTangentToItsWall) {
  const fixtures::KernelBody top = fixtures::make_block(100, 60, 40);
  const int walls[4] = {top.body, 0, 0, 0}, continuities[4] = {1, 0, 0, 0};  // caller order: first U curve
  for (double sag : {0.0, 1.0}) {
    SCOPED_TRACE(testing::Message() << "sag " << sag);
    NetCurves net;
    Rising(&net, sag);
    StyledSurf base(net.u.data(), net.v.data(), 3, 2, 4, 4, nullptr, true, kNone, 3, false, kTolerances, 90);
    ASSERT_EQ(base.MakeCompatibleNet(), 0);
    ASSERT_EQ(base.CreateBaseSurf(), 0);
    const double before = WorstAngleOnTheWall(base.Surface());
    if (sag > 0) {
      EXPECT_GT(before, 2.0) << "the loft leaves the wall at an angle";
    }
    int status = -5, errors[4] = {9, 9, 9, 9};
    Vorn::Owned<BSURF_DATA, ev4350> s(StyledMeshSurf(net.u.data(), net.v.data(), 3, 2, 4, 4, walls, continuities, 3,
                                                     kTolerances, 90, &status, errors));
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(status, 0);
    for (int e : errors) EXPECT_EQ(e, 0);
    EXPECT_LE(WorstAngleOnTheWall(s.get()), kTolerances[3] * 1.05);
    double range[4];
    curvenet_bsurf_param_range(s.get(), range);
    for (double t : {0.0, 0.3, 0.5, 1.0}) {
      double p[3];
      ASSERT_EQ(curvenet_eval_bsurf(s.get(), range[0] + t * (range[2] - range[0]), range[1], 0, p), 0);
      EXPECT_NEAR(p[2], 40.0, 2 * kTolerances[0]);
      EXPECT_NEAR(p[1], 10.0, 2 * kTolerances[0]);
      ASSERT_EQ(curvenet_eval_bsurf(s.get(), range[0], range[1] + t * (range[3] - range[1]), 0, p), 0);
      EXPECT_NEAR(p[0], 20.0, 2 * kTolerances[0]);
      EXPECT_NEAR(p[2], 40 + 0.005 * (p[1] - 10) * (p[1] - 10), 2 * kTolerances[0]);
    }
  }
}

// An angle tolerance that twelve passes cannot meet still gives a surface;
// the side is reported in the caller's entry 0 as missing G1.
TEST_F(StyledSurfWalls, UnmetToleranceIsReportedNotFailed) {
  const fixtures::KernelBody top = fixtures::make_block(100, 60, 40);
  const int walls[4] = {top.body, 0, 0, 0}, continuities[4] = {1, 0, 0, 0};
  const double tight[4] = {1e-4, 0.0, 1e-6, 1e-9};
  NetCurves net;
  Rising(&net, 1.0);
  int status = -5, errors[4] = {9, 9, 9, 9};
  Vorn::Owned<BSURF_DATA, ev4350> s(StyledMeshSurf(net.u.data(), net.v.data(), 3, 2, 4, 4, walls, continuities, 3,
                                                   tight, 90, &status, errors));
  ASSERT_NE(s.get(), nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(errors[0], -1);
  for (int j = 1; j < 4; ++j) EXPECT_EQ(errors[j], 0) << j;
}

// A kernel failure in a wall evaluation leaves StyledMeshSurf raised, each
// kernel call in turn (corner and curve checks, side targets), with nothing
// of the object left behind.
TEST_F(StyledSurfWalls, KernelFailureOfAWallPassesAsARaisedError) {
  const fixtures::KernelBody top = fixtures::make_block(100, 60, 40);
  NetCurves net;
  Rising(&net, 0.0);
  const int walls[4] = {top.body, 0, 0, 0}, continuities[4] = {1, 0, 0, 0};
  const auto run = [&] {
    int status = 0;
    Vorn::Owned<BSURF_DATA, ev4350> s(StyledMeshSurf(net.u.data(), net.v.data(), 3, 2, 4, 4, walls, continuities, 3,
                                                     kTolerances, 90, &status, nullptr));
    return status;
  };
  EXPECT_EQ(run(), 0);
  const long calls = fixtures::count_kernel_calls([&] { run(); });
  ASSERT_GT(calls, 0);
  const fixtures::Holdings start = fixtures::holdings();
  int code = 0;
  fixtures::fail_every_kernel_call(
      calls, 999, [&](long) { code = 0; },
      [&] {
        try {
          run();
        } catch (const Vorn::Error::Exception& e) {  // the raised kernel failure is the answer checked
          code = e.askCode();
          e.endHandling();
        }
      },
      [&](long) {
        EXPECT_EQ(code, 820999);
        EXPECT_EQ(fixtures::holdings().lists, start.lists);
        EXPECT_EQ(fixtures::holdings().pool_blocks, start.pool_blocks);
      });
}

}  // namespace
