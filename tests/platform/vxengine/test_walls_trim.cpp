// Neutral sheets of walls trimmed to their solid and side and cut at their
// junctions: a block's wall, an L of two plates, a tube's cylindrical wall.

#include <cmath>
#include <vector>

#include "vx_test_util.h"
#include "vxengine/vx_neutral_sheet.h"
#include "vxengine/vx_imprint.h"
#include "vxengine/vx_trim_neutral.h"

using namespace vxtest;

namespace walls_trim {

// The kernel works in metres while the fixtures are given millimetres. Multiply by mm to pass a
// length to the kernel and divide by mm * mm to read back an area.
constexpr double mm = 0.001;

class TrimKernel : public ::testing::Test {
 protected:
  // Each sheet made through Sheet must still exist here, because remove expects the deletion to
  // succeed. This relies on trimming in place: a call that replaced a sheet's tag would make the
  // teardown fail.
  void TearDown() override {
    for (int s : sheets) remove(s);
    fixtures::delete_kernel_bodies(first);
  }
  // Face order decides which way the sheet faces: with the two swapped, trimming against the same
  // side lists reports it as reversed. The check is non-fatal, so a failed creation is recorded as
  // a test failure and the test goes on with the tag it got.
  int Sheet(int face1, int face2) {
    int s = 0;
    EXPECT_EQ(VX_FACE_make_neutral_sheet(face1, face2, 0.0, &s, nullptr), 0);
    sheets.push_back(s);
    return s;
  }
  // Read when the fixture is constructed, before the test body makes its first block or cylinder,
  // so it marks where this test's own bodies begin.
  size_t first = fixtures::kernel_bodies_made();
  std::vector<int> sheets;
};

// For a sheet body the amount is its area in square metres. A 100 x 60 sheet gives 0.006, and
// dividing by 1e-6 turns that into 6000 square millimetres.
double Area(int body) {
  VX_TOPOL_eval_mass_props_o_s o = VX_TOPOL_eval_mass_props_o_m;
  VX_mass_props_r_s p{};
  EXPECT_EQ(VX_TOPOL_eval_mass_props(1, &body, 0.99, &o, &p), 0);
  return p.amount / (mm * mm);
}

// The planar face of the body lying flat at the value of the axis whose box
// holds the point.
int FlatFace(int body, int axis, double value, VX_VECTOR_s inside) {
  int n = 0, *faces = nullptr;
  EXPECT_EQ(VX_BODY_ask_faces(body, &n, &faces), 0);
  const double p[3] = {inside.x, inside.y, inside.z};
  // Zero stands for no match. The loop stops at the first face that fits, so the point must single
  // out one face among those at the same height.
  int found = 0;
  for (int i = 0; i < n && !found; ++i) {
    VX_BOX_s b{};
    if (VX_TOPOL_find_box(faces[i], &b) != 0) continue;
    // A box holds its three minima first and its three maxima after them. A face is flat on the
    // axis when both ends of that axis sit at the value, so a side face that merely touches the
    // height is rejected.
    bool in = std::fabs(b.coord[axis] - value) < 1e-9 && std::fabs(b.coord[axis + 3] - value) < 1e-9;
    // The other two axes are tested against the box and not the face's real outline, so a point in
    // a hole or notch would match too. Points on the box border count as inside.
    for (int k = 0; k < 3 && in; ++k)
      if (k != axis) in = b.coord[k] - 1e-9 <= p[k] && p[k] <= b.coord[k + 3] + 1e-9;
    if (in) found = faces[i];
  }
  // Only the array is released; the tag kept in found stays valid.
  VX_MEMORY_free(faces);
  EXPECT_NE(found, 0);
  return found;
}

// Keeps the input of one trimming call alive together with its output, so a test can repeat the
// call on the same sheets with another solid or mode. The results own kernel memory, which is
// released before each new call and on destruction.
struct Trim {
  std::vector<VX_neutral_sheet_s> records;
  std::vector<std::vector<int>> s1, s2;
  std::vector<int> out, status;
  std::vector<VX_trim_sheet_result_s> results;
  VX_TOPOL_track_r_s tracking{0, nullptr};
  // The record gets only its sheet here. Call fills in the face counts and pointers right before
  // use, so they match the stored lists however many sheets were added.
  void Add(int sheet, std::vector<int> side1, std::vector<int> side2) {
    s1.push_back(side1);
    s2.push_back(side2);
    records.push_back(VX_neutral_sheet_s{0, nullptr, 0, nullptr, sheet, false});
  }
  int Call(int solid, int call) {
    for (size_t i = 0; i < records.size(); ++i) {
      records[i].n_faces_1 = static_cast<int>(s1[i].size());
      records[i].faces_1 = s1[i].data();
      records[i].n_faces_2 = static_cast<int>(s2[i].size());
      records[i].faces_2 = s2[i].data();
    }
    // Must come before results is assigned anew, since the old entries hold the only pointers to
    // the junction arrays.
    Free();
    out.assign(records.size(), 0);
    // Starting from -1 tells a status that was never written from the 0 expected for a fixed
    // sheet.
    status.assign(records.size(), -1);
    results.assign(records.size(), VX_trim_sheet_result_s{0, nullptr});
    VX_BODY_trim_neutral_sheets_2_o_s o = VX_BODY_trim_neutral_sheets_2_o_m;
    o.call = call;
    return VX_BODY_trim_neutral_sheets_2(solid, static_cast<int>(records.size()), records.data(), 1e-5, &o, out.data(),
                                         status.data(), results.data(), &tracking);
  }
  // The array inside each junction goes first, because it can only be reached through the junction
  // array freed after it. This also runs before the first call, when results is empty and tracking
  // is zeroed.
  void Free() {
    for (VX_trim_sheet_result_s& r : results) {
      for (int k = 0; k < r.n_junctions; ++k) VX_MEMORY_free(r.junctions[k].a);
      VX_MEMORY_free(r.junctions);
    }
    // Without this the destructor would free the same junctions again after an explicit Free.
    results.clear();
    VX_TOPOL_track_r_f(&tracking);
  }
  ~Trim() { Free(); }
};

TEST_F(TrimKernel, TheBlocksSheetStaysInsideItsWall) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  Trim t;
  t.Add(Sheet(block.face("top"), block.face("bottom")), {block.face("top")}, {block.face("bottom")});
  ASSERT_EQ(t.Call(block.body, VX_neutral_sheet_extend_c), 0);
  EXPECT_EQ(t.status[0], VX_neutral_sheet_trimmed_c);
  EXPECT_EQ(t.out[0], t.records[0].sheet) << "trimmed in place";
  EXPECT_NEAR(Area(t.out[0]), 6000.0, 1e-6);
  // A sheet facing away from its side 1 is only reported.
  Trim away;
  away.Add(Sheet(block.face("bottom"), block.face("top")), {block.face("top")}, {block.face("bottom")});
  ASSERT_EQ(away.Call(block.body, VX_neutral_sheet_extend_c), 0);
  EXPECT_EQ(away.status[0], VX_neutral_sheet_reversed_c);
  // Input the kernel refuses: a sheet as the solid, a bad call token.
  EXPECT_EQ(t.Call(t.records[0].sheet, VX_neutral_sheet_extend_c), VX_ERROR_wrong_class);
  EXPECT_EQ(t.Call(block.body, 7), VX_ERROR_bad_value);
}

// The floor's sheet lies at z = 5 and the wall's at x = 95. Extend stops each at its side 1 face:
// 90 x 60 and 40 x 60. Connect carries them on to each other, adding 5 mm to both: 95 x 60 and 45
// x 60.
TEST_F(TrimKernel, TheSheetsOfAnLMeetAtTheirMidPlanes) {
  // A 100 x 60 x 10 floor and a 10 x 60 x 50 wall at its right end.
  fixtures::KernelBody floor = fixtures::make_block(100, 60, 10);
  fixtures::Placement right;
  // The wall overlaps the floor's last 10 mm and starts at z = 0 as well. After the union the
  // floor's top face therefore ends at x = 90 and the wall's inner face begins at z = 10.
  right.origin[0] = 90;
  fixtures::KernelBody wall = fixtures::make_block(10, 60, 50, fixtures::kMillimetre, right);
  VX_BODY_boolean_o_s unite = VX_BODY_boolean_o_m;
  int n = 0, *made = nullptr;
  ASSERT_EQ(VX_BODY_boolean_2(floor.body, 1, &wall.body, &unite, &n, &made, nullptr), 0);
  VX_MEMORY_free(made);
  // The union is kept in the target body, so the floor's tag now names the whole L.
  const int solid = floor.body;
  const int top = FlatFace(solid, 2, 10 * mm, {45 * mm, 30 * mm, 10 * mm});
  const int bottom = FlatFace(solid, 2, 0, {50 * mm, 30 * mm, 0});
  const int inner = FlatFace(solid, 0, 90 * mm, {90 * mm, 30 * mm, 30 * mm});
  const int outer = FlatFace(solid, 0, 100 * mm, {100 * mm, 30 * mm, 25 * mm});
  Trim t;
  t.Add(Sheet(top, bottom), {top}, {bottom});
  t.Add(Sheet(inner, outer), {inner}, {outer});
  ASSERT_EQ(t.Call(solid, VX_neutral_sheet_extend_c), 0);
  EXPECT_EQ(t.status, (std::vector<int>{3800, 3800}));
  EXPECT_NEAR(Area(t.out[0]), 90 * 60, 1e-3) << "the floor's sheet over its top face";
  EXPECT_NEAR(Area(t.out[1]), 40 * 60, 1e-3) << "the wall's sheet over its inner face";
  // The records still name the same sheets, so this call starts from the ones that extend has just
  // trimmed.
  ASSERT_EQ(t.Call(solid, VX_neutral_sheet_connect_c), 0);
  EXPECT_EQ(t.status, (std::vector<int>{3800, 3800}));
  EXPECT_NEAR(Area(t.out[0]), 95 * 60, 1e-3) << "up to the wall's mid plane";
  EXPECT_NEAR(Area(t.out[1]), 45 * 60, 1e-3) << "down to the floor's mid plane";
  ASSERT_EQ(t.results[0].n_junctions, 1);
  EXPECT_EQ(t.results[0].junctions[0].value, 1);
  ASSERT_EQ(t.results[0].junctions[0].n_a, 1);
  ASSERT_EQ(t.tracking.n_track_records, 2) << "one junction edge on each sheet";
  for (int i = 0; i < t.tracking.n_track_records; ++i)
    EXPECT_EQ(t.tracking.track_records[i].original_classes[0], VX_neutral_sheet_junction_c);
  // A fixed sheet is left as it is.
  t.records[0].fixed = true;
  // Connect left this sheet at 5700, and extend gave 5400 for it earlier. An unchanged area thus
  // shows that the fixed flag was obeyed, not that there was nothing to trim.
  const double before = Area(t.out[0]);
  ASSERT_EQ(t.Call(solid, VX_neutral_sheet_extend_c), 0);
  EXPECT_EQ(t.status[0], 0);
  EXPECT_NEAR(Area(t.out[0]), before, 1e-6);
}

TEST_F(TrimKernel, ACylindricalWallsSheetIsTrimmed) {
  // A tube R 20 / 15 of 50 mm: the outer face's sheet at radius 17.5.
  fixtures::KernelBody outer = fixtures::make_cylinder(20, 50);
  fixtures::Placement below;
  // The bore runs from z = -1 to 51, past both ends of the 50 mm cylinder, so no end faces
  // coincide in the subtraction.
  below.origin[2] = -1;
  fixtures::KernelBody bore = fixtures::make_cylinder(15, 52, fixtures::kMillimetre, below);
  VX_BODY_boolean_o_s subtract = VX_BODY_boolean_o_m;
  subtract.function = VX_boolean_subtract_c;
  int n = 0, *made = nullptr;
  ASSERT_EQ(VX_BODY_boolean_2(outer.body, 1, &bore.body, &subtract, &n, &made, nullptr), 0);
  VX_MEMORY_free(made);
  int faces = 0, *all = nullptr;
  ASSERT_EQ(VX_BODY_ask_faces(outer.body, &faces, &all), 0);
  int inner = 0;
  for (int i = 0; i < faces; ++i) {
    int cls = 0, surf = 0;
    // The subtraction leaves two cylindrical faces. The outer one is still known by its fixture
    // tag, so the other must be the bore.
    if (VX_FACE_ask_surf(all[i], &surf) == 0 && VX_ENTITY_ask_class(surf, &cls) == 0 && cls == VX_CLASS_cyl &&
        all[i] != outer.face("side"))
      inner = all[i];
  }
  VX_MEMORY_free(all);
  ASSERT_NE(inner, 0);
  Trim t;
  t.Add(Sheet(outer.face("side"), inner), {outer.face("side")}, {inner});
  ASSERT_EQ(t.Call(outer.body, VX_neutral_sheet_extend_c), 0);
  EXPECT_EQ(t.status[0], VX_neutral_sheet_trimmed_c);
  // The full turn at the middle radius: 2 * pi * 17.5 * 50 is about 5498 square millimetres.
  EXPECT_NEAR(Area(t.out[0]), 2 * M_PI * 17.5 * 50, 0.5);
}

TEST_F(TrimKernel, ACurvedSheetIsCutAtItsSideOnesOutline) {
  // Half a tube R 20 / 15 of 50 mm (y >= 0) whose faces are split at
  // z = 20: the sheet of the lower pieces, extended, is cut back to them.
  fixtures::KernelBody outer = fixtures::make_cylinder(20, 50);
  fixtures::Placement below;
  below.origin[2] = -1;
  fixtures::KernelBody bore = fixtures::make_cylinder(15, 52, fixtures::kMillimetre, below);
  fixtures::Placement half;
  half.origin[0] = -30;
  half.origin[1] = -40;
  half.origin[2] = -5;
  // Spans x -30 to 30, y -40 to 0 and z -5 to 55, which takes away the whole half below y = 0 and
  // overshoots the tube everywhere else.
  fixtures::KernelBody cut = fixtures::make_block(60, 40, 60, fixtures::kMillimetre, half);
  VX_BODY_boolean_o_s subtract = VX_BODY_boolean_o_m;
  subtract.function = VX_boolean_subtract_c;
  const int tools[2] = {bore.body, cut.body};
  int n = 0, *made = nullptr;
  ASSERT_EQ(VX_BODY_boolean_2(outer.body, 2, tools, &subtract, &n, &made, nullptr), 0);
  VX_MEMORY_free(made);
  const VX_PLANE_sf_s sf{{{0, 0, 20 * mm}, {0, 0, 1}, {1, 0, 0}}};
  int plane = 0;
  ASSERT_EQ(VX_PLANE_create(&sf, &plane), 0);
  VX_BODY_imprint_plane_o_s options = VX_BODY_imprint_plane_o_m;
  ASSERT_EQ(VX_BODY_imprint_plane_2(outer.body, plane, &options, nullptr), 0);
  remove(plane);
  int lower = 0, upper = 0, inner = 0;
  for (int f : faces_of(outer.body)) {
    int cls = 0, surf = 0;
    VX_BOX_s b{};
    if (VX_FACE_ask_surf(f, &surf) != 0 || VX_ENTITY_ask_class(surf, &cls) != 0 || cls != VX_CLASS_cyl) continue;
    ASSERT_EQ(VX_TOPOL_find_box(f, &b), 0);
    // The box's top tells the pieces apart: 20 mm for the lower ones and 50 mm for the upper ones.
    const bool low = b.coord[5] < 20 * mm + 1e-9;
    // The largest y equals the radius on this half, 15 for the bore and 20 for the outside, so
    // 17.5 separates them.
    if (b.coord[4] < 17.5 * mm) {
      if (low) inner = f;
    } else {
      (low ? lower : upper) = f;
    }
  }
  ASSERT_NE(lower, 0);
  // The upper piece is not used further; finding it proves that the imprint really split the outer
  // face.
  ASSERT_NE(upper, 0);
  ASSERT_NE(inner, 0);
  Trim t;
  t.Add(Sheet(lower, inner), {lower}, {inner});
  ASSERT_EQ(t.Call(outer.body, VX_neutral_sheet_extend_c), 0);
  EXPECT_EQ(t.status[0], VX_neutral_sheet_trimmed_c);
  // Half a turn over 20 mm is about 1100 square millimetres, with 0.1 percent allowed. A sheet
  // left at the full 50 mm would measure about 2749.
  EXPECT_NEAR(Area(t.out[0]), M_PI * 17.5 * 20, 1e-3 * M_PI * 17.5 * 20);
  EXPECT_EQ(fixtures::check_body(t.out[0]), "");
}

}  // namespace walls_trim
