// Planar sheets over a box: the rectangle through a point, normal to a
// direction, that covers the box seen along it.

#include <gtest/gtest.h>

#include <cmath>

#include "datum_fixtures.h"
#include "docshape/gen_vxtpad_sheets.h"
#include "vxengine/vx.h"

namespace {

using KvPlane = fixtures::MillimetrePart;

// The foot along the direction of a point (kernel units) on the sheet;
// false when the line misses it.
bool Foot(int sheet, const double point[3], const double along[3], double foot[3]) {
  return GEN_VXTPAD_project_pt_to_sheet(point, sheet, along, 0.0, foot);
}

void Delete(int sheet) { EXPECT_EQ(VX_ENTITY_delete(1, &sheet), 0); }

// Through (10, 20, 30) mm across the tilted normal: every corner of the box
// (kernel units) falls on the sheet along the normal, into its plane; a
// point beside the box's shadow does not.
TEST_F(KvPlane, CoversTheBoxSeenAlongTheNormal) {
  const double s = 1 / std::sqrt(2.0);
  const double point[3] = {10, 20, 30}, normal[3] = {0, 2 * s, 2 * s}, none[3] = {0, 0, 0};
  const double box[6] = {0, 0, 0, 0.05, 0.04, 0.03};
  int sheet = 0;
  ASSERT_EQ(GEN_VXTPAD_create_kv_plane(point, normal, none, 'u', box, &sheet), 0);
  ASSERT_NE(sheet, 0);
  const double o[3] = {0.01, 0.02, 0.03}, n[3] = {0, s, s};
  double face_normal[3];
  ASSERT_EQ(GEN_VXTPAD_get_sheet_normal(sheet, o, face_normal), 0);
  EXPECT_NEAR(std::fabs(face_normal[1] * n[1] + face_normal[2] * n[2]), 1.0, 1e-12);
  for (int k = 0; k < 8; ++k) {
    const double c[3] = {box[(k & 1) ? 3 : 0], box[(k & 2) ? 4 : 1], box[(k & 4) ? 5 : 2]};
    double foot[3];
    ASSERT_TRUE(Foot(sheet, c, n, foot)) << k;
    EXPECT_NEAR((foot[0] - o[0]) * n[0] + (foot[1] - o[1]) * n[1] + (foot[2] - o[2]) * n[2], 0.0, 1e-12) << k;
    EXPECT_NEAR(foot[0], c[0], 1e-12) << k;
  }
  const double beside[3] = {0.07, 0.02, 0.03};
  double foot[3];
  EXPECT_FALSE(Foot(sheet, beside, n, foot));
  // The point in kernel units gives the same plane.
  int same = 0;
  ASSERT_EQ(GEN_VXTPAD_create_kv_plane(o, normal, none, 'p', box, &same), 0);
  double other[3];
  ASSERT_TRUE(Foot(same, box + 3, n, other));
  ASSERT_TRUE(Foot(sheet, box + 3, n, foot));
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(other[i], foot[i], 1e-12);
  Delete(same);
  Delete(sheet);
}

// The sides run along the x direction made square to the normal: across
// the square 0 .. 1 m the sheet is the square itself for x along x (or no x
// direction), and for x along the diagonal the larger square turned by 45
// degrees that covers it.
TEST_F(KvPlane, SidesAlongTheXDirection) {
  const double point[3] = {0, 0, 0}, z[3] = {0, 0, 1}, down[3] = {0, 0, -1};
  const double box[6] = {0, 0, 0, 1, 1, 0};
  const double inside[3] = {0.5, 0.5, 1}, corner_cut[3] = {-0.45, 0.5, 1};
  const struct Case {
    double x[3];
    bool covers_cut;
  } cases[] = {{{0, 0, 0}, false}, {{2, 0, 0.5}, false}, {{1, 1, 3}, true}};
  for (const Case& c : cases) {
    int sheet = 0;
    ASSERT_EQ(GEN_VXTPAD_create_kv_plane(point, z, c.x, 'p', box, &sheet), 0);
    double foot[3];
    EXPECT_TRUE(Foot(sheet, inside, down, foot));
    EXPECT_EQ(Foot(sheet, corner_cut, down, foot), c.covers_cut) << c.x[0] << " " << c.x[1];
    Delete(sheet);
  }
}

// Input that makes no sheet: 1, no sheet, nothing made (the fixture counts).
TEST_F(KvPlane, NoSheetForBadInput) {
  const double point[3] = {0, 0, 0}, z[3] = {0, 0, 1}, zero[3] = {0, 0, 0}, up[3] = {0, 0, 2};
  const double box[6] = {0, 0, 0, 1, 1, 1}, pole[6] = {0, 0, 0, 0, 0, 1};
  const struct Case {
    const char* name;
    const double *normal, *x;
    char units;
    const double* box;
  } cases[] = {
      {"zero normal", zero, zero, 'u', box},   {"x along the normal", z, up, 'u', box},
      {"unknown units", z, zero, 'm', box},    {"no box", z, zero, 'u', nullptr},
      {"a box seen as a point", z, zero, 'p', pole},
  };
  for (const Case& c : cases) {
    int sheet = 7;
    EXPECT_EQ(GEN_VXTPAD_create_kv_plane(point, c.normal, c.x, c.units, c.box, &sheet), 1) << c.name;
    EXPECT_EQ(sheet, 0) << c.name;
  }
}

}  // namespace
