// Approximating B-surfaces of kernel faces as the bridge curve asks for
// them, their B-surface data in part units, and the normalised (u, v) the
// bridge curve's face projection takes from them.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bridge_fixture.h"
#include "curves/derived/bridge/bridge_curve.h"
#include "foundry/owned.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bsurface_ops.h"
#include "splinework/surface.h"
#include "surfaces/math/ModlSurface_SurfaceFactories.h"
#include "surfaces/math/ModlSurface_VXFaceApproximator.h"
#include "vxengine/vx.h"

namespace {

using Vorn::ModlMath::BSplineSurface;
using Vorn::ModlMath::ControlPolyhedron;
using Vorn::ModlMath::KnotVector;
using Vorn::ModlSurface::TQBsplineSurfaceFactory;
using Vorn::ModlSurface::VXFaceApproximator;

using FaceApproximation = bridge_tests::BridgePart;

std::unique_ptr<BSplineSurface> approximate(int face, double tolerance, int* type_out = nullptr,
                                            double* error_out = nullptr) {
  VXFaceApproximator approximator(face);
  approximator.m_algorithmVersion = 90;
  auto type = VXFaceApproximator::ApproximateFaceBox;
  double error = -1;
  std::unique_ptr<BSplineSurface> s(approximator.Approximate(type, 0, tolerance, &error));
  if (type_out) *type_out = type;
  if (error_out) *error_out = error;
  return s;
}

// A rational quadratic net of a quarter of the unit circle swept along z:
// every point lies on the cylinder, and the derivatives agree with central
// differences of the positions.
TEST(BSplineSurfaces, RationalNetEvaluation) {
  const double w = std::sqrt(0.5);
  const ControlPolyhedron::Grid points = {{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{1, 0, 2}, {1, 1, 2}, {0, 1, 2}}};
  const std::vector<std::vector<double>> weights = {{1, w, 1}, {1, w, 1}};
  const BSplineSurface s(KnotVector(2, {0, 0, 0, 1, 1, 1}), KnotVector(1, {0, 0, 1, 1}),
                         ControlPolyhedron(points, weights));
  ASSERT_TRUE(s.selfCheck());
  double ur[2], vr[2];
  ASSERT_TRUE(s.AskUvBox(ur, vr));
  EXPECT_EQ(ur[0], 0);
  EXPECT_EQ(ur[1], 1);
  std::vector<double> r;
  for (double u : {0.0, 0.3, 0.7, 1.0}) {
    ASSERT_TRUE(s.Eval(u, 0.5, {0, 1, 0, 2, 1}, {0, 0, 1, 0, 1}, r, nullptr));
    EXPECT_NEAR(std::hypot(r[0], r[1]), 1.0, 1e-12);
    EXPECT_NEAR(r[2], 1.0, 1e-12);
    EXPECT_NEAR(r[8], 2.0, 1e-12);  // Sv is the sweep
    const double h = 1e-5;
    std::vector<double> a, b;
    const double ua = std::min(u + h, 1.0), ub = std::max(u - h, 0.0);
    s.Eval(ua, 0.5, {0, 1}, {0, 0}, a, nullptr);
    s.Eval(ub, 0.5, {0, 1}, {0, 0}, b, nullptr);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(r[3 + c], (a[c] - b[c]) / (ua - ub), 1e-4);
      EXPECT_NEAR(r[9 + c], (a[3 + c] - b[3 + c]) / (ua - ub), 1e-3);
      EXPECT_NEAR(r[12 + c], 0.0, 1e-12);  // no twist of a straight sweep
    }
  }
  double n[3];
  ASSERT_TRUE(s.Eval(0.5, 0.5, {0}, {0}, r, n));
  EXPECT_NEAR(std::fabs(n[0] * r[0] + n[1] * r[1]), 1.0, 1e-12);
  // Homogeneous points round trip; a ragged net fails its check.
  ControlPolyhedron copy;
  copy.setHomogeneousControlPoints(s.getControlPolyhedron().getHomogeneousControlPoints(), true);
  EXPECT_NEAR(copy.getControlPoint(1, 0)[1], 1.0, 1e-15);
  EXPECT_NEAR(copy.getWeight(1, 1), w, 1e-15);
  const BSplineSurface ragged(KnotVector(1, {0, 0, 1, 1}), KnotVector(1, {0, 0, 1, 1}),
                              ControlPolyhedron({{{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}}}));
  EXPECT_FALSE(ragged.selfCheck());
  EXPECT_FALSE(ragged.Eval(0.5, 0.5, {0}, {0}, r, nullptr));
}

// A plane face is met exactly on the unit square; a cylinder's side within
// the tolerance asked, over its full turn; the data in part units lies on
// the faces.
TEST_F(FaceApproximation, FacesWithinTheirTolerance) {
  const fixtures::KernelBody block = fixtures::make_block(20, 30, 10);
  const int top = block.face("top");
  int type = 0;
  double error = -1;
  const auto plane = approximate(top, 1e-4, &type, &error);
  ASSERT_TRUE(plane);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(error, 0.0);
  EXPECT_EQ(plane->getUDegree(), 1);
  double ur[2], vr[2];
  ASSERT_TRUE(plane->AskUvBox(ur, vr));
  EXPECT_EQ(ur[0], 0.0);
  EXPECT_EQ(ur[1], 1.0);
  EXPECT_EQ(vr[1], 1.0);

  const fixtures::KernelBody cyl = fixtures::make_cylinder(10, 20);
  const int side = cyl.face("side");
  const double tolerance = 1e-4;  // part units
  const auto round = approximate(side, tolerance, &type, &error);
  ASSERT_TRUE(round);
  EXPECT_LE(error, tolerance);
  const Vorn::Owned<BSURF_DATA, ev4350> bs(TQBsplineSurfaceFactory().CreateAbsBsplineSurface(round.get()));
  ASSERT_TRUE(bs);
  ASSERT_TRUE(round->AskUvBox(ur, vr));
  for (double f : {0.1, 0.45, 0.8}) {
    double part[3];
    ASSERT_EQ(ev4300(bs.get(), ur[0] + f * (ur[1] - ur[0]), vr[0] + (1 - f) * (vr[1] - vr[0]), 0, part), 0);
    EXPECT_NEAR(std::hypot(part[0], part[1]), 10.0, 1e-9);
    EXPECT_NEAR(part[2], 20 * (1 - f), 1e-9);
  }
  EXPECT_EQ(TQBsplineSurfaceFactory().CreateAbsBsplineSurface(nullptr), nullptr);
}

// No face, and a face the kernel does not know, give no surface and an
// error of 0.
TEST_F(FaceApproximation, Refusals) {
  int type = 0;
  double error = -1;
  EXPECT_FALSE(approximate(0, 1e-4, &type, &error));
  EXPECT_EQ(error, 0.0);
  EXPECT_FALSE(approximate(987654, 1e-4, &type, &error));
}

// With each kernel call of the face projection failing in turn, the (u, v)
// are left as they were and the kernel is as before until the projection
// goes through: the range, then the approximation's first query; a later
// query that fails makes the approximation fall back to the kernel's, which
// gives the same (u, v).
TEST_F(FaceApproximation, ProjectionUnderKernelFaults) {
  const fixtures::KernelBody block = fixtures::make_block(20, 30, 10);
  const tag_t top = FaceEntity(block.face("top"));
  const int failed = fixtures::fail_each_kernel_call([&] {
    double p[3] = {5, 15, 12}, uv[2] = {-1, -1}, q[3] = {0, 0, 0};
    BRDGCRV_VXProjectPointOnSurface(top, p, srfc1[0], uv, q);
    if (uv[0] == -1 && uv[1] == -1) return 1;
    EXPECT_NEAR(uv[0], 0.25, 1e-9);
    EXPECT_NEAR(uv[1], 0.5, 1e-9);
    return 0;
  });
  EXPECT_GE(failed, 2);
}

}  // namespace
