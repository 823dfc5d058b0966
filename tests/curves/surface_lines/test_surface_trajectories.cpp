// Trajectory surface lines: a geodesic across a flat face along the flow
// direction, and the two principal curvature lines of a cylinder.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datum_fixtures.h"
#include "document/rm.h"
#include "document/update.h"
#include "kernel_fixtures.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "surface_line_test_utils.h"
#include "vorn/ModlCurve/SurfaceLineMarchingGeodesic.h"
#include "vorn/ModlCurve/SurfaceLineMarchingMaxCurvature.h"
#include "vorn/ModlCurve/SurfaceLineMarchingMinCurvature.h"
#include "vxengine/vx.h"

namespace {

using Vorn::Math::Point3;
using Vorn::Math::Vector3;
using namespace Vorn::ModlCurve;

// Traces surface lines on one face from a start point and compares their ends and lengths with
// values worked out from the geometry. Trace takes the factory as its template argument, so all
// three kinds of line share one path. The tests own the returned curves and delete them after
// reading.
class SurfaceTrajectories : public fixtures::MillimetrePart {
 protected:
  using Traced = surface_line_test::Ends;
  static Traced Read(tag_t curve) { return surface_line_test::EndsOf(curve); }
  static void Delete(std::vector<tag_t>& curves) { surface_line_test::DeleteCurves(curves); }
  template <class Factory>
  std::vector<tag_t> Trace(int face, Vector3 flow, Point3 at) {
    auto* line = Factory::Create(1, 0.01, 1.0, 1, &face, &flow, &at, 0, 0.0);
    std::vector<tag_t> curves;
    line->CreateSurfaceLineCurve(curves);
    // The curve tags are already in the vector, and the curves stay in use after the line object
    // goes.
    OM_delete_object(line);
    return curves;
  }
};

TEST_F(SurfaceTrajectories, GeodesicAlongTheFlowAcrossAFlatFace) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  std::vector<tag_t> curves =
      Trace<SurfaceLineMarchingGeodesicFactory>(block.face("top"), Vector3{2, 1, 0}, Point3{50, 30, 40});
  ASSERT_EQ(curves.size(), 1u);
  Traced t = Read(curves[0]);
  // The checks hold for either direction of the curve, so the ends are ordered by x first.
  if (t.start[0] > t.end[0]) std::swap(t.start, t.end);
  // Flow (2, 1) from (50, 30) moves 25 in y over 50 in x, so it leaves at y = 5 and y = 55, inside
  // the 0 to 60 width.
  const double lo[3] = {0, 5, 40}, hi[3] = {100, 55, 40};
  EXPECT_VEC_NEAR(t.start, lo, 0.05);
  EXPECT_VEC_NEAR(t.end, hi, 0.05);
  EXPECT_NEAR(t.length, std::hypot(100.0, 50.0), 0.05);
  Delete(curves);
}

TEST_F(SurfaceTrajectories, PrincipalCurvatureLinesOfACylinder) {
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 30);
  const Point3 at{10, 0, 15};
  std::vector<tag_t> circle =
      Trace<SurfaceLineMarchingMaxCurvatureFactory>(cylinder.face("side"), Vector3{}, at);
  ASSERT_FALSE(circle.empty());
  // Only the first curve is measured, so it alone must make the full turn, about 62.83.
  EXPECT_NEAR(Read(circle[0]).length, 2 * M_PI * 10, 0.05);
  Delete(circle);
  std::vector<tag_t> ruling =
      Trace<SurfaceLineMarchingMinCurvatureFactory>(cylinder.face("side"), Vector3{}, at);
  ASSERT_EQ(ruling.size(), 1u);
  const Traced t = Read(ruling[0]);
  EXPECT_NEAR(t.length, 30.0, 0.05);
  EXPECT_NEAR(std::fabs(t.end[2] - t.start[2]), 30.0, 0.05);
  // A ruling keeps the x of its start point.
  EXPECT_NEAR(t.start[0], 10.0, 1e-3);
  Delete(ruling);
}

}  // namespace
