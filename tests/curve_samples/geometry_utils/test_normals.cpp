// Constant-normal tests of sheets and faces.

#include <cmath>
#include <vector>

#include "fixtures/kernel_fixtures.h"
#include "curve_samples/optcrv_utils_normals.h"
#include "curve_samples/geometry_utils/utils_fixture.h"
#include "foundry/memory.h"
#include "vxengine/vx.h"

using namespace sampletest;
using UtilsNormals = fixtures::MillimetrePart;

namespace {
const double kNormalTols[4] = {0.001, 0.5, 0.01, 0.01};
}

TEST_F(UtilsNormals, ConstantNormalOverSamples) {
  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(10, 0);
  PLN3_s plane;
  double deviation;
  int failed;
  // A straight run on the plane: 2, the plane through the middle foot.
  const std::vector<Point3> line = {{1, 1, 0}, {3, 2, 0}, {5, 3, 0}, {7, 4, 0}};
  // The steps between the samples are all (2, 1, 0), so they lie on one straight line. Of the four
  // samples, the one with index 2, (5, 3, 0), counts as the middle and gives the plane its origin.
  EXPECT_EQ(OPTCRV_ask_if_sheet_has_constant_normal_over_sample(sheet.body, kNormalTols, 'u', 4, line.data(), &plane,
                                                                &deviation, &failed),
            2);
  EXPECT_EQ(failed, 0);
  EXPECT_VEC_NEAR(plane.origin, (Point3{5, 3, 0}), 1e-6);
  // The absolute value is compared because the normal may point to either side of the sheet.
  EXPECT_NEAR(std::fabs(plane.normal[2]), 1.0, 1e-9);
  // A bent run: 1. A point off the sheet: 0.
  const std::vector<Point3> bent = {{1, 1, 0}, {5, 5, 0}, {9, 1, 0}};
  EXPECT_EQ(OPTCRV_ask_if_sheet_has_constant_normal_over_sample(sheet.body, kNormalTols, 'u', 3, bent.data(), &plane,
                                                                &deviation, &failed),
            1);
  // The middle sample floats 1 mm above the sheet, far beyond the tolerances, so the flat sheet
  // under it does not help.
  const std::vector<Point3> off = {{1, 1, 0}, {5, 5, 1}, {9, 1, 0}};
  EXPECT_EQ(OPTCRV_ask_if_sheet_has_constant_normal_over_sample(sheet.body, kNormalTols, 'u', 3, off.data(), &plane,
                                                                &deviation, &failed),
            0);
  EXPECT_EQ(OPTCRV_ask_if_sheet_has_constant_normal_over_sample(sheet.body, kNormalTols, 'u', 1, off.data(), &plane,
                                                                &deviation, &failed),
            0);
  // A single sample is a failure, yet the answer is 0, just as for a normal that varies. Callers
  // have to look at failed to tell the two apart.
  EXPECT_EQ(failed, 1);

  // On a cylinder: along a ruling constant, across the rulings not.
  fixtures::KernelBody cylinder = fixtures::make_cylinder(5, 10);
  int side = 0;
  // The test works on sheets, so the side face of the solid cylinder is first made into a sheet
  // body, which is deleted at the end.
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &cylinder.faces["side"], &side), 0);
  // The samples differ only in height, so the surface normal at all four points along x.
  const std::vector<Point3> ruling = {{5, 0, 1}, {5, 0, 4}, {5, 0, 7}, {5, 0, 9}};
  EXPECT_EQ(OPTCRV_ask_if_sheet_has_constant_normal_over_sample(side, kNormalTols, 'u', 4, ruling.data(), &plane,
                                                                &deviation, &failed),
            2);
  // A quarter turn between samples: the normal goes from x to y to -x, and the answer is 0
  // although the points lie on the sheet.
  const std::vector<Point3> around = {{5, 0, 5}, {0, 5, 5}, {-5, 0, 5}};
  EXPECT_EQ(OPTCRV_ask_if_sheet_has_constant_normal_over_sample(side, kNormalTols, 'u', 3, around.data(), &plane,
                                                                &deviation, &failed),
            0);
  VX_ENTITY_delete(1, &side);
}

TEST_F(UtilsNormals, ConstantNormalAlongCurvesAndEdges) {
  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(10, 0);
  int n_edges = 0, *edges = nullptr;
  ASSERT_EQ(VX_BODY_ask_edges(sheet.body, &n_edges, &edges), 0);
  PLN3_s plane;
  int failed;
  EXPECT_TRUE(OPTCRV_ask_if_face_has_constant_normal_along_edge(sheet.face("surface"), edges[0], kNormalTols, &plane,
                                                                &failed));
  EXPECT_EQ(failed, 0);
  EXPECT_NEAR(plane.origin[2], 0.0, 1e-9);
  // The kernel works in metres, where coordinates on this 10 mm sheet stay within 0.01 and the sum
  // could not exceed 0.02. A sum above 1 shows that the origin was converted to millimetres.
  EXPECT_GT(std::fabs(plane.origin[0]) + std::fabs(plane.origin[1]), 1.0);  // part units
  SM_free(edges);
  // A null edge answers false with failed set, so false alone does not mean that the normal
  // varies.
  EXPECT_FALSE(OPTCRV_ask_if_face_has_constant_normal_along_edge(sheet.face("surface"), 0, kNormalTols, &plane, &failed));
  EXPECT_EQ(failed, 1);
  CurveOwner line(line_curve({1, 1, 0}, {9, 2, 0}));
  double deviation;
  // A straight line on the flat sheet gives 2, the same code as for the collinear samples in the
  // test above.
  EXPECT_EQ(OPTCRV_ask_if_sheet_has_constant_normal_along_tq_curve(sheet.body, line.get(), kNormalTols, 5, &plane,
                                                                   &deviation, &failed),
            2);
  // Here a null sheet raises an error, whereas the null edge above is reported through failed.
  expect_raise("The input sheet or curve are null.", [&] {
    OPTCRV_ask_if_sheet_has_constant_normal_along_tq_curve(0, line.get(), kNormalTols, 5, &plane, &deviation, &failed);
  });
}
