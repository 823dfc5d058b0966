// The surface of a 2 x 2 curve mesh: through its four curves whichever way
// they run, leaving a sheet tangentially along a side that asks for it, and
// refused for curves of one family that do not match.

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/teardown_check.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/surface.h"
#include "shapes/mesh_rebuild.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

// The fields of the rebuild record the mesh rebuild reads, at their offsets.
struct REBUILD_data_s {
  int* mesh_sheets;
  int reserved[10];
  int continuity[4];
  double distance_tolerance;
  unsigned char rest[208 - 72];
};
static_assert(sizeof(REBUILD_data_s) == 208, "the record's size");

namespace {

// A cubic Bezier (mm) from a to b whose inner poles rise by lift in z.
BCURVE_DATA* Cubic(const double a[3], const double b[3], double lift) {
  auto* poles = static_cast<double*>(SM_alloc(16 * sizeof(double)));
  auto* knots = static_cast<double*>(SM_alloc(8 * sizeof(double)));
  for (int i = 0; i < 4; ++i) {
    const double t = i / 3.0;
    for (int k = 0; k < 3; ++k) poles[4 * i + k] = a[k] + t * (b[k] - a[k]);
    if (i == 1 || i == 2) poles[4 * i + 2] += lift;
    poles[4 * i + 3] = 1;
    knots[i] = 0, knots[4 + i] = 1;
  }
  return BCEV_from_nurb(4, 4, knots, poles);
}

// The point and unit normal of the surface at (u, v).
void NormalAt(const SURF* surf, double u, double v, double point[3], double normal[3]) {
  EVM_surf_eval_data_s out{};
  ASSERT_EQ(evsrfe(surf, u, v, 1, &out), 0);
  for (int k = 0; k < 3; ++k) point[k] = out.point[k], normal[k] = out.normal[k];
}

class MeshRebuild : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_DOUBLE_EQ(pxsfac[1], 1000.0) << "part units are millimetres";
    const double p00[3] = {0, 0, 0}, p10[3] = {100, 0, 0}, p01[3] = {0, 60, 10}, p11[3] = {100, 60, 10};
    first[0] = Cubic(p00, p10, 0);   // on z = 0
    first[1] = Cubic(p01, p11, 5);
    second[0] = Cubic(p00, p01, 8);  // leaves z = 0 rising
    second[1] = Cubic(p10, p11, 8);
  }
  void TearDown() override {
    for (BCURVE_DATA* c : {first[0], first[1], second[0], second[1]}) ev0952(c);
    sheets.clear();
  }
  // A sheet of the plane z = 0 over x -10..110, y -10..70 mm.
  int Plane() {
    const VX_PLANE_sf_s sf{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}};
    int plane = 0, body = 0;
    EXPECT_EQ(VX_PLANE_create(&sf, &plane), 0);
    const VX_UVBOX_s box{{-0.01, -0.01, 0.11, 0.07}};
    EXPECT_EQ(VX_SURF_make_sheet_body(plane, box, &body), 0);
    sheets.add(body);
    sheets.add(plane);
    return body;
  }
  BCURVE_DATA* first[2];
  BCURVE_DATA* second[2];
  Vorn::ScratchEntities sheets;
  fixtures::TearDownCheck check;
};

TEST_F(MeshRebuild, TheSurfaceRunsThroughItsCurvesAndLeavesTheSheetTangentially) {
  int tags[4] = {Plane(), 0, 0, 0};
  for (int tangent = 0; tangent < 2; ++tangent) {
    SCOPED_TRACE(tangent ? "tangent to the sheet" : "no sheet");
    REBUILD_data_s record{};
    record.mesh_sheets = tags;
    record.continuity[0] = tangent;
    record.distance_tolerance = 0.01;
    int status = -1;
    BSURF_DATA* data = M_RAIL_rebuild_mesh_bsurf(first, second, &record, nullptr, &status);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(status, 0);
    SURF* s = SURF_create_bsurf(data);
    double p[3], n[3];
    const struct {
      double u, v, x, y, z;
    } corners[] = {{0, 0, 0, 0, 0}, {1, 0, 100, 0, 0}, {0, 1, 0, 60, 10}, {1, 1, 100, 60, 10}};
    for (const auto& c : corners) {
      NormalAt(s, c.u, c.v, p, n);
      EXPECT_NEAR(std::hypot(p[0] - c.x, p[1] - c.y, p[2] - c.z), 0, 1e-9);
    }
    double worst = 0;
    for (double u : {0.2, 0.5, 0.8}) {
      NormalAt(s, u, 0, p, n);
      EXPECT_NEAR(p[2], 0, 1e-9) << "on the v = 0 curve";
      worst = std::fmax(worst, std::acos(std::fmin(1.0, std::fabs(n[2]))) * 180 / M_PI);
    }
    if (tangent)
      EXPECT_LT(worst, 1e-6) << "tangent to z = 0";
    else
      EXPECT_GT(worst, 5) << "the Coons patch rises across the side";
    evsrff(s);
  }
}

// Curvature continuity to a cylinder of radius 50 mm whose lowest line is
// the v = 0 curve: across that side the surface bends as the cylinder does,
// 1/50 per mm, and stays tangent to it.
TEST_F(MeshRebuild, ACurvatureSideBendsAsTheSheetDoes) {
  const VX_CYL_sf_s sf{{{0, 0, 0.05}, {1, 0, 0}, {0, 0, -1}}, 0.05};
  int cylinder = 0, body = 0;
  ASSERT_EQ(VX_CYL_create(&sf, &cylinder), 0);
  ASSERT_EQ(VX_SURF_make_sheet_body(cylinder, VX_UVBOX_s{{-0.5, -0.01, 1.5, 0.11}}, &body), 0);
  sheets.add(body);
  sheets.add(cylinder);
  int tags[4] = {body, 0, 0, 0};
  REBUILD_data_s record{};
  record.mesh_sheets = tags;
  record.continuity[0] = 2;
  record.distance_tolerance = 0.01;
  int status = -1;
  BSURF_DATA* data = M_RAIL_rebuild_mesh_bsurf(first, second, &record, nullptr, &status);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(status, 0);
  SURF* s = SURF_create_bsurf(data);
  for (double u : {0.2, 0.5, 0.8}) {
    SCOPED_TRACE(u);
    EVM_surf_eval_data_s out{};
    ASSERT_EQ(evsrfe(s, u, 0, 2, &out), 0);
    EXPECT_NEAR(out.dv[2], 0, 1e-9) << "tangent to the cylinder's lowest line";
    const double speed2 = out.dv[0] * out.dv[0] + out.dv[1] * out.dv[1] + out.dv[2] * out.dv[2];
    EXPECT_NEAR(out.dvv[2] / speed2, 1.0 / 50, 1e-6) << "the cylinder's curvature across";
  }
  evsrff(s);
}

// Curves given the other way round come out the same: v = 0 on first[0],
// u = 0 on second[0].
TEST_F(MeshRebuild, CurvesRunningEitherWayGiveTheSameSides) {
  bc_rev_dir(first[1]);
  bc_rev_dir(second[0]);
  REBUILD_data_s record{};
  int status = -1;
  BSURF_DATA* data = M_RAIL_rebuild_mesh_bsurf(first, second, &record, nullptr, &status);
  ASSERT_NE(data, nullptr);
  SURF* s = SURF_create_bsurf(data);
  double p[3], n[3];
  NormalAt(s, 0.5, 0, p, n);
  EXPECT_NEAR(p[1], 0, 1e-9);
  EXPECT_NEAR(p[2], 0, 1e-9);
  NormalAt(s, 0, 0.5, p, n);
  EXPECT_NEAR(p[0], 0, 1e-9);
  evsrff(s);
}

TEST_F(MeshRebuild, MismatchedCurvesOfAFamilyAreRefused) {
  BCURVE_DATA* other = nullptr;
  ASSERT_EQ(em0950(first[1], 5, &other), 0);
  BCURVE_DATA* const mixed[2] = {first[0], other};
  REBUILD_data_s record{};
  int status = -1;
  EXPECT_EQ(M_RAIL_rebuild_mesh_bsurf(mixed, second, &record, nullptr, &status), nullptr);
  EXPECT_EQ(status, 2);
  BCURVE_DATA* const missing[2] = {first[0], nullptr};
  EXPECT_EQ(M_RAIL_rebuild_mesh_bsurf(missing, second, &record, nullptr, &status), nullptr);
  EXPECT_EQ(M_RAIL_rebuild_mesh_bsurf(first, second, nullptr, nullptr, &status), nullptr);
  ev0952(other);
}

}  // namespace
