// Sheets from B-surface data, sewing, first faces, the entity helpers and
// the persistent curve display.

#include <filesystem>
#include <string>
#include <vector>

#include "foundry/debug_files.h"
#include "foundry/memory.h"
#include "fixtures/kernel_fixtures.h"
#include "curve_samples/optcrv_utils_entity_helpers.h"
#include "curve_samples/optcrv_utils_sheets.h"
#include "reckon/entity.h"
#include "curve_samples/geometry_utils/utils_fixture.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "visual/display.h"
#include "visual/temp_display.h"
#include "vxengine/vx.h"

using namespace sampletest;
using UtilsSheets = fixtures::MillimetrePart;

namespace {

// The flag counts only when the query itself succeeds; an error code on a stale tag also reads as
// not alive.
bool sheets_alive(int body) {
  logical alive = false;
  return VX_ENTITY_is(body, &alive) == 0 && alive;
}

int sheets_face_count(int body) {
  int n = 0, *faces = nullptr;
  VX_BODY_ask_faces(body, &n, &faces);
  SM_free(faces);
  return n;
}

// A bilinear patch over the four corners (part units), rows of two poles.
struct Patch {
  // Clamped knots for order 2 with two poles in each direction: 2 + 2 = 4 values.
  double knots_u[4] = {0, 0, 1, 1}, knots_v[4] = {0, 0, 1, 1};
  double poles[16];
  // Points into the arrays of this same object, so a copied Patch would still refer to the
  // original's knots and poles, and the Patch must outlive each call that uses the data.
  BSURF_DATA data;
  Patch(const Point3& a, const Point3& b, const Point3& c, const Point3& d) {
    const Point3* p[4] = {&a, &b, &c, &d};
    for (int i = 0; i < 4; ++i) {
      poles[4 * i] = p[i]->x;
      poles[4 * i + 1] = p[i]->y;
      poles[4 * i + 2] = p[i]->z;
      // Poles have four values each, the last being the weight; 1 keeps the patch non-rational.
      poles[4 * i + 3] = 1.0;
    }
    data = {2, 2, 2, 2, 0, knots_u, knots_v, poles, 0, 0};
  }
};

}  // namespace

TEST_F(UtilsSheets, SewingJoinedDisjointAndDuplicateSheets) {
  fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  int top = 0, front = 0;
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &block.faces["top"], &top), 0);
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &block.faces["front"], &front), 0);
  // The 0 in the middle checks that empty slots are skipped, and failed starts at 1 so that a 0
  // afterwards must come from the call.
  int sheets[3] = {top, 0, front}, body = 0, failed = 1;
  OPTCRV_sew_array_of_sheets(3, sheets, 0.01, 3, &body, &failed);
  EXPECT_EQ(failed, 0);
  ASSERT_NE(body, 0);
  EXPECT_EQ(sheets_face_count(body), 2);
  // The slots are cleared on return, which leaves body as the one tag to delete.
  EXPECT_EQ(std::vector<int>(sheets, sheets + 3), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(OPTCRV_ask_first_face_of_body(body) != 0, true);
  VX_ENTITY_delete(1, &body);

  // The same sheet twice: it is the result, unchanged.
  int one = 0;
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &block.faces["top"], &one), 0);
  int twice[3] = {one, 0, one};
  OPTCRV_sew_array_of_sheets(3, twice, 0.01, 1, &body, &failed);
  EXPECT_EQ(failed, 0);
  // The slots are cleared here too, yet the sheet lives on as the result. body and one are the
  // same tag, so it is deleted once.
  EXPECT_EQ(body, one);
  EXPECT_EQ(std::vector<int>(twice, twice + 3), (std::vector<int>{0, 0, 0}));
  VX_ENTITY_delete(1, &one);

  // Sheets that do not meet: a failure, no body, the inputs deleted.
  int a = 0, b = 0;
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &block.faces["top"], &a), 0);
  ASSERT_EQ(VX_FACE_make_sheet_body(1, &block.faces["bottom"], &b), 0);
  // The locals a and b keep the tags, so their deletion can be checked whatever the call does to
  // the array.
  int apart[2] = {a, b};
  OPTCRV_sew_array_of_sheets(2, apart, 0.01, 0, &body, &failed);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(body, 0);
  EXPECT_FALSE(sheets_alive(a));
  EXPECT_FALSE(sheets_alive(b));
  EXPECT_EQ(OPTCRV_ask_first_face_of_body(0), 0);
}

TEST_F(UtilsSheets, SheetsFromBSurfaceData) {
  // With 'u' the poles are in part units, while the kernel box is in metres with the minimum in
  // coord[0] to [2] and the maximum in [3] to [5]. The corner (10, 10, 2) therefore gives 0.010
  // and 0.002.
  Patch patch({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 2});
  int sheet = 0;
  ASSERT_EQ(OPTCRV_convert_tq_bsurf_data_to_kv_sheet('u', &patch.data, &sheet), 0);
  ASSERT_NE(sheet, 0);
  VX_BOX_s box;
  ASSERT_EQ(VX_TOPOL_find_box(sheet, &box), 0);
  EXPECT_NEAR(box.coord[3], 0.010, 1e-6);
  EXPECT_NEAR(box.coord[5], 0.002, 1e-6);
  VX_ENTITY_delete(1, &sheet);
  // Kernel-unit poles are scaled to part units in place.
  Patch kv({0, 0, 0}, {0.01, 0, 0}, {0, 0.01, 0}, {0.01, 0.01, 0});
  ASSERT_EQ(OPTCRV_convert_tq_bsurf_data_to_kv_sheet('p', &kv.data, &sheet), 0);
  // poles[4] is the x of the second pole: 0.01 m becomes 10 mm in the caller's own array, so the
  // data must not be passed as 'p' a second time.
  EXPECT_NEAR(kv.poles[4], 10.0, 1e-12);
  VX_ENTITY_delete(1, &sheet);

  // A skewed planar patch: the bounded plane covers every pole.
  Patch planar({0, 0, 5}, {10, 2, 5}, {-3, 8, 5}, {12, 12, 5});
  ASSERT_EQ(OPTCRV_convert_planar_b_surf_to_bounded_plane(&planar.data, &sheet), 0);
  ASSERT_EQ(VX_TOPOL_find_box(sheet, &box), 0);
  // The poles span x from -3 to 12 and y from 0 to 12. The plane may reach beyond them, so these
  // are one-sided bounds; only z = 5 is checked from both sides.
  EXPECT_LE(box.coord[0], -0.003 + 1e-6);
  EXPECT_LE(box.coord[1], 0.0 + 1e-6);
  EXPECT_GE(box.coord[3], 0.012 - 1e-6);
  EXPECT_GE(box.coord[4], 0.012 - 1e-6);
  EXPECT_NEAR(box.coord[2], 0.005, 1e-6);
  EXPECT_NEAR(box.coord[5], 0.005, 1e-6);
  VX_ENTITY_delete(1, &sheet);
  // Four poles on one line span no plane, and the return value 1 reports it.
  Patch flat_line({0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0});
  EXPECT_EQ(OPTCRV_convert_planar_b_surf_to_bounded_plane(&flat_line.data, &sheet), 1);
}

TEST_F(UtilsSheets, EntityHelpersIgnoreDeletedTagsAndDebugBodiesNeedTheSwitch) {
  // The array comes from SM_alloc because the second delete call frees it.
  tag_t* curves = static_cast<tag_t*>(SM_alloc(2 * sizeof(tag_t)));
  // The temporary CurveEntity deletes its curve at the end of this statement, leaving a stale tag
  // in the slot.
  curves[0] = CurveEntity(line_curve({0, 0, 0}, {1, 0, 0})).tag;  // already gone: ignored
  curves[1] = 0;
  // With true the array stays and its slots are set to 0; with false, below, the array goes as
  // well and the pointer becomes null.
  OPTCRV_delete_curves(true, 2, &curves);
  ASSERT_NE(curves, nullptr);
  EXPECT_EQ(curves[0], 0u);
  OPTCRV_delete_curves(false, 2, &curves);
  EXPECT_EQ(curves, nullptr);

  const Point3 p{1.5, -2, 3};
  const int vertex_body = OPTCRV_pnt3_to_vx_vertex(&p, 'u');
  int n = 0, *vertices = nullptr;
  ASSERT_EQ(VX_BODY_ask_vertices(vertex_body, &n, &vertices), 0);
  int failed = 1;
  EXPECT_VEC_NEAR(OPTCRV_vx_vertex_to_pnt3(vertices[0], 'u', &failed), p, 1e-12);
  EXPECT_EQ(failed, 0);
  SM_free(vertices);
  // The temporary vector lives until the end of the full statement, so its data is valid
  // throughout the call.
  int* bodies = OPTCRV_pnt3_to_vx_vertex_array(0, 1, std::vector<Point3>{p, p}.data(), 'u');
  int* all = static_cast<int*>(SM_alloc(3 * sizeof(int)));
  all[0] = bodies[0];
  all[1] = bodies[1];
  all[2] = bodies[1];  // deleted already when reached
  SM_free(bodies);
  OPTCRV_delete_bodies(false, 3, &all);
  EXPECT_EQ(all, nullptr);

  // Debug bodies: nothing without the switch; names keep only safe characters.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "brenfold-utils-debug-test";
  // Files left by an interrupted run would upset the count of one file below.
  std::filesystem::remove_all(dir);
  CFI_set_debug_directory(dir.c_str());
  OPTCRV_output_kernvex_body(0, "quiet", nullptr, -1, vertex_body);
  // Dots, slashes, the space and the semicolon are dropped: "../up/and away" becomes "upandaway"
  // and "x;y" becomes "xy", so the name cannot lead out of the directory.
  OPTCRV_output_kernvex_body(1, "../up/and away", "x;y", 10, vertex_body);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].rfind("upandaway_dbg", 0), 0u) << names[0];
  EXPECT_NE(names[0].find("_" + std::to_string(vertex_body) + "_10_xy.x_t"), std::string::npos) << names[0];
  // The global setting is reset before the directory goes, so that later tests do not write there.
  CFI_set_debug_directory(nullptr);
  std::filesystem::remove_all(dir);
  int victim = vertex_body;
  VX_ENTITY_delete(1, &victim);
}

TEST_F(UtilsSheets, PersistentCurveDisplayLeavesAMovedCopyAndAProtectedHead) {
  // Both recorders are emptied first, since the checks below take the last regenerated tag and
  // expect exactly one temporary item.
  DISP_TEST_clear_calls();
  DSS_TEMP_TEST_reset();
  CurveEntity line(line_curve({0, 0, 0}, {2, 0, 0}));
  MTX4_s shift{{1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1, 0, 0, 0, 0, 1}};  // y + 3, part units
  OPTCRV_display_curve_persistent(line.tag, &shift, 'u', 6);

  // The function returns no tag, so the copy is found as the last tag of the last regeneration
  // recorded.
  tag_t shown = 0;
  for (const auto& call : DISP_TEST_ask_calls())
    if (call.name == "DSS_REGEN_regen_object" && !call.tags.empty()) shown = call.tags.back();
  ASSERT_NE(shown, 0u);
  EXPECT_NE(shown, line.tag);
  EXPECT_EQ(RM_ask_sleep_state(shown), 0);
  // The copy is a curve entity of the part, in the colour asked for.
  const Vorn::RM_entity* copy = RM_ask_entity_of_tag(shown, 0);
  ASSERT_NE(copy, nullptr);
  // Read while the entity still exists; after the deletion below the tag no longer leads to its
  // kernel curve.
  const int kernel = static_cast<int>(copy->kernelTag);
  int colour = 0;
  EXPECT_EQ(ES_ask_entity_color(shown, &colour), 0);
  EXPECT_EQ(colour, 6);
  // The line's midpoint (1, 0, 0) moves to (1, 3, 0) on the copy.
  EXPECT_NEAR(curve_distance(shown, {1, 3, 0}), 0.0, 1e-9);
  EXPECT_NEAR(curve_distance(line.tag, {1, 0, 0}), 0.0, 1e-9);  // the input stays

  // The head marks the untransformed start along the unit tangent and
  // survives a general erase.
  DSS_TEMP_erase_temp_display(0);
  const auto& items = DSS_TEMP_TEST_ask_items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, "coneheads");
  EXPECT_TRUE(items[0].isProtected);
  EXPECT_NE(items[0].label, 0);
  EXPECT_EQ(items[0].context, 4);
  ASSERT_EQ(items[0].reals.size(), 6u);
  // Start point, then direction: (0, 0, 0) and (1, 0, 0), so index 3 alone is 1. A transformed
  // start would have 3 at index 1.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(items[0].reals[i], i == 3 ? 1.0 : 0.0, 1e-12) << i;

  // Nothing stays protected or labelled after the call.
  DSS_TEMP_display_markers(-1, 1, 0, 2, 1, items[0].reals.data());
  EXPECT_FALSE(DSS_TEMP_TEST_ask_items().back().isProtected);
  EXPECT_EQ(DSS_TEMP_TEST_ask_items().back().label, 0);
  DSS_TEMP_TEST_reset();
  // Deleting the entity deletes its kernel curve.
  UPDATE_log_entity_to_delete(shown);
  UPDATE_do_delete_no_update();
  logical alive = true;
  // Either an error from the query or a false flag counts as gone.
  EXPECT_NE(VX_ENTITY_is(kernel, &alive) == 0 && alive, true);
}
