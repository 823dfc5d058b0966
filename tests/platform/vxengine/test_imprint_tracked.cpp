// Tracked imprints of a plane and of two face sets, and the report of the
// edges along which the inputs touch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "vx_test_util.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint.h"
#include "vxengine/vx_imprint_curves.h"
#include "vxengine/vx_platform.h"

namespace trackedtest {

using vxtest::frame;
using vxtest::faces_of;
using vxtest::take;

int plane_z(double z) {
  const VX_PLANE_sf_s sf{{{0, 0, z}, {0, 0, 1}, {1, 0, 0}}};
  int plane = 0;
  // EXPECT is used because gtest's ASSERT macros return without a value and so need a void
  // function. On failure the caller gets whatever is in plane, at first 0. The caller deletes the
  // plane.
  EXPECT_EQ(VX_PLANE_create(&sf, &plane), 0);
  return plane;
}

// Items of the imprint report; the report is left as it was.
std::vector<VX_REPORT_item_s> report_items(std::vector<std::vector<int>>* entities) {
  int report = 0;
  EXPECT_EQ(VX_REPORT_find(VX_REPORT_imprint_name, &report), 0);
  VX_REPORT_r_s r{};
  EXPECT_EQ(VX_REPORT_ask(report, &r), 0);
  // This copies the item records but not the tag arrays they point to. The tags are therefore
  // copied into entities before VX_REPORT_r_f, and callers should read the tags there and not
  // through the returned items. The lists are appended, so a caller that reuses its vector must
  // clear it first.
  std::vector<VX_REPORT_item_s> items(r.items, r.items + r.n_items);
  for (const VX_REPORT_item_s& i : items) entities->emplace_back(i.entities, i.entities + i.n_entities);
  VX_REPORT_r_f(&r);
  return items;
}

TEST(TrackedImprints, PlaneSplitsTheSidesAndTracksEachNewEdge) {
  int block = 0;
  const VX_AXIS2_sf_s at = frame();
  ASSERT_EQ(VX_BODY_create_solid_block(0.1, 0.06, 0.04, &at, &block), 0);
  const std::vector<int> before = faces_of(block);
  const int plane = plane_z(0.02);
  VX_BODY_imprint_plane_o_s options = VX_BODY_imprint_plane_o_m;
  VX_TOPOL_track_r_s tracking{};
  ASSERT_EQ(VX_BODY_imprint_plane_2(block, plane, &options, &tracking), 0);
  const std::vector<int> after = faces_of(block);
  // The plane lies halfway up the 0.04 high block and cuts its four sides in two: 6 + 4 = 10
  // faces. Top and bottom are not reached.
  EXPECT_EQ(after.size(), 10u);
  for (int f : before) EXPECT_NE(std::find(after.begin(), after.end(), f), after.end()) << "tags kept";
  int creates = 0, splits = 0;
  // Two kinds of record are counted. A create record names the face and then the plane as its
  // originals and one new edge as its product; a split record has the two pieces as its products.
  // With four sides cut, there must be four of each.
  for (int i = 0; i < tracking.n_track_records; ++i) {
    const VX_TOPOL_track_s& t = tracking.track_records[i];
    if (t.track == VX_track_type_create_c) {
      ++creates;
      ASSERT_EQ(t.n_original_topols, 2);
      EXPECT_NE(std::find(before.begin(), before.end(), t.original_topols[0]), before.end());
      EXPECT_EQ(t.original_topols[1], plane);
      ASSERT_EQ(t.n_product_topols, 1);
      int body = 0;
      EXPECT_EQ(VX_EDGE_ask_body(t.product_topols[0], &body), 0);
      EXPECT_EQ(body, block);
    } else if (t.track == VX_track_type_split_c) {
      ++splits;
      EXPECT_EQ(t.n_product_topols, 2);
    }
  }
  EXPECT_EQ(creates, 4);
  EXPECT_EQ(splits, 4);
  // The records read above live in tracking, so it is released after the loop has finished with
  // them.
  VX_TOPOL_track_r_f(&tracking);
  // A crossing plane touches nothing.
  std::vector<std::vector<int>> listed;
  for (const VX_REPORT_item_s& i : report_items(&listed)) EXPECT_NE(i.kind, VX_REPORT_item_touching_c);
  VX_ENTITY_delete(1, &block);
  VX_ENTITY_delete(1, &plane);
}

TEST(TrackedImprints, RefusalsLeaveTheBodyAndTheTangentIsReported) {
  int block = 0, cylinder = 0;
  const VX_AXIS2_sf_s at = frame();
  ASSERT_EQ(VX_BODY_create_solid_block(0.1, 0.06, 0.04, &at, &block), 0);
  // The block ends at z = 0.04, so a plane at z = 0.5 misses it. That is an error here, unlike the
  // face set imprint further down, where a miss gives code 0 and no edges.
  const int far = plane_z(0.5);
  VX_TOPOL_track_r_s tracking{};
  EXPECT_EQ(VX_BODY_imprint_plane_2(block, far, nullptr, &tracking), VX_ERROR_no_intersection);
  EXPECT_EQ(tracking.n_track_records, 0);
  EXPECT_EQ(faces_of(block).size(), 6u);
  int cyl_surface = 0;
  ASSERT_EQ(VX_BODY_create_solid_cyl(0.01, 0.04, &at, &cylinder), 0);
  for (int f : faces_of(cylinder)) {
    int surface = 0, cls = 0;
    EXPECT_EQ(VX_FACE_ask_surf(f, &surface), 0);
    EXPECT_EQ(VX_ENTITY_ask_class(surface, &cls), 0);
    // The two end caps lie on planes, so the one surface of another class is that of the curved
    // side. It serves below as a tool of the wrong class.
    if (cls != VX_CLASS_plane) cyl_surface = surface;
  }
  ASSERT_NE(cyl_surface, 0);
  EXPECT_NE(VX_BODY_imprint_plane_2(block, cyl_surface, nullptr, nullptr), 0) << "no plane";
  // A plane along the cylinder's side: one touching edge, in the report.
  const VX_PLANE_sf_s sf{{{0.01, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
  int tangent = 0;
  ASSERT_EQ(VX_PLANE_create(&sf, &tangent), 0);
  // The plane x = 0.01 meets the cylinder of radius 0.01 along a single line parallel to its axis.
  // This counts as a successful imprint with one new edge, not as a miss.
  ASSERT_EQ(VX_BODY_imprint_plane_2(cylinder, tangent, nullptr, &tracking), 0);
  std::vector<int> made;
  // The products of the create records are copied into made, because the comparison with the
  // report comes after the tracking has been released.
  for (int i = 0; i < tracking.n_track_records; ++i)
    if (tracking.track_records[i].track == VX_track_type_create_c)
      made.insert(made.end(), tracking.track_records[i].product_topols,
                  tracking.track_records[i].product_topols + tracking.track_records[i].n_product_topols);
  VX_TOPOL_track_r_f(&tracking);
  ASSERT_EQ(made.size(), 1u);
  std::vector<std::vector<int>> listed;
  const std::vector<VX_REPORT_item_s> items = report_items(&listed);
  // One item means that the refused imprints earlier in this test do not show up in the report.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, VX_REPORT_item_touching_c);
  EXPECT_EQ(listed[0], made);
  // Looking the report up twice must give the same tag: the lookup hands out the existing report
  // and does not make another.
  int report = 0, again = 0;
  ASSERT_EQ(VX_REPORT_find(VX_REPORT_imprint_name, &report), 0);
  ASSERT_EQ(VX_REPORT_find(VX_REPORT_imprint_name, &again), 0);
  EXPECT_EQ(report, again);
  EXPECT_EQ(VX_REPORT_clear(report), 0);
  // report_items appends to the list, so the tags of the earlier reading have to go before it is
  // used again.
  listed.clear();
  EXPECT_TRUE(report_items(&listed).empty());
  VX_ENTITY_delete(1, &block);
  VX_ENTITY_delete(1, &cylinder);
  VX_ENTITY_delete(1, &far);
  VX_ENTITY_delete(1, &tangent);
}

TEST(TrackedImprints, FaceSetsGiveTargetAndToolEdgesWithTheirSources) {
  int block = 0, cylinder = 0;
  // The cylinder's axis starts at z = 0.02, inside the block, and runs 0.04 up to z = 0.06. It
  // leaves through the top face at z = 0.04, so the section is one circle; its lower cap stays
  // inside and meets no face.
  const VX_AXIS2_sf_s at = frame(), axis = frame({0.05, 0.03, 0.02});
  ASSERT_EQ(VX_BODY_create_solid_block(0.1, 0.06, 0.04, &at, &block), 0);
  ASSERT_EQ(VX_BODY_create_solid_cyl(0.01, 0.04, &axis, &cylinder), 0);
  const std::vector<int> block_faces = faces_of(block), cyl_faces = faces_of(cylinder);
  const VX_FACE_imprint_faces_o_s options = VX_FACE_imprint_faces_o_m;
  VX_imprint_r_s result{};
  VX_TOPOL_track_r_s tracking{};
  // Both sets on one body.
  EXPECT_EQ(VX_FACE_imprint_faces_2(1, &block_faces[0], 1, &block_faces[1], &options, &result, &tracking),
            VX_ERROR_target_is_tool);
  ASSERT_EQ(VX_FACE_imprint_faces_2(static_cast<int>(block_faces.size()), block_faces.data(),
                                    static_cast<int>(cyl_faces.size()), cyl_faces.data(), &options, &result, &tracking),
            0);
  // The circle is one edge on the block, the target, and one on the cylinder, the tool.
  ASSERT_EQ(result.n_target_edges, 1);
  EXPECT_EQ(result.n_tool_edges, 1);
  // There is one record although two edges were made: it covers the target edge and names its
  // sources, the target's face first and the tool's face second. The tool edge has no record of
  // its own.
  ASSERT_EQ(tracking.n_track_records, 1);
  const VX_TOPOL_track_s& t = tracking.track_records[0];
  ASSERT_EQ(t.n_original_topols, 2);
  EXPECT_NE(std::find(block_faces.begin(), block_faces.end(), t.original_topols[0]), block_faces.end());
  EXPECT_NE(std::find(cyl_faces.begin(), cyl_faces.end(), t.original_topols[1]), cyl_faces.end());
  ASSERT_EQ(t.n_product_topols, 1);
  EXPECT_EQ(t.product_topols[0], result.target_edges[0]);
  VX_imprint_r_f(&result);
  VX_TOPOL_track_r_f(&tracking);
  // Faces that do not meet: no section and no error.
  const std::vector<int> side = cyl_faces;
  VX_imprint_r_s none{};
  int misses = 0;
  for (int f : block_faces) {
    VX_BOX_s box{};
    ASSERT_EQ(VX_TOPOL_find_box(f, &box), 0);
    // coord[5] is the box's high z. The sides and the top reach z = 0.04 and are skipped, which
    // leaves the bottom, 0.02 below the cylinder's lower cap.
    if (box.coord[5] > 1e-9) continue;  // the bottom face, z = 0
    ASSERT_EQ(VX_FACE_imprint_faces_2(1, &f, static_cast<int>(side.size()), side.data(), &options, &none, nullptr), 0);
    EXPECT_EQ(none.n_target_edges, 0);
    VX_imprint_r_f(&none);
    ++misses;
  }
  // The count makes sure the loop did try one face; if the filter skipped them all, the checks
  // inside would pass without having run.
  EXPECT_EQ(misses, 1);
  VX_ENTITY_delete(1, &block);
  VX_ENTITY_delete(1, &cylinder);
}

}  // namespace trackedtest

namespace trackedtest {

// A curve pressed along the normals of chosen faces of a block: only those
// faces are split, and the tracking gives the curve's new edges.
TEST(TrackedImprints, CurveAlongFaceNormalsOntoChosenFaces) {
  int block = 0;
  const VX_AXIS2_sf_s at = frame();
  ASSERT_EQ(VX_BODY_create_solid_block(0.1, 0.06, 0.04, &at, &block), 0);
  const std::vector<int> before = faces_of(block);
  int top = 0;
  for (int f : before) {
    int surf = 0;
    ASSERT_EQ(VX_FACE_ask_surf(f, &surf), 0);
    VX_PLANE_sf_s plane{};
    ASSERT_EQ(VX_PLANE_ask(surf, &plane), 0);
    // Both conditions are needed. A side face may have its plane's origin at any height, so the
    // axis must be near vertical too, and the height then tells the top from the bottom. The axis
    // is taken without its sign.
    if (plane.basis_set.location.z > 0.039 && std::fabs(plane.basis_set.axis.z) > 0.5) top = f;
  }
  ASSERT_NE(top, 0);
  // A line 1 mm above the top face, across it at y = 0.03.
  const VX_LINE_sf_s sf{{0.0, 0.03, 0.041}, {1, 0, 0}};
  int line = 0;
  ASSERT_EQ(VX_LINE_create(&sf, &line), 0);
  // The line starts at x = 0 with a unit direction, so its parameters are metres along x: the
  // imprinted part runs from x = 0.02 to 0.08 and ends short of the face's rim at 0 and 0.1.
  const VX_INTERVAL_s interval{0.02, 0.08};
  VX_FACE_imprint_cus_normal_o_s options = VX_FACE_imprint_cus_normal_o_m;
  VX_TOPOL_track_r_s tracking{};
  ASSERT_EQ(VX_FACE_imprint_cus_normal(1, &top, 1, &line, &interval, 1e-8, &options, &tracking), 0);
  ASSERT_EQ(tracking.n_track_records, 1);
  const VX_TOPOL_track_s& t = tracking.track_records[0];
  EXPECT_EQ(t.track, VX_track_type_create_c);
  ASSERT_EQ(t.n_original_topols, 2);
  EXPECT_EQ(t.original_topols[0], top);
  EXPECT_EQ(t.original_topols[1], line);
  ASSERT_GE(t.n_product_topols, 1);
  // The curve may come back as several edges, so their lengths are added up and compared with 0.08
  // - 0.02 = 0.06. The ends must lie at z = 0.04, on the face, and not at the line's own height of
  // 0.041.
  double length = 0.0;
  for (int i = 0; i < t.n_product_topols; ++i) {
    int curve = 0, cls = 0;
    VX_VECTOR_s ends[2];
    VX_INTERVAL_s iv{};
    logical sense = false;
    ASSERT_EQ(VX_EDGE_ask_geometry(t.product_topols[i], true, &curve, &cls, ends, &iv, &sense), 0);
    for (const VX_VECTOR_s& e : ends) {
      EXPECT_NEAR(e.z, 0.04, 1e-9);
      EXPECT_NEAR(e.y, 0.03, 1e-9);
    }
    length += std::fabs(ends[1].x - ends[0].x);
  }
  EXPECT_NEAR(length, 0.06, 1e-9);
  VX_TOPOL_track_r_f(&tracking);
  // The new edge lies inside the top face: it is not split, so the block
  // keeps its six faces.
  EXPECT_EQ(faces_of(block).size(), before.size());
  // Wrong options and no faces are refused with the body unchanged.
  options.o_t_version = 5;
  EXPECT_NE(VX_FACE_imprint_cus_normal(1, &top, 1, &line, &interval, 1e-8, &options, &tracking), 0);
  // tracking was released above and must still be empty after the refusal, so nothing has to be
  // freed here.
  EXPECT_EQ(tracking.n_track_records, 0);
  EXPECT_NE(VX_FACE_imprint_cus_normal(0, &top, 1, &line, &interval, 1e-8, nullptr, &tracking), 0);
  VX_ENTITY_delete(1, &block);
  VX_ENTITY_delete(1, &line);
}

}  // namespace trackedtest
