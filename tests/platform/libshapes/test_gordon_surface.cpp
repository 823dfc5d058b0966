// Curve-network surfaces of iso-curves of a known quadratic surface: the
// network surface is that surface whether the curves meet at their ends or
// cross inside their ranges, and a curve that passes another by more than
// the tolerance is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fixtures/teardown_check.h"
#include "foundry/memory.h"
#include "reckon/bcurve.h"
#include "reckon/bsurface_ops.h"
#include "shapes/gordon_surface.h"

namespace {

// S(u, v) = (100 u, 60 v, 10 u^2 + 8 v^2 - 6 u v).
void Exact(double u, double v, double out[3]) {
  out[0] = 100 * u;
  out[1] = 60 * v;
  out[2] = 10 * u * u + 8 * v * v - 6 * u * v;
}

// The quadratic Bezier of S along u (at v, along_u) or along v (at u) over
// [a, b] of the running parameter, lifted by dz.
BCURVE_DATA* Iso(bool along_u, double fixed, double a, double b, double dz = 0.0) {
  const auto at = [&](double t, double p[3]) {
    if (along_u) Exact(t, fixed, p);
    else Exact(fixed, t, p);
    p[2] += dz;
  };
  double p0[3], pm[3], p2[3];
  at(a, p0);
  at(0.5 * (a + b), pm);
  at(b, p2);
  auto* poles = static_cast<double*>(SM_alloc(12 * sizeof(double)));
  auto* knots = static_cast<double*>(SM_alloc(6 * sizeof(double)));
  for (int k = 0; k < 3; ++k) {
    poles[k] = p0[k];
    poles[4 + k] = 2 * pm[k] - 0.5 * (p0[k] + p2[k]);
    poles[8 + k] = p2[k];
  }
  poles[3] = poles[7] = poles[11] = 1.0;
  for (int i = 0; i < 3; ++i) knots[i] = a, knots[3 + i] = b;
  return BCEV_from_nurb(3, 3, knots, poles);
}

// The network's curves and the surface made of them, freed at scope exit.
struct Network {
  std::vector<BCURVE_DATA*> crosses, primaries;  // along v, along u
  BSURF_DATA* surface = nullptr;
  ~Network() {
    for (BCURVE_DATA* c : crosses) ev0952(c);
    for (BCURVE_DATA* c : primaries) ev0952(c);
    ev4350(surface);
  }
  int Build() {
    CRV_NETWORK_INFO n{};
    n.n_curves[0] = static_cast<int>(crosses.size());
    n.curves[0] = crosses.data();
    n.n_curves[1] = static_cast<int>(primaries.size());
    n.curves[1] = primaries.data();
    n.tolerance = 1e-4;
    return M_RAIL_construct_gordon_surface(&n, 0, &surface);
  }
};

// Curves at u = 0, 0.5, 1 and v = 0, 0.5, 1, each running `beyond` past the
// others at both ends (0: they meet at their ends).
struct Case {
  const char* name;
  double beyond;
};

class GordonNetworks : public ::testing::TestWithParam<Case> {
 protected:
  fixtures::TearDownCheck check;
  void TearDown() override { check.expect_back(); }
};

class GordonNetwork : public ::testing::Test {
 protected:
  fixtures::TearDownCheck check;
  void TearDown() override { check.expect_back(); }
};

TEST_P(GordonNetworks, ReproduceTheSurfaceOfTheirCurves) {
  const double e = GetParam().beyond;
  Network net;
  for (double u : {0.0, 0.5, 1.0}) net.crosses.push_back(Iso(false, u, -e, 1 + e));
  for (double v : {0.0, 0.5, 1.0}) net.primaries.push_back(Iso(true, v, -e, 1 + e));
  ASSERT_EQ(net.Build(), 0);
  ASSERT_NE(net.surface, nullptr);
  double worst = 0.0;
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      const double u = i / 8.0, v = j / 8.0;
      double got[3], want[3];
      ASSERT_EQ(ev4300(net.surface, u, v, 0, got), 0);
      Exact(u, v, want);
      for (int k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(got[k] - want[k]));
    }
  EXPECT_LT(worst, 1e-8);
}

INSTANTIATE_TEST_SUITE_P(Crossings, GordonNetworks,
                         ::testing::Values(Case{"AtTheirEnds", 0.0}, Case{"InsideTheirRanges", 0.25}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GordonNetwork, RefusesACurveThatMissesAnother) {
  Network net;
  for (double u : {0.0, 0.5, 1.0}) net.crosses.push_back(Iso(false, u, 0, 1, u == 0.5 ? 0.01 : 0.0));
  for (double v : {0.0, 0.5, 1.0}) net.primaries.push_back(Iso(true, v, 0, 1));
  EXPECT_EQ(net.Build(), 2);
  EXPECT_EQ(net.surface, nullptr);
}

}  // namespace
