// The offset mid sheet of a face: planar walls from either side, a tube's
// cylinder, a B-spline wall.

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/kernel_fixtures.h"
#include "fixtures/teardown_check.h"
#include "sheets/midsurface/midsrf_offset_sheet.h"
#include "vxengine/vx.h"

namespace midsurface_tests {
namespace {

// Makes offset sheets from a block, a cylinder and a B-spline sheet and checks where each lies. A
// test builds a body in millimetres and offsets one face through Sheet, with distances in metres.
// It then reads the result's surface through SurfOf or measures the distance to it. Sheet records
// what it made, so that TearDown can delete the sheets, then the fixture bodies, before the final
// check.
class OffsetSheet : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int s : sheets) {
      // A recorded tag may no longer name an entity, so it is tested before the delete.
      logical alive = false;
      if (VX_ENTITY_is(s, &alive) == 0 && alive) VX_ENTITY_delete(1, &s);
    }
    fixtures::delete_kernel_bodies(first);
    check.expect_back();
  }
  int Sheet(int face, double distance) {
    int sheet = 0;
    EXPECT_TRUE(FACEPAIR_DEF_create_offset_sheet(face, distance, &sheet));
    if (sheet) sheets.push_back(sheet);
    return sheet;
  }
  static int SurfOf(int sheet) {
    int n = 0, *faces = nullptr, surf = 0;
    EXPECT_EQ(VX_BODY_ask_faces(sheet, &n, &faces), 0);
    if (n) {
      EXPECT_EQ(VX_FACE_ask_surf(faces[0], &surf), 0);
    }
    VX_MEMORY_free(faces);
    return surf;
  }
  fixtures::TearDownCheck check;
  // Taken before the test body runs, so TearDown can hand over the count from which this test's
  // bodies begin.
  size_t first = fixtures::kernel_bodies_made();
  std::vector<int> sheets;
};

TEST_F(OffsetSheet, EitherWallOfABlockGivesTheMidPlane) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  for (const char* wall : {"top", "bottom"}) {
    // Each wall moves 20 mm into the 40 mm block: 0.04 - 0.02 from the top and 0 + 0.02 from the
    // bottom both give z = 0.02.
    const int sheet = Sheet(block.face(wall), -0.02);
    ASSERT_NE(sheet, 0) << wall;
    VX_PLANE_sf_s plane{};
    ASSERT_EQ(VX_PLANE_ask(SurfOf(sheet), &plane), 0);
    EXPECT_NEAR(plane.basis_set.location.z, 0.02, 1e-12) << wall << ": inwards either way";
    // The plane's normal may point up or down, so only its size along z is checked.
    EXPECT_NEAR(std::fabs(plane.basis_set.axis.z), 1.0, 1e-12);
  }
}

TEST_F(OffsetSheet, ATubesOuterWallGivesTheMidCylinder) {
  fixtures::KernelBody tube = fixtures::make_cylinder(20, 50);
  // A 20 mm radius moved in by 2.5 mm leaves 17.5 mm, the middle of a 5 mm wall.
  const int sheet = Sheet(tube.face("side"), -0.0025);
  ASSERT_NE(sheet, 0);
  VX_CYL_sf_s cyl{};
  ASSERT_EQ(VX_CYL_ask(SurfOf(sheet), &cyl), 0);
  EXPECT_NEAR(cyl.radius, 0.0175, 1e-12);
}

TEST_F(OffsetSheet, ABsplineWallIsOffsetAlongItsNormal) {
  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(50, 5);
  const int face = sheet.face("surface");
  const int made = Sheet(face, -0.001);
  ASSERT_NE(made, 0);
  int surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(face, &surf), 0);
  VX_VECTOR_s p{}, n{};
  // The point in the middle of the original surface is the probe; its nearest distance to the new
  // sheet must equal the 1 mm offset.
  ASSERT_EQ(VX_SURF_eval_with_normal(surf, VX_UV_s{0.5, 0.5}, 0, 0, false, &p, &n), 0);
  VX_range_o_s o = VX_range_o_m;
  int found = 0;
  VX_range_1_r_s r{};
  ASSERT_EQ(VX_TOPOL_range_vector(made, &p, &o, &found, &r), 0);
  EXPECT_NEAR(r.distance, 0.001, 1e-6);
}

}  // namespace
}  // namespace midsurface_tests
