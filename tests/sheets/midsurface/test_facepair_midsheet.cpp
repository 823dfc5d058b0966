// The midsheet of a block's top and bottom by each construction, and the
// half-offset copy of side 1.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundry/om.h"
#include "midsurface_fixture.h"
#include "sheets/midsurface/facepair.h"
#include "sheets/midsurface/facepair_midsheet.h"
#include "vorn/FACEPAIR_DEF_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint.h"
#include "vxengine/vx_neutral_sheet.h"
#include "vxengine/vx_thicken.h"

namespace midsurface_tests {
namespace {

class Midsheets : public SheetsPart {
 protected:
  Vorn::FEATURE_RECORD* Pair(int method) {
    Vorn::FEATURE_RECORD* record = DefPair({"top"}, {"bottom"});
    OM_set_int(FREC_ask_parms(record), Vorn::FACEPAIR_parms::create_methodAttId, method);
    FREC_set_frec_version(record, 40000);
    return record;
  }
};

TEST_F(Midsheets, EachConstructionOfTheBlocksWall) {
  const int defining[2] = {Face("top"), Face("bottom")};
  const int bottom = Face("bottom");
  const struct {
    int method;
    double area;
  } cases[] = {{0, 108800e-6}, {1, 24000e-6}};
  for (const auto& c : cases) {
    Vorn::FEATURE_RECORD* record = Pair(c.method);
    int sheet = 0;
    EXPECT_TRUE(FACEPAIR_create_midsheet(record, defining, 1, &bottom, &sheet)) << c.method;
    ASSERT_NE(sheet, 0);
    made.push_back(sheet);
    EXPECT_NEAR(Props(sheet).amount, c.area, 1e-9) << c.method;
    EXPECT_NEAR(Props(sheet).c_of_g.z, 0.02, 1e-9);
  }
  // Side 1: no analytic sheet, no kind; the constant offset records the
  // thickness.
  Vorn::FEATURE_RECORD* record = Pair(2);
  int sheet = 0;
  EXPECT_TRUE(FACEPAIR_create_midsheet(record, defining, 1, &bottom, &sheet));
  ASSERT_NE(sheet, 0);
  made.push_back(sheet);
  EXPECT_NEAR(FACEPAIR_ask_average_thickness(record), 0.04, 1e-9);
  EXPECT_NEAR(Props(sheet).c_of_g.z, 0.02, 1e-9);
}

TEST_F(Midsheets, HalfOffsetOfSideOne) {
  Vorn::FEATURE_RECORD* record = Pair(0);
  const int top = Face("top"), bottom = Face("bottom");
  int sheet = 0;
  // One surface on side 1: the kernel's neutral sheet, and false.
  EXPECT_FALSE(FACEPAIR_DEF_make_half_offset_sheet(false, record, 1, &top, 1, &bottom, &sheet));
  ASSERT_NE(sheet, 0);
  made.push_back(sheet);
  EXPECT_NEAR(Props(sheet).c_of_g.z, 0.02, 1e-9);
  // Skipped: the copy offset by half the wall.
  sheet = 0;
  EXPECT_TRUE(FACEPAIR_DEF_make_half_offset_sheet(true, record, 1, &top, 1, &bottom, &sheet));
  ASSERT_NE(sheet, 0);
  made.push_back(sheet);
  EXPECT_NEAR(Props(sheet).amount, 6000e-6, 1e-12);
  EXPECT_NEAR(Props(sheet).c_of_g.z, 0.02, 1e-9);
  EXPECT_NEAR(FACEPAIR_ask_average_thickness(record), 0.04, 1e-9) << "kernel lengths";
  EXPECT_FALSE(FACEPAIR_DEF_make_half_offset_sheet(true, record, 0, &top, 1, &bottom, &sheet));
  EXPECT_EQ(sheet, 0);
}

}  // namespace
}  // namespace midsurface_tests

// --- trimming and the largest face --------------------------------------------

namespace midsurface_tests {
namespace {

// A B-spline wall: a sheet with a 5 mm bump in the middle thickened 4 mm,
// its upper face split at x = 25 mm over the bump's crest. The mid sheet of
// the whole wall, trimmed with the lower-x piece as side 1, keeps the half
// of it under that piece: it ends at x = 25 mm and has half the area.
TEST_F(Midsheets, ABsplineWallsSheetIsCutToItsSideOnesOutline) {
  fixtures::KernelBody slab = fixtures::make_bspline_sheet(50, 5);
  made.push_back(slab.body);
  const int bottom = slab.face("surface");
  VX_TOPOL_track_r_s tracking{};
  VX_TOPOL_local_r_s results{};
  const VX_BODY_thicken_o_s thicken = VX_BODY_thicken_o_m;
  ASSERT_EQ(VX_BODY_thicken_3(slab.body, 0.004, 0, 1e-6, &thicken, &tracking, &results), 0);
  VX_TOPOL_track_r_f(&tracking);
  VX_TOPOL_local_r_f(&results);
  // The face across the wall from the bottom: the other curved one.
  auto curved = [&] {
    std::vector<int> out;
    int n = 0, *faces = nullptr;
    EXPECT_EQ(VX_BODY_ask_faces(slab.body, &n, &faces), 0);
    for (int i = 0; i < n; ++i) {
      VX_BOX_s b{};
      EXPECT_EQ(VX_TOPOL_find_box(faces[i], &b), 0);
      if (faces[i] != bottom && b.coord[3] - b.coord[0] > 0.01 && b.coord[4] - b.coord[1] > 0.01) out.push_back(faces[i]);
    }
    VX_MEMORY_free(faces);
    return out;
  };
  ASSERT_EQ(curved().size(), 1u);
  int whole = 0;
  ASSERT_EQ(VX_FACE_make_neutral_sheet(curved()[0], bottom, 0.0, &whole, nullptr), 0);
  made.push_back(whole);
  const double full = Props(whole).amount;
  const VX_PLANE_sf_s cut{{{0.025, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
  int plane = 0;
  ASSERT_EQ(VX_PLANE_create(&cut, &plane), 0);
  VX_BODY_imprint_plane_o_s imprint = VX_BODY_imprint_plane_o_m;
  ASSERT_EQ(VX_BODY_imprint_plane_2(slab.body, plane, &imprint, nullptr), 0);
  VX_ENTITY_delete(1, &plane);
  // The upper face's pieces lie above the bottom's; the piece is the one at lower x.
  auto centre = [](int face, int axis) {
    VX_BOX_s b{};
    EXPECT_EQ(VX_TOPOL_find_box(face, &b), 0);
    return (b.coord[axis] + b.coord[axis + 3]) / 2;
  };
  int piece = 0;
  for (int f : curved())
    if (centre(f, 2) > centre(bottom, 2) + 0.002 && centre(f, 0) < 0.025 && !piece) piece = f;
  ASSERT_NE(piece, 0);
  int trimmed = 0;
  FACEPAIR_DEF_trim_neutral_sheet(1, false, 1e-5, 1, &piece, 1, &bottom, whole, &trimmed);
  ASSERT_NE(trimmed, 0);
  if (trimmed != whole) made.push_back(trimmed);
  VX_BOX_s box{};
  ASSERT_EQ(VX_TOPOL_find_box(trimmed, &box), 0);
  EXPECT_NEAR(box.coord[3], 0.025, 5e-4) << "the sheet ends under the piece's edge, not at 50 mm";
  EXPECT_NEAR(Props(trimmed).amount, full / 2, 0.01 * full);
  EXPECT_EQ(fixtures::check_body(trimmed), "");
}

TEST_F(Midsheets, SheetsAreCutToTheSolidAndReducedToTheirLargestFace) {
  const int top = Face("top"), bottom = Face("bottom");
  const double h = 0.15;
  const VX_VECTOR_s corners[4] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
  const VX_AXIS2_sf_s at{{0.05, 0.03, 0.02}, {0, 0, 1}, {1, 0, 0}};
  int big = 0;
  ASSERT_EQ(VX_BODY_create_sheet_planar(4, corners, &at, &big), 0);
  made.push_back(big);
  // The kernel trims the sheet in place to the wall under the top.
  int trimmed = 0;
  FACEPAIR_DEF_trim_neutral_sheet(0, false, 1e-5, 1, &top, 1, &bottom, big, &trimmed);
  EXPECT_EQ(trimmed, big);
  EXPECT_NEAR(Props(big).amount, 6000e-6, 1e-12);
  // Mode 2 leaves the kernel out: the cut by the solid makes a new piece.
  int other = 0;
  ASSERT_EQ(VX_BODY_create_sheet_planar(4, corners, &at, &other), 0);
  made.push_back(other);
  int cut = 0;
  FACEPAIR_DEF_trim_neutral_sheet(2, false, 1e-5, 1, &top, 1, &bottom, other, &cut);
  ASSERT_NE(cut, other);
  made.push_back(cut);
  EXPECT_NEAR(Props(cut).amount, 6000e-6, 1e-12);

  const int two[2] = {Face("top"), Face("left")};
  const int sheet = FACEPAIR_DEF_copy_faces_as_sheet(nullptr, 2, two);
  ASSERT_NE(sheet, 0);
  made.push_back(sheet);
  int reduced = 0;
  FACEPAIR_DEF_keep_largest_face(1e-5, 1, &top, 1, &bottom, sheet, &reduced);
  ASSERT_NE(reduced, 0);
  ASSERT_NE(reduced, sheet);
  made.push_back(reduced);
  int n = 0, *faces = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(reduced, &n, &faces), 0);
  VX_MEMORY_free(faces);
  EXPECT_EQ(n, 1);
  EXPECT_NEAR(Props(reduced).c_of_g.z, 0.04, 1e-9) << "the top's plane, extended";
  EXPECT_GT(Props(reduced).amount, 6000e-6);
}

}  // namespace
}  // namespace midsurface_tests

namespace midsurface_tests {
namespace {

TEST_F(Midsheets, ACloudOfMidPointsGivesTheMidSheet) {
  const int top = Face("top"), bottom = Face("bottom");
  int sheet = 0;
  FACEPAIR_DEF_make_cloud_sheet(1, &top, 1, &bottom, &sheet);
  ASSERT_NE(sheet, 0);
  made.push_back(sheet);
  const VX_mass_props_r_s p = Props(sheet);
  EXPECT_NEAR(p.c_of_g.z, 0.02, 1e-6);
  EXPECT_GT(p.amount, 0.5 * 6000e-6) << "spread over the points' extent";
  EXPECT_LT(p.amount, 6000e-6 + 1e-9);
  FACEPAIR_DEF_make_cloud_sheet(0, &top, 1, &bottom, &sheet);
  EXPECT_EQ(sheet, 0);
}

}  // namespace
}  // namespace midsurface_tests
