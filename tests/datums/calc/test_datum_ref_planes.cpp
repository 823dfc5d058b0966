// Face-plane checks on feature references to kernel fixtures in a millimetre part.
#include <gtest/gtest.h>

#include <cmath>

#include "datums/datum_ref_planes.h"
#include "datum_fixtures.h"
#include "feature_fixtures.h"

namespace {

class DatumRefPlanes : public fixtures::MillimetrePart {};

TEST_F(DatumRefPlanes, EdgeAndFaceInPartUnits) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));

  // The top front edge (y = 0, z = 40) normal to the front face: a plane z = const.
  Vorn::EDGE_REFERENCE* edge = block.edge("top front");
  Vorn::FACE_REFERENCE* front = block.face("front");
  double origin[3], normal[3];
  int failure = -1;
  check_edg_nor_dplane_validity(&edge, &front, origin, normal, &failure);
  ASSERT_EQ(failure, 0);
  EXPECT_NEAR(origin[1], 0, 1e-9);
  EXPECT_NEAR(origin[2], 40, 1e-9);
  EXPECT_NEAR(std::fabs(normal[2]), 1, 1e-9);

  // Parallel to the top face through the same edge: the top face's own plane.
  Vorn::FACE_REFERENCE* top = block.face("top");
  check_edg_par_dplane_validity(&edge, &top, origin, normal, &failure);
  ASSERT_EQ(failure, 0);
  const double up[3] = {0, 0, 1};
  EXPECT_VEC_NEAR(normal, up, 1e-9);
  EXPECT_NEAR(origin[2], 40, 1e-9);

  // The top circle of the cylinder is normal to the front face, centred at height 50.
  Vorn::EDGE_REFERENCE* circle = cyl.edge("top circle");
  check_edg_nor_dplane_validity(&circle, &front, origin, normal, &failure);
  ASSERT_EQ(failure, 0);
  const double centre[3] = {0, 0, 50};
  EXPECT_VEC_NEAR(origin, centre, 1e-9);
  EXPECT_NEAR(std::fabs(normal[2]), 1, 1e-9);
  check_edg_par_dplane_validity(&circle, &front, origin, normal, &failure);
  EXPECT_EQ(failure, 670326);

  // A curved face is no planar reference.
  Vorn::FACE_REFERENCE* side = cyl.face("side");
  check_edg_nor_dplane_validity(&edge, &side, origin, normal, &failure);
  EXPECT_EQ(failure, 670321);
}

TEST_F(DatumRefPlanes, AxisAndFace) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  // A vertical edge (x = 100, y = 0) as the axis.
  Vorn::EDGE_REFERENCE* axis = block.edge("front right");
  Vorn::FACE_REFERENCE* front = block.face("front");
  Vorn::FACE_REFERENCE* top = block.face("top");
  double origin[3], normal[3];
  int failure = 0;
  check_axi_par_dplane_validity(&axis, &front, origin, normal, &failure);
  ASSERT_EQ(failure, 0);
  EXPECT_NEAR(origin[0], 100, 1e-9);
  EXPECT_NEAR(origin[1], 0, 1e-9);
  const double out_front[3] = {0, -1, 0};
  EXPECT_VEC_NEAR(normal, out_front, 1e-9);

  check_axi_nor_dplane_validity(&axis, &front, origin, normal, &failure);
  ASSERT_EQ(failure, 0);
  EXPECT_NEAR(std::fabs(normal[0]), 1, 1e-9);  // the plane x = 100

  check_axi_nor_dplane_validity(&axis, &top, origin, normal, &failure);
  EXPECT_EQ(failure, 670309);
}

TEST_F(DatumRefPlanes, TangentCandidatesInPartUnits) {
  auto block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  auto cyl = fixtures::reference_body(fixtures::make_cylinder(20, 50));
  auto torus = fixtures::reference_body(fixtures::make_torus(30, 5));
  double points[6], normals[6];
  int failure = -1;

  get_tan_para_planes(cyl.face("side"), block.face("right"), points, normals, &failure);
  ASSERT_EQ(failure, 0);
  EXPECT_NEAR(points[0], 20, 1e-9);
  EXPECT_NEAR(points[3], -20, 1e-9);
  EXPECT_NEAR(normals[0], 1, 1e-9);
  EXPECT_NEAR(normals[3], -1, 1e-9);

  get_tan_para_planes(torus.face("surface"), block.face("top"), points, normals, &failure);
  ASSERT_EQ(failure, 0);
  EXPECT_NEAR(std::fabs(points[2]), 5, 1e-9);  // minor radius along the axis
  EXPECT_NEAR(points[2], -points[5], 1e-9);

  get_tan_nor_planes(torus.face("surface"), block.face("right"), points, normals, &failure);
  ASSERT_EQ(failure, 0);
  EXPECT_NEAR(std::fabs(points[1]), 35, 1e-9);  // major plus minor radius

  get_tan_para_planes(cyl.face("side"), block.face("top"), points, normals, &failure);
  EXPECT_EQ(failure, 670309);
  get_tan_nor_planes(block.face("top"), block.face("right"), points, normals, &failure);
  EXPECT_EQ(failure, 670310);
}

}  // namespace
