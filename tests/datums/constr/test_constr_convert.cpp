// Datums stored by older versions: an axis on a point and a parallel line or
// edge gets a direction object in place of the geometry; a plane gets the
// references of the solid faces and edges it was stored on.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_constr_solver.h"
#include "document/es.h"
#include "document/part.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "fixtures/constr_fixtures.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"
#include "featurebase/references.h"
#include "vorn/CONSTR_PARMS.h"
#include "vorn/DATUM_PARMS.h"

namespace {

using Vorn::FEATURE_RECORD;

// Stores constraint-based datums, runs FMI_invoke_part_convert on them with a part version number,
// and compares the stored constraints before and after. The axis tests build a record with Axis,
// read it through Data, and check the direction object, the solved direction or the untouched
// slots. The plane test uses the same fixture under an alias and overwrites the constraint's
// geometry with the solid's own tags before converting. The order matters throughout: create, read
// or alter the stored data, convert, then read again with a fresh call.
class AxisPartConversion : public fixtures::ConstraintBlockPart {
 protected:
  // An axis through a point at start, parallel to the geometry.
  FEATURE_RECORD* Axis(tag_t geometry, const double start[3]) {
    tag_t point = NULL_TAG;
    EXPECT_EQ(ES_create_point(start, &point), 0);
    CONSTR_MNGMT_data_t data;
    CONSTR_MNGMT_init_data(&data);
    // Slot 0 takes the point and slot 1 the line or edge. The tests depend on this order when they
    // look for the direction in cst_data[1] or pick a slot to delete.
    data.num_geom = data.num_csts = 2;
    data.cst_data[0].geom_tag = point;
    data.cst_data[0].geom_type = CONSTR_MNGMT_GEOM_POINT;
    data.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
    data.cst_data[1].geom_tag = geometry;
    data.cst_data[1].geom_type = CONSTR_MNGMT_GEOM_LINEAR;
    data.cst_data[1].cst_type = CONSTR_MNGMT_CONSTR_PARALLEL;
    data.wb_version = 2048;
    FEATURE_RECORD* record = nullptr;
    int code = -1;
    // EXPECT is used because ASSERT cannot appear in a function that returns a value. A failed
    // creation therefore still returns, possibly with null, and the callers check the record
    // first.
    EXPECT_EQ(DATUM_CONSTR_axis_create_feature(&data, NULL_TAG, &record, &code), 0);
    EXPECT_EQ(code, 0);
    return record;
  }
  static Vorn::DATUM_PARMS* Parms(FEATURE_RECORD* r) { return static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(r)); }
  static CONSTR_MNGMT_data_t Data(FEATURE_RECORD* r) {
    // Returned by value, so the result is a snapshot: a later conversion does not change it, and a
    // test can hold the state before and after side by side.
    CONSTR_MNGMT_data_t d;
    DATUM_CONSTR_get_constraint_data(Parms(r), &d, false);
    return d;
  }
  static void AxisDirection(FEATURE_RECORD* r, double d[3]) {
    // ASSERT needs a void function, hence the output array. A failure here leaves only this
    // helper, not the calling test.
    ASSERT_EQ(DAXIS_ask_direction(FREC_ask_body_eid_p(r), d), 0);
  }
};

TEST_F(AxisPartConversion, LineAndEdgeBecomeADirectionAlongTheAxis) {
  tag_t line = NULL_TAG;
  // The line goes 3 along x and 4 along y, so its length is 5 and its unit direction (0.6, 0.8,
  // 0), which differs in every component.
  const double ends[6] = {0, 0, 0, 3, 4, 0};
  ASSERT_EQ(ES_create_line_in_part(CONTEXT_ask_work_part(), ends, &line), 0);
  Vorn::Math::Point3 s, e;
  Vorn::Math::Vector3 dir;
  int kind = 0, err = 0;
  const tag_t edge = OM_ask_object_tag(block.edge("top front"));
  CONSTR_MNGMT__get_linear_geometry(edge, &s, &e, &dir, &kind, &err);
  ASSERT_EQ(err, 0);
  const double edge_start[3] = {s.x, s.y, s.z};
  struct Case {
    const char* name;
    tag_t geometry;
    const double* start;
  };
  const double origin[3] = {5, 5, 5};
  // Each case makes its own record. The line's axis passes through (5, 5, 5), off the line, while
  // the edge's axis passes through the edge's own start.
  for (const Case& c : {Case{"line", line, origin}, Case{"edge reference", edge, edge_start}}) {
    SCOPED_TRACE(c.name);
    FEATURE_RECORD* record = Axis(c.geometry, c.start);
    ASSERT_NE(record, nullptr);
    double before[3];
    AxisDirection(record, before);
    // A part of this version is left alone.
    ASSERT_EQ(FMI_invoke_part_convert(record, 46), 0);
    EXPECT_EQ(Data(record).cst_data[1].geom_tag, c.geometry);

    // The same record goes in again with 45, which pins the limit between 45 and 46. The call with
    // 46 has to come first, since afterwards the geometry is already replaced.
    ASSERT_EQ(FMI_invoke_part_convert(record, 45), 0);
    const CONSTR_MNGMT_data_t d = Data(record);
    ASSERT_EQ(d.num_geom, 2);
    EXPECT_EQ(d.cst_data[1].cst_type, CONSTR_MNGMT_CONSTR_PARALLEL);
    const tag_t direction = d.cst_data[1].geom_tag;
    ASSERT_TRUE(DIRR_is_dirr(direction));
    EXPECT_TRUE(SO_is_so(direction)) << "a smart direction on the geometry";
    double v[3];
    ASSERT_EQ(DIRR_ask_direction(direction, v), 0);
    // Compared component by component, so a direction parallel to the axis but pointing the other
    // way fails.
    EXPECT_VEC_NEAR(v, before, 1e-9);
    EXPECT_EQ(OM_ask_byte(Parms(record), Vorn::DATUM_PARMS::algo_versionAttId), 2);
    EXPECT_EQ(OM_ask_short(Parms(record), Vorn::DATUM_PARMS::dir_typeAttId), 1);
    // The converted datum still solves to the same axis.
    ASSERT_EQ(UPDATE_do_update(), 0);
    double after[3];
    AxisDirection(record, after);
    EXPECT_VEC_NEAR(after, before, 1e-9);
  }
}

// Shows that the direction object stays tied to its line. The line turns from x to z and the axis
// must follow; a fixed copy of the direction would still give (1, 0, 0).
TEST_F(AxisPartConversion, ConvertedAxisFollowsItsLine) {
  tag_t line = NULL_TAG;
  const double ends[6] = {0, 0, 0, 10, 0, 0};
  ASSERT_EQ(ES_create_line_in_part(CONTEXT_ask_work_part(), ends, &line), 0);
  const double at[3] = {1, 2, 3};
  FEATURE_RECORD* record = Axis(line, at);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(FMI_invoke_part_convert(record, 30), 0);
  ASSERT_TRUE(DIRR_is_dirr(Data(record).cst_data[1].geom_tag));
  const double moved[6] = {0, 0, 0, 0, 0, 7};
  ASSERT_EQ(ES_edit_line(line, moved), 0);
  // The edited line reaches the axis through the update, so the direction is read only after it.
  ASSERT_EQ(UPDATE_do_update(), 0);
  double d[3];
  AxisDirection(record, d);
  const double up[3] = {0, 0, 1};
  EXPECT_VEC_NEAR(d, up, 1e-9);
}

TEST_F(AxisPartConversion, DeadGeometryLeavesTheDatumAsItWas) {
  // The point, then the line, deleted under the stored constraints.
  for (int slot : {0, 1}) {
    SCOPED_TRACE(slot);
    tag_t line = NULL_TAG;
    const double ends[6] = {0, 0, 0, 10, 0, 0};
    ASSERT_EQ(ES_create_line_in_part(CONTEXT_ask_work_part(), ends, &line), 0);
    const double at[3] = {1, 2, 3};
    FEATURE_RECORD* record = Axis(line, at);
    ASSERT_NE(record, nullptr);
    const tag_t record_tag = OM_ask_object_tag(record);
    const CONSTR_MNGMT_data_t before = Data(record);
    // The tag comes from the stored slot, so one statement serves both rounds: slot 0 gives the
    // point made inside Axis, slot 1 the line.
    const tag_t dead = before.cst_data[slot].geom_tag;
    UPDATE_delete_objects_immediately(1, &dead);
    ASSERT_EQ(TAG_ask_pointer_of_tag(dead), nullptr);
    // Confirms the premise of the test: the geometry is gone, but the record outlived it and its
    // parameters can still be read.
    ASSERT_NE(TAG_ask_pointer_of_tag(record_tag), nullptr);
    const int algo = OM_ask_byte(Parms(record), Vorn::DATUM_PARMS::algo_versionAttId);
    // A second snapshot, taken after the deletion. The conversion is judged against what the
    // record holds now, whatever the deletion itself did to the slots.
    const CONSTR_MNGMT_data_t stored = Data(record);
    ASSERT_EQ(FMI_invoke_part_convert(record, 30), 0);
    const CONSTR_MNGMT_data_t after = Data(record);
    EXPECT_EQ(after.num_geom, stored.num_geom);
    for (int i = 0; i < stored.num_geom; ++i) {
      EXPECT_EQ(after.cst_data[i].geom_tag, stored.cst_data[i].geom_tag) << i;
      EXPECT_EQ(after.cst_data[i].cst_type, stored.cst_data[i].cst_type) << i;
    }
    EXPECT_FALSE(DIRR_is_dirr(after.cst_data[1].geom_tag));
    // A successful axis conversion sets this byte to 2; here it must keep the value read just
    // before the call.
    EXPECT_EQ(OM_ask_byte(Parms(record), Vorn::DATUM_PARMS::algo_versionAttId), algo);
  }
}

using PlanePartConversion = AxisPartConversion;

TEST_F(PlanePartConversion, SolidFacesAndEdgesOfItsPartBecomeReferencesUpToVersion46) {
  Vorn::FACE_REFERENCE* top = block.face("top");
  Vorn::EDGE_REFERENCE* front = block.edge("top front");
  const tag_t face = FREF_ask_wb_eid_of_fref(top), edge = EREF_ask_wb_eid_of_eref(front);
  const double at[3] = {1, 2, 3};
  tag_t point = NULL_TAG;
  ASSERT_EQ(ES_create_point(at, &point), 0);
  struct Case {
    int version;
    bool references;
    // Expected direction type after the conversion, starting from 2. Only 38 turns it to 1, while
    // 46 still replaces the geometry but keeps the 2, so the two changes have different version
    // limits.
    short sense;
  } cases[] = {{38, true, 1}, {46, true, 2}, {47, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CONSTR_MNGMT_data_t data;
    CONSTR_MNGMT_init_data(&data);
    // A single distance to the face is enough to create the feature; its geometry is replaced
    // further down.
    data.num_geom = data.num_csts = 1;
    data.cst_data[0].geom_tag = OM_ask_object_tag(top);
    data.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_DISTANCE;
    data.cst_data[0].geom_type = CONSTR_MNGMT_GEOM_FACE;
    std::snprintf(data.cst_data[0].cst_str, sizeof data.cst_data[0].cst_str, "5");
    data.method_type = 19;
    data.wb_version = 65536;
    FEATURE_RECORD* record = nullptr;
    int code = -1;
    ASSERT_EQ(DATUM_CONSTR_plane_create_feature(&data, 0, &record, &code), 0);
    // As an older part stored it: the model entities, and the other sense.
    auto* constraint =
        static_cast<Vorn::CONSTR_PARMS*>(OM_ask_pointer_elem(Parms(record), Vorn::DATUM_PARMS::constraintsAttId, 0));
    // The point is neither a face nor an edge of the solid, so it must come through unchanged in
    // every case, in its place behind the other two.
    tag_t stored[3] = {face, edge, point};
    constraint->set_geom(3, stored);
    OM_set_short(Parms(record), Vorn::DATUM_PARMS::dir_typeAttId, 2);
    ASSERT_EQ(FMI_invoke_part_convert(record, c.version), 0);
    int n = 0;
    tag_t* geometry = nullptr;
    constraint->ask_geom(&n, &geometry);
    ASSERT_EQ(n, 3);
    // The expected tag is that of the reference the block handed out at the start, so the
    // conversion has to arrive at that same object.
    EXPECT_EQ(geometry[0], c.references ? OM_ask_object_tag(top) : face);
    EXPECT_EQ(geometry[1], c.references ? OM_ask_object_tag(front) : edge);
    EXPECT_EQ(geometry[2], point);
    // ask_geom hands over an array that the caller frees.
    SM_free(geometry);
    EXPECT_EQ(OM_ask_short(Parms(record), Vorn::DATUM_PARMS::dir_typeAttId), c.sense);
  }
}

}  // namespace
