// Corner arrays and exact mid sheets: the block's square, a tube's cylinder,
// a cylinder against a cone; the small geometry routines.

#include <gtest/gtest.h>

#include <cmath>

#include "midsurface_fixture.h"
#include "sheets/midsurface/midsrf_analytic.h"
#include "vxengine/vx.h"
#include "vxengine/vx_pick.h"

namespace midsurface_tests {
namespace {

// Builds exact mid sheets from pairs of faces and measures what comes back, by mass properties or
// by the surface under the sheet's face. The fixture records each sheet it makes in a list, so a
// test can ask for several and leave their deletion to TearDown. A result of zero means that no
// sheet was made, which some face pairs are expected to give. The last two tests need no kernel
// body and check the geometry routines on plain coordinate arrays.
class AnalyticSheets : public BlockPart {
 protected:
  void TearDown() override {
    for (int s : made) {
      logical alive = false;
      // A tag is deleted only if it still names a live entity, so a sheet that has already gone
      // does no harm here.
      if (VX_ENTITY_is(s, &alive) == 0 && alive) VX_ENTITY_delete(1, &s);
    }
    BlockPart::TearDown();
  }
  int Analytic(int face1, int face2) {
    int sheet = 0;
    // The call's own result is not looked at: sheet starts at 0 and callers test for that value.
    MIDSRF_cre_analytic_body(0.01, 0.5, face1, face2, &sheet);
    if (sheet) made.push_back(sheet);
    return sheet;
  }
  static double Area(int body) {
    // For a sheet body the amount is its area. The kernel works in metres, so results are in m².
    VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
    VX_mass_props_r_s p{};
    EXPECT_EQ(VX_TOPOL_eval_mass_props(1, &body, 0.99, &o, &p), 0);
    return p.amount;
  }
  static VX_VECTOR_s Centre(int body) {
    VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
    VX_mass_props_r_s p{};
    EXPECT_EQ(VX_TOPOL_eval_mass_props(1, &body, 0.99, &o, &p), 0);
    return p.c_of_g;
  }
  std::vector<int> made;
};

TEST_F(AnalyticSheets, TheBlocksSquareBetweenTopAndBottom) {
  // The diagonal of the 100 x 60 mm top squared is 13600. Twice that diagonal as half diagonal h
  // gives h² = 54400, and a square's area is 2h² = 108800 mm².
  const int sheet = Analytic(Face("top"), Face("bottom"));
  ASSERT_NE(sheet, 0);
  // Half diagonal twice the top's corner diagonal (116.62 mm): 108800 mm².
  EXPECT_NEAR(Area(sheet), 108800e-6, 1e-9);
  const VX_VECTOR_s c = Centre(sheet);
  EXPECT_NEAR(c.x, 0.05, 1e-9);
  EXPECT_NEAR(c.y, 0.03, 1e-9);
  EXPECT_NEAR(c.z, 0.02, 1e-9);
  // Any two planes make a square (meeting planes too); the midsurface
  // trims it later.
  EXPECT_NE(Analytic(Face("top"), Face("left")), 0);
}

TEST_F(AnalyticSheets, RoundWallsGiveAFullCylinder) {
  fixtures::KernelBody outer = fixtures::make_cylinder(20, 50);
  fixtures::KernelBody inner = fixtures::make_cylinder(15, 50);
  // Radii 20 and 15 mm have the mean 17.5 mm, hence the 0.0175 m expected below.
  const int sheet = Analytic(outer.face("side"), inner.face("side"));
  ASSERT_NE(sheet, 0);
  int n = 0, *faces = nullptr, surf = 0;
  ASSERT_EQ(VX_BODY_ask_faces(sheet, &n, &faces), 0);
  ASSERT_EQ(VX_FACE_ask_surf(faces[0], &surf), 0);
  // The kernel allocates the face array and the caller frees it; the surface tag read from it
  // stays usable.
  VX_MEMORY_free(faces);
  VX_CYL_sf_s cyl{};
  ASSERT_EQ(VX_CYL_ask(surf, &cyl), 0);
  EXPECT_NEAR(cyl.radius, 0.0175, 1e-12);
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_SURF_ask_uvbox(surf, &box), 0);

  // A cylinder against a cone on the same axis: a cylinder; the other way
  // round: nothing.
  fixtures::KernelBody cone = fixtures::make_cone(15, 0.1, 40);
  EXPECT_NE(Analytic(outer.face("side"), cone.face("surface")), 0);
  EXPECT_EQ(Analytic(cone.face("surface"), outer.face("side")), 0);
  // Parallel axes far apart: nothing.
  fixtures::Placement away;
  away.origin[0] = 200;
  fixtures::KernelBody far = fixtures::make_cylinder(15, 50, fixtures::kMillimetre, away);
  EXPECT_EQ(Analytic(outer.face("side"), far.face("side")), 0);
}

TEST_F(AnalyticSheets, FacePeriodsAreClassified) {
  fixtures::KernelBody cylinder = fixtures::make_cylinder(20, 50);
  fixtures::KernelBody sphere = fixtures::make_sphere(10);
  fixtures::KernelBody torus = fixtures::make_torus(30, 5);
  // A plane repeats in neither parameter, a cylinder in one and a torus in both; the codes 1, 2
  // and 5 tell these apart.
  EXPECT_EQ(midsrf_classify_face_period(Face("top")), 1);
  EXPECT_EQ(midsrf_classify_face_period(cylinder.face("side")), 2);
  EXPECT_EQ(midsrf_classify_face_period(torus.face("surface")), 5);
  // A sphere repeats in longitude only, but has poles. Codes 2 to 4 are all accepted, and the
  // value is printed on failure.
  const int s = midsrf_classify_face_period(sphere.face("surface"));
  EXPECT_TRUE(s >= 2 && s <= 4) << s;
}

TEST(AnalyticGeometry, PointAtRadiusAndSegmentDistance) {
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0}, c[3] = {0, 0, 0}, d[3] = {0, 1, 0};
  double out[3];
  // The axis runs through c along d. A point (t, 0, 0) of the segment is t away from it, so radius
  // 4 is reached at x = 4.
  midsrf_point_at_radius(a, b, c, d, 4, out);
  EXPECT_NEAR(out[0], 4, 1e-12) << "the segment meets the cylinder of radius 4 about y there";
  // The points fall beside the segment (distance 3), before its start (offsets 4 and 3, so 5),
  // past its end (offsets 3 and 4, so 5) and exactly on its end (0).
  const struct {
    double p[3];
    double distance;
  } cases[] = {{{5, 3, 0}, 3}, {{-4, 3, 0}, 5}, {{13, 4, 0}, 5}, {{10, 0, 0}, 0}};
  for (const auto& k : cases) EXPECT_NEAR(midsrf_point_segment_distance(a, b, k.p), k.distance, 1e-12);
  // With both ends equal there is no direction to project on, and the distance must be the plain
  // one between two points.
  EXPECT_NEAR(midsrf_point_segment_distance(a, a, b), 10, 1e-12) << "a point segment";
}

TEST(AnalyticGeometry, CornersMatchClosestFirst) {
  const double p1[4][3] = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}};
  // The same rectangle 1 higher, starting from another corner. Corner 0 of p1 lies under corner 2
  // of p2, corner 1 under 3, 2 under 0 and 3 under 1, so match holds indices into p2.
  const double p2[4][3] = {{10, 5, 1}, {0, 5, 1}, {0, 0, 1}, {10, 0, 1}};
  int match[4] = {-1, -1, -1, -1};
  midsrf_match_corners(p1, p2, 4, match);
  EXPECT_EQ(std::vector<int>(match, match + 4), (std::vector<int>{2, 3, 0, 1}));
}

}  // namespace
}  // namespace midsurface_tests
