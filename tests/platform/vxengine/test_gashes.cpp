// Gashes of sheets: a slit found and filled, sheets without one, and the
// add-on's table reaching the same functions.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundry/vxr.h"
#include "kernel_fixtures.h"
#include "vx_test_util.h"
#include "vxengine/vx.h"
#include "vxengine/vx_gashes.h"

namespace gashtest {

using vxtest::faces_of;

// A 100 x 60 mm plate with a slit of the width (mm) 30 mm deep from its
// front edge at x = 50.
int slit_plate(double slit) {
  // Half the width, in metres: 0.1 mm gives 0.00005, so the sides stand at x = 0.04995 and
  // 0.05005. The outline follows the front edge, goes up one side, across the end and down the
  // other.
  const double h = slit / 2000;
  const VX_VECTOR_s p[8] = {{0, 0, 0},     {0.05 - h, 0, 0}, {0.05 - h, 0.03, 0}, {0.05 + h, 0.03, 0},
                            {0.05 + h, 0, 0}, {0.1, 0, 0},    {0.1, 0.06, 0},     {0, 0.06, 0}};
  const VX_AXIS2_sf_s at = vxtest::frame();
  int body = 0;
  EXPECT_EQ(VX_BODY_create_sheet_planar(8, p, &at, &body), 0);
  return body;
}

// Widths are in metres here, unlike the millimetres of slit_plate. removal sets the same max_width
// and min_share, so a search and a removal of one width go by the same limits.
VXR_BODY_find_gashes_o_s search(double width) {
  VXR_BODY_find_gashes_o_s o{};
  o.o_t_version = 1;
  o.max_width = width;
  o.min_share = 0.1;
  return o;
}

VXR_BODY_remove_small_entity_o_s removal(double width) {
  VXR_BODY_remove_small_entity_o_s o{};
  o.o_t_version = 3;
  // These sizes lie far below the slit's shortest edge, its end of 1e-4 m, so it is max_width that
  // lets the slit be taken and not the size limits.
  for (VXR_small_entity_group_s& g : o.groups) g.size = 1e-6;
  o.sliver_size = 1e-6;
  o.remove_slivers = true;
  o.max_width = width;
  o.min_share = 0.1;
  return o;
}

int count_gashes(int body, double width) {
  const VXR_BODY_find_gashes_o_s o = search(width);
  int n = 0;
  VXR_BODY_gash_s* g = nullptr;
  EXPECT_EQ(VXR_BODY_find_gashes(body, &o, &n, &g), 0);
  // What each gash holds is released first and the array of gashes after it; the other way round
  // would read freed memory.
  for (int i = 0; i < n; ++i) VXR_BODY_gashes_r_f(&g[i]);
  VX_MEMORY_free(g);
  return n;
}

TEST(Gashes, SlitIsFoundAndFilled) {
  const int body = slit_plate(0.1);
  const VXR_BODY_find_gashes_o_s o = search(2e-4);
  int n = 0;
  VXR_BODY_gash_s* g = nullptr;
  // This search uses the VX_REPAIR_ name and frees with the matching call, while count_gashes goes
  // through the VXR_ names, so both ways in are exercised.
  ASSERT_EQ(VX_REPAIR_find_gashes(body, &o, &n, &g), 0);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(g[0].side_1.n_entities, 1);
  EXPECT_EQ(g[0].side_2.n_entities, 1);
  EXPECT_EQ(g[0].faces.n_entities, 1);
  // The ends of the two sides: two on the front edge at y = 0 and two at the slit's inner end, y =
  // 0.03.
  EXPECT_EQ(g[0].vertices.n_entities, 4);
  EXPECT_NEAR(g[0].width, 1e-4, 1e-9);
  // The tags are kept because the gash is freed next, while the list of removed entities is
  // checked against them further down.
  const int side_1 = g[0].side_1.entities[0], side_2 = g[0].side_2.entities[0];
  VX_REPAIR_gashes_r_f(&g[0]);
  VX_MEMORY_free(g);
  EXPECT_EQ(count_gashes(body, 5e-5), 0) << "narrower than the slit";

  const double area = fixtures::mass_amount({body});
  const VXR_BODY_remove_small_entity_o_s r = removal(2e-4);
  VX_TOPOL_track_r_s tracking{};
  VXR_BODY_remove_small_entity_r_s results{};
  ASSERT_EQ(VXR_BODY_remove_small_entity(body, &r, &tracking, &results), 0);
  EXPECT_EQ(results.status, 0);
  ASSERT_EQ(results.n_removals, 1);
  EXPECT_EQ(results.removals[0].kind, VXR_removed_entity_c);
  // The slit's two sides and its end go; the face is made again whole.
  ASSERT_EQ(results.removals[0].entities.n_entities, 3);
  const std::vector<int> listed(results.removals[0].entities.entities, results.removals[0].entities.entities + 3);
  EXPECT_NE(std::find(listed.begin(), listed.end(), side_1), listed.end());
  EXPECT_NE(std::find(listed.begin(), listed.end(), side_2), listed.end());
  ASSERT_EQ(tracking.n_track_records, 1);
  EXPECT_EQ(tracking.track_records[0].track, VX_track_type_delete_c);
  EXPECT_EQ(tracking.track_records[0].n_original_topols, 3);
  for (int e : listed) EXPECT_FALSE(vxtest::alive(e));
  VXR_BODY_remove_small_entity_r_f(&results);
  VX_TOPOL_track_r_f(&tracking);
  EXPECT_EQ(count_gashes(body, 2e-4), 0) << "nothing left to find";
  EXPECT_NEAR(fixtures::mass_amount({body}), area + 30 * 0.1 * 1e-6, 1e-3 * area) << "the slit's area filled";
  EXPECT_EQ(faces_of(body).size(), 1u);
  vxtest::remove(body);
}

TEST(Gashes, SheetsWithoutGashesAndOtherBodies) {
  const int body = slit_plate(5.0);  // a wide notch is no gash
  const std::vector<int> faces = faces_of(body);
  EXPECT_EQ(count_gashes(body, 2e-4), 0);
  const VXR_BODY_remove_small_entity_o_s r = removal(2e-4);
  VXR_BODY_remove_small_entity_r_s results{};
  ASSERT_EQ(VXR_BODY_remove_small_entity(body, &r, nullptr, &results), 0);
  // Finding nothing to remove is no error code: the call returns 0 and only status tells, so a
  // caller has to read both.
  EXPECT_EQ(results.status, VXR_removal_failed_c);
  EXPECT_EQ(results.n_removals, 0);
  VXR_BODY_remove_small_entity_r_f(&results);
  EXPECT_EQ(faces_of(body), faces);
  const fixtures::KernelBody block = fixtures::make_block(10, 10, 10);
  const VXR_BODY_find_gashes_o_s o = search(2e-4);
  int n = 0;
  VXR_BODY_gash_s* g = nullptr;
  EXPECT_EQ(VXR_BODY_find_gashes(block.body, &o, &n, &g), VX_ERROR_not_sheet);
  EXPECT_EQ(n, 0);
  vxtest::remove(body);
  vxtest::remove(block.body);
}

}  // namespace gashtest
