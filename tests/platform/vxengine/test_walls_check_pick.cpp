// Checks of bodies and faces, and ray picks of faces, edges and vertices, on
// planar, cylindrical and B-spline walls.

#include <cmath>
#include <vector>

#include "vx_test_util.h"
#include "vxengine/vx_check.h"
#include "vxengine/vx_pick.h"

using namespace vxtest;

namespace {

// Fixtures take millimetres while kernel calls take metres, so raw kernel coordinates and expected
// lengths are scaled by this: the top of make_block(100, 60, 40) lies at z = 40 * mm = 0.04.
constexpr double mm = 0.001;

// Ties the clean-up of fixture bodies to one test. The count of bodies made so far is noted when
// the object is built, and the tear-down passes it on as the place to start deleting from. Sheets
// made by direct kernel calls are removed in the tests themselves or consumed by an intersection.
class WallKernel : public ::testing::Test {
 protected:
  void TearDown() override { fixtures::delete_kernel_bodies(first); }
  // Set when gtest constructs the object, which is before the test body runs and anew for each
  // test, so bodies made by earlier tests lie below this mark.
  size_t first = fixtures::kernel_bodies_made();
};

// Holds copies of a pick's results that outlive the kernel's own arrays. Entries of faces, points
// and distances with the same index belong to the same hit; for edges and vertices just the tags
// are kept.
struct Pick {
  std::vector<int> faces, edges, vertices;
  std::vector<VX_VECTOR_s> points;
  std::vector<double> distances;
  int code = 0;
};

// Casts one ray and returns what it met. The return code is stored rather than checked here, so a
// caller that depends on success has to look at code itself. The options come by value, which lets
// a test alter and reuse its own copy between picks.
Pick pick(const std::vector<int>& bodies, VX_VECTOR_s at, VX_VECTOR_s along, VX_BODY_pick_topols_o_s o) {
  VX_AXIS1_sf_s ray{at, along};
  VX_BODY_pick_topols_r_s r{};
  Pick p;
  p.code = VX_BODY_pick_topols(static_cast<int>(bodies.size()), bodies.data(), nullptr, &ray, &o, &r);
  // The result struct starts zeroed, so a call that leaves it untouched gives the empty range from
  // null to null and hence an empty vector.
  p.faces.assign(r.faces, r.faces + r.n_faces);
  p.points.assign(r.face_points, r.face_points + r.n_faces);
  p.distances.assign(r.face_distances, r.face_distances + r.n_faces);
  p.edges.assign(r.edges, r.edges + r.n_edges);
  p.vertices.assign(r.vertices, r.vertices + r.n_vertices);
  // Has to follow the copying above, since it gives up the arrays the vectors were filled from.
  // The two checks after it establish that the struct is also reset to a null pointer and a zero
  // count.
  VX_BODY_pick_topols_r_f(&r);
  EXPECT_EQ(r.faces, nullptr);
  EXPECT_EQ(r.n_faces, 0);
  return p;
}

// Starts from the default options and changes the face limit alone, so a test states no more than
// how many faces it wants.
VX_BODY_pick_topols_o_s faces(int n) {
  VX_BODY_pick_topols_o_s o = VX_BODY_pick_topols_o_m;
  o.max_faces = n;
  return o;
}

TEST_F(WallKernel, PickFindsFacesNearestFirstFromTheRayStart) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  // The start is 10 mm over the top at z = 40 and the ray points down, so the top is met after 10
  // mm and the bottom at z = 0 after 50 mm.
  const VX_VECTOR_s above{50 * mm, 30 * mm, 50 * mm}, down{0, 0, -1};
  Pick both = pick({block.body}, above, down, faces(2));
  ASSERT_EQ(both.code, 0);
  ASSERT_EQ(both.faces, (std::vector<int>{block.face("top"), block.face("bottom")}));
  EXPECT_NEAR(both.distances[0], 10 * mm, 1e-9);
  EXPECT_NEAR(both.distances[1], 50 * mm, 1e-9);
  EXPECT_NEAR(both.points[1].z, 0.0, 1e-9);

  // Searched from a point inside the wall, only the far face is ahead.
  VX_BODY_pick_topols_o_s inside = faces(1);
  // Moves the start of the search without changing the ray. Distances then count from this point
  // as well: from z = 20 down to z = 0 is 20 mm, not the 50 mm measured from above.
  inside.has_ray_start = true;
  inside.ray_start = VX_VECTOR_s{50 * mm, 30 * mm, 20 * mm};
  Pick far = pick({block.body}, above, down, inside);
  ASSERT_EQ(far.faces, std::vector<int>{block.face("bottom")});
  EXPECT_NEAR(far.distances[0], 20 * mm, 1e-9);

  // A limit short of the far face picks nothing there; a ray away from the
  // block picks nothing.
  inside.max_distance = 10 * mm;
  EXPECT_TRUE(pick({block.body}, above, down, inside).faces.empty());
  EXPECT_TRUE(pick({block.body}, above, VX_VECTOR_s{0, 0, 1}, faces(1)).faces.empty());
}

// Curved faces can be crossed more than once by a line, and their hits are compared with a looser
// tolerance (1e-7) than the planar ones.
TEST_F(WallKernel, PickMeetsCylindricalAndBsplineWalls) {
  fixtures::KernelBody cylinder = fixtures::make_cylinder(20, 50);
  // Across the axis at half height: the side face, 20 mm in from 40 mm out.
  Pick side = pick({cylinder.body}, VX_VECTOR_s{40 * mm, 0, 25 * mm}, VX_VECTOR_s{-1, 0, 0}, faces(3));
  ASSERT_EQ(side.code, 0);
  // The line enters the side at x = 20 and would leave it at x = -20. Although three faces are
  // allowed, the two crossings count as one face, reported at the entry.
  ASSERT_EQ(side.faces, std::vector<int>{cylinder.face("side")}) << "one face once, at its nearest";
  EXPECT_NEAR(side.distances[0], 20 * mm, 1e-7);
  EXPECT_NEAR(side.points[0].x, 20 * mm, 1e-7);

  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(50, 5);
  Pick bump = pick({sheet.body}, VX_VECTOR_s{25 * mm, 25 * mm, 100 * mm}, VX_VECTOR_s{0, 0, -1}, faces(1));
  ASSERT_EQ(bump.faces, std::vector<int>{sheet.face("surface")});
  EXPECT_NEAR(bump.points[0].x, 25 * mm, 1e-9);
  EXPECT_GT(bump.points[0].z, 0.0);
  EXPECT_LE(bump.points[0].z, 5 * mm);
  // From below, the same point of the sheet.
  Pick under = pick({sheet.body}, VX_VECTOR_s{25 * mm, 25 * mm, -100 * mm}, VX_VECTOR_s{0, 0, 1}, faces(1));
  ASSERT_EQ(under.faces.size(), 1u);
  EXPECT_NEAR(under.points[0].z, bump.points[0].z, 1e-7);
  // Several bodies: the nearest face of all of them.
  Pick nearest = pick({cylinder.body, sheet.body}, VX_VECTOR_s{10 * mm, 10 * mm, 100 * mm}, VX_VECTOR_s{0, 0, -1},
                      faces(1));
  // The point (10, 10) is about 14.1 mm from the axis, inside the radius of 20, so the ray meets
  // the cylinder's top at z = 50 well before it gets down to the low sheet. The sheet comes second
  // in the list of bodies, but distance decides.
  ASSERT_EQ(nearest.faces, std::vector<int>{cylinder.face("top")});
}

TEST_F(WallKernel, PickFindsEdgesAndVerticesTheRayPasses) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  VX_BODY_pick_topols_o_s o = VX_BODY_pick_topols_o_m;
  // A limit of zero switches a kind off. The ray below runs along the top face, yet no face may be
  // reported.
  o.max_faces = 0;
  o.max_edges = 1;
  o.max_vertices = 1;
  // Along y at the top's height over x = 50: the top front edge first.
  Pick edge = pick({block.body}, VX_VECTOR_s{50 * mm, -10 * mm, 40 * mm}, VX_VECTOR_s{0, 1, 0}, o);
  ASSERT_EQ(edge.code, 0);
  EXPECT_TRUE(edge.faces.empty());
  // The ray crosses the front edge at y = 0 and the back edge at y = 60; with a limit of one the
  // nearer is kept. The nearest corners are 50 mm to either side, so no vertex is picked.
  EXPECT_EQ(edge.edges, std::vector<int>{block.edge("top front")});
  EXPECT_TRUE(edge.vertices.empty());
  // Through the corner at the origin along the diagonal: that vertex.
  const double d = 1 / std::sqrt(3.0);
  Pick corner = pick({block.body}, VX_VECTOR_s{-10 * mm, -10 * mm, -10 * mm}, VX_VECTOR_s{d, d, d}, o);
  ASSERT_EQ(corner.vertices.size(), 1u);
  // Three edges meet in this corner and the limit cuts them to one. Edges and vertices are counted
  // apart, so finding the vertex does not suppress the edge.
  EXPECT_EQ(corner.edges.size(), 1u);
}

// Each refusal is provoked by one wrong argument while the others are acceptable, which is why the
// axis is put right before the class and the limit are tried.
TEST_F(WallKernel, PickRefusesBadInput) {
  fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  // The axis has length 2: a right direction but not a unit vector.
  VX_AXIS1_sf_s ray{{0, 0, 0}, {0, 0, 2}};
  VX_BODY_pick_topols_r_s r{};
  EXPECT_EQ(VX_BODY_pick_topols(1, &block.body, nullptr, &ray, nullptr, &r), VX_ERROR_not_a_unit_vector);
  ray.axis = VX_VECTOR_s{0, 0, 1};
  const int face = block.face("top");
  EXPECT_EQ(VX_BODY_pick_topols(1, &face, nullptr, &ray, nullptr, &r), VX_ERROR_wrong_class);
  VX_BODY_pick_topols_o_s o = VX_BODY_pick_topols_o_m;
  o.max_faces = -1;
  EXPECT_EQ(VX_BODY_pick_topols(1, &block.body, nullptr, &ray, &o, &r), VX_ERROR_bad_value);
  // Refused calls leave no faces in the result, so there is nothing to release here.
  EXPECT_EQ(r.n_faces, 0);
}

// Runs the body check with a given fault limit and returns the faults as a vector, releasing the
// kernel's array before it returns.
std::vector<VX_check_fault_s> body_faults(int body, int limit = 0) {
  VX_TOPOL_check_o_s o = VX_TOPOL_check_o_m;
  o.max_faults = limit;
  int n = -1;
  VX_check_fault_s* f = nullptr;
  EXPECT_EQ(VX_BODY_check(body, &o, &n, &f), 0);
  // The count starts at -1, so a failed call that never writes it would otherwise give a range
  // ending before its start. Clamping to zero yields an empty list instead.
  std::vector<VX_check_fault_s> out(f, f + (n > 0 ? n : 0));
  VX_MEMORY_free(f);
  return out;
}

// The same bodies go through both checks, once as whole bodies and once as the list of their
// faces. The two calls are then given each other's kind of tag, which each must refuse.
TEST_F(WallKernel, SoundBodiesAndFacesHaveNoFaults) {
  const fixtures::KernelBody bodies[] = {fixtures::make_block(100, 60, 40), fixtures::make_cylinder(20, 50),
                                         fixtures::make_bspline_sheet(50, 5)};
  for (const fixtures::KernelBody& b : bodies) {
    EXPECT_TRUE(body_faults(b.body, 10).empty());
    int n = 0;
    int* fs = nullptr;
    ASSERT_EQ(VX_BODY_ask_faces(b.body, &n, &fs), 0);
    const std::vector<int> all = take(n, fs);
    // Starting from -1 tells a count of zero written by the call from one that was never written.
    int count = -1;
    VX_check_fault_s* faults = nullptr;
    EXPECT_EQ(VX_FACE_check(n, all.data(), nullptr, &count, &faults), 0);
    EXPECT_EQ(count, 0);
    // With no faults the array stays null, so there is nothing to free.
    EXPECT_EQ(faults, nullptr);
  }
  int n = 0;
  VX_check_fault_s* faults = nullptr;
  const int face = bodies[0].face("top");
  EXPECT_EQ(VX_BODY_check(face, nullptr, &n, &faults), VX_ERROR_wrong_class);
  EXPECT_EQ(VX_FACE_check(1, &bodies[0].body, nullptr, &n, &faults), VX_ERROR_wrong_class);
  VX_TOPOL_check_o_s bad{2, 0};
  EXPECT_EQ(VX_BODY_check(bodies[0].body, &bad, &n, &faults), VX_ERROR_bad_value);
}

}  // namespace

// --- common parts in pieces, shells, first faces ------------------------------

#include "vxengine/vx_body_parts.h"
#include "vxengine/vx_intersect_bodies.h"

namespace {

// A square planar sheet of the side (mm) centred on (x, y) at height z.
int square_sheet(double side, double x, double y, double z) {
  // Half the side in metres, as the corners are placed about the local origin: a side of 300 gives
  // corners at -0.15 and 0.15. The frame then carries that origin to (x, y, z).
  const double h = 0.5 * side * mm;
  const VX_VECTOR_s corners[4] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
  const VX_AXIS2_sf_s at = frame({x * mm, y * mm, z * mm});
  int body = 0;
  EXPECT_EQ(VX_BODY_create_sheet_planar(4, corners, &at, &body), 0);
  return body;
}

// For a sheet body the amount is its surface area in square metres, so expected values in square
// millimetres are multiplied by mm twice.
double area(int body) {
  VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s p{};
  EXPECT_EQ(VX_TOPOL_eval_mass_props(1, &body, 0.99, &o, &p), 0);
  return p.amount;
}

// Intersects two bodies and returns the tags of the pieces. Success consumes both inputs, so
// neither tag may be used afterwards; the pieces then belong to the caller. Passing an expected
// error code lets the refusal tests use the same helper, with an empty list as the result.
std::vector<int> intersect(int a, int b, int expected_code = 0) {
  int n = -1;
  int* pieces = nullptr;
  EXPECT_EQ(VX_BODY_intersect_bodies(a, b, nullptr, &n, &pieces), expected_code);
  return take(n > 0 ? n : 0, pieces);
}

TEST_F(WallKernel, CommonPartOfASheetAndSolidsInConnectedPieces) {
  // Planar: the block's section at mid height.
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  // The sheet spans x from -100 to 200 and y from -120 to 180, past the block on every side. The
  // common part is therefore the full 100 by 60 section, 6000 square millimetres.
  const int sheet = square_sheet(300, 50, 30, 20);
  std::vector<int> pieces = intersect(sheet, block.body);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_NEAR(area(pieces[0]), 6000 * mm * mm, 1e-9);
  EXPECT_FALSE(alive(sheet)) << "the inputs are consumed";
  EXPECT_FALSE(alive(block.body));
  EXPECT_EQ(fixtures::check_body(pieces[0]), "");
  remove(pieces[0]);

  // Cylindrical: a disk of the cylinder's radius.
  fixtures::KernelBody cylinder = fixtures::make_cylinder(20, 50);
  // The sheet's tag is not kept because the intersection uses the sheet up.
  pieces = intersect(square_sheet(100, 0, 0, 25), cylinder.body);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_NEAR(area(pieces[0]), 3.14159265358979 * 400 * mm * mm, 1e-8);
  remove(pieces[0]);

  // A U-shaped solid cut across its arms: two pieces.
  fixtures::KernelBody u = fixtures::make_block(100, 60, 40);
  // The cutter spans x 40 to 60, y -1 to 61 and z 10 to 50. It overshoots the front, back and top,
  // so it breaks through cleanly there and shares no face plane with the block. What stays above z
  // = 10 is two arms, each 40 by 60.
  fixtures::Placement slot;
  slot.origin[0] = 40;
  slot.origin[1] = -1;
  slot.origin[2] = 10;
  fixtures::KernelBody gap = fixtures::make_block(20, 62, 40, fixtures::kMillimetre, slot);
  VX_BODY_boolean_o_s cut = VX_BODY_boolean_o_m;
  cut.function = VX_boolean_subtract_c;
  int n = 0;
  int* bodies = nullptr;
  ASSERT_EQ(VX_BODY_boolean_2(u.body, 1, &gap.body, &cut, &n, &bodies, nullptr), 0);
  // Frees the returned list and not the body in it: the result is still reached through u.body,
  // which keeps its tag through the subtraction.
  VX_MEMORY_free(bodies);
  ASSERT_EQ(n, 1);
  pieces = intersect(square_sheet(300, 50, 30, 30), u.body);
  ASSERT_EQ(pieces.size(), 2u);
  for (int p : pieces) EXPECT_NEAR(area(p), 40 * 60 * mm * mm, 1e-9);
  for (int p : pieces) remove(p);
  fixtures::KernelBody lone = fixtures::make_block(10, 10, 10);
  // Bodies that do not touch are no error: the call returns 0 with no pieces.
  EXPECT_TRUE(intersect(square_sheet(5, 100, 100, 5), lone.body).empty());
}

// The block covers x and y from 10 to 40 and z from -10 to 30. The sheet passes between its bottom
// and top, so the four side walls do the trimming.
TEST_F(WallKernel, CommonPartOfABsplineSheet) {
  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(50, 5);
  fixtures::Placement at;
  at.origin[0] = 10;
  at.origin[1] = 10;
  at.origin[2] = -10;
  fixtures::KernelBody block = fixtures::make_block(30, 30, 40, fixtures::kMillimetre, at);
  // Measured first, because the intersection consumes the sheet.
  const double whole = area(sheet.body);
  std::vector<int> pieces = intersect(sheet.body, block.body);
  ASSERT_EQ(pieces.size(), 1u);
  const double part = area(pieces[0]);
  // The trimmed part lies over a 30 by 30 square, and a curved surface has more area than its flat
  // projection, hence more than 900 square millimetres.
  EXPECT_GT(part, 900 * mm * mm) << "at least the flat square under it";
  EXPECT_LT(part, whole);
  remove(pieces[0]);
}

TEST_F(WallKernel, IntersectionRefusesBadInput) {
  fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  EXPECT_TRUE(intersect(block.body, block.body, VX_ERROR_target_is_tool).empty());
  EXPECT_TRUE(intersect(block.face("top"), block.body, VX_ERROR_wrong_class).empty());
  // A refused intersection consumes nothing, unlike a successful one.
  EXPECT_TRUE(alive(block.body));
}

TEST_F(WallKernel, ShellsAndFirstFace) {
  fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  int n = 0;
  int* shells = nullptr;
  ASSERT_EQ(VX_BODY_ask_shells(block.body, &n, &shells), 0);
  EXPECT_EQ(take(n, shells).size(), 1u);
  int face = 0;
  ASSERT_EQ(VX_BODY_ask_first_face(block.body, &face), 0);
  int faces_n = 0;
  int* faces = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(block.body, &faces_n, &faces), 0);
  // Ties the short query to the full list: the first face is the one at the front of what
  // VX_BODY_ask_faces returns.
  EXPECT_EQ(face, take(faces_n, faces).front());
  EXPECT_EQ(VX_BODY_ask_first_face(block.face("top"), &face), VX_ERROR_wrong_class);
}

}  // namespace

// --- blend recognition --------------------------------------------------------

#include "vxengine/vx_blend_identify.h"

namespace {

// Identifies the blends among the given faces. They are copied out before the result struct is
// released, and the check on the pointer confirms that the release resets it.
std::vector<VX_blend_s> blends_of(const std::vector<int>& faces) {
  VX_FACE_identify_blends_r_s r{};
  EXPECT_EQ(VX_FACE_identify_blends(static_cast<int>(faces.size()), faces.data(), nullptr, &r), 0);
  std::vector<VX_blend_s> out(r.blends, r.blends + r.n_blends);
  VX_FACE_identify_blends_r_f(&r);
  EXPECT_EQ(r.blends, nullptr);
  return out;
}

TEST_F(WallKernel, ARoundBetweenTwoTangentFlatsIsABlend) {
  // A quarter round of radius 5 between the flat x = 5 (y <= 0) and a flat
  // y = 5 (x <= 0) sewn on at its other straight edge.
  fixtures::KernelBody rounded = fixtures::make_rounded_sheet(5, 20, 30);
  // In the plane y = 5 (its frame's x along x, y along z): x from -20 to 0,
  // z from 0 to 30.
  const VX_VECTOR_s local[4] = {{0, 0, 0}, {0, 30 * mm, 0}, {-20 * mm, 30 * mm, 0}, {-20 * mm, 0, 0}};
  // The axis is -y and the reference direction +x, so the local y direction is their cross
  // product, +z. The local corner (-20, 30) thus lands at (-20, 5, 30), and the edge with local x
  // = 0 falls on the round's free edge at x = 0, y = 5.
  const VX_AXIS2_sf_s on_y{{0, 5 * mm, 0}, {0, -1, 0}, {1, 0, 0}};
  int flat = 0;
  ASSERT_EQ(VX_BODY_create_sheet_planar(4, local, &on_y, &flat), 0);
  int bodies[2] = {rounded.body, flat};
  int n_sewn = 0, n_unsewn = 0, n_problems = 0;
  int *sewn = nullptr, *unsewn = nullptr;
  VX_TOPOL_array_s* problems = nullptr;
  ASSERT_EQ(VX_BODY_sew_bodies(2, bodies, 1e-6, nullptr, &n_sewn, &sewn, &n_unsewn, &unsewn, &n_problems, &problems),
            0);
  VX_MEMORY_free(sewn);
  VX_MEMORY_free(unsewn);
  VX_MEMORY_free(problems);
  // Both sheets must end up in one body: the round has a neighbour on its second straight edge
  // only once that edge is shared.
  ASSERT_EQ(n_sewn, 1);
  // The face tags noted when the fixture was made are still used after the sewing.
  const int round = rounded.face("round");
  const std::vector<VX_blend_s> found = blends_of({round, rounded.face("flat")});
  ASSERT_EQ(found.size(), 1u) << "the flat is no blend";
  EXPECT_EQ(found[0].face, round);
  EXPECT_NEAR(found[0].radius, 5 * mm, 1e-12);
  // Either convexity is accepted, but it must be one of the two. The flat may likewise stand in
  // either support slot.
  EXPECT_TRUE(found[0].convexity == VX_blend_convex_c || found[0].convexity == VX_blend_concave_c);
  EXPECT_TRUE(found[0].supports[0] == rounded.face("flat") || found[0].supports[1] == rounded.face("flat"));
}

TEST_F(WallKernel, RoundFacesMeetingTheirNeighboursAtAnAngleAreNoBlends) {
  fixtures::KernelBody cylinder = fixtures::make_cylinder(20, 50);
  fixtures::KernelBody torus = fixtures::make_torus(30, 5);
  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(50, 5);
  fixtures::KernelBody rounded = fixtures::make_rounded_sheet(5, 20, 30);
  // The cylinder's side meets its top at a right angle. The last face is the same kind of round as
  // in the test above, but without the second flat sewn on, so its other straight edge is free.
  EXPECT_TRUE(blends_of({cylinder.face("side"), cylinder.face("top"), torus.face("surface"), sheet.face("surface"),
                         rounded.face("round")})
                  .empty())
      << "tangent to one neighbour only is not enough";
}

}  // namespace

// --- surface and body offsets --------------------------------------------------

#include "vxengine/vx_offset_2.h"

namespace {

// With no derivatives asked for in u or v, the evaluation writes just the point, so a single
// vector is room enough.
VX_VECTOR_s point_at(int surf, double u, double v) {
  VX_VECTOR_s p{};
  EXPECT_EQ(VX_SURF_eval(surf, VX_UV_s{u, v}, 0, 0, false, &p), 0);
  return p;
}

TEST_F(WallKernel, SurfacesOffsetAlongTheirNormals) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  fixtures::KernelBody cylinder = fixtures::make_cylinder(20, 50);
  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(50, 5);
  // The signs cover both directions: the plane and the free-form surface move out along their
  // normals, while -0.005 takes the cylinder from radius 20 to 15.
  for (const auto& [face, d] : {std::pair{block.face("top"), 0.01}, std::pair{cylinder.face("side"), -0.005},
                                std::pair{sheet.face("surface"), 0.002}}) {
    int surf = 0, copy = 0;
    ASSERT_EQ(VX_FACE_ask_surf(face, &surf), 0);
    // The offset changes a surface in place. It is applied to a copy so that the face keeps its
    // geometry and the original stays available for comparison.
    ASSERT_EQ(VX_ENTITY_copy(surf, &copy), 0);
    VX_UVBOX_s box{};
    ASSERT_EQ(VX_FACE_find_uvbox(face, &box), 0);
    // The box holds the low u and v in entries 0 and 1 and the high ones in 2 and 3, so this is
    // the middle of the face.
    const double u = 0.5 * (box.param[0] + box.param[2]), v = 0.5 * (box.param[1] + box.param[3]);
    VX_VECTOR_s p{}, n{};
    ASSERT_EQ(VX_SURF_eval_with_normal(surf, VX_UV_s{u, v}, 0, 0, false, &p, &n), 0);
    ASSERT_EQ(VX_SURF_offset(copy, d), 0);
    // The offset point nearest the original's is d along its normal.
    VX_UV_s at{};
    const VX_VECTOR_s moved{p.x + d * n.x, p.y + d * n.y, p.z + d * n.z};
    // The expected point is projected onto the offset surface rather than evaluated at the old u
    // and v, so the test does not depend on the offset keeping the parameters.
    ASSERT_EQ(VX_SURF_parameterise_vector(copy, &moved, &at), 0);
    EXPECT_NEAR(dist(point_at(copy, at.u, at.v), moved), 0.0, 1e-7);
    remove(copy);
  }
  int surf = 0, copy = 0;
  ASSERT_EQ(VX_FACE_ask_surf(cylinder.face("side"), &surf), 0);
  ASSERT_EQ(VX_ENTITY_copy(surf, &copy), 0);
  // Moving the 20 mm cylinder inwards by 20 mm leaves no radius. The call fails and must leave the
  // surface as it was, which the radius read back confirms.
  EXPECT_EQ(VX_SURF_offset(copy, -0.02), VX_ERROR_general_failure) << "radius 0";
  VX_CYL_sf_s sf{};
  ASSERT_EQ(VX_CYL_ask(copy, &sf), 0);
  EXPECT_NEAR(sf.radius, 0.02, 1e-12) << "unchanged";
  remove(copy);
}

TEST_F(WallKernel, BodyOffsetReportsItsStatusAndTracksFaces) {
  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(50, 5);
  fixtures::KernelBody round = fixtures::make_rounded_sheet(10, 20, 30);
  for (const fixtures::KernelBody* b : {&sheet, &round}) {
    int n = 0;
    int* faces = nullptr;
    ASSERT_EQ(VX_BODY_ask_faces(b->body, &n, &faces), 0);
    const std::vector<int> all = take(n, faces);
    VX_BODY_offset_2_o_s o = VX_BODY_offset_2_o_m;
    // The offset is given the body's complete face list here. The partial list at the end of the
    // test is refused.
    o.n_faces = n;
    o.faces = all.data();
    VX_TOPOL_track_r_s tracking{};
    VX_TOPOL_local_r_s result{};
    ASSERT_EQ(VX_BODY_offset_2(b->body, 0.002, 0, &o, &tracking, &result), 0);
    EXPECT_EQ(result.status, VX_local_status_ok_c);
    // One record per face. The assertion also guards the access to record 0 below.
    ASSERT_EQ(tracking.n_track_records, n);
    EXPECT_EQ(tracking.track_records[0].track, VX_track_type_derive_c);
    EXPECT_EQ(tracking.track_records[0].product_topols[0], all[0]) << "faces keep their tags";
    VX_TOPOL_track_r_f(&tracking);
    VX_TOPOL_local_r_f(&result);
    EXPECT_EQ(fixtures::check_body(b->body), "");
  }
  // The cylindrical round of radius 10 becomes 12.
  int surf = 0;
  ASSERT_EQ(VX_FACE_ask_surf(round.face("round"), &surf), 0);
  int cls = 0;
  ASSERT_EQ(VX_ENTITY_ask_class(surf, &cls), 0);
  if (cls == VX_CLASS_cyl) {
    VX_CYL_sf_s sf{};
    ASSERT_EQ(VX_CYL_ask(surf, &sf), 0);
    // The loop has already offset this body by 2 mm, hence 10 + 2 = 12. The radius is read only if
    // the surface is still a cylinder.
    EXPECT_NEAR(sf.radius, 0.012, 1e-9);
  }
  VX_BODY_offset_2_o_s partial = VX_BODY_offset_2_o_m;
  const int one = round.face("round");
  // The body has a flat as well as the round, so a list of one face does not cover it.
  partial.n_faces = 1;
  partial.faces = &one;
  VX_TOPOL_local_r_s result{};
  EXPECT_EQ(VX_BODY_offset_2(round.body, 0.001, 0, &partial, nullptr, &result), VX_ERROR_bad_value);
}

}  // namespace

// --- splits along iso lines, planes for planar free-form faces ----------------

#include "vxengine/vx_face_split.h"

namespace {

// The same evaluation as area(), given a face tag instead of a body, so that the two pieces of a
// split can be measured separately within one body.
double face_area(int face) {
  VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s p{};
  EXPECT_EQ(VX_TOPOL_eval_mass_props(1, &face, 0.99, &o, &p), 0);
  return p.amount;
}

TEST_F(WallKernel, FacesSplitAlongIsoLines) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  fixtures::KernelBody cylinder = fixtures::make_cylinder(20, 50);
  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(50, 5);
  for (const auto& [face, direction] : {std::pair{block.face("top"), VX_PARAM_direction_u_c},
                                        std::pair{cylinder.face("side"), VX_PARAM_direction_v_c},
                                        std::pair{sheet.face("surface"), VX_PARAM_direction_u_c}}) {
    VX_UVBOX_s box{};
    ASSERT_EQ(VX_FACE_find_uvbox(face, &box), 0);
    const double whole = face_area(face);
    // Picks the pair of box entries for the direction: 0 and 2 for u, 1 and 3 for v. Their mean is
    // the split parameter, halfway across the face.
    const int d = direction == VX_PARAM_direction_u_c ? 0 : 1;
    int other = 0;
    ASSERT_EQ(VX_FACE_split_at_param(face, direction, 0.5 * (box.param[d] + box.param[d + 2]), &other), 0);
    ASSERT_NE(other, 0);
    EXPECT_TRUE(alive(face)) << "the face keeps its tag on one piece";
    // The tolerance grows with the face: the top is 0.006 square metres, so it is 1e-9 * 6000 =
    // 6e-6, a thousandth of the area. Faces below one square millimetre get the fixed 1e-9.
    EXPECT_NEAR(face_area(face) + face_area(other), whole, 1e-9 * std::max(1.0, whole * 1e6));
    int body = 0;
    ASSERT_EQ(VX_FACE_ask_body(other, &body), 0);
    EXPECT_EQ(fixtures::check_body(body), "");
    int none = -1;
    // A parameter outside the face is no error: the code is 0 and the second tag is set to zero.
    // Starting none at -1 shows that the call wrote it.
    EXPECT_EQ(VX_FACE_split_at_param(face, direction, box.param[d + 2] + 1.0, &none), 0);
    EXPECT_EQ(none, 0) << "beyond the face";
  }
}

TEST_F(WallKernel, PlanarFreeFormFacesBecomePlanes) {
  // A bilinear B-surface in the plane z = 0.01.
  double poles[12] = {0, 0, 0.01, 0, 0.05, 0.01, 0.08, 0, 0.01, 0.08, 0.05, 0.01};
  int mult[2] = {2, 2};
  double knots[2] = {0.0, 1.0};
  VX_BSURF_sf_s sf{1, 1, 2, 2, 3, false, poles, VX_BSURF_form_unset_c, 2, 2, mult, mult, knots, knots,
                   VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                   VX_convexity_unset_c};
  int surf = 0, flat = 0;
  ASSERT_EQ(VX_BSURF_create(&sf, &surf), 0);
  ASSERT_EQ(VX_SURF_make_sheet_body(surf, VX_UVBOX_s{{0, 0, 1, 1}}, &flat), 0);
  remove(surf);
  int n = 0, *faces = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(flat, &n, &faces), 0);
  const int face = take(n, faces).front();
  // Taken before the simplification so that the area can show that the outline survives the change
  // of surface.
  const double before = face_area(face);
  int changed = 0;
  ASSERT_EQ(VX_BODY_simplify_geom(flat, nullptr, &changed), 0);
  EXPECT_EQ(changed, 1);
  ASSERT_TRUE(alive(face)) << "the face keeps its tag";
  int now = 0, cls = 0;
  // The surface is asked for again because the face keeps its tag while the geometry under it is
  // exchanged.
  ASSERT_EQ(VX_FACE_ask_surf(face, &now), 0);
  ASSERT_EQ(VX_ENTITY_ask_class(now, &cls), 0);
  EXPECT_EQ(cls, VX_CLASS_plane);
  EXPECT_NEAR(face_area(face), before, 1e-12);
  EXPECT_EQ(fixtures::check_body(flat), "");
  remove(flat);
  // A curved sheet keeps its surface.
  fixtures::KernelBody bump = fixtures::make_bspline_sheet(50, 5);
  ASSERT_EQ(VX_BODY_simplify_geom(bump.body, nullptr, &changed), 0);
  // The variable still holds 1 from the planar case, so zero has to come from this call.
  EXPECT_EQ(changed, 0);
}

}  // namespace

// --- neutral sheets -------------------------------------------------------------

#include "vxengine/vx_neutral_sheet.h"

namespace {

TEST_F(WallKernel, NeutralSheetOfConstantWallsIsTheHalfOffset) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  int sheet = 0;
  double deviation = -1;
  ASSERT_EQ(VX_FACE_make_neutral_sheet(block.face("top"), block.face("bottom"), 0, &sheet, &deviation), 0);
  ASSERT_NE(sheet, 0);
  // The two planes are parallel, so the middle is a plane as well and nothing is approximated. The
  // zero is exact, and the -1 before the call shows that it was written.
  EXPECT_EQ(deviation, 0.0);
  EXPECT_NEAR(area(sheet), 6000 * mm * mm, 1e-12) << "the top's outline";
  VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s p{};
  ASSERT_EQ(VX_TOPOL_eval_mass_props(1, &sheet, 0.99, &o, &p), 0);
  // Halfway between the top at z = 40 and the bottom at z = 0.
  EXPECT_NEAR(p.c_of_g.z, 20 * mm, 1e-12);
  remove(sheet);

  // The same from several faces against several.
  const int side1[1] = {block.face("left")}, side2[1] = {block.face("right")};
  int status = -1;
  ASSERT_EQ(VX_FACE_make_neutral_sheet_2(1, side1, 1, side2, nullptr, &status, &sheet), 0);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(VX_TOPOL_eval_mass_props(1, &sheet, 0.99, &o, &p), 0);
  // Left and right lie at x = 0 and x = 100, so the middle sheet stands at 50.
  EXPECT_NEAR(p.c_of_g.x, 50 * mm, 1e-12);
  remove(sheet);
  // A wall with nothing opposite: no foot, no sheet.
  fixtures::Placement away;
  away.origin[0] = 500;
  fixtures::KernelBody far = fixtures::make_block(10, 10, 10, fixtures::kMillimetre, away);
  EXPECT_EQ(VX_FACE_make_neutral_sheet(block.face("top"), far.face("bottom"), 0, &sheet, nullptr),
            VX_ERROR_no_intersection);
  // The variable still held the tag of the sheet removed above, so this shows that a failed call
  // sets it to zero.
  EXPECT_EQ(sheet, 0);
}

TEST_F(WallKernel, NeutralSheetOfRoundAndFreeFormWalls) {
  fixtures::KernelBody outer = fixtures::make_cylinder(20, 50);
  fixtures::KernelBody inner = fixtures::make_cylinder(15, 50);
  int sheet = 0;
  // The walls belong to two separate bodies with a common axis. Midway between radius 20 and 15 is
  // 17.5, which gives the area of 2 * pi * 17.5 * 50 square millimetres.
  ASSERT_EQ(VX_FACE_make_neutral_sheet(outer.face("side"), inner.face("side"), 0, &sheet, nullptr), 0);
  ASSERT_NE(sheet, 0);
  EXPECT_NEAR(area(sheet), 2 * 3.14159265358979 * 17.5 * 50 * mm * mm, 1e-8) << "radius 17.5";
  remove(sheet);

  // A bump over a plane: the distances vary, so the mid points are fitted.
  fixtures::KernelBody bump = fixtures::make_bspline_sheet(50, 5);
  // The plane reaches from -75 to 125 in x and y, well past the 50 mm bump above it, so every
  // point of the bump has a counterpart below.
  const int flat = square_sheet(200, 25, 25, -10);
  int n = 0, *faces = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(flat, &n, &faces), 0);
  const int plane = take(n, faces).front();
  double deviation = -1;
  ASSERT_EQ(VX_FACE_make_neutral_sheet(bump.face("surface"), plane, 0, &sheet, &deviation), 0);
  ASSERT_NE(sheet, 0);
  EXPECT_GE(deviation, 0.0);
  // The fit may stray by less than 0.1 mm. The height comparison below allows 0.2 mm, twice as
  // much.
  EXPECT_LT(deviation, 1e-4);
  VX_AXIS1_sf_s ray{{25 * mm, 25 * mm, 100 * mm}, {0, 0, -1}};
  VX_BODY_pick_topols_r_s r{};
  ASSERT_EQ(VX_BODY_pick_topols(1, &sheet, nullptr, &ray, nullptr, &r), 0);
  ASSERT_EQ(r.n_faces, 1);
  VX_BODY_pick_topols_r_s top{};
  ASSERT_EQ(VX_BODY_pick_topols(1, &bump.body, nullptr, &ray, nullptr, &top), 0);
  // The same ray hits the neutral sheet and the bump, and the plane is at z = -10. If the bump
  // were met at z = 5, the sheet would be expected at 0.5 * (5 - 10) = -2.5 mm.
  EXPECT_NEAR(r.face_points[0].z, 0.5 * (top.face_points[0].z - 10 * mm), 2e-4) << "halfway under the bump's top";
  VX_BODY_pick_topols_r_f(&r);
  VX_BODY_pick_topols_r_f(&top);
  remove(sheet);
  remove(flat);
}

}  // namespace

// --- faces taken out of a sheet -------------------------------------------------

#include "vxengine/vx_face_delete.h"

namespace {

// Follows one sheet through a deletion: the removed face's tag dies, while the other face and the
// body keep theirs and the body still passes its check.
TEST_F(WallKernel, FacesLeaveTheirSheet) {
  fixtures::KernelBody round = fixtures::make_rounded_sheet(10, 20, 30);
  const int flat = round.face("flat"), curved = round.face("round");
  ASSERT_EQ(VX_FACE_delete_from_sheet(1, &flat), 0);
  EXPECT_FALSE(alive(flat));
  ASSERT_TRUE(alive(curved)) << "the rest keep their tags";
  int n = 0, *faces = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(round.body, &n, &faces), 0);
  EXPECT_EQ(take(n, faces), std::vector<int>{curved});
  EXPECT_EQ(fixtures::check_body(round.body), "");
  // The curved face is by now the last one, and a sheet may not be emptied.
  EXPECT_EQ(VX_FACE_delete_from_sheet(1, &curved), VX_ERROR_bad_value) << "not every face";
  fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  const int top = block.face("top");
  // The face itself is valid, but its body is a solid, and this call takes faces of sheets.
  EXPECT_EQ(VX_FACE_delete_from_sheet(1, &top), VX_ERROR_wrong_class);
}

}  // namespace
