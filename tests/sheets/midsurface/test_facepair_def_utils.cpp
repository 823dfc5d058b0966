// The face pair toolkit: vector routines and boxes against closed forms, the
// constant-offset test on a block, a stepped block and a tube, points and
// parameters, face samples and cone recognition.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixtures/kernel_fixtures.h"
#include "fixtures/teardown_check.h"
#include "foundry/memory.h"
#include "sheets/midsurface/facepair_def_utils.h"
#include "vxengine/vx.h"
#include "vxengine/vx_pick.h"

namespace midsurface_tests {
namespace {

// Results are compared with values worked out by hand, first for plain arithmetic on doubles and
// then for faces of live kernel bodies. Fixture sizes are in millimetres and kernel coordinates in
// metres, so a 40 mm wall reads 0.04. The kernel tests share FacepairKernel, which notes how many
// fixture bodies exist at the start and deletes the later ones at the end. Sheets a test makes
// itself must be added to its list to be deleted too. Faces are found by fixture name, by a ray or
// with FirstFace, and their tags are handed to the toolkit.
constexpr double mm = 0.001;
constexpr double kPi = 3.14159265358979323846;

struct Vec {
  double x, y, z;
};

// The factor 57.29578 is slightly larger than 180/pi, so a right angle comes out near 90.0000008.
// Opposite vectors must still give exactly 180, since pi times the factor would be about
// 180.0000015 and fail the comparison.
TEST(FacepairVectors, AnglesUseTheToolkitsFactors) {
  const struct {
    Vec a, b;
    double angle;
  } cases[] = {
      {{1, 0, 0}, {1, 0, 0}, 0.0},
      {{1, 0, 0}, {-2, 0, 0}, 180.0},
      {{1, 0, 0}, {0, 3, 0}, 0.5 * kPi * 57.29578},  // 90.0000008
      {{1, 1, 0}, {0, 1, 0}, 0.25 * kPi * 57.29578},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(FACEPAIR_DEF_angle_between_vectors(c.a.x, c.a.y, c.a.z, c.b.x, c.b.y, c.b.z), c.angle);
    // The reference axis points down, so a turn that is counterclockwise seen from +z counts as
    // negative: (1,0,0) to (0,3,0) has a z cross product of 3 and gives about -90. Parallel and
    // opposite vectors have a zero cross product and keep 0 and +180.
    EXPECT_DOUBLE_EQ(FACEPAIR_DEF_signed_angle_around_vector(c.a.x, c.a.y, c.a.z, c.b.x, c.b.y, c.b.z, 0, 0, -1),
                     c.a.x * c.b.y - c.a.y * c.b.x > 0 ? -c.angle : c.angle);
  }
  EXPECT_NEAR(FACEPAIR_DEF_angle_between_vectors(1, 0, 0, 0, 1, 0), 90.0000008, 1e-7);
}

TEST(FacepairVectors, RotationAboutALine) {
  double x, y, z;
  // A quarter turn of (2, 1, 5) about the vertical line through (1, 1, 0).
  FACEPAIR_DEF_rotate_around_vector(90, 1, 1, 0, 0, 0, 2, 2, 1, 5, &x, &y, &z);
  // The expected angle uses the rounded degree factor too. It exceeds pi/2 by about 7e-7, so x is
  // not exactly 1, and a rotation with an exact factor would miss the 1e-12 tolerance.
  const double t = 90 * 0.0174533;
  EXPECT_NEAR(x, 1 + std::cos(t), 1e-12);
  EXPECT_NEAR(y, 1 + std::sin(t), 1e-12);
  EXPECT_NEAR(z, 5, 1e-12);
  // A point on the axis stays.
  FACEPAIR_DEF_rotate_around_vector(37, 1, 1, 0, 0, 0, 1, 1, 1, 7, &x, &y, &z);
  // Exact equality is meant here: the offset from the axis is zero, so no rounding may creep in.
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(z, 7);
}

TEST(FacepairVectors, LinesPlanesAndCircles) {
  double x, y, z;
  // The arguments are a point, a direction, a point of the plane and its normal. From (1,2,10)
  // along (0,0,-3) the plane z = 4 is met at (1,2,4), so the direction need not have unit length.
  EXPECT_TRUE(FACEPAIR_DEF_project_onto_plane(1, 2, 10, 0, 0, -3, 0, 0, 4, 0, 0, 1, &x, &y, &z));
  EXPECT_DOUBLE_EQ(z, 4);
  EXPECT_DOUBLE_EQ(x, 1);
  EXPECT_FALSE(FACEPAIR_DEF_project_onto_plane(0, 0, 1, 1, 0, 0.001, 0, 0, 0, 0, 0, 1, &x, &y, &z))
      << "a line nearly in the plane";

  // The planes z = 2 and x = 3 meet in a line parallel to y. The y of the returned point and the
  // sign of the direction are free, so the first is not checked and the second is compared by
  // absolute value.
  const double p[3] = {0, 0, 2}, m[3] = {0, 0, 1}, q[3] = {3, 0, 0}, k[3] = {1, 0, 0};
  double point[3], dir[3];
  ASSERT_TRUE(FACEPAIR_DEF_find_plane_plane_intersection(p, m, q, k, point, dir));
  EXPECT_NEAR(point[0], 3, 1e-12);
  EXPECT_NEAR(point[2], 2, 1e-12);
  EXPECT_NEAR(std::fabs(dir[1]), 1, 1e-12);
  EXPECT_FALSE(FACEPAIR_DEF_find_plane_plane_intersection(p, m, q, m, point, dir)) << "parallel planes";

  const struct {
    Vec p0, p1, p2, p3;
    bool meets;
    Vec at;
  } lines[] = {
      {{0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 3, 0}, true, {1, 0, 0}},   // crossing in a plane
      {{0, 0, 0}, {2, 0, 0}, {1, -1, 2}, {1, 3, 2}, true, {1, 0, 1}},   // skew: the midpoint
      {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, false, {0, 0, 0}},  // parallel
  };
  // For the skew pair the closest points are (1,0,0) and (1,0,2), and the answer is (1,0,1),
  // halfway between them. A true result therefore does not mean that the lines touch.
  for (const auto& c : lines) {
    double out[3] = {0, 0, 0};
    const double a[3] = {c.p0.x, c.p0.y, c.p0.z}, b[3] = {c.p1.x, c.p1.y, c.p1.z}, d[3] = {c.p2.x, c.p2.y, c.p2.z},
                 e[3] = {c.p3.x, c.p3.y, c.p3.z};
    ASSERT_EQ(FACEPAIR_DEF_find_line_line_intersection(a, b, d, e, out), c.meets);
    // For parallel lines only the return value is checked, not what is left in out.
    if (!c.meets) continue;
    EXPECT_NEAR(out[0], c.at.x, 1e-12);
    EXPECT_NEAR(out[1], c.at.y, 1e-12);
    EXPECT_NEAR(out[2], c.at.z, 1e-12);
  }
  const double pt[3] = {3, 4, 0}, la[3] = {0, 0, 0}, lb[3] = {10, 0, 0};
  double foot[3];
  FACEPAIR_DEF_project_on_line(pt, la, lb, foot);
  EXPECT_NEAR(foot[0], 3, 1e-12);
  EXPECT_NEAR(foot[1], 0, 1e-12);

  // All three points lie 2 from (1,0,1) in the plane z = 1, which makes that the centre.
  const double c1[3] = {3, 0, 1}, c2[3] = {1, 2, 1}, c3[3] = {-1, 0, 1};
  double centre[3];
  ASSERT_TRUE(FACEPAIR_DEF_find_circle_center(c1, c2, c3, centre));
  EXPECT_NEAR(centre[0], 1, 1e-12);
  EXPECT_NEAR(centre[1], 0, 1e-12);
  EXPECT_NEAR(centre[2], 1, 1e-12);
  const double l1[3] = {0, 0, 0}, l2[3] = {1, 1, 1}, l3[3] = {2, 2, 2};
  EXPECT_FALSE(FACEPAIR_DEF_find_circle_center(l1, l2, l3, centre)) << "collinear points";
}

TEST(FacepairVectors, NormZeroesTinyComponentsAndBoxesGrow) {
  // The length is 5 to within rounding, so y would become 2e-9. It must come back as exactly zero,
  // while x and z are the plain quotients 3/5 and 4/5.
  double x = 3, y = 1e-8, z = 4;
  norm(&x, &y, &z, true);
  EXPECT_EQ(y, 0.0);
  EXPECT_DOUBLE_EQ(x, 0.6);
  EXPECT_DOUBLE_EQ(z, 0.8);
  // A vector this short is left as it is and not scaled up to unit length, so callers cannot count
  // on a unit result for near-zero input.
  double a = 1e-11, b = 0, c = 0;
  norm(&a, &b, &c, true);
  EXPECT_EQ(a, 1e-11) << "too short to touch";

  // A box holds its three minima and then its three maxima. The initial box is inside out, with
  // huge minima and hugely negative maxima, so the first extension replaces every value without a
  // special case for an empty box.
  double box[6];
  FACEPAIR_DEF_init_box(box);
  EXPECT_EQ(box[0], 3.4028234663852886e38);
  EXPECT_EQ(box[3], -3.4028234663852886e38);
  const double one[6] = {0, 0, 0, 1, 1, 1}, two[6] = {2, -1, 0.5, 3, 0.5, 4};
  FACEPAIR_DEF_extend_box(one, box);
  FACEPAIR_DEF_extend_box(two, box);
  EXPECT_EQ(std::vector<double>(box, box + 6), (std::vector<double>{0, -1, 0, 3, 1, 4}));
  // The boxes overlap in y and z but are 1 apart in x (0 to 1 against 2 to 3), so a tolerance of
  // 0.5 does not bridge the gap and 1.5 does.
  EXPECT_FALSE(FACEPAIR_DEF_boxes_overlap(one, two, 0.5));
  EXPECT_TRUE(FACEPAIR_DEF_boxes_overlap(one, two, 1.5));
}

// Fixture for tests on real bodies. Tags a test creates directly go into sheets; bodies from the
// fixtures are covered by the count taken in first.
class FacepairKernel : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int body : sheets) {
      // A tag in the list may no longer name a live entity by now, so it is asked about before it
      // is deleted. The closing check comes last, after both kinds of body are gone.
      logical alive = false;
      if (VX_ENTITY_is(body, &alive) == 0 && alive) VX_ENTITY_delete(1, &body);
    }
    fixtures::delete_kernel_bodies(first);
    check.expect_back();
  }
  // The face the ray picks first.
  static int Picked(int body, Vec at, Vec along) {
    // The start point is in millimetres and scaled here; the direction is a bare vector and is
    // not. The face tag has to be read before the result structure is freed, and 0 is returned
    // when the ray hits nothing.
    VX_AXIS1_sf_s ray{{at.x * mm, at.y * mm, at.z * mm}, {along.x, along.y, along.z}};
    VX_BODY_pick_topols_r_s r{};
    EXPECT_EQ(VX_BODY_pick_topols(1, &body, nullptr, &ray, nullptr, &r), 0);
    const int face = r.n_faces ? r.faces[0] : 0;
    VX_BODY_pick_topols_r_f(&r);
    return face;
  }
  fixtures::TearDownCheck check;
  // Initialised when the fixture is constructed, before the test body runs, so everything the test
  // makes lies past this count.
  size_t first = fixtures::kernel_bodies_made();
  std::vector<int> sheets;  // bodies the test made itself, deleted after it
};

TEST_F(FacepairKernel, OppositeWallsOfABlockAreAtConstantOffset) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top"), bottom = block.face("bottom");
  double half = 0;
  ASSERT_TRUE(FACEPAIR_DEF_are_faces_constant_offset(top, 1, &bottom, 0.1, &half));
  // The function reports half the distance, in metres: 40 mm between the walls gives 0.02.
  EXPECT_NEAR(half, 0.02, 1e-9);
  const int sides[2] = {block.face("left"), block.face("front")};
  EXPECT_FALSE(FACEPAIR_DEF_are_faces_constant_offset(top, 1, &sides[0], 0.1, &half)) << "a neighbour, not opposite";
  // With no target faces the answer is false, although the pointer itself is valid.
  EXPECT_FALSE(FACEPAIR_DEF_are_faces_constant_offset(top, 0, &bottom, 0.1, &half));
}

TEST_F(FacepairKernel, TheSmallerFaceIsSampledEitherWay) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  // The boss covers x 40 to 60 and y 20 to 40 and stands on the block's top, from z = 40 to z =
  // 50.
  fixtures::Placement at;
  at.origin[0] = 40;
  at.origin[1] = 20;
  at.origin[2] = 40;
  fixtures::KernelBody boss = fixtures::make_block(20, 20, 10, fixtures::kMillimetre, at);
  VX_BODY_boolean_o_s unite = VX_BODY_boolean_o_m;
  int n = 0;
  int* bodies = nullptr;
  ASSERT_EQ(VX_BODY_boolean_2(block.body, 1, &boss.body, &unite, &n, &bodies, nullptr), 0);
  VX_MEMORY_free(bodies);
  // The ray comes straight down over the middle of the boss and so meets its top before the
  // block's.
  const int boss_top = Picked(block.body, {50, 30, 100}, {0, 0, -1});
  const int bottom = block.face("bottom");
  ASSERT_NE(boss_top, 0);
  // Both orders must give 25 mm, half of the 50 mm from the bottom to the boss's top. With the
  // large bottom given first, most of its points have no boss top above them, so sampling the
  // first face regardless of size would fail.
  for (const auto& [face, target] : {std::pair{boss_top, bottom}, std::pair{bottom, boss_top}}) {
    double half = 0;
    ASSERT_TRUE(FACEPAIR_DEF_are_faces_constant_offset(face, 1, &target, 0.1, &half));
    EXPECT_NEAR(half, 0.025, 1e-9);
  }
}

TEST_F(FacepairKernel, ATubesWallsAndItsCylinder) {
  fixtures::KernelBody tube = fixtures::make_cylinder(20, 50);
  fixtures::Placement below;
  // The bore runs from z = -1 to z = 51, past both ends of the 50 mm cylinder, so the subtraction
  // has no coincident end faces to resolve.
  below.origin[2] = -1;
  fixtures::KernelBody bore = fixtures::make_cylinder(15, 52, fixtures::kMillimetre, below);
  VX_BODY_boolean_o_s subtract = VX_BODY_boolean_o_m;
  subtract.function = VX_boolean_subtract_c;
  int n = 0;
  int* bodies = nullptr;
  ASSERT_EQ(VX_BODY_boolean_2(tube.body, 1, &bore.body, &subtract, &n, &bodies, nullptr), 0);
  VX_MEMORY_free(bodies);
  // Coming from outside, the ray meets the 20 mm wall first; the next one starts on the axis and
  // meets the 15 mm wall first. Half of the 5 mm between them is the 0.0025 expected below.
  const int outer = Picked(tube.body, {40, 0, 25}, {-1, 0, 0});
  const int inner = Picked(tube.body, {0, 0, 25}, {1, 0, 0});
  ASSERT_NE(outer, 0);
  ASSERT_NE(inner, 0);
  ASSERT_NE(outer, inner);
  double half = 0;
  ASSERT_TRUE(FACEPAIR_DEF_are_faces_constant_offset(outer, 1, &inner, 0.1, &half));
  EXPECT_NEAR(half, 0.0025, 1e-7);

  // The angle starts at 1 so that the zero expected for a cylinder has to be written by the call.
  // A cylinder counts as a cone with no opening angle.
  double point[3], axis[3], radius = 0, angle = 1;
  ASSERT_TRUE(FACEPAIR_DEF_is_face_conical(outer, point, axis, &radius, &angle));
  EXPECT_NEAR(radius, 20 * mm, 1e-7);
  EXPECT_NEAR(angle, 0.0, 1e-6);
  // The axis may run either way, and its point may sit at any height, so only the point's x and y
  // are checked.
  EXPECT_NEAR(std::fabs(axis[2]), 1.0, 1e-9);
  EXPECT_NEAR(std::hypot(point[0], point[1]), 0.0, 1e-7) << "on the axis";
  ASSERT_TRUE(FACEPAIR_DEF_is_face_conical(inner, point, axis, &radius, &angle));
  EXPECT_NEAR(radius, 15 * mm, 1e-7);
  EXPECT_FALSE(FACEPAIR_DEF_is_face_conical(tube.face("top"), point, axis, &radius, &angle)) << "a flat ring";
}

TEST_F(FacepairKernel, ConeGivesItsHalfAngleAtTheLargeEnd) {
  const double semi = 0.3;
  fixtures::KernelBody cone = fixtures::make_cone(20, semi, 30);
  double point[3], axis[3], radius = 0, angle = 0;
  ASSERT_TRUE(FACEPAIR_DEF_is_face_conical(cone.face("surface"), point, axis, &radius, &angle));
  // The angle is in radians and is the half angle, between the axis and the surface.
  EXPECT_NEAR(angle, semi, 1e-4);
  EXPECT_GT(radius, 20 * mm - 1e-9) << "the large end";
}

TEST_F(FacepairKernel, PointsParametersAndNormals) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int bottom = block.face("bottom");
  // The point lies 10 mm below the bottom face. Its parameters are those of the nearest surface
  // point, so the way back returns the same x and y but z = 0.
  const double p[3] = {0.03, 0.02, -0.01};
  double uv[2], back[3], normal[3];
  // The two parameter conversions answer 1 for success, whereas FACEPAIR_DEF_find_point_on_face
  // below answers 0. The conventions must not be mixed up.
  ASSERT_EQ(FACEPAIR_DEF_XYZtoUV(bottom, p, uv), 1);
  ASSERT_EQ(FACEPAIR_DEF_UVtoXYZ(bottom, uv, back), 1);
  EXPECT_NEAR(back[0], 0.03, 1e-12);
  EXPECT_NEAR(back[1], 0.02, 1e-12);
  EXPECT_NEAR(back[2], 0.0, 1e-12);
  ASSERT_TRUE(FACEPAIR_DEF_evalute_face_normal(bottom, uv, normal));
  EXPECT_NEAR(normal[2], -1.0, 1e-12) << "out of the material";
  double near[3];
  // The point is in the bottom's plane but 100 mm beyond its edge at x = 0.1. The closest point on
  // the face stops at that edge, while projection onto the surface ignores the face's limits and
  // keeps 0.2.
  const double far[3] = {0.2, 0.03, 0.0};
  ASSERT_TRUE(FACEPAIR_DEF_find_closest_point_on_face(bottom, far, near));
  EXPECT_NEAR(near[0], 0.1, 1e-12) << "the face's edge";
  ASSERT_TRUE(FACEPAIR_DEF_project_onto_surface(bottom, far, near));
  EXPECT_NEAR(near[0], 0.2, 1e-12) << "the unbounded plane";
  double on[3];
  ASSERT_EQ(FACEPAIR_DEF_find_point_on_face(bottom, on), 0);
  EXPECT_NEAR(on[2], 0.0, 1e-12);
  EXPECT_GE(on[0], 0.0);
  EXPECT_LE(on[0], 0.1);

  double low[3], high[3];
  // With two faces the box spans both, 40 mm from bottom to top. With 0 as the second face it
  // covers the first alone, and the flat top has no height.
  FACEPAIR_DEF_find_bounding_box(block.face("top"), bottom, low, high, 0);
  EXPECT_NEAR(high[2] - low[2], 0.04, 1e-12);
  FACEPAIR_DEF_find_bounding_box(block.face("top"), 0, low, high, 0);
  EXPECT_NEAR(high[2] - low[2], 0.0, 1e-12);
  FACEPAIR_DEF_find_bounding_box(block.face("top"), 0, low, high, 1);
  EXPECT_NEAR(high[0] - low[0], 0.1, 1e-12) << "the whole body";
}

TEST_F(FacepairKernel, SeamPointMapsToTwoPi) {
  fixtures::KernelBody cylinder = fixtures::make_cylinder(20, 50);
  const int side = cylinder.face("side");
  const double on_seam[3] = {20 * mm, 0, 25 * mm};
  double uv[2];
  ASSERT_EQ(FACEPAIR_DEF_XYZtoUV(side, on_seam, uv), 1);
  // The surface is periodic in its first parameter, so 0 and 2 pi name the same seam point and
  // either is accepted.
  EXPECT_TRUE(std::fabs(uv[0]) < 1e-9 || std::fabs(uv[0] - 6.283185307179586) < 1e-9);
}

TEST_F(FacepairKernel, FaceSamplesComeFromItsFacets) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top");
  double** pairs = nullptr;
  ASSERT_EQ(FACEPAIR_DEF_get_face_uv(top, 25, &pairs), 0);
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_FACE_find_uvbox(top, &box), 0);
  // The parameter box lists low u, low v, high u, high v. The strict comparisons require the
  // samples to lie inside the box and not on its border.
  for (int i = 0; i < 25; ++i) {
    EXPECT_GT(pairs[i][0], box.param[0]);
    EXPECT_LT(pairs[i][0], box.param[2]);
    EXPECT_GT(pairs[i][1], box.param[1]);
    EXPECT_LT(pairs[i][1], box.param[3]);
    // Pairs are allocated one by one and belong to the caller, so each is freed before the array
    // that holds them.
    SM_free(pairs[i]);
  }
  SM_free(pairs);

  int count = 0;
  double *points = nullptr, *normals = nullptr;
  ASSERT_EQ(FACEPAIR_DEF_sample_face_facets(1e-4, 0, top, 12, &count, &points, &normals), 0);
  ASSERT_EQ(count, 12);
  int filled = 0;
  for (int i = 0; i < count; ++i) {
    // The top's normal is +z, so a filled sample has 1 here and a zero marks one without data. The
    // count includes such samples, and code that uses them has to skip them.
    if (normals[3 * i + 2] == 0.0) continue;  // a sample the sweeps could not fill
    ++filled;
    EXPECT_NEAR(points[3 * i + 2], 0.04, 1e-12);
    EXPECT_NEAR(normals[3 * i + 2], 1.0, 1e-12);
  }
  // Without this lower bound the loop could skip everything and still pass.
  EXPECT_GE(filled, 2);
  SM_free(points);
  SM_free(normals);
}

}  // namespace
}  // namespace midsurface_tests

// --- bounds and the sheet trimmed by a body -----------------------------------

#include "toolbox/ll.h"

namespace midsurface_tests {
namespace {

// A horizontal sheet centred on the given point, with side and position in millimetres. The
// corners are relative to the placement. The caller must see to its deletion.
int Square(double side, double x, double y, double z) {
  const double h = 0.5 * side * mm;
  const VX_VECTOR_s corners[4] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
  const VX_AXIS2_sf_s at{{x * mm, y * mm, z * mm}, {0, 0, 1}, {1, 0, 0}};
  int body = 0;
  EXPECT_EQ(VX_BODY_create_sheet_planar(4, corners, &at, &body), 0);
  return body;
}

// Gives 0 for a body without faces. For a sheet from Square the single face is the only candidate.
int FirstFace(int body) {
  int n = 0;
  int* faces = nullptr;
  EXPECT_EQ(VX_BODY_ask_faces(body, &n, &faces), 0);
  const int face = n ? faces[0] : 0;
  VX_MEMORY_free(faces);
  return face;
}

// Owns both lists and deletes them when it goes out of scope, so it must not be copied: two copies
// would delete the same lists.
struct Sides {
  LL_tag_s* one = LL_TAG_create();
  LL_tag_s* two = LL_TAG_create();
  ~Sides() {
    LL_TAG_delete(one);
    LL_TAG_delete(two);
  }
};

TEST_F(FacepairKernel, AFaceBetweenTheSidesIsInBounds) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  Sides sides;
  LL_TAG_add_after(sides.one, nullptr, static_cast<tag_t>(block.face("top")));
  LL_TAG_add_after(sides.two, nullptr, static_cast<tag_t>(block.face("bottom")));
  // The block fills z 0 to 40 and x 0 to 100. The first square lies between the sides, the second
  // 20 mm over the top, and the third at mid height but from x = 140 on.
  const int inside = Square(20, 50, 30, 20), above = Square(20, 50, 30, 60), beside = Square(20, 150, 30, 20);
  sheets = {inside, above, beside};
  const struct {
    int face;
    int out, out_v2;
  } cases[] = {{FirstFace(inside), 0, 0}, {FirstFace(above), 1, 1}, {FirstFace(beside), 1, 1}};
  // Here 0 means in bounds and 1 out of bounds, for both versions of the check.
  for (const auto& c : cases) {
    EXPECT_EQ(FACEPAIR_DEF_check_face_bounds(sides.one, sides.two, c.face), c.out);
    EXPECT_EQ(FACEPAIR_DEF_check_face_bounds_v2(sides.one, sides.two, c.face), c.out_v2);
  }
  // Sides of two bodies answer 0.
  fixtures::KernelBody other = fixtures::make_block(10, 10, 10);
  Sides apart;
  LL_TAG_add_after(apart.one, nullptr, static_cast<tag_t>(block.face("top")));
  LL_TAG_add_after(apart.two, nullptr, static_cast<tag_t>(other.face("bottom")));
  // The same face answered 1 against the block's own sides, so this 0 comes from the sides
  // belonging to different bodies. A 0 alone does not prove that a face lies between them.
  EXPECT_EQ(FACEPAIR_DEF_check_face_bounds(apart.one, apart.two, FirstFace(above)), 0);
}

TEST_F(FacepairKernel, ASheetIsCutToTheFacesBody) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  // The sheet reaches well past the block on all four sides, so the cut leaves the block's 100 x
  // 60 mm section, 6000 square millimetres. The face passed to the call only tells which solid to
  // cut with.
  const int sheet = Square(300, 50, 30, 20);
  sheets.push_back(sheet);
  int result = 0;
  EXPECT_EQ(FACEPAIR_DEF_intersect_sheet_with_body(sheet, block.face("top"), &result), 0);
  ASSERT_NE(result, 0);
  ASSERT_NE(result, sheet);
  VX_mass_props_r_s props{};
  const VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
  ASSERT_EQ(VX_TOPOL_eval_mass_props(1, &result, 0.99, &o, &props), 0);
  EXPECT_NEAR(props.amount, 6000 * mm * mm, 1e-9);
  logical alive = false;
  EXPECT_EQ(VX_ENTITY_is(sheet, &alive), 0);
  EXPECT_TRUE(alive) << "the given sheet stays";
  EXPECT_EQ(VX_ENTITY_is(block.body, &alive), 0);
  EXPECT_TRUE(alive) << "and so does the solid";
  // The cut piece is a new body that the caller owns, apart from the sheet it was cut from.
  VX_ENTITY_delete(1, &result);

  // Clear of the solid: the sheet itself comes back.
  const int clear = Square(10, 300, 300, 20);
  sheets.push_back(clear);
  EXPECT_EQ(FACEPAIR_DEF_intersect_sheet_with_body(clear, block.face("top"), &result), 0);
  // No new body is made in this case. A caller has to compare the result with its own sheet before
  // deleting both, or it would delete the same body twice.
  EXPECT_EQ(result, clear);
}

}  // namespace
}  // namespace midsurface_tests
