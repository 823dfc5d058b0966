// Anchors of composite developables: made from a geometry or a sheet, their
// branch slots, labels and frames, and replaced by faces of the same kind.

#include <gtest/gtest.h>

#include "curve_samples/optcrv_utils_sheets.h"
#include "datum_fixtures.h"
#include "developable_checks.h"
#include "featurebase/edge_labels.h"
#include "featurebase/face_labels.h"
#include "sheets/developable/fit_dev_anchor.h"
#include "sheets/developable/fit_dev_lookups.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"

namespace {

// Builds composite developable records around an anchor, once from a plane and once from a cone,
// and checks the branch slots, edge labels and frame that come back. The planar record is then
// offered other anchors: a cylinder and a triangle must raise an error, after which the same
// record must still accept a plane. A second test gives the creating call inputs it refuses and
// checks that the sheet stays with the caller and no record is made. Geometry goes in as metres,
// while the frame is read back in millimetres. Entity counts are compared after the record is
// freed, because the record owns its body.
class DevAnchor : public fixtures::MillimetrePart {};

// The second value is an angle in degrees, the fold tolerance; the first is a distance in part
// units.
const double kAnchorTols[2] = {0.0254, 0.5};

// The planar anchor 100 x 60 mm at z = 0.
LSFIT_simple_developable_geom_s Plate() {
  // The order is u min, v min, u max, v max in metres, so 0.1 by 0.06 gives 100 x 60 mm.
  const double box[4] = {0, 0, 0.1, 0.06};
  LSFIT_simple_developable_geom_s g = devtest::record(2, 0, 0, box);
  // record() puts the origin at (10, 20, 30) mm. Without this reset the frame would not sit at
  // (50, 30), half of 100 and half of 60.
  g.location[0] = g.location[1] = g.location[2] = 0;
  return g;
}

TEST_F(DevAnchor, PlanarAndConicalAnchors) {
  const int entities = VXP_entity_count();
  const LSFIT_simple_developable_geom_s plate = Plate();
  tag_t sheet = 0;
  FIT_DEV_composite_developable_s* cd = nullptr;
  ASSERT_EQ(FIT_DEV_create_anchor_comp(kAnchorTols, nullptr, &plate, &sheet, &cd), 0);
  ASSERT_NE(cd, nullptr);
  // A planar anchor has one branch slot for each edge, and the edge's position is also the index
  // of its slot.
  EXPECT_EQ(cd->n_branch_slots, 4);
  EXPECT_EQ(cd->anchor.n_edges, 4);
  EXPECT_EQ(cd->anchor.convexity_sign, 0);
  EXPECT_TRUE(cd->anchor.ref_ruling_orientation);
  EXPECT_EQ(cd->n_faces, 1);
  EXPECT_EQ(FIT_DEV_FindIndexOfFace(cd->faces[0]), 1);
  for (int i = 0; i < 4; ++i) {
    EREF_edge_label_s_t e{};
    ASSERT_EQ(EREF_ask_edge_label_of_edge(static_cast<int>(cd->anchor.edges[i]), &e), 0);
    // The first part of an edge label is the index of its face, 1 for the anchor. The second
    // counts down from -1, so positions 0 to 3 carry -1 to -4.
    EXPECT_EQ(e.a, 1);
    EXPECT_EQ(e.b, -1 - i);
  }
  EXPECT_NEAR(cd->anchor.csys.m[12], 50.0, 1e-9);  // the frame at the middle, part units
  EXPECT_NEAR(cd->anchor.csys.m[13], 30.0, 1e-9);
  // Replacing it by a cylinder, or by a triangle, is refused.
  const double cylBox[4] = {0, 0, 1.0, 0.06};
  const LSFIT_simple_developable_geom_s cyl = devtest::record(3, 0.02, 0, cylBox);
  tag_t none = 0;
  // This call raises its refusal instead of returning a status. The record has to survive it,
  // since the same cd is used for the next two replacements.
  EXPECT_EQ(devtest::raised_text([&] { FIT_DEV__create_anchor_comp(&cyl, &none, cd); }),
            "The new anchor is not planar, but the old anchor is.");
  const VX_VECTOR_s corners[3] = {{0, 0, 0}, {0.1, 0, 0}, {0, 0.06, 0}};
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  int triangle = 0;
  ASSERT_EQ(VX_BODY_create_sheet_planar(3, corners, &basis, &triangle), 0);
  // The test never deletes the triangle itself, yet the entity count must be back at its start
  // after the free below, so this body has to be gone by then.
  tag_t t = static_cast<tag_t>(triangle);
  EXPECT_EQ(devtest::raised_text([&] { FIT_DEV__create_anchor_comp(nullptr, &t, cd); }),
            "The new number of edges is less than the old.");
  // A plane of the same kind replaces it and its body.
  tag_t again = 0;
  ASSERT_EQ(FIT_DEV__create_anchor_comp(&plate, &again, cd), 0);
  EXPECT_EQ(cd->anchor.n_edges, 4);
  FIT_DEV_free_cd(&cd);
  EXPECT_EQ(VXP_entity_count(), entities);

  // A cone: two branch slots whatever its edges; the rulings first.
  const double coneBox[4] = {0, 0, 1.0, 0.05};
  const LSFIT_simple_developable_geom_s cone = devtest::record(4, 0.02, 0.2, coneBox);
  // sheet is passed again without a reset. It must still be zero here, because a geometry together
  // with a sheet is refused with status 2.
  ASSERT_EQ(FIT_DEV_create_anchor_comp(kAnchorTols, nullptr, &cone, &sheet, &cd), 0);
  EXPECT_EQ(cd->n_branch_slots, 2);
  EXPECT_EQ(cd->anchor.n_edges, 4);
  EXPECT_EQ(cd->anchor.convexity_sign, 1);
  EXPECT_EQ(cd->anchor.geom.type, 4);
  FIT_DEV_free_cd(&cd);
  EXPECT_EQ(VXP_entity_count(), entities);
}

TEST_F(DevAnchor, RefusalsLeaveTheSheetWithTheCaller) {
  const LSFIT_simple_developable_geom_s plate = Plate();
  tag_t sheet = 0;
  ASSERT_EQ(FIT_DEV_cre_sheet_from_simple_developable_geom(&plate, &sheet), 0);
  FIT_DEV_composite_developable_s* cd = nullptr;
  // Exactly one source is accepted: geometry and sheet together give 2, neither gives 1, and a
  // sheet with more than one face gives 3.
  EXPECT_EQ(FIT_DEV_create_anchor_comp(kAnchorTols, nullptr, &plate, &sheet, &cd), 2);
  EXPECT_NE(sheet, 0u);
  EXPECT_EQ(cd, nullptr);
  tag_t zero = 0;
  EXPECT_EQ(FIT_DEV_create_anchor_comp(kAnchorTols, nullptr, nullptr, &zero, &cd), 1);
  // A two-face sheet.
  LSFIT_simple_developable_geom_s right = plate;
  // Moved by its own width of 0.1 m, the second plate shares the edge x = 100 mm with the first,
  // so sewing yields one body with two faces.
  right.location[0] = 0.1;
  tag_t second = 0;
  ASSERT_EQ(FIT_DEV_cre_sheet_from_simple_developable_geom(&right, &second), 0);
  int sheets[2] = {static_cast<int>(sheet), static_cast<int>(second)};
  int body = 0, failed = 1;
  OPTCRV_sew_array_of_sheets(2, sheets, 0.01, 2, &body, &failed);
  ASSERT_EQ(failed, 0);
  tag_t two = static_cast<tag_t>(body);
  const int from = ERROR_ask_log_count();
  EXPECT_EQ(FIT_DEV_create_anchor_comp(kAnchorTols, nullptr, nullptr, &two, &cd), 3);
  EXPECT_TRUE(devtest::logged_since(from, "Only one face is expected."));
  EXPECT_EQ(two, static_cast<tag_t>(body));
  EXPECT_EQ(cd, nullptr);
  // The refused call did not take the body, so deleting it is still up to the test.
  Vorn::DeleteScratchEntity(body);
}

}  // namespace
