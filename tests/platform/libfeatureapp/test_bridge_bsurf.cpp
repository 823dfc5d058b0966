// The B-surface bridge between two face edges (its codes and its ends) and
// the test of edges lying on their surface's boundaries.

#include <gtest/gtest.h>

#include <cmath>

#include "docutil/bsurface.h"
#include "featureapp/bridge_bsurf.h"
#include "featureapp/matched_edge.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "reckon/bsurface_ops.h"
#include "reckon/surface.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

double* Pool(std::initializer_list<double> values) {
  auto* p = static_cast<double*>(SM_alloc(values.size() * sizeof(double)));
  size_t i = 0;
  for (double v : values) p[i++] = v;
  return p;
}

// A bilinear patch over [x0, x0 + 10] x [0, 10] whose height goes from z0
// at x0 to z1 at x0 + 10.
BSURF_DATA* Tilted(double x0, double z0, double z1) {
  auto* poles = static_cast<double*>(SM_alloc(16 * sizeof(double)));
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      double* p = poles + 4 * (i * 2 + j);
      p[0] = x0 + 10.0 * i;
      p[1] = 10.0 * j;
      p[2] = i ? z1 : z0;
      p[3] = 1.0;
    }
  return BSEV_from_nurb(2, 2, 2, 2, Pool({0, 0, 1, 1}), Pool({0, 0, 1, 1}), poles);
}

// A flat bilinear patch at height z over [x0, x0 + 10] x [0, 10].
BSURF_DATA* Flat(double x0, double z) { return Tilted(x0, z, z); }

TEST(BridgeBsurf, CodesOfBadInput) {
  BSURF_DATA* a = Flat(0, 0);
  BSURF_DATA* b = Flat(20, 0);
  BSURF_DATA* const both[2] = {a, b};
  BSURF_DATA* const one[2] = {a, nullptr};
  BSURF_DATA* const none[2] = {nullptr, nullptr};
  BSURF_DATA* const self[2] = {a, a};  // both edges the same: they meet everywhere
  const int sides[2] = {2, 1}, senses[2] = {1, 1}, bad_side[2] = {5, 1}, bad_sense[2] = {1, 0}, same[2] = {2, 2};
  const double tol[2] = {0.01, 0.5}, no_tol[2] = {0.0, 0.5};
  OZ_CURVE_struct_s* const no_curves[2] = {nullptr, nullptr};
  struct Row {
    const char* what;
    int type;
    BSURF_DATA* const* primary;
    const int *index, *sense;
    const double* tolerances;
    int answer;
  } rows[] = {
      {"a surface missing", 1, one, sides, senses, tol, BRIDGE_BSURF_no_surface},
      {"a side not 1 to 4", 1, both, bad_side, senses, tol, BRIDGE_BSURF_bad_side},
      {"a sense of 0", 1, both, sides, bad_sense, tol, BRIDGE_BSURF_bad_side},
      {"type 5", 5, both, sides, senses, tol, BRIDGE_BSURF_bad_type},
      {"no tolerance", 1, both, sides, senses, no_tol, BRIDGE_BSURF_bad_tolerance},
      {"type 3 without side strings", 3, both, sides, senses, tol, BRIDGE_BSURF_no_side_data},
      {"type 4 without side faces", 4, both, sides, senses, tol, BRIDGE_BSURF_no_side_data},
      {"an edge bridged to itself", 1, one, same, senses, tol, BRIDGE_BSURF_edges_meet},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    BSURF_DATA* out = reinterpret_cast<BSURF_DATA*>(1);
    BSURF_DATA* const* primary = r.primary;
    if (r.answer == BRIDGE_BSURF_edges_meet) primary = self;
    EXPECT_EQ(bridge_bsurf(r.type, primary, r.index, r.sense, none, sides, no_curves, r.tolerances, &out), r.answer);
    EXPECT_EQ(out, nullptr);
  }
  // The bridge between the facing edges x = 10 and x = 20 runs from one to
  // the other.
  BSURF_DATA* out = nullptr;
  ASSERT_EQ(bridge_bsurf(1, both, sides, senses, none, sides, no_curves, tol, &out), 0);
  double p[3], q[3];
  ev4300(out, 0.5, 0.0, 0, p);
  ev4300(out, 0.5, 1.0, 0, q);
  EXPECT_NEAR(p[0], 10.0, 1e-9);
  EXPECT_NEAR(q[0], 20.0, 1e-9);
  EXPECT_NEAR(p[1], 5.0, 1e-9);
  ev4350(out);
  ev4350(a);
  ev4350(b);
}

// A side surface whose v-minimum boundary is the cubic with the poles, its
// v running 5 mm in y.
BSURF_DATA* SideOfCubic(const double cubic[4][3]) {
  auto* poles = static_cast<double*>(SM_alloc(32 * sizeof(double)));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j) {
      double* p = poles + 4 * (i * 2 + j);
      p[0] = cubic[i][0];
      p[1] = cubic[i][1] - 5.0 * j;
      p[2] = cubic[i][2];
      p[3] = 1.0;
    }
  return BSEV_from_nurb(4, 2, 4, 2, Pool({0, 0, 0, 0, 1, 1, 1, 1}), Pool({0, 0, 1, 1}), poles);
}

// Between two patches that rise toward the gap, a side surface whose
// boundary is the plain bridge's end cross curve with both legs twice as
// long shapes the bridge's end at y = 0 into that curve; the far end at
// y = 10, without a side, keeps the plain cross curve; the stations between
// blend the two. Type 1 ignores the side.
TEST(BridgeBsurf, SideSurfacesShapeTheEndsOfTypeFour) {
  BSURF_DATA* a = Tilted(0, 0, 2);
  BSURF_DATA* b = Tilted(20, 2, 0);
  BSURF_DATA* const both[2] = {a, b};
  const int sides[2] = {2, 1}, senses[2] = {1, 1};
  const double tol[2] = {0.01, 0.5};
  OZ_CURVE_struct_s* const no_curves[2] = {nullptr, nullptr};
  BSURF_DATA* const none[2] = {nullptr, nullptr};
  BSURF_DATA* plain = nullptr;
  ASSERT_EQ(bridge_bsurf(1, both, sides, senses, none, sides, no_curves, tol, &plain), 0);
  // The plain end cross curve's poles at y = 0 (legs a third of the gap
  // over the faces' cross slope), and the doubled ones.
  const double l = 10.0 / std::hypot(10.0, 2.0) / 3.0;
  const double doubled[4][3] = {
      {10, 0, 2}, {10 + 2 * l * 10, 0, 2 + 2 * l * 2}, {20 - 2 * l * 10, 0, 2 + 2 * l * 2}, {20, 0, 2}};
  BSURF_DATA* side = SideOfCubic(doubled);
  BSURF_DATA* const side_of_first[2] = {side, nullptr};
  const int side_index[2] = {3, 0};
  BSURF_DATA* shaped = nullptr;
  ASSERT_EQ(bridge_bsurf(4, both, sides, senses, side_of_first, side_index, no_curves, tol, &shaped), 0);
  BSURF_DATA* ignored = nullptr;
  ASSERT_EQ(bridge_bsurf(1, both, sides, senses, side_of_first, side_index, no_curves, tol, &ignored), 0);
  double p[3], q[3], r[3];
  // At the side's end the middle of the cross curve is the doubled cubic's.
  const double mid_z = (doubled[0][2] + 3 * doubled[1][2] + 3 * doubled[2][2] + doubled[3][2]) / 8.0;
  ev4300(shaped, 0.0, 0.5, 0, p);
  EXPECT_NEAR(p[0], 15.0, 1e-6);
  EXPECT_NEAR(p[1], 0.0, 1e-6);
  EXPECT_NEAR(p[2], mid_z, 1e-6);
  ev4300(plain, 0.0, 0.5, 0, q);
  EXPECT_LT(q[2], mid_z - 0.3);
  // The far end keeps the plain curve; half way the bulge is between.
  ev4300(shaped, 1.0, 0.5, 0, p);
  ev4300(plain, 1.0, 0.5, 0, q);
  EXPECT_NEAR(p[2], q[2], 1e-6);
  ev4300(shaped, 0.5, 0.5, 0, p);
  ev4300(plain, 0.5, 0.5, 0, q);
  EXPECT_GT(p[2], q[2] + 0.1);
  EXPECT_LT(p[2], mid_z);
  ev4300(ignored, 0.0, 0.5, 0, r);
  ev4300(plain, 0.0, 0.5, 0, q);
  EXPECT_NEAR(r[2], q[2], 1e-9);
  // A side index off the surface's four boundaries cannot be read.
  const int bad_index[2] = {5, 0};
  BSURF_DATA* out = reinterpret_cast<BSURF_DATA*>(1);
  EXPECT_EQ(bridge_bsurf(4, both, sides, senses, side_of_first, bad_index, no_curves, tol, &out),
            BRIDGE_BSURF_no_side_data);
  EXPECT_EQ(out, nullptr);
  for (BSURF_DATA* d : {plain, shaped, ignored, side, a, b}) ev4350(d);
}

struct MatchedEdge : ::testing::Test {
  void SetUp() override { ASSERT_EQ(pxsfac_set_part_units(0), 0); }
};

TEST_F(MatchedEdge, EdgesOnTheBoundariesOfASheetsSurface) {
  BSURF_DATA* flat = Flat(0, 5);
  int warning = 0, status = 0;
  Vorn::ScratchEntity sheet(pxbsby_a(flat, 0, 0, &warning, &status));
  ev4350(flat);
  ASSERT_NE(sheet.get(), 0);
  int n = 0;
  Vorn::KernelArray<int> edges;
  ASSERT_EQ(VX_BODY_ask_edges(sheet.get(), &n, edges.out()), 0);
  ASSERT_EQ(n, 4);
  int seen = 0;
  for (int i = 0; i < n; ++i) {
    int side = 0;
    EXPECT_EQ(MATCHEDGE_valid_matched_edge(edges.get()[i], &side), 0);
    EXPECT_GE(side, 1);
    EXPECT_LE(side, 4);
    seen |= 1 << side;
  }
  EXPECT_EQ(seen, 0x1e);  // each side once
  // A block's faces are planes: no boundary to lie on.
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  int side = 7;
  EXPECT_EQ(MATCHEDGE_valid_matched_edge(block.edge("top front"), &side), FEATAPP_ERR_no_iso_edge);
  EXPECT_EQ(side, 0);
}

}  // namespace
