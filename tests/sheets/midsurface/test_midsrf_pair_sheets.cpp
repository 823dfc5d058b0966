// Mid sheets from the pair analysis: the rectangle between a block's top and
// bottom, the cylinder in a tube's wall, the cone between two cones.

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/kernel_fixtures.h"
#include "fixtures/teardown_check.h"
#include "sheets/midsurface/midsrf_pair_sheets.h"
#include "vxengine/vx.h"
#include "vxengine/vx_pick.h"

namespace midsurface_tests {
namespace {

// Builds mid sheets from the geometry of two opposite faces: a plane, a cylinder and a cone. Each
// test passes points, axes, radii or angles in metres and radians next to the faces or body they
// belong to. It then reads the sheet's surface through SurfOf and, for the plane and cylinder, its
// size through Area. Sheets made are listed in the fixture, which deletes them before the bodies
// they were built from.
constexpr double kMmUnit = 0.001;

class PairSheets : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int s : made) {
      // A sheet that is already gone must not be deleted again, so the tag is asked first.
      logical alive = false;
      if (VX_ENTITY_is(s, &alive) == 0 && alive) VX_ENTITY_delete(1, &s);
    }
    fixtures::delete_kernel_bodies(first);
    check.expect_back();
  }
  // For a sheet body the amount in the mass properties is its area, here in square metres.
  static double Area(int body) {
    VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
    VX_mass_props_r_s p{};
    EXPECT_EQ(VX_TOPOL_eval_mass_props(1, &body, 0.99, &o, &p), 0);
    return p.amount;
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
  size_t first = fixtures::kernel_bodies_made();
  std::vector<int> made;
};

TEST_F(PairSheets, TheRectangleBetweenTopAndBottom) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int faces[2] = {block.face("top"), block.face("bottom")};
  VX_NABOX_sf_s nabox{};
  // The box around both faces gives the sheet its directions and extent: its axis lies along the
  // 40 mm height and its reference direction along the 100 mm length. Either may point both ways,
  // hence the absolute values.
  ASSERT_EQ(VX_TOPOL_find_nabox(2, faces, &nabox), 0);
  EXPECT_NEAR(std::fabs(nabox.basis_set.axis.z), 1.0, 1e-9) << "the thin direction";
  EXPECT_NEAR(std::fabs(nabox.basis_set.ref_direction.x), 1.0, 1e-9) << "the long direction";
  const double p1[3] = {0, 0, 0.04}, p2[3] = {0, 0, 0}, centre[3] = {0.05, 0.03, 0.02};
  // The normals are not const because the call may turn the second one. They start opposed, as the
  // outward normals of two parallel walls are.
  double n1[3] = {0, 0, 1}, n2[3] = {0, 0, -1};
  // The diagonal of the 100 by 60 by 40 block, about 0.1233.
  const double size = std::sqrt(0.1 * 0.1 + 0.06 * 0.06 + 0.04 * 0.04);
  int sheet = 0;
  ASSERT_TRUE(FACEPAIR_make_planar_planar_midsheet(p1, n1, p2, n2, block.body, &sheet, centre, size, &nabox));
  made.push_back(sheet);
  EXPECT_EQ(n2[2], 1.0) << "turned to agree, in place";
  // The 0.1 by 0.06 rectangle doubled in both directions gives 0.2 by 0.12, or 0.024.
  EXPECT_NEAR(Area(sheet), 0.2 * 0.12, 1e-12) << "twice the box each way";
  VX_PLANE_sf_s plane{};
  ASSERT_EQ(VX_PLANE_ask(SurfOf(sheet), &plane), 0);
  EXPECT_NEAR(plane.basis_set.location.x, 0.05, 1e-12);
  EXPECT_NEAR(plane.basis_set.location.y, 0.03, 1e-12);
  EXPECT_NEAR(plane.basis_set.location.z, 0.02, 1e-12);

  // Without a box fitting the normal: the square of the diagonal.
  int square = 0;
  // The second normal was already turned by the first call, so both normals agree on entry here.
  // The area expected is 0.01 + 0.0036 + 0.0016 = 0.0152.
  ASSERT_TRUE(FACEPAIR_make_planar_planar_midsheet(p1, n1, p2, n2, block.body, &square, centre, size, nullptr));
  made.push_back(square);
  EXPECT_NEAR(Area(square), size * size, 1e-12);
}

TEST_F(PairSheets, TheCylinderInATubesWall) {
  fixtures::KernelBody tube = fixtures::make_cylinder(20, 50);
  fixtures::Placement below;
  // Starting at -1 with a length of 52, the bore passes both ends of the tube and leaves no end
  // face coincident with it.
  below.origin[2] = -1;
  fixtures::KernelBody bore = fixtures::make_cylinder(15, 52, fixtures::kMillimetre, below);
  VX_BODY_boolean_o_s subtract = VX_BODY_boolean_o_m;
  subtract.function = VX_boolean_subtract_c;
  int n = 0;
  int* bodies = nullptr;
  ASSERT_EQ(VX_BODY_boolean_2(tube.body, 1, &bore.body, &subtract, &n, &bodies, nullptr), 0);
  VX_MEMORY_free(bodies);
  VX_AXIS1_sf_s ray{{0, 0, 25 * kMmUnit}, {1, 0, 0}};
  VX_BODY_pick_topols_r_s r{};
  ASSERT_EQ(VX_BODY_pick_topols(1, &tube.body, nullptr, &ray, nullptr, &r), 0);
  // Cast outwards from the axis, the ray reaches the bore wall at 15 mm first, which makes the
  // first face the inner one.
  const int inner = r.n_faces ? r.faces[0] : 0;
  VX_BODY_pick_topols_r_f(&r);
  const double p[3] = {0, 0, 0}, d[3] = {0, 0, 1};
  int sheet = 0;
  // Both walls share one axis, so the mid radius is the mean of 0.02 and 0.015.
  ASSERT_TRUE(FACEPAIR_make_cylinder_cylinder_midsheet(p, d, p, d, 0.02, 0.015, tube.face("side"), inner, &sheet));
  made.push_back(sheet);
  VX_CYL_sf_s cyl{};
  ASSERT_EQ(VX_CYL_ask(SurfOf(sheet), &cyl), 0);
  EXPECT_NEAR(cyl.radius, 0.0175, 1e-12);
  // A full turn, over the height widened by a tenth at the bottom and 11 % of
  // the first span at the top.
  EXPECT_NEAR(Area(sheet), 2 * 3.14159265358979 * 0.0175 * 0.05 * 1.21, 1e-6);
}

TEST_F(PairSheets, TheConeBetweenTwoCones) {
  fixtures::KernelBody outer = fixtures::make_cone(20, 0.3, 30);
  fixtures::Placement up;
  fixtures::KernelBody inner = fixtures::make_cone(15, 0.3, 30, fixtures::kMillimetre, up);
  const double p[3] = {0, 0, 0}, d[3] = {0, 0, 1};
  int sheet = 0;
  // Equal half angles keep the angle at 0.3, and the radii 0.02 and 0.015 average to 0.0175 at the
  // shared reference point.
  ASSERT_TRUE(FACEPAIR_make_cone_cone_midsheet(true, p, d, p, d, 0.02, 0.015, 0.3, 0.3, outer.face("surface"),
                                               inner.face("surface"), &sheet));
  made.push_back(sheet);
  VX_CONE_sf_s cone{};
  ASSERT_EQ(VX_CONE_ask(SurfOf(sheet), &cone), 0);
  EXPECT_NEAR(cone.radius, 0.0175, 1e-12);
  EXPECT_NEAR(cone.semi_angle, 0.3, 1e-12);
  // Opposite axes with coincident reference points have no axis between them.
  int none = 0;
  // The first argument says whether the axes agree; passing false sends the same data down the
  // opposed case, which must fail and leave the output at 0.
  EXPECT_FALSE(FACEPAIR_make_cone_cone_midsheet(false, p, d, p, d, 0.02, 0.015, 0.3, 0.3, outer.face("surface"),
                                                inner.face("surface"), &none));
  EXPECT_EQ(none, 0);
}

}  // namespace
}  // namespace midsurface_tests
