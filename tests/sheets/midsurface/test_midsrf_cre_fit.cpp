// The general mid sheet of a face pair: analytic first, the offset sheet
// unless mid planes are zero-tolerant, else the fitted mean surface.

#include <gtest/gtest.h>

#include <cmath>

#include "midsurface_fixture.h"
#include "sheets/midsurface/midsrf_fit.h"
#include "vxengine/vx.h"

namespace midsurface_tests {
namespace {

class GeneralSheet : public BlockPart {
 protected:
  void TearDown() override {
    for (int s : made) {
      logical alive = false;
      if (VX_ENTITY_is(s, &alive) == 0 && alive) VX_ENTITY_delete(1, &s);
    }
    BlockPart::TearDown();
  }
  int Body(int version, int mode, int face1, int face2) {
    int sheet = 0;
    MIDSRF_cre_body(version, mode, 0.01, 0.5, face1, face2, &sheet);
    if (sheet) made.push_back(sheet);
    return sheet;
  }
  static VX_mass_props_r_s Props(int body) {
    VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
    VX_mass_props_r_s p{};
    EXPECT_EQ(VX_TOPOL_eval_mass_props(1, &body, 0.99, &o, &p), 0);
    return p;
  }
  static int SurfaceClass(int sheet) {
    int n = 0, *faces = nullptr, surf = 0, cls = 0;
    EXPECT_EQ(VX_BODY_ask_faces(sheet, &n, &faces), 0);
    if (n) {
      EXPECT_EQ(VX_FACE_ask_surf(faces[0], &surf), 0);
      EXPECT_EQ(VX_ENTITY_ask_class(surf, &cls), 0);
    }
    VX_MEMORY_free(faces);
    return cls;
  }
  std::vector<int> made;
};

TEST(ZeroTolerantMidplanes, FollowTheVersion) {
  EXPECT_TRUE(FACEPAIR_DEF_zero_tolerant_midplanes(0));
  EXPECT_TRUE(FACEPAIR_DEF_zero_tolerant_midplanes(4096));
  EXPECT_FALSE(FACEPAIR_DEF_zero_tolerant_midplanes(32768));
  EXPECT_FALSE(FACEPAIR_DEF_zero_tolerant_midplanes(100000));
}

TEST_F(GeneralSheet, TwoPlanesGiveTheAnalyticSquare) {
  for (int mode : {0}) {
    const int sheet = Body(40000, mode, Face("top"), Face("bottom"));
    ASSERT_NE(sheet, 0);
    EXPECT_NEAR(Props(sheet).amount, 108800e-6, 1e-9);
  }
}

TEST_F(GeneralSheet, ModeTwoSkipsTheAnalyticSheet) {
  // From version 32768 the constant offset: the top's plane moved in by half.
  const int offset = Body(40000, 2, Face("top"), Face("bottom"));
  ASSERT_NE(offset, 0);
  EXPECT_EQ(SurfaceClass(offset), VX_CLASS_plane);
  EXPECT_GT(Props(offset).amount, 1.0) << "the offset plane's whole box, not the square";
  EXPECT_NEAR(Props(offset).c_of_g.z, 0.02, 1e-9);
  // Zero-tolerant mid planes fit the mean of the two faces: the 100 x 60
  // rectangle halfway.
  const int fitted = Body(4096, 2, Face("top"), Face("bottom"));
  ASSERT_NE(fitted, 0);
  const VX_mass_props_r_s p = Props(fitted);
  EXPECT_NEAR(p.amount, 6000e-6, 1e-8);
  EXPECT_NEAR(p.c_of_g.x, 0.05, 1e-7);
  EXPECT_NEAR(p.c_of_g.y, 0.03, 1e-7);
  EXPECT_NEAR(p.c_of_g.z, 0.02, 1e-7);
  EXPECT_EQ(SurfaceClass(fitted), VX_CLASS_plane) << "the fitted surface lies in a plane, so it is made one";
}

TEST_F(GeneralSheet, ATubeGivesItsMidCylinder) {
  fixtures::KernelBody outer = fixtures::make_cylinder(20, 50);
  fixtures::KernelBody inner = fixtures::make_cylinder(15, 50);
  const int sheet = Body(40000, 0, outer.face("side"), inner.face("side"));
  ASSERT_NE(sheet, 0);
  EXPECT_EQ(SurfaceClass(sheet), VX_CLASS_cyl);
}

TEST_F(GeneralSheet, RoundWallsWithoutTheDieModuleAreFitted) {
  // Two quarter rounds about one axis, radii 10 and 15: periodic in u only,
  // so the split is asked of the die module, which is absent; the fit follows.
  fixtures::KernelBody small = fixtures::make_rounded_sheet(10, 20, 30);
  fixtures::KernelBody large = fixtures::make_rounded_sheet(15, 20, 30);
  const int sheet = Body(4096, 2, large.face("round"), small.face("round"));
  ASSERT_NE(sheet, 0);
  VX_mass_props_r_s p = Props(sheet);
  EXPECT_NEAR(p.amount, 0.5 * 3.14159265358979 * 0.0125 * 0.03, 2e-6) << "a quarter of the mean cylinder";
  int n = 0, *faces = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(sheet, &n, &faces), 0);
  const int face = faces[0];
  VX_MEMORY_free(faces);
  const VX_VECTOR_s probe{0.1, 0.1, 0.015};
  VX_range_o_s o = VX_range_o_m;
  int found = 0;
  VX_range_1_r_s r{};
  ASSERT_EQ(VX_TOPOL_range_vector(face, &probe, &o, &found, &r), 0);
  EXPECT_NEAR(std::hypot(r.end.vector.x, r.end.vector.y), 0.0125, 1e-5) << "halfway between the radii";
}

}  // namespace
}  // namespace midsurface_tests
