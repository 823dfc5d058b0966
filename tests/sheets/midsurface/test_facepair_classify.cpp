// Recognition of a face pair's kind, its defining kernel faces, and the
// extension of a sheet.

#include <gtest/gtest.h>

#include <cmath>

#include "foundry/om.h"
#include "midsurface_fixture.h"
#include "sheets/midsurface/facepair_midsheet.h"
#include "vorn/FACEPAIR_DEF_parms.h"
#include "vxengine/vx.h"
#include "vxengine/vx_pick.h"

namespace midsurface_tests {
namespace {

using PairKinds = BlockPart;

// Holds the results of the last classification. The points and directions have no starting values,
// so they may be read only after a call that recognised a pair.
struct Axes {
  double p1[3], d1[3], r1 = 0, a1 = 0, p2[3], d2[3], r2 = 0, a2 = 0;
  int Classify(int f1, int f2) {
    // The flag is also an input, so each call starts with a fresh 0.
    int error = 0;
    return FACEPAIR_classify_pair(f1, f2, p1, d1, &r1, &a1, p2, d2, &r2, &a2, &error);
  }
};

TEST_F(PairKinds, PlanesCylindersAndCones) {
  Axes a;
  // Kind 1 is a pair of planes. The absolute value below accepts a normal of either sense.
  EXPECT_EQ(a.Classify(Face("top"), Face("bottom")), 1);
  EXPECT_NEAR(std::fabs(a.d1[2]), 1.0, 1e-12);

  fixtures::KernelBody tube = fixtures::make_cylinder(20, 50);
  fixtures::Placement below;
  // The bore runs from -1 to 51 mm and sticks out of the 50 mm cylinder at both ends, so the
  // subtraction meets no coincident end faces.
  below.origin[2] = -1;
  fixtures::KernelBody bore = fixtures::make_cylinder(15, 52, fixtures::kMillimetre, below);
  VX_BODY_boolean_o_s subtract = VX_BODY_boolean_o_m;
  subtract.function = VX_boolean_subtract_c;
  int n = 0;
  int* bodies = nullptr;
  ASSERT_EQ(VX_BODY_boolean_2(tube.body, 1, &bore.body, &subtract, &n, &bodies, nullptr), 0);
  VX_MEMORY_free(bodies);
  // The hole wall is a new face with no fixture name, so a ray finds it. It starts on the axis at
  // half height and goes along +x, meeting the wall at 15 mm before the outer side at 20 mm.
  VX_AXIS1_sf_s ray{{0, 0, 0.025}, {1, 0, 0}};
  VX_BODY_pick_topols_r_s r{};
  ASSERT_EQ(VX_BODY_pick_topols(1, &tube.body, nullptr, &ray, nullptr, &r), 0);
  const int inner = r.n_faces ? r.faces[0] : 0;
  VX_BODY_pick_topols_r_f(&r);
  // Kind 2 is a coaxial pair of cylinders, with radii in metres in the order of the faces passed.
  EXPECT_EQ(a.Classify(tube.face("side"), inner), 2);
  EXPECT_NEAR(a.r1, 0.02, 1e-9);
  EXPECT_NEAR(a.r2, 0.015, 1e-9);
  EXPECT_NEAR(std::hypot(a.p1[0], a.p1[1]), 0.0, 1e-9) << "on the axis";

  // Parallel axes 0.01 apart are no coaxial pair: the circle fits take them.
  fixtures::Placement aside;
  aside.origin[0] = 10;
  fixtures::KernelBody shifted = fixtures::make_cylinder(15, 50, fixtures::kMillimetre, aside);
  EXPECT_EQ(a.Classify(tube.face("side"), shifted.face("side")), 4);

  // The cones share the half angle 0.3 and differ in radius. They also come out as kind 4, and
  // their angle is checked only to 1e-4.
  fixtures::KernelBody cone1 = fixtures::make_cone(20, 0.3, 30);
  fixtures::KernelBody cone2 = fixtures::make_cone(15, 0.3, 30);
  EXPECT_EQ(a.Classify(cone1.face("surface"), cone2.face("surface")), 4);
  EXPECT_NEAR(a.a1, 0.3, 1e-4);
  // A plane and a cylinder match no kind, which gives 0.
  EXPECT_EQ(a.Classify(Face("top"), tube.face("side")), 0);
  // These planes gave kind 1 above. With the flag already set the answer is 0, so a caller has to
  // reset it between calls.
  int error = 1;
  EXPECT_EQ(FACEPAIR_classify_pair(Face("top"), Face("bottom"), a.p1, a.d1, &a.r1, &a.a1, a.p2, a.d2, &a.r2, &a.a2,
                                   &error),
            0)
      << "a set error flag";
}

TEST(PairKindGeometry, CollinearPoints) {
  // a, b and c lie on y = x, so the unit direction has equal components of 0.7071, of either sign.
  // The point (3, 2) is off that line.
  const double a[3] = {0, 0, 0}, b[3] = {1, 1, 0}, c[3] = {3, 3, 0}, off[3] = {3, 2, 0};
  double d[3];
  ASSERT_TRUE(FACEPAIR_DEF_points_collinear(a, b, c, d));
  EXPECT_NEAR(std::fabs(d[0]), std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(d[0], d[1], 1e-12);
  EXPECT_FALSE(FACEPAIR_DEF_points_collinear(a, b, off, d));
}

TEST_F(PairKinds, DefiningKernelFacesFallBackToTheSides) {
  Vorn::FEATURE_RECORD* pair = DefPair({"top"}, {"bottom"});
  auto* p = static_cast<Vorn::FACEPAIR_DEF_parms*>(FREC_ask_parms(pair));
  int f1 = 0, f2 = 0;
  ASSERT_EQ(FACEPAIR_DEF_ask_defining_kernel_faces(p, &f1, &f2), 0);
  EXPECT_EQ(f1, Face("top"));
  EXPECT_EQ(f2, Face("bottom"));
  // With no defining face stored, the first face of side 1 takes its place.
  OM_set_pointer(p, Vorn::FACEPAIR_DEF_parms::defining_face1AttId, nullptr);
  ASSERT_EQ(FACEPAIR_DEF_ask_defining_kernel_faces(p, &f1, &f2), 0);
  EXPECT_EQ(f1, Face("top")) << "the first side face";
  // With neither defining faces nor side faces there is nothing to fall back on, and the call
  // returns an error code.
  Vorn::FEATURE_RECORD* empty = DefPair({}, {});
  EXPECT_EQ(FACEPAIR_DEF_ask_defining_kernel_faces(static_cast<Vorn::FACEPAIR_DEF_parms*>(FREC_ask_parms(empty)), &f1,
                                                   &f2),
            FACEPAIR_ERR_no_kernel_face);
}

TEST_F(PairKinds, SheetsAreMeasuredAndExtended) {
  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(50, 5);
  double perimeter = 0, area = 0;
  FACEPAIR_DEF_area_and_perimeter(sheet.body, &perimeter, &area);
  // The sheet is 50 mm square, so the edges add up to 4 x 0.05 = 0.2 m. The bump makes the area
  // larger than the flat 0.05 x 0.05 = 0.0025 m².
  EXPECT_NEAR(perimeter, 0.2, 1e-3) << "the bump leaves the edges straight";
  EXPECT_GT(area, 0.0025);
  int extended = 0;
  // The result is a separate body, which the caller deletes.
  FACEPAIR_DEF_extend_sheet(sheet.body, &extended);
  ASSERT_NE(extended, 0);
  double p2 = 0, a2 = 0;
  FACEPAIR_DEF_area_and_perimeter(extended, &p2, &a2);
  EXPECT_NEAR(a2, area, 1e-9) << "a bounded surface ends at its own box";
  VX_ENTITY_delete(1, &extended);
}

}  // namespace
}  // namespace midsurface_tests

// --- thickness, side copies, samples and mid points ---------------------------

#include "foundry/memory.h"

namespace midsurface_tests {
namespace {

using PairSamples = BlockPart;

TEST_F(PairSamples, WallThicknessInPartLengths) {
  const int top = Face("top"), bottom = Face("bottom"), left = Face("left");
  double t = 0;
  // The return value counts the faces that found side 2, and the thickness is in part millimetres
  // although the kernel works in metres.
  EXPECT_EQ(FACEPAIR_DEF_average_thickness(1, &top, 1, &bottom, &t), 1);
  EXPECT_NEAR(t, 40.0, 1e-9);
  EXPECT_EQ(FACEPAIR_DEF_average_thickness(1, &top, 1, &left, &t), 0) << "the ray meets the bottom, not side 2";
  EXPECT_EQ(t, 0.0);
  const int sides[2] = {Face("front"), Face("left")}, opposite[2] = {Face("back"), Face("right")};
  // Front to back measures 60 and left to right 100, so both faces count and the mean is 80.
  EXPECT_EQ(FACEPAIR_DEF_average_thickness(2, sides, 2, opposite, &t), 2);
  EXPECT_NEAR(t, 80.0, 1e-9) << "(60 + 100) / 2";
}

TEST_F(PairSamples, SideCopiedAsOneSheet) {
  const int faces[2] = {Face("top"), Face("left")};
  const int sheet = FACEPAIR_DEF_copy_faces_as_sheet(nullptr, 2, faces);
  ASSERT_NE(sheet, 0);
  double perimeter = 0, area = 0;
  FACEPAIR_DEF_area_and_perimeter(sheet, &perimeter, &area);
  // Top is 100 x 60 and left 60 x 40, so the sheet has 6000 + 2400 = 8400 mm².
  EXPECT_NEAR(area, 8400e-6, 1e-12);
  int s = sheet;
  VX_ENTITY_delete(1, &s);
  // No faces give no sheet, reported as 0.
  EXPECT_EQ(FACEPAIR_DEF_copy_faces_as_sheet(nullptr, 0, faces), 0);
}

TEST_F(PairSamples, MidPointsLieHalfwayAcrossTheWall) {
  const int top = Face("top"), bottom = Face("bottom");
  int n = 0;
  double *points = nullptr, *normals = nullptr;
  ASSERT_EQ(FACEPAIR_DEF_sample_points_and_normals(0.001, 0, top, 100, &n, &points, &normals), 0);
  // The requested 100 is a lower limit: the sampler may return more. Points and normals are packed
  // as x, y, z, so index 2 is the first z, in metres.
  EXPECT_GE(n, 100);
  EXPECT_NEAR(points[2], 0.04, 1e-12);
  EXPECT_NEAR(normals[2], 1.0, 1e-9);
  // The same pointer receives the next result, so the first array has to be freed before that
  // call.
  SM_free(points);
  SM_free(normals);

  double frame[9];
  double* dirs = nullptr;
  FACEPAIR_DEF_collect_mid_points(1, &top, 1, &bottom, &n, &points, &dirs, frame);
  // Makes sure the loop below has points to check.
  ASSERT_GT(n, 0);
  for (int i = 0; i < n; ++i) {
    // Unlike the samples above, mid points are in part millimetres: halfway between 40 and 0 is
    // 20. The directions point from side 1 to side 2, here down.
    EXPECT_NEAR(points[3 * i + 2], 20.0, 1e-9);
    EXPECT_NEAR(dirs[3 * i + 2], -1.0, 1e-9);
  }
  EXPECT_NEAR(frame[8], -1.0, 1e-12) << "viewed along the mean direction";
  SM_free(points);
  SM_free(dirs);
}

}  // namespace
}  // namespace midsurface_tests
