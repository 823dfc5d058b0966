// The free-form deformation: a zero field leaves a sheet as it was (planar,
// cylindrical and B-spline walls), one moved point inside a box region
// lands on its target while the sheet beyond the outer box stays, sheets of
// several faces are sewn again, faces that are no whole surface patch are
// refused; the transition function, box helpers, ray hits on sheets.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "kernel_fixtures.h"
#include "numerics/scale.h"
#include "reckon/ffd_boxes.h"
#include "reckon/ffd_queries.h"
#include "reckon/ffd_volume.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

// Each test works on scratch bodies in one modelling kernel, and the fixture removes them again.
// Coordinates in the tests are millimetres, while the kernel calls take and return metres. A test
// puts every sheet or deformed body it gets into `made`; bodies from the fixtures library are
// found again through `first`.
class Ffd : public ::testing::Test {
 protected:
  // Set before each test, since the scale between the millimetres given to the deformation and the
  // kernel's metres must not depend on what ran earlier.
  void SetUp() override { pxsfac_set_part_units(0); }
  void TearDown() override {
    // Two groups are removed: bodies the test itself recorded, then the fixture bodies counted
    // from `first` on.
    for (int b : made) Vorn::DeleteScratchEntity(b);
    fixtures::delete_kernel_bodies(first);
  }
  // The top face of a 100 x 60 x 40 block as a sheet (z = 40 mm).
  int Sheet() {
    // The block has a corner at the origin, so the top face spans x 0 to 100 and y 0 to 60. The
    // tests place their points by that.
    const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
    const int face = block.face("top");
    int sheet = 0;
    EXPECT_EQ(VX_FACE_make_sheet_body(1, &face, &sheet), 0);
    // Recorded here, so a caller must not push the returned sheet a second time.
    made.push_back(sheet);
    return sheet;
  }
  // Distance in millimetres from a point in millimetres to the nearest place on the body. The
  // point is scaled to metres for the kernel and the answer scaled back, so tolerances in the
  // tests read as millimetres.
  double DistanceTo(int body, double x, double y, double z) {
    const VX_VECTOR_s at{x * 0.001, y * 0.001, z * 0.001};
    VX_range_o_s options = VX_range_o_m;
    int found = 0;
    VX_range_1_r_s r{};
    EXPECT_EQ(VX_TOPOL_range_vector(body, &at, &options, &found, &r), 0);
    return r.distance * 1000.0;
  }
  // Taken when the fixture object is built, before the test body runs, so it counts none of the
  // bodies this test makes.
  size_t first = fixtures::kernel_bodies_made();
  std::vector<int> made;
};

TEST_F(Ffd, ZeroFieldLeavesTheSheet) {
  const int sheet = Sheet();
  const Point3 src[2] = {{20, 20, 40}, {80, 40, 40}};
  const Vector3 vec[2] = {{0, 0, 0}, {0, 0, 0}};
  int body = 0;
  EVM_trivariate_def_s* def = nullptr;
  ASSERT_EQ(FFD_deform_sheet(5, -1, 5, 3, 1.0, 0.5, nullptr, nullptr, sheet, nullptr, 2, src, vec, &body, &def), 0);
  made.push_back(body);
  // Corners, edges and an inner point are sampled, nine in all, so a shift at the border shows as
  // well as one in the middle.
  for (double x : {0.0, 33.0, 100.0})
    for (double y : {0.0, 17.0, 60.0}) EXPECT_LE(DistanceTo(body, x, y, 40), 1e-9);
  // No deviation can be negative, so a call that left `dev` unwritten would fail the check below.
  double dev = -1;
  int at = -2;
  // With zero vectors each target is its own source, which is why the deviation is compared with
  // exactly 0.
  const Point3 tgt[2] = {src[0], src[1]};
  ASSERT_EQ(FFD_ask_max_dev_of_trivariate_deformation_over_pts_2(0, 1, src, tgt, def, false, nullptr, &dev, &at,
                                                                 nullptr),
            0);
  EXPECT_EQ(dev, 0.0);
  // The definition is a separate object from the body: TearDown deletes the body, but the
  // definition has to be freed here.
  EVM_free_trivariate_def(def);
}

TEST_F(Ffd, BoxRegionMovesThePointAndKeepsTheOutside) {
  const int sheet = Sheet();
  EVM_trivariate_local_morphing_data_s data{};
  data.distance_tol = 0.0254;
  data.region_kind = 0;
  // Boxes are stored as min x, y, z and then max x, y, z. Both are centred on (50, 30, 40), the
  // point that is moved, so that point lies well within the inner box.
  const double inner[6] = {40, 20, 0, 60, 40, 80}, outer[6] = {25, 5, -10, 75, 55, 90};
  std::copy(inner, inner + 6, data.inner_box);
  std::copy(outer, outer + 6, data.outer_box);
  data.function_parameter = 0.5;
  const Point3 src[1] = {{50, 30, 40}};
  const Vector3 vec[1] = {{0, 0, 1}};
  int body = 0;
  EVM_trivariate_def_s* def = nullptr;
  ASSERT_EQ(FFD_deform_sheet(8, -1, 8, 3, 1.0, 0.5, nullptr, nullptr, sheet, &data, 1, src, vec, &body, &def), 0);
  made.push_back(body);
  EXPECT_LE(DistanceTo(body, 50, 30, 41), 0.0254);
  // Both points are outside the outer box: x = 5 is below its 25, x = 90 is above its 75. They
  // must stay to 1e-9, far tighter than the 0.0254 allowed for the moved point.
  EXPECT_LE(DistanceTo(body, 5, 5, 40), 1e-9);
  EXPECT_LE(DistanceTo(body, 90, 58, 40), 1e-9);
  const Point3 tgt[1] = {{50, 30, 41}};
  double dev = -1;
  int at = -1;
  ASSERT_EQ(FFD_ask_max_dev_of_trivariate_deformation_over_pts_2(0, 0, src, tgt, def, false, nullptr, &dev, &at,
                                                                 nullptr),
            0);
  // This measures the field itself at the source point, not the rebuilt sheet, so the limit can be
  // much smaller than the sheet tolerance.
  EXPECT_LT(dev, 1e-6);
  EXPECT_EQ(at, 0);
  // Told the displacement is reversed, the same definition misses by 2.
  FFD_ask_max_dev_of_trivariate_deformation_over_pts_2(0, 0, src, tgt, def, true, nullptr, &dev, &at, nullptr);
  // The reversed field takes z = 40 to 39 while the target is at 41.
  EXPECT_NEAR(dev, 2.0, 1e-6);
  EVM_free_trivariate_def(def);
}

TEST_F(Ffd, SheetsOfSeveralFacesAreSewnAgain) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  // The two faces meet along the edge y = 0, z = 40, so the deformed pieces have a common edge to
  // be joined at.
  const int faces[2] = {block.face("top"), block.face("front")};
  int sheet = 0;
  ASSERT_EQ(VX_FACE_make_sheet_body(2, faces, &sheet), 0);
  made.push_back(sheet);
  const Point3 src[1] = {{50, 30, 40}};
  const Vector3 vec[1] = {{0, 0, 2}};
  int body = 0;
  EVM_trivariate_def_s* def = nullptr;
  ASSERT_EQ(FFD_deform_sheet(6, -1, 6, 4, 1.0, 0.5, nullptr, nullptr, sheet, nullptr, 1, src, vec, &body, &def), 0);
  made.push_back(body);
  int n = 0;
  Vorn::KernelArray<int> out;
  ASSERT_EQ(VX_BODY_ask_faces(body, &n, out.out()), 0);
  // One body with two faces: neither face was dropped, split or left in a body of its own.
  EXPECT_EQ(n, 2);
  EXPECT_LE(DistanceTo(body, 50, 30, 42), 0.0254);
  EXPECT_EQ(fixtures::check_body(body), "");
  EVM_free_trivariate_def(def);
}

// A bump of sixteen pairs over a top and a front face: every point of both
// faces lands where the field takes it, within the tolerance.
TEST_F(Ffd, TheMovedSheetFollowsTheField) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int faces[2] = {block.face("top"), block.face("front")};
  int sheet = 0;
  ASSERT_EQ(VX_FACE_make_sheet_body(2, faces, &sheet), 0);
  made.push_back(sheet);
  std::vector<Point3> src;
  std::vector<Vector3> vec;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // Sources sit at cell centres, so none is on the border: i = 0 gives u = 0.125 and x = 12.5,
      // i = 3 gives x = 87.5.
      const double u = (i + 0.5) / 4, v = (j + 0.5) / 4;
      src.push_back({100 * u, 60 * v, 40});
      // The lift is lowest near the corners and highest in the middle: about 0.44 at u = v = 0.125
      // and 2.56 at u = v = 0.375. The small x and y parts make the move differ in all three
      // directions.
      vec.push_back({1.0 * u, -0.5 * v, 3.0 * std::sin(M_PI * u) * std::sin(M_PI * v)});
    }
  int body = 0;
  EVM_trivariate_def_s* def = nullptr;
  ASSERT_EQ(FFD_deform_sheet(8, -1, 8, 4, 1.0, 0.5, nullptr, nullptr, sheet, nullptr, static_cast<int>(src.size()),
                             src.data(), vec.data(), &body, &def),
            0);
  made.push_back(body);
  std::vector<std::array<double, 3>> points;
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 6; ++j) points.push_back({10.0 * i, 10.0 * j, 40.0});  // the top
  // No source pair lies on the front face, so it moves only by what the field gives there. The row
  // at z = 40 repeats the shared edge, which must agree from both sides.
  for (int i = 0; i <= 10; ++i)
    for (int k = 0; k <= 4; ++k) points.push_back({10.0 * i, 0.0, 10.0 * k});  // the front
  for (const auto& p : points) {
    double d[3];
    // The expected place comes from the definition and not from the input pairs, so the check
    // compares sheet with field and does not depend on how closely the field fits the pairs.
    FFD_eval_trivariate_def(def, p.data(), d);
    EXPECT_LE(DistanceTo(body, p[0] + d[0], p[1] + d[1], p[2] + d[2]), 0.0254) << p[0] << " " << p[1] << " " << p[2];
  }
  EVM_free_trivariate_def(def);
}

TEST_F(Ffd, CylindricalAndBSplineWalls) {
  const fixtures::KernelBody rounded = fixtures::make_rounded_sheet(20, 30, 50);
  const fixtures::KernelBody bumped = fixtures::make_bspline_sheet(100, 8);
  for (int sheet : {rounded.body, bumped.body}) {
    SCOPED_TRACE(sheet);
    double box[6];
    ASSERT_EQ(EVM_ask_kv_entity_box_in_req_units(sheet, 'u', box), 0);
    // The middle of the box's upper side. It need not lie on a curved sheet, which does no harm
    // here as its vector is zero.
    const Point3 src[1] = {{0.5 * (box[0] + box[3]), 0.5 * (box[1] + box[4]), box[5]}};
    const Vector3 vec[1] = {{0, 0, 0}};
    int body = 0;
    EVM_trivariate_def_s* def = nullptr;
    ASSERT_EQ(FFD_deform_sheet(5, -1, 5, 3, 1.0, 0.5, nullptr, nullptr, sheet, nullptr, 1, src, vec, &body, &def), 0);
    made.push_back(body);
    double moved[6];
    ASSERT_EQ(EVM_ask_kv_entity_box_in_req_units(body, 'u', moved), 0);
    // Only the extents are compared, in millimetres, as these walls have no simple list of points
    // to probe.
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(moved[i], box[i], 1e-3) << i;
    EVM_free_trivariate_def(def);
  }
}

// A face trimmed by a subtracted tool: the only face of the target's
// sheet that the tool's faces do not come from.
int TrimmedFace(const fixtures::KernelBody& target, const fixtures::KernelBody& tool, const std::string& name) {
  VX_BODY_boolean_o_s options = VX_BODY_boolean_o_m;
  options.function = VX_boolean_subtract_c;
  int n = 0;
  Vorn::KernelArray<int> bodies;
  EXPECT_EQ(VX_BODY_boolean_2(target.body, 1, &tool.body, &options, &n, bodies.out(), nullptr), 0);
  // Looked up after the subtraction, so the name yields the face with its new boundary.
  return target.face(name);
}

// Number of loops of a body's single face. Any other face count comes back negated, so a body
// split into two faces gives -2 and cannot match a real loop count.
int LoopCount(int body) {
  int nf = 0, nl = 0;
  Vorn::KernelArray<int> faces, loops;
  EXPECT_EQ(VX_BODY_ask_faces(body, &nf, faces.out()), 0);
  if (nf != 1) return -nf;
  EXPECT_EQ(VX_FACE_ask_loops(faces[0], &nl, loops.out()), 0);
  return nl;
}

TEST_F(Ffd, TrimmedFacesAreDeformedWithTheirLoops) {
  fixtures::Placement across;
  // The 12 x 6 x 4 box then spans x -20 to -8, y -3 to 3 and z 8 to 12. It cuts 2 mm into the wall
  // of radius 10 on the negative x side, opposite the source point at x = 10.
  across.origin[0] = -20, across.origin[1] = -3, across.origin[2] = 8;
  fixtures::Placement through;
  // The tool of height 10 runs from z = -5 to 5, so it passes right through the sheet around (10,
  // 10) and leaves the source point at the origin alone.
  through.origin[0] = 10, through.origin[1] = 10, through.origin[2] = -5;
  const fixtures::KernelBody notched = fixtures::make_cylinder(10, 20);
  const fixtures::KernelBody holed = fixtures::make_bspline_sheet(20, 2);
  // The rows are evaluated in order, so "top" is fetched before the second row cuts the notch. The
  // notch ends at z = 12 and does not reach the disc at z = 20.
  struct Case {
    const char* what;
    int face;
    double source[3], vector[3];
  } cases[] = {
      // The cylinder's top, a disc on its plane.
      {"planar", notched.face("top"), {0, 0, 20}, {0, 0, 1}},
      // The side with a notch cut by a box through it at mid height.
      {"cylindrical", TrimmedFace(notched, fixtures::make_block(12, 6, 4, fixtures::kMillimetre, across), "side"),
       {10, 0, 15}, {1, 0, 0}},
      // The bump sheet with a hole through its middle corner region.
      {"B-spline", TrimmedFace(holed, fixtures::make_cylinder(2, 10, fixtures::kMillimetre, through), "surface"),
       {0, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts as true so that only a real answer from the kernel can satisfy the check. A face
    // filling its whole parameter box would not exercise the trimming.
    logical whole = true;
    VX_UVBOX_s box{};
    ASSERT_EQ(VX_FACE_is_uvbox(c.face, &whole, &box), 0);
    EXPECT_FALSE(whole);
    int sheet = 0;
    ASSERT_EQ(VX_FACE_make_sheet_body(1, &c.face, &sheet), 0);
    made.push_back(sheet);
    // Counted before the deformation to be compared with the result: a lost hole or notch boundary
    // changes the number.
    const int loops = LoopCount(sheet);
    const Point3 src[1] = {{c.source[0], c.source[1], c.source[2]}};
    const Vector3 vec[1] = {{c.vector[0], c.vector[1], c.vector[2]}};
    // The source must lie on the sheet, otherwise reaching the target below would say nothing
    // about the sheet.
    ASSERT_LT(DistanceTo(sheet, c.source[0], c.source[1], c.source[2]), 1e-3);
    int body = 0;
    EVM_trivariate_def_s* def = nullptr;
    ASSERT_EQ(FFD_deform_sheet(5, -1, 5, 3, 1.0, 0.5, nullptr, nullptr, sheet, nullptr, 1, src, vec, &body, &def), 0);
    made.push_back(body);
    EVM_free_trivariate_def(def);
    EXPECT_EQ(fixtures::check_body(body), "");
    EXPECT_EQ(LoopCount(body), loops);
    const double target[3] = {c.source[0] + c.vector[0], c.source[1] + c.vector[1], c.source[2] + c.vector[2]};
    EXPECT_LT(DistanceTo(body, target[0], target[1], target[2]), 0.05);
  }
}

TEST_F(Ffd, TransitionFunction) {
  // The value falls from 1 at d = 0 to 0 at d = 1 and stays 0 beyond, as the row with d = 2
  // checks. The expected numbers follow 3s^2 - 2s^3: s = 0.5 gives 0.75 - 0.25 = 0.5, and the last
  // row has s^3 = 0.5, giving about 0.89.
  struct Row {
    double parameter, d, value;
  } rows[] = {{0.5, 0.0, 1.0}, {0.5, 0.5, 0.5}, {0.5, 1.0, 0.0}, {0.5, 2.0, 0.0},
              // e = 1/3: s = 0.5^(1/3) at d = 0.5.
              {0.25, 0.5, 3 * std::pow(0.5, 2.0 / 3) - 2 * 0.5}};
  for (const Row& r : rows) {
    double v = -1, d1 = 0, d2 = 0;
    ASSERT_EQ(FFD_eval_transition_function(0, r.parameter, r.d, 0, &v, &d1, &d2), 0);
    EXPECT_NEAR(v, r.value, 1e-12) << r.parameter << " " << r.d;
  }
  double v = 0;
  // Each refusal changes one argument of a call that is accepted above: the first argument here,
  // the parameter raised to 1.0 in the next line.
  EXPECT_EQ(FFD_eval_transition_function(1, 0.5, 0.5, 0, &v, nullptr, nullptr), 1);
  EXPECT_EQ(FFD_eval_transition_function(0, 1.0, 0.5, 0, &v, nullptr, nullptr), 1);
}

TEST_F(Ffd, BoxHelpers) {
  // `off` has its centre at (1, 0, 0), the other two at the origin.
  const double inner[6] = {-1, -1, -1, 1, 1, 1}, outer[6] = {-2, -2, -2, 2, 2, 2}, off[6] = {-1, -2, -2, 3, 2, 2};
  // The containing box comes first and the contained one second; swapping them turns the answer.
  EXPECT_TRUE(FFD_ask_is_box_inside_other_3d(1e-6, outer, inner));
  EXPECT_FALSE(FFD_ask_is_box_inside_other_3d(1e-6, inner, outer));
  EXPECT_TRUE(FFD_ask_are_two_boxes_concentric(1e-6, inner, outer));
  EXPECT_FALSE(FFD_ask_are_two_boxes_concentric(1e-6, inner, off));
  double vertices[8][3], vectors[8][3];
  ASSERT_EQ(FFD_ask_vertices_of_box_ordered_wrt_x(1e-6, inner, outer, vertices, vectors), 0);
  // Corners come sorted by rising x, so the first has the inner box's min x and the last its max
  // x.
  EXPECT_EQ(vertices[0][0], -1.0);
  EXPECT_EQ(vertices[7][0], 1.0);
  // Vectors lead from an inner corner to the matching outer one, here 2 - 1 = 1 in z.
  EXPECT_EQ(vectors[7][2], 1.0);
  // Equal boxes leave no distance between matching corners, and the call reports 1.
  EXPECT_EQ(FFD_ask_vertices_of_box_ordered_wrt_x(1e-6, inner, inner, vertices, vectors), 1);
  double box[6] = {0, 0, 0, 1, 1, 1};
  const double other[6] = {-1, 0.5, 0.5, 0.5, 3, 0.5};
  FFD_expand_box_to_include_other_3d(12, other, box);
  // Each side moves only outwards: min x drops to -1 and max y rises to 3.
  EXPECT_EQ(box[0], -1.0);
  EXPECT_EQ(box[4], 3.0);
  FFD_increase_box_3d(0.5, box);
  // Max z stayed at 1 in the expansion, since the other box ends at 0.5, and the increase then
  // takes it to 1.5.
  EXPECT_EQ(box[5], 1.5);
}

TEST_F(Ffd, RayHitsOfASheet) {
  const int sheet = Sheet();
  // These calls work in metres: the sheet lies at z = 0.04 and spans 0.1 by 0.06, so `from` is
  // above it and `aside` is beyond both far edges.
  const double from[3] = {0.05, 0.03, 0.1}, down[3] = {0, 0, -1}, aside[3] = {0.3, 0.3, 0.1};
  EVM_surf_eval_data_s ev{};
  int face = 0, surf = 0;
  double uv[2];
  ASSERT_EQ(FFD_kv_rayfire_point_sheet(from, down, sheet, 1e-8, 2, &ev, &face, &surf, uv), 0);
  EXPECT_NE(face, 0);
  EXPECT_NEAR(ev.point[2], 0.04, 1e-12);
  // The sign is left open, as the normal may point to either side of the sheet.
  EXPECT_NEAR(std::fabs(ev.normal[2]), 1.0, 1e-12);
  EXPECT_EQ(FFD_kv_rayfire_point_sheet(aside, down, sheet, 1e-8, 0, &ev, &face, &surf, uv), 1);
  // `face` still held the tag of the first hit, so this shows that a miss resets it.
  EXPECT_EQ(face, 0);
  const double t[3] = {1, 0, 1}, n[3] = {0, 0, 1}, z[3] = {0, 0, 1}, flat[3] = {1, 0, 0};
  double unit[3];
  // Projecting (1, 0, 1) along z onto the plane with normal z leaves (1, 0, 0).
  ASSERT_EQ(EVM_eval_unit_tan_of_projected_curve(0.5, t, z, n, unit), 0);
  EXPECT_NEAR(unit[0], 1.0, 1e-12);
  // The direction `flat` lies in the plane itself, so projecting along it never meets the plane
  // and the call reports 1.
  EXPECT_EQ(EVM_eval_unit_tan_of_projected_curve(0.5, t, flat, n, unit), 1);
}

}  // namespace
