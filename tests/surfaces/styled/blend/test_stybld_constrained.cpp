// Wall points on the block, the shape parameters of a kernel edge, and the
// blend made continuous with an adjacent blend: a tilted plane meeting a
// flat adjacent sheet along a common line turns tangent to it there.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "docutil/bsurface.h"
#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "reckon/bsurface_ops.h"
#include "fixtures/kernel_faults.h"
#include "stybld_fixture.h"
#include "surfaces/styled/blend/stybld_constrained.h"
#include "surfaces/styled/blend/stybld_shape_math.h"
#include "surfaces/styled/network/styled_surf.h"
#include "vxengine/vx.h"

namespace {

using namespace Vorn::Math;
using stybld_test::BlendPart;

TEST_F(BlendPart, ClosestWallPointOnTheBlock) {
  Block();
  // Above the top face: the foot on z = 40 with the outward normal; beside
  // the front face (y = 0): its normal -y.
  struct Case {
    double point[3], foot[3], normal[3];
  } cases[] = {{{30, 20, 55}, {30, 20, 40}, {0, 0, 1}}, {{70, -8, 10}, {70, 0, 10}, {0, -1, 0}}};
  for (const Case& c : cases) {
    double foot[3], normal[3], derivs[27];
    int failed = 1;
    STYBLD_closest_wall_point(0, c.point, static_cast<uint32_t>(block.kernel.body), 2, foot, normal, derivs, &failed);
    EXPECT_EQ(failed, 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(foot[i], c.foot[i], 1e-9);
      EXPECT_NEAR(normal[i], c.normal[i], 1e-12);
    }
    // A plane: second derivatives vanish, the first span the face.
    for (int i = 6; i < 15; ++i) EXPECT_NEAR(derivs[i], 0.0, 1e-12);
    double n[3];
    cross(derivs, derivs + 3, n);
    EXPECT_NEAR(std::fabs(dot(n, c.normal)), length(n), 1e-9);
  }
}

TEST_F(BlendPart, EdgeShapeParametersAreSymmetric) {
  Block();
  const uint32_t edge = static_cast<uint32_t>(block.kernel.edge("top front"));
  double a[2] = {0, 0}, b[2] = {0, 0}, m[2] = {0, 0}, n[2] = {0, 0};
  ASSERT_EQ(STYBLD_edge_end_shape_params(edge, 0, 1, a, m), 0);
  ASSERT_EQ(STYBLD_edge_end_shape_params(edge, 1, 1, b, n), 0);
  // A straight edge has equal tangents at both ends: skew 0.5 either way,
  // and its magnitudes against the chord are equal.
  EXPECT_NEAR(a[1], 0.5, 1e-12);
  EXPECT_NEAR(b[1], 0.5, 1e-12);
  EXPECT_NEAR(a[0], b[0], 1e-12);
  EXPECT_NEAR(m[0], m[1], 1e-12);
  EXPECT_NEAR(n[0], m[1], 1e-12);
  EXPECT_EQ(STYBLD_edge_end_shape_params(0, 0, 1, a, m), -2);
}

// Bilinear patch data (u-major) through four corners.
BSURF_DATA* Patch(const double c00[3], const double c10[3], const double c01[3], const double c11[3], int order_v) {
  const double ku[4] = {0, 0, 1, 1};
  std::vector<double> kv(static_cast<size_t>(2 * order_v));
  for (int i = 0; i < order_v; ++i) kv[static_cast<size_t>(i)] = 0, kv[static_cast<size_t>(order_v + i)] = 1;
  std::vector<double> poles;
  for (int iv = 0; iv < order_v; ++iv)
    for (int iu = 0; iu < 2; ++iu) {
      const double f = static_cast<double>(iv) / (order_v - 1);
      const double* a = iu ? c10 : c00;
      const double* b = iu ? c11 : c01;
      for (int c = 0; c < 3; ++c) poles.push_back(a[c] + f * (b[c] - a[c]));
    }
  return curvenet_create_bsurf(2, order_v, ku, kv.data(), 4, 2 * order_v, 0, 0, 0, poles.data());
}

// A neighbour blend of the data's start end: its surface record and a
// kernel sheet of it, taken off the record again at the end of the scope.
struct Neighbour {
  STYBLD_data_s* d;
  SURF* surface;
  int sheet = 0;
  Neighbour(STYBLD_data_s* data, BSURF_DATA* bs) : d(data), surface(SURF_create_bsurf(bs)) {
    int warning = 0, status = 0;
    if (surface) sheet = pxbsby_a(static_cast<BSURF_DATA*>(surface->data), 0, 0, &warning, &status);
    d->start_adjacent.edge = 1;
    d->start_adjacent.blend_body = static_cast<uint32_t>(sheet);
    d->start_adjacent.surface = surface;
    d->start_adjacent.edge_at_start = 1;
    d->start_adjacent.transition = 1.0;
  }
  ~Neighbour() {
    d->start_adjacent.surface = nullptr;
    evsrff(surface);
    if (sheet) VX_ENTITY_delete(1, &sheet);
  }
};

// The blend constrained against its neighbour: its new data.
const BSURF_DATA* Constrained(STYBLD_data_s* d) {
  const int result = STYBLD_make_constrained_blend(d);
  EXPECT_TRUE(result == 0 || result == STYBLD_ERR_loft_problem) << result;
  return static_cast<const BSURF_DATA*>(d->surfaces[0]->data);
}

TEST_F(BlendPart, ConstrainedBlendTurnsTangentToItsNeighbour) {
  STYBLD_data_s* d = Data();
  d->dialog->distance_tol = 0.01;
  d->dialog->angle_tol = 0.5;
  d->dialog->v_degree = 3;
  d->dialog->adjacent_control[0] = 1;
  d->dialog->adjacent_control[1] = 1;
  // Nothing adjacent: nothing changes.
  const double b00[3] = {0, 0, 0}, b10[3] = {20, 0, 0}, b01[3] = {0, 10, 5}, b11[3] = {20, 10, 5};
  d->surfaces[0] = SURF_create_bsurf(Patch(b00, b10, b01, b11, 4));
  ASSERT_NE(d->surfaces[0], nullptr);
  BSURF_DATA* before = static_cast<BSURF_DATA*>(d->surfaces[0]->data);
  const std::vector<double> poles(before->poles, before->poles + 4 * 8);
  EXPECT_EQ(STYBLD_make_constrained_blend(d), 0);
  EXPECT_EQ(d->surfaces[0]->data, before);
  EXPECT_EQ(std::vector<double>(before->poles, before->poles + 32), poles);

  // The flat neighbour y in [-10, 0], z = 0, meets the blend's low v edge.
  const double a00[3] = {0, -10, 0}, a10[3] = {20, -10, 0}, a01[3] = {0, 0, 0}, a11[3] = {20, 0, 0};
  Neighbour neighbour(d, Patch(a00, a10, a01, a11, 2));
  ASSERT_NE(neighbour.sheet, 0);
  const BSURF_DATA* bs = Constrained(d);
  double box[4];
  curvenet_bsurf_param_range(bs, box);
  for (int i = 0; i <= 6; ++i) {
    const double u = box[0] + (box[2] - box[0]) * i / 6;
    double p[3], n[3];
    STYBLD_evaluate_bsurf(bs, u, box[1], 1, p, n, nullptr, nullptr, nullptr);
    EXPECT_NEAR(p[1], 0.0, 0.01) << i;
    EXPECT_NEAR(p[2], 0.0, 0.01) << i;
    EXPECT_GE(std::fabs(n[2]), std::cos(0.5 * M_PI / 180.0)) << i;
    // The far edge stays where it was.
    STYBLD_evaluate_bsurf(bs, u, box[3], 0, p, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(p[1], 10.0, 0.01) << i;
    EXPECT_NEAR(p[2], 5.0, 0.01) << i;
  }
}

// A curved neighbour z = -c y^2 (y in [-10, 0]) asks for curvature across
// the common line: the blend's cross curvature there comes within the
// relative curvature tolerance of the neighbour's normal curvature.
TEST_F(BlendPart, ConstrainedBlendFollowsItsNeighboursCurvature) {
  const double c = 0.01;
  STYBLD_data_s* d = Data();
  d->dialog->distance_tol = 0.01;
  d->dialog->angle_tol = 0.5;
  d->dialog->v_degree = 5;
  d->dialog->adjacent_control[0] = 2;
  const double b00[3] = {0, 0, 0}, b10[3] = {20, 0, 0}, b01[3] = {0, 10, 5}, b11[3] = {20, 10, 5};
  d->surfaces[0] = SURF_create_bsurf(Patch(b00, b10, b01, b11, 4));
  // The neighbour's quadratic rows: (y, z) poles (-10, -100 c), (-5, 0), (0, 0).
  const double ku[4] = {0, 0, 1, 1}, kv[6] = {0, 0, 0, 1, 1, 1};
  std::vector<double> poles;
  const double ys[3] = {-10, -5, 0}, zs[3] = {-100 * c, 0, 0};
  for (int iv = 0; iv < 3; ++iv)
    for (double x : {0.0, 20.0}) poles.insert(poles.end(), {x, ys[iv], zs[iv]});
  Neighbour neighbour(d, curvenet_create_bsurf(2, 3, ku, kv, 4, 6, 0, 0, 0, poles.data()));
  ASSERT_NE(neighbour.sheet, 0);
  const BSURF_DATA* bs = Constrained(d);
  double box[4];
  curvenet_bsurf_param_range(bs, box);
  for (int i = 1; i <= 5; ++i) {
    const double u = box[0] + (box[2] - box[0]) * i / 6;
    double p[3], n[3], d1[6], d2[9];
    STYBLD_evaluate_bsurf(bs, u, box[1], 2, p, n, d1, d2, nullptr);
    EXPECT_NEAR(p[2], 0.0, 0.01) << i;
    EXPECT_GE(std::fabs(n[2]), std::cos(0.5 * M_PI / 180.0)) << i;
    const double* sv = d1 + 3;
    const double up[3] = {0, 0, 1};
    const double ks = dot(d2 + 6, up) / dot(sv, sv), dy = sv[1] / length(sv);
    const double kb = -2 * c * dy * dy;
    EXPECT_LE(std::fabs(2 * (kb - ks) / (ks + kb)), 0.2) << i << " " << ks << " " << kb;
  }
}

}  // namespace

namespace {

// Every kernel call of the edge's shape parameters failing in turn comes
// back as -2 with the part and kernel as they were.
TEST_F(BlendPart, EdgeShapeParametersUnderKernelFaults) {
  Block();
  const uint32_t edge = static_cast<uint32_t>(block.kernel.edge("top back"));
  const int failed = fixtures::fail_each_kernel_call([&] {
    double shape[2] = {0, 0}, m[2] = {0, 0};
    const int code = STYBLD_edge_end_shape_params(edge, 0, 2, shape, m);
    if (code != 0) {
      EXPECT_EQ(code, -2);
    }
    return code;
  });
  EXPECT_GT(failed, 0);
}

}  // namespace
