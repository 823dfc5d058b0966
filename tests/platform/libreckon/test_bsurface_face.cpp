// B-surface data of faces, reversed directions, iso curves at normalised
// parameters and the shape factors of bridge surfaces.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixtures.h"
#include "kernel_fixtures.h"
#include "numerics/scale.h"
#include "reckon/bsurface_face.h"
#include "reckon/bsurface_ops.h"
#include "vxengine/vx.h"

namespace {

// A bicubic-in-v patch over [0, 1]^2: u linear along x, v a cubic Bezier
// in (y, z).
BSURF_DATA* patch() {
  const double yz[4][2] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  auto* poles = static_cast<double*>(SM_alloc(2 * 4 * 4 * sizeof(double)));
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 4; ++j) {
      double* p = poles + 4 * (i * 4 + j);
      p[0] = 10.0 * i + 0.5 * j;
      p[1] = yz[j][0];
      p[2] = yz[j][1];
      p[3] = 1.0;
    }
  return BSEV_from_nurb(2, 4, 2, 4, sm_array({0, 0, 1, 1}), sm_array({0, 0, 0, 0, 1, 1, 1, 1}), poles);
}

void At(const BSURF_DATA* bs, double u, double v, double out[9]) { ASSERT_EQ(ev4300(bs, u, v, 1, out), 0); }

TEST(BSurfaceFace, BridgeShapeFactorsScaleTheEndTangents) {
  BSURF_DATA* bs = patch();
  const double factors[2] = {2.0, 0.5};
  BSURF_DATA* scaled = nullptr;
  ASSERT_EQ(bs_scale_bridge(bs, 1, 1, factors, &scaled), 0);
  for (double u : {0.0, 0.5}) {
    double a[9], b[9];
    for (int end = 0; end < 2; ++end) {
      At(bs, u, end, a);
      At(scaled, u, end, b);
      EXPECT_VEC_NEAR(a, b, 1e-12);  // the edges stay
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(b[6 + c], factors[end] * a[6 + c], 1e-12);
    }
  }
  ev4350(scaled);
  const double zero[2] = {0.0, 1.0};
  EXPECT_EQ(bs_scale_bridge(bs, 1, 1, zero, &scaled), 1);
  EXPECT_EQ(scaled, nullptr);
  ev4350(bs);
}

// A quintic-in-v patch: the curvature bridge (type 2) scales the second
// cross derivatives at the edges by the squared factors, the tangent bridge
// (type 1) leaves the poles beyond the legs where they were; a type or
// mode the bridge has not, or the curvature type on a cubic, is refused.
TEST(BSurfaceFace, BridgeShapeFactorsByType) {
  const double yz[6][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 1}, {5, 0}};
  auto* poles = static_cast<double*>(SM_alloc(2 * 6 * 4 * sizeof(double)));
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 6; ++j) {
      double* p = poles + 4 * (i * 6 + j);
      p[0] = 10.0 * i;
      p[1] = yz[j][0];
      p[2] = yz[j][1];
      p[3] = 1.0;
    }
  BSURF_DATA* bs = BSEV_from_nurb(2, 6, 2, 6, sm_array({0, 0, 1, 1}), sm_array({0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}),
                                  poles);
  const double factors[2] = {2.0, 0.5};
  BSURF_DATA* curved = nullptr;
  BSURF_DATA* tangent = nullptr;
  ASSERT_EQ(bs_scale_bridge(bs, 2, 1, factors, &curved), 0);
  ASSERT_EQ(bs_scale_bridge(bs, 1, 1, factors, &tangent), 0);
  for (int end = 0; end < 2; ++end) {
    double a[18], b[18];
    ASSERT_EQ(ev4300(bs, 0.5, end, 2, a), 0);
    ASSERT_EQ(ev4300(curved, 0.5, end, 2, b), 0);
    const double f = factors[end];
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(b[6 + c], f * a[6 + c], 1e-9);
      EXPECT_NEAR(b[15 + c], f * f * a[15 + c], 1e-9);  // d2/dv2
    }
  }
  // The tangent bridge moved only the legs' poles (second and fifth).
  for (int j : {0, 2, 3, 5})
    for (int c = 0; c < 4; ++c) EXPECT_DOUBLE_EQ(tangent->poles[4 * j + c], bs->poles[4 * j + c]) << j;
  BSURF_DATA* out = reinterpret_cast<BSURF_DATA*>(1);
  EXPECT_EQ(bs_scale_bridge(bs, 5, 1, factors, &out), 1);
  EXPECT_EQ(bs_scale_bridge(bs, 1, 2, factors, &out), 1);
  EXPECT_EQ(out, nullptr);
  BSURF_DATA* cubic = patch();
  EXPECT_EQ(bs_scale_bridge(cubic, 2, 1, factors, &out), 1);
  for (BSURF_DATA* d : {bs, curved, tangent, cubic}) ev4350(d);
}

struct FaceData : ::testing::Test {
  void SetUp() override { ASSERT_EQ(pxsfac_set_part_units(0), 0); }
};

TEST_F(FaceData, BSurfacesOfPlanarAndCylindricalFaces) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  fixtures::KernelBody cylinder = fixtures::make_cylinder(20, 30);
  int error = -1;
  BSURF_DATA* top = bs_from_rec_face(block.face("top"), 2, 0.01, &error);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(error, 0);
  // Its corners are the face's, at z = 40 (part units).
  std::vector<std::vector<double>> corners;
  for (int iu = 0; iu < 2; ++iu)
    for (int iv = 0; iv < 2; ++iv) {
      double p[9];
      At(top, top->knots_u[iu ? top->num_poles_u : top->order_u - 1],
         top->knots_v[iv ? top->num_poles_v : top->order_v - 1], p);
      EXPECT_NEAR(p[2], 40.0, 1e-9);
      EXPECT_TRUE(std::fabs(p[0]) < 1e-9 || std::fabs(p[0] - 100) < 1e-9);
      EXPECT_TRUE(std::fabs(p[1]) < 1e-9 || std::fabs(p[1] - 60) < 1e-9);
    }
  ev4350(top);
  BSURF_DATA* side = bs_from_rec_face(cylinder.face("side"), 2, 0.01, &error);
  ASSERT_NE(side, nullptr);
  for (double s : {0.1, 0.5, 0.9}) {
    double p[9];
    const double u = side->knots_u[side->order_u - 1] + s * (side->knots_u[side->num_poles_u] - side->knots_u[side->order_u - 1]);
    const double v = side->knots_v[side->order_v - 1] + s * (side->knots_v[side->num_poles_v] - side->knots_v[side->order_v - 1]);
    At(side, u, v, p);
    EXPECT_NEAR(std::hypot(p[0], p[1]), 20.0, 1e-9);  // on the cylinder about z
  }
  ev4350(side);
  EXPECT_EQ(bs_from_rec_face(0, 2, 0.01, &error), nullptr);
  EXPECT_EQ(error, 1);
}

}  // namespace
