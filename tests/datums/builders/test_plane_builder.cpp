// The datum plane builder as a dialog and a journal run it: typed set
// operations, preview, commit, edit of an existing feature, display values.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "datums/datum_builders.h"
#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_fixed.h"
#include "datums/datum_methods.h"
#include "docshape/mod_ui_maps.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "fixtures/constr_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "scribe/jam.h"
#include "shapes/dplane.h"
#include "shapes/plane.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DPLANE_BUILDER1.h"

namespace {

using Vorn::DPLANE_BUILDER1;
using Vorn::FEATURE_RECORD;

// Fixture for tests that drive the builder through its own calls, then read the result from its
// data, the preview entity or the committed record. The fixture owns the builders it hands out, so
// a test must not delete one itself.
class PlaneBuilder : public fixtures::ConstraintBlockPart {
 protected:
  void TearDown() override {
    // Builders are deleted before the base teardown runs. The list holds no null, because
    // Builder() checks the pointer before it stores it.
    for (DPLANE_BUILDER1* b : builders) OM_delete_object(b);
    ConstraintBlockPart::TearDown();
  }

  // Without a record the tag passed is 0 and the builder defines a new plane; with one, the
  // record's tag opens that feature for editing. A failure is reported with EXPECT, so the caller
  // still gets the pointer, which can then be null.
  DPLANE_BUILDER1* Builder(FEATURE_RECORD* record = nullptr) {
    tag_t tag = 0;
    EXPECT_EQ(DATUM_create_plane_builder(part, record != nullptr ? OM_ask_object_tag(record) : 0, &tag), 0);
    auto* b = static_cast<DPLANE_BUILDER1*>(TAG_ask_pointer_of_tag(tag));
    if (b != nullptr) builders.push_back(b);
    return b;
  }

  static double Height(FEATURE_RECORD* record) {
    // The z seed lies far below the heights expected here (20 and 48), so a call that writes
    // nothing fails the comparison instead of leaving an unset value to be read.
    double p[3] = {0, 0, -1e9};
    DPLANE_ask_point(FREC_ask_body_eid_p(record), p);
    return p[2];
  }

  std::vector<DPLANE_BUILDER1*> builders;
};

TEST_F(PlaneBuilder, FaceAndOffsetThroughTheTypedCommit) {
  DPLANE_BUILDER1* b = Builder();
  ASSERT_NE(b, nullptr);
  char* name = nullptr;
  b->get_datum_name(&name);
  EXPECT_STREQ(name, "");
  SM_free(name);
  EXPECT_FALSE(b->display_attributes_set);
  // The block's top is at z = 40, so an offset of 8 puts the plane at 48.
  b->set_face_and_offset(OM_ask_object_tag(block.face("top")), 8, "8");
  auto* data = Vorn::datum_builder_data(b);
  EXPECT_EQ(data->constraint_data.cst_data[0].cst_type, CONSTR_MNGMT_CONSTR_DISTANCE);
  EXPECT_EQ(data->constraint_data.method_type, 19);
  tag_t preview = 0;
  b->preview_datum_plane(&preview);
  ASSERT_NE(preview, 0u);
  double p[3];
  DPLANE_ask_point(preview, p);
  EXPECT_NEAR(p[2], 48, 1e-9);
  b->set_color(7);
  FEATURE_RECORD* record = nullptr;
  // A journal replays the typed operations: the typed commit runs.
  JAM_start_call(JAM_lookup_or_create_class("DatumPlaneBuilder"), "Commit", nullptr);
  // The code is asserted only after JAM_end_call: a failed ASSERT returns from the test at once
  // and would leave the journal call open.
  const int code = b->commit(&record);
  JAM_end_call(code);
  ASSERT_EQ(code, 0);
  ASSERT_NE(record, nullptr);
  EXPECT_NEAR(Height(record), 48, 1e-9);
  // The commit takes over the preview entity as the feature's body, which is why the colour can be
  // read from the preview tag below.
  EXPECT_EQ(FREC_ask_body_eid_p(record), preview);
  int color = 0;
  ES_ask_entity_color(preview, &color);
  EXPECT_EQ(color, 7);
  // The creation data went with the commit: later operations change nothing.
  EXPECT_EQ(Vorn::datum_builder_data(b), nullptr);
  b->set_geometry(OM_ask_object_tag(block.face("top")), 0);
  EXPECT_EQ(b->get_num_constraints(), 0);
  EXPECT_EQ(b->commit(&record), DATUM_BUILDER_ERR_committed);
}

TEST_F(PlaneBuilder, IndexedAccessRefusesOtherSlots) {
  DPLANE_BUILDER1* b = Builder();
  b->set_geometry(OM_ask_object_tag(block.face("top")), 1);
  // The count follows the index last written, plus one: writing slot 1 gives 2, and writing slot 0
  // afterwards brings it back to 1.
  EXPECT_EQ(b->get_num_constraints(), 2);
  b->set_geometry(OM_ask_object_tag(block.face("top")), 0);
  EXPECT_EQ(b->get_num_constraints(), 1);
  // One index below the first slot, the one just past slot 2, and one far beyond. Setters ignore
  // them and getters answer a neutral value.
  for (int index : {-1, 3, 1000}) {
    b->set_constraint_type(CONSTR_MNGMT_CONSTR_ANGLE, index);
    b->set_geometry(77, index);
    EXPECT_EQ(b->get_constraint_type(index), CONSTR_MNGMT_CONSTR_UNDEFINED) << index;
    EXPECT_EQ(b->get_geometry(index), 0u) << index;
    EXPECT_EQ(b->get_alternate_solution(index), 0) << index;
  }
  // An accepted write to index 3 would have raised the count to 4.
  EXPECT_EQ(b->get_num_constraints(), 1);
  // Texts are cut to the record's 1024 bytes with the terminator kept.
  const std::string long_text(2000, 'x');
  b->set_arc_length_proper(long_text.c_str(), 0, 0);
  EXPECT_EQ(std::strlen(Vorn::datum_builder_data(b)->constraint_data.cst_data[0].cst_str), 1023u);
  // The last argument carries one bit for each point: 5 is 101 in binary, so the outer slots get 1
  // and the middle slot 0.
  b->set_three_points(0, 0, 0, 5);
  const auto& c = Vorn::datum_builder_data(b)->constraint_data;
  EXPECT_EQ(c.cst_data[0].cst_attribute, 1);
  EXPECT_EQ(c.cst_data[1].cst_attribute, 0);
  EXPECT_EQ(c.cst_data[2].cst_attribute, 1);
}

TEST_F(PlaneBuilder, PlaneObjectCommitAndEditWithoutChange) {
  // A dialog defines the datum through the plane object.
  DPLANE_BUILDER1* b = Builder();
  const tag_t plane = b->get_plane();
  ASSERT_TRUE(PLANE_is_plane(plane));
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  data.num_geom = data.num_csts = 2;
  data.cst_data[0].geom_tag = OM_ask_object_tag(block.face("top"));
  data.cst_data[1].geom_tag = OM_ask_object_tag(block.face("bottom"));
  data.cst_data[0].cst_type = data.cst_data[1].cst_type = CONSTR_MNGMT_CONSTR_CENTER;
  data.method_type = 10;
  data.wb_version = 65536;
  // The origin is halfway between the top at z = 40 and the bottom at z = 0.
  const double origin[3] = {0, 0, 20}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::memcpy(data.root_point, origin, sizeof origin);
  std::memcpy(data.root_matrix, frame, sizeof frame);
  ASSERT_EQ(PLANE__set_data(plane, &data), 0);
  FEATURE_RECORD* record = nullptr;
  // No journal call is open here, so the commit takes its definition from the plane object, the
  // one place this test has filled in.
  ASSERT_EQ(b->commit(&record), 0);
  ASSERT_NE(record, nullptr);
  EXPECT_NEAR(Height(record), 20, 1e-9);
  auto* parms = static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(record));
  const int constraints = OM_vask_array_length(parms, Vorn::DATUM_PARMS::constraintsAttId);
  // Length and first element are noted before the edit. The pointer is needed too, since
  // constraints that were deleted and made again would leave the length unchanged.
  OM_object_t* first = OM_ask_pointer_elem(parms, Vorn::DATUM_PARMS::constraintsAttId, 0);

  // Editing without a change keeps the constraint objects.
  DPLANE_BUILDER1* edit = Builder(record);
  ASSERT_NE(edit, nullptr);
  FEATURE_RECORD* again = nullptr;
  ASSERT_EQ(edit->commit(&again), 0);
  EXPECT_EQ(again, record);
  // An edit logs the feature for the update, which the caller runs.
  EXPECT_EQ(UPDATE_do_update(), 0);
  EXPECT_EQ(OM_vask_array_length(parms, Vorn::DATUM_PARMS::constraintsAttId), constraints);
  EXPECT_EQ(OM_ask_pointer_elem(parms, Vorn::DATUM_PARMS::constraintsAttId, 0), first);
  EXPECT_NEAR(Height(record), 20, 1e-9);
}

TEST_F(PlaneBuilder, FixedPlanesOfTheWorkCoordinateSystem) {
  DPLANE_BUILDER1* b = Builder();
  b->set_fixed_datum_plane(2);
  // This refers into the builder's creation data, which a commit drops, so it must not be read
  // after the commit below.
  const auto& c = Vorn::datum_builder_data(b)->constraint_data;
  EXPECT_EQ(c.method_type, 29);
  EXPECT_NEAR(c.direction[0], 1, 1e-12);
  // This replaces the choice made above: 2 gave a normal along X, while the committed plane has
  // its normal along Y.
  b->set_fixed_datum_plane(0);
  FEATURE_RECORD* record = nullptr;
  JAM_start_call(JAM_lookup_or_create_class("DatumPlaneBuilder"), "Commit", nullptr);
  const int code = b->commit(&record);
  JAM_end_call(code);
  ASSERT_EQ(code, 0);
  // The last of the three is the ZX plane: its normal is the work Y axis.
  ASSERT_NE(record, nullptr);
  double n[3];
  DPLANE_ask_direction(FREC_ask_body_eid_p(record), n);
  EXPECT_NEAR(std::fabs(n[1]), 1, 1e-9);
}

TEST_F(PlaneBuilder, PreviewOnASolidEdgeFollowsTheDialogsSnapshot) {
  // The dialog reversed its own snapshot of the edge: the preview follows it
  // whether the edge was picked as its reference or as the solid's edge.
  Vorn::EDGE_REFERENCE* edge = block.edge("top front");
  ASSERT_EQ(CMP_create_snapshot(edge, nullptr, true), 0);
  ASSERT_EQ(EREF_reverse_snapshot_curve(edge, nullptr), 0);
  const tag_t solid_edge = MOD_UI_disp_entity_of_ref(OM_ask_object_tag(edge));
  ASSERT_NE(solid_edge, 0u);
  double normals[2][3] = {};
  const tag_t picks[2] = {OM_ask_object_tag(edge), solid_edge};
  for (int i = 0; i < 2; ++i) {
    DPLANE_BUILDER1* b = Builder();
    b->set_point_on_curve(25, "25", 0, 0, picks[i], 0, 0);
    tag_t preview = 0;
    b->preview_datum_plane(&preview);
    ASSERT_NE(preview, 0u);
    DPLANE_ask_direction(preview, normals[i]);
    // The builder keeps the pick as it was given and does not swap the solid's edge for its
    // reference, or the reverse.
    EXPECT_EQ(Vorn::datum_builder_data(b)->constraint_data.cst_data[0].geom_tag, picks[i]) << i;
  }
  // The components are compared with their signs, so a preview that missed the reversal for one of
  // the picks would differ by a factor of -1 and fail.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(normals[0][k], normals[1][k], 1e-9) << k;
  EREF_delete_snapshot(edge, nullptr);
}

TEST_F(PlaneBuilder, EditingAPlaneOnACurveSleepsItsSnapshotUntilTheUpdate) {
  Vorn::EDGE_REFERENCE* edge = block.edge("top front");
  DPLANE_BUILDER1* b = Builder();
  b->set_point_on_curve(25, "25", 0, 0, OM_ask_object_tag(edge), 0, 0);
  FEATURE_RECORD* record = nullptr;
  JAM_start_call(JAM_lookup_or_create_class("DatumPlaneBuilder"), "Commit", nullptr);
  const int code = b->commit(&record);
  JAM_end_call(code);
  ASSERT_EQ(code, 0);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(CMP_create_snapshot(edge, record, false), 0);
  // The tag is kept to show that the edit puts this same snapshot to sleep: it is still found
  // afterwards but is no longer alive, until the update wakes it.
  const tag_t snapshot = EREF_find_curve_snapshot(edge, record);
  ASSERT_NE(snapshot, 0u);
  EXPECT_TRUE(EREF_is_snapshot_alive(edge, record));

  DPLANE_BUILDER1* edit = Builder(record);
  FEATURE_RECORD* again = nullptr;
  ASSERT_EQ(edit->commit(&again), 0);
  EXPECT_EQ(again, record);
  EXPECT_EQ(EREF_find_curve_snapshot(edge, record), snapshot);
  EXPECT_FALSE(EREF_is_snapshot_alive(edge, record));
  UPDATE_log_object_changed(record);
  EXPECT_EQ(UPDATE_do_update(), 0);
  EXPECT_TRUE(EREF_is_snapshot_alive(edge, record));
}

}  // namespace
