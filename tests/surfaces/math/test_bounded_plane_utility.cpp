// The plane of a bounded-plane face rebuilt from its boundary: placement,
// orientation by the hull's winding, degenerate boundaries, and the
// surface replacement under kernel faults.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "featurebase/cmerr.h"
#include "foundry/errors.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "surface_math_fixture.h"
#include "numerics/scale.h"
#include "surfaces/math/ModlSurface_BoundedPlaneUtility.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlSurface {

// The private steps, for the tests.
struct BoundedPlaneUtilityAccess {
  static int Sampled(BoundedPlaneUtility& u, const BoundedPlaneUtility::CurveList& curves, const std::vector<int>& loops,
                     Math::Vector3& direction, std::vector<double>& points, std::vector<double>& coords) {
    return u.GetSampledPoints(curves, loops, direction, points, coords);
  }
  static int Replace(BoundedPlaneUtility& u, int face, int surface, bool sense) {
    return u.ReplaceSurface(face, surface, sense);
  }
};

}  // namespace Vorn::ModlSurface

namespace {

using Vorn::ModlSurface::BoundedPlaneUtility;
using Vorn::ModlSurface::BoundedPlaneUtilityAccess;
using CurveList = BoundedPlaneUtility::CurveList;

class BoundedPlane : public surface_math_tests::SurfaceMathPart {
 protected:
  // Straight kernel curves through the part points in order (closed).
  CurveList Polygon(const std::vector<std::vector<double>>& points, bool close = true) {
    CurveList list;
    const size_t n = points.size();
    for (size_t i = 0; i + (close ? 0 : 1) < n; ++i)
      list.push_back(static_cast<unsigned>(Line(points[i], points[(i + 1) % n])));
    return list;
  }
  int Sheet(const std::vector<std::vector<double>>& points) {
    int body = 0;
    const int face = PlanarSheet(points, &body);
    bodies.push_back(body);
    return face;
  }
  static VX_PLANE_sf_s PlaneOf(int face, logical* agrees = nullptr) {
    int surf = 0;
    logical a = true;
    EXPECT_EQ(VX_FACE_ask_oriented_surf(face, &surf, &a), 0);
    if (agrees) *agrees = a;
    VX_PLANE_sf_s sf{};
    EXPECT_EQ(VX_PLANE_ask(surf, &sf), 0);
    return sf;
  }
  // The face's normal as the body holds it.
  static double NormalZ(int face) {
    logical agrees = true;
    const VX_PLANE_sf_s sf = PlaneOf(face, &agrees);
    return agrees ? sf.basis_set.axis.z : -sf.basis_set.axis.z;
  }
  std::vector<int> bodies;
};

const std::vector<std::vector<double>> kRectangle = {{0, 0, 0}, {50, 0, 0}, {50, 20, 0}, {0, 20, 0}};

// A block's top face gets a new plane through its edges: the origin lies in
// the old plane below the middle of the samples, the normal and the volume
// stay, the body stays sound.
TEST_F(BoundedPlane, BlockTopKeepsItsPlaneAndVolume) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top");
  const double before = fixtures::mass_amount({block.body}, 0.99);
  ASSERT_GE(before, 0.0);
  const CurveList edges = Polygon({{0, 0, 40}, {100, 0, 40}, {100, 60, 40}, {0, 60, 40}});
  BoundedPlaneUtility utility;
  EXPECT_EQ(utility.GetTolerance(), 1e-6);
  Vorn::Math::Vector3 d{0, 0, 1};
  std::vector<double> points, coords;
  ASSERT_EQ(BoundedPlaneUtilityAccess::Sampled(utility, edges, {0, 4}, d, points, coords), 0);
  double centre[3] = {0, 0, 0};
  for (size_t k = 0; k < points.size(); ++k) centre[k % 3] += points[k] / (points.size() / 3);
  ASSERT_EQ(utility.ReplacePlane(top, edges, {0, 4}), 0);
  const VX_PLANE_sf_s plane = PlaneOf(top);
  EXPECT_NEAR(plane.basis_set.location.x, centre[0] * pxsfac[0], 1e-12);
  EXPECT_NEAR(plane.basis_set.location.y, centre[1] * pxsfac[0], 1e-12);
  EXPECT_NEAR(plane.basis_set.location.z, 0.04, 1e-12);
  EXPECT_NEAR(NormalZ(top), 1.0, 1e-12);
  const double after = fixtures::mass_amount({block.body}, 0.99);
  EXPECT_NEAR(after, before, 1e-12);
  EXPECT_NEAR(after, 2.4e-4, 1e-10);
  EXPECT_EQ(fixtures::check_body(block.body), "");
}

// An L-shaped sheet whose boundary starts at its inner corner: the first turn
// of the samples runs against the winding, so the hull turns the new plane
// over and the body is reversed; the face's normal follows the winding.
TEST_F(BoundedPlane, ReversedHullTurnsThePlaneAndTheBody) {
  const std::vector<std::vector<double>> l_shape = {{60, 20, 0}, {20, 20, 0}, {20, 60, 0},
                                                    {0, 60, 0},  {0, 0, 0},   {60, 0, 0}};
  const int face = Sheet(l_shape);
  ASSERT_TRUE(face);
  const double normal_before = NormalZ(face);
  const CurveList edges = Polygon(l_shape);
  BoundedPlaneUtility utility;
  Vorn::Math::Vector3 d{0, 0, normal_before};
  std::vector<double> points, coords;
  ASSERT_EQ(BoundedPlaneUtilityAccess::Sampled(utility, edges, {0, 6}, d, points, coords), 0);
  EXPECT_LT(d.z, 0.0);  // the first turn, at the inner corner, is clockwise
  ASSERT_EQ(utility.ReplacePlane(face, edges, {0, 6}), 0);
  // The boundary winds anticlockwise about +z: the face now faces +z.
  EXPECT_NEAR(NormalZ(face), 1.0, 1e-12);
  // The same boundary walked the other way gives the other side.
  const std::vector<std::vector<double>> reversed(l_shape.rbegin(), l_shape.rend());
  const CurveList back = Polygon(reversed);
  ASSERT_EQ(utility.ReplacePlane(face, back, {0, 6}), 0);
  EXPECT_NEAR(NormalZ(face), -1.0, 1e-12);
  EXPECT_EQ(fixtures::check_body(bodies.front()), "");
}

// Degenerate boundaries give no plane and leave the face alone: collinear
// curves, no curves of the outer loop, a loop-start list too short, a face
// that is not planar.
TEST_F(BoundedPlane, DegenerateBoundariesChangeNothing) {
  const int face = Sheet(kRectangle);
  const VX_PLANE_sf_s before = PlaneOf(face);
  BoundedPlaneUtility utility;
  const CurveList line = Polygon({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, false);
  EXPECT_EQ(utility.ReplacePlane(face, line, {0, 3}), 1);
  const CurveList rectangle = Polygon(kRectangle);
  EXPECT_EQ(utility.ReplacePlane(face, rectangle, {0, 0}), 1);
  EXPECT_EQ(utility.ReplacePlane(face, rectangle, {4}), 1);
  EXPECT_EQ(utility.ReplacePlane(face, rectangle, {}), 1);
  EXPECT_EQ(utility.ReplacePlane(0, rectangle, {0, 4}), 1);
  const VX_PLANE_sf_s after = PlaneOf(face);
  EXPECT_EQ(after.basis_set.location.x, before.basis_set.location.x);
  EXPECT_EQ(after.basis_set.ref_direction.x, before.basis_set.ref_direction.x);
  Vorn::Math::Vector3 d{0, 0, 1};
  std::vector<double> points, coords;
  EXPECT_EQ(BoundedPlaneUtilityAccess::Sampled(utility, line, {0, 3}, d, points, coords), 1);
  // Collinear samples collapse: the three lines leave their two ends.
  EXPECT_EQ(points.size(), 6u);
  const fixtures::KernelBody cyl = fixtures::make_cylinder(10, 20);
  EXPECT_EQ(utility.ReplacePlane(cyl.face("side"), rectangle, {0, 4}), 1);
}

// With every kernel call of the rebuild failing in turn the face keeps its
// plane and the part rolls back; a replacement that fails answers 674516.
TEST_F(BoundedPlane, KernelFaults) {
  const int face = Sheet(kRectangle);
  const CurveList rectangle = Polygon({{0, 0, 0}, {50, 0, 0}, {50, 20, 0}, {0, 20, 0}});
  BoundedPlaneUtility utility;
  const int failed = fixtures::fail_each_kernel_call([&] { return utility.ReplacePlane(face, rectangle, {0, 4}); });
  EXPECT_GE(failed, 3);
  // A plane the edges do not lie on: the replacement fails, 674516, and the
  // part is as it was.
  VX_PLANE_sf_s sf{{{0, 0, 0.5}, {0, 0, 1}, {1, 0, 0}}};
  Vorn::ScratchEntity plane;
  ASSERT_EQ(VX_PLANE_create(&sf, plane.out()), 0);
  const std::string before = fixtures::dump_all();
  EXPECT_EQ(BoundedPlaneUtilityAccess::Replace(utility, face, plane.get(), true), 674516);
  EXPECT_EQ(fixtures::dump_all(), before);
  EXPECT_EQ(fixtures::check_body(bodies.front()), "");
}

// Each kernel call of a rebuild failing once: the rebuild answers 0 (a
// failure it can do without) or 1, and on 1 the face keeps its plane and the
// body stays sound; no mark is left open.
TEST_F(BoundedPlane, EveryKernelCallFailsOnce) {
  const int face = Sheet({{0, 0, 0}, {50, 0, 0}, {50, 20, 0}, {0, 30, 0}});
  const CurveList boundary = Polygon({{0, 0, 0}, {50, 0, 0}, {50, 20, 0}, {0, 30, 0}});
  BoundedPlaneUtility utility;
  const VX_PLANE_sf_s old = PlaneOf(face);
  int mark = 0;
  ASSERT_EQ(CMERR_set_undo_mark(&mark, "Rebuild"), 0);
  const long calls = fixtures::count_kernel_calls([&] { EXPECT_EQ(utility.ReplacePlane(face, boundary, {0, 4}), 0); });
  ASSERT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
  ASSERT_GT(calls, 10);
  int code = -1, refused = 0;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, [&](long) { ASSERT_EQ(CMERR_set_undo_mark(&mark, "Rebuild"), 0); },
      [&] {
        code = -1;
        // The kernel's raised failures pass the rebuild, as its callers expect.
        Vorn::Error::KernelCode([&] { code = utility.ReplacePlane(face, boundary, {0, 4}); });
      },
      [&](long) {
        if (code == 1) {
          ++refused;
          const VX_PLANE_sf_s now = PlaneOf(face);
          EXPECT_EQ(now.basis_set.location.x, old.basis_set.location.x);
          EXPECT_EQ(now.basis_set.axis.z, old.basis_set.axis.z);
        } else {
          EXPECT_TRUE(code == 0 || code == -1) << code;
        }
        EXPECT_EQ(fixtures::check_body(bodies.front()), "");
        EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, nullptr), 0);
      });
  EXPECT_GT(refused, 3);
}

}  // namespace
