// Constraint datum features created, edited and updated through the feature
// core: planes and axes on a millimetre block, conversions to and from fixed
// datums, failures that leave the part as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_constr_solver.h"
#include "datums/datum_fixed.h"
#include "datums/datum_methods.h"
#include "datums/solver_fixture.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "featurebase/cmcp.h"
#include "featurebase/fmi.h"
#include "foundry/holders.h"
#include "foundry/introspect.h"
#include "foundry/memory.h"
#include "fixtures/constr_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "numerics/scale.h"
#include "shapes/xform.h"
#include "shapes/csystem.h"
#include "shapes/curve_entities.h"
#include "shapes/plane.h"
#include "shapes/daxis.h"
#include "shapes/dirr.h"
#include "shapes/dplane.h"
#include "datums/datum_sizing.h"
#include "featurebase/cmp.h"
#include "featurebase/datum_services.h"
#include "featurebase/references.h"
#include "instances/occ.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "visual/display.h"
#include "document/rm.h"
#include "vorn/ABS_DPLANE_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DAXIS_CONSTR_PARMS.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace {

using Vorn::FEATURE_RECORD;
using solver_tests::Record;

// The expected heights below rest on the fixture's block, whose top face lies at z = 40 and whose
// bottom face lies at z = 0. A plane offset from the top by 5 therefore stands at 45, by 9 at 49
// and by 12 at 52.
class ConstraintFeatures : public fixtures::ConstraintBlockPart {
 protected:


  // Builds a record with one distance constraint on a face. The offset is written twice, as the
  // text and as the number atof reads from it. Later edits rewrite just the text and still move
  // the plane, so the text is what an edit must change.
  static CONSTR_MNGMT_data_t Offset(tag_t face, const char* value) {
    CONSTR_MNGMT_data_t data = Record({face});
    data.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_DISTANCE;
    data.cst_data[0].geom_type = CONSTR_MNGMT_GEOM_FACE;
    std::snprintf(data.cst_data[0].cst_str, sizeof data.cst_data[0].cst_str, "%s", value);
    data.cst_data[0].cst_value = std::atof(value);
    // Constraint kind, geometry type and method are filled in by hand here. Tests that leave that
    // choice to the solver call CONSTR_MNGMT_plane_ask_constraint on their record before they
    // create the feature.
    data.method_type = 19;
    return data;
  }

  // Reads the height from the datum plane entity and not from the parameters, so it shows whether
  // the entity itself has moved. The starting z of -1e9 stays in place if the query writes
  // nothing, and then no expected height can match.
  static double PlaneHeight(FEATURE_RECORD* record) {
    double p[3] = {0, 0, -1e9};
    DPLANE_ask_point(FREC_ask_body_eid_p(record), p);
    return p[2];
  }

  // An offset plane at 5 and the data of an edit of it to 9, with the number
  // of kernel calls the edit makes (counted, then undone).
  void OffsetPlaneEdit(FEATURE_RECORD** record, CONSTR_MNGMT_data_t* edit, long* calls) {
    // The feature is created before the mark is set, so the undo at the end takes back the trial
    // edit alone and the caller receives a live record at height 45.
    CONSTR_MNGMT_data_t data = Offset(Face("top"), "5");
    int code = -1;
    ASSERT_EQ(DATUM_CONSTR_plane_create_feature(&data, 0, record, &code), 0);
    // Starting the edit from the stored record carries along the geometry and the expression of
    // the existing feature. Only the text then changes from 5 to 9.
    DATUM_CONSTR_get_constraint_data(static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(*record)), edit, false);
    std::snprintf(edit->cst_data[0].cst_str, sizeof edit->cst_data[0].cst_str, "9");
    int error = 0;
    UNDO_WB_mark_t probe = UNDO_WB_set_mark(1, "probe", &error);
    // The counter keeps running across calls, so the cost of the edit is the difference between
    // two readings. The fault-injection loops use it as their upper bound.
    const long first = VXT_call_count();
    // The edit gets a copy because it takes the record by a pointer it may write through. The
    // caller's edit data must stay as prepared, since each later round starts from it.
    CONSTR_MNGMT_data_t trial = *edit;
    ASSERT_EQ(DATUM_CONSTR_plane_edit_feature(&trial, *record, &code), 0);
    *calls = VXT_call_count() - first;
    ASSERT_EQ(UNDO_WB_undo_to_mark(probe, nullptr), 0);
    ASSERT_EQ(UNDO_WB_delete_mark(probe, nullptr), 0);
    // With a count of zero the callers' loops would run no round at all and pass without testing
    // anything. A fatal assertion in a helper leaves just the helper, which is why callers wrap
    // this one in ASSERT_NO_FATAL_FAILURE.
    ASSERT_GT(*calls, 0);
  }

};

TEST_F(ConstraintFeatures, OffsetPlaneCreatedEditedAndMadeFixed) {
  CONSTR_MNGMT_data_t data = Offset(Face("top"), "5");
  FEATURE_RECORD* record = nullptr;
  int code = -1;
  ASSERT_EQ(DATUM_CONSTR_plane_create_feature(&data, 0, &record, &code), 0);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(FREC_ask_type(record), "DATUM_PLANE");
  EXPECT_TRUE(DATUM_CONSTR_is_constraint_based_frec(record));
  // The tag is kept to show later that an edit moves this entity and does not replace it by a new
  // one.
  const tag_t plane = FREC_ask_body_eid_p(record);
  ASSERT_TRUE(DPLANE_is_dplane(plane));
  EXPECT_TRUE(CM_part_has_datum_plane(nullptr, plane));
  EXPECT_NEAR(PlaneHeight(record), 45, 1e-9);

  // The stored record reads back as written.
  CONSTR_MNGMT_data_t stored;
  DATUM_CONSTR_get_constraint_data(static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(record)), &stored, false);
  EXPECT_EQ(stored.num_geom, 1);
  EXPECT_EQ(stored.mode, 2);
  EXPECT_EQ(stored.cst_data[0].cst_type, CONSTR_MNGMT_CONSTR_DISTANCE);
  EXPECT_NEAR(stored.cst_data[0].cst_value, 5, 1e-12);

  // Edit to 12: the same entity moves; its expression is reused.
  const tag_t exp = stored.cst_data[0].exp_tag;
  // The copy of the stored record still holds the expression tag and the old number 5. The new
  // text alone must bring the plane to 40 + 12 = 52.
  CONSTR_MNGMT_data_t edit = stored;
  std::snprintf(edit.cst_data[0].cst_str, sizeof edit.cst_data[0].cst_str, "12");
  ASSERT_EQ(DATUM_CONSTR_plane_edit_feature(&edit, record, &code), 0);
  EXPECT_NEAR(PlaneHeight(record), 52, 1e-9);
  EXPECT_EQ(FREC_ask_body_eid_p(record), plane);
  // The record has to be read again after the edit. Without this the comparison of the expression
  // tags would look at the copy taken before the edit and prove nothing.
  DATUM_CONSTR_get_constraint_data(static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(record)), &stored, false);
  EXPECT_EQ(stored.cst_data[0].exp_tag, exp);

  // Removing every constraint leaves a fixed datum where the plane was.
  CONSTR_MNGMT_data_t empty;
  // An initialised record holds no geometry. Editing with it changes the type of the same feature
  // record in place, while the plane keeps its height of 52.
  CONSTR_MNGMT_init_data(&empty);
  ASSERT_EQ(DATUM_CONSTR_plane_edit_feature(&empty, record, &code), 0);
  EXPECT_STREQ(FREC_ask_type(record), "ABSOLUTE_DATUM_PLANE");
  EXPECT_NEAR(PlaneHeight(record), 52, 1e-9);
  // The entity is asked for afresh after the conversion. The way back to a constraint datum is
  // compared with this tag, not with the one the plane had at its creation.
  const tag_t fixed_plane = FREC_ask_body_eid_p(record);

  // Constraints turn it back into a constraint datum on the same entity.
  CONSTR_MNGMT_data_t again = Offset(Face("bottom"), "3");
  ASSERT_EQ(DATUM_CONSTR_plane_edit_feature(&again, record, &code), 0);
  EXPECT_STREQ(FREC_ask_type(record), "DATUM_PLANE");
  EXPECT_TRUE(DATUM_CONSTR_is_constraint_based_frec(record));
  EXPECT_EQ(FREC_ask_body_eid_p(record), fixed_plane);
  EXPECT_TRUE(CM_part_has_datum_plane(nullptr, fixed_plane));
  // The bottom face's normal points down: 3 below it.
  EXPECT_NEAR(PlaneHeight(record), -3, 1e-9);
}

TEST_F(ConstraintFeatures, PlaneWithoutGeometryIsFixed) {
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  const double o[3] = {1, 2, 3}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The entity passed in supplies the position for a datum that has no constraints to solve. Each
  // creation in this test gets a plane of its own, and the last one checks that the feature takes
  // over exactly the entity it was given.
  const tag_t entity = DPLANE_create_doubles(part, 1, o, frame);
  FEATURE_RECORD* record = nullptr;
  int code = -1;
  EXPECT_EQ(DATUM_CONSTR_plane_create_feature(&data, entity, &record, &code), 0);
  EXPECT_STREQ(FREC_ask_type(record), "ABSOLUTE_DATUM_PLANE");
  // A null geometry makes a fixed datum too.
  CONSTR_MNGMT_data_t null_geometry = Offset(0, "1");
  EXPECT_EQ(DATUM_CONSTR_plane_create_feature(&null_geometry, DPLANE_create_doubles(part, 1, o, frame), &record,
                                              &code),
            0);
  EXPECT_STREQ(FREC_ask_type(record), "ABSOLUTE_DATUM_PLANE");
  // So does geometry of another part's occurrence.
  const double placement[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const tag_t occurrence = Face("top");
  // Registers the block's top face as an occurrence with an identity placement. The face stays
  // where it is, so the position cannot be what changes the outcome, only the fact that it counts
  // as an occurrence.
  ASSERT_TRUE(OCC_TEST_register_occurrence(occurrence, placement));
  CONSTR_MNGMT_data_t on_occurrence = Offset(occurrence, "1");
  const tag_t third = DPLANE_create_doubles(part, 1, o, frame);
  EXPECT_EQ(DATUM_CONSTR_plane_create_feature(&on_occurrence, third, &record, &code), 0);
  // The creation above is checked with EXPECT, which does not leave the test, so a mismatch there
  // still reaches this line and the registration does not stay behind.
  OCC_TEST_clear_occurrences();
  EXPECT_STREQ(FREC_ask_type(record), "ABSOLUTE_DATUM_PLANE");
  EXPECT_EQ(FREC_ask_body_eid_p(record), third);
}

// A new feature runs at the current algorithm version: every kind of plane
// and axis that the solver solves at that version is created through its
// create-feature entry point, where the solver puts it.
TEST_F(ConstraintFeatures, EveryKindIsCreatedAtTheCurrentVersion) {
  using solver_tests::Point;
  constexpr int kOn = CONSTR_MNGMT_CONSTR_COINCIDENT, kParallel = CONSTR_MNGMT_CONSTR_PARALLEL,
                kNormal = CONSTR_MNGMT_CONSTR_PERPENDICULAR, kCentre = CONSTR_MNGMT_CONSTR_CENTER;
  const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, up[3] = {0, 0, 1};
  // The points at x = 120 lie outside the block, which ends at x = 100. An axis from aside to
  // aside_top is thus vertical and clear of the block's faces.
  const double high[3] = {0, 0, 50}, low[3] = {0, 0, -10}, aside[3] = {120, 30, 0}, aside_top[3] = {120, 30, 40};
  auto axis = [&](const double* a, const double* b) { return DAXIS_create_doubles(part, 1, a, b); };
  const tag_t edge = OM_ask_object_tag(block.edge("top front")), left = OM_ask_object_tag(block.edge("top left"));
  // A half circle of radius 10 about (150, 30, 0) in the xy plane.
  const double arc_values[6] = {0, M_PI, 150, 30, 0, 10};
  const tag_t arc = ARC__create(part, 1, arc_values, frame);
  ASSERT_NE(arc, NULL_TAG);
  const fixtures::ReferencedBody cylinder = fixtures::reference_body(fixtures::make_cylinder(5, 20));
  const tag_t side = OM_ask_object_tag(cylinder.face("side"));
  // The kinds and method are the solver's unless given.
  struct Case {
    const char* what;
    std::vector<tag_t> geometry;
    // An empty list makes the plane loop ask the solver helper to choose the kinds. A list that is
    // given must not be longer than the geometry, because it is copied entry by entry over the
    // constraints of the record.
    std::vector<int> kinds = {};
    int method = 0;
  };
  // The entities of all cases are created while this array is initialised, before the first
  // feature exists. The features then pile up in the same part, so a case must not depend on the
  // part being empty.
  const Case planes[] = {
      {"a point", {Point(10, 10, 10)}},
      {"two points", {Point(10, 10, 10), Point(20, 10, 10)}},
      {"three points", {Point(10, 10, 10), Point(20, 10, 10), Point(10, 20, 10)}},
      {"a face", {Face("top")}},
      {"a datum plane", {DPLANE_create_doubles(part, 1, high, frame)}},
      {"a plane object", {PLANE_create_doubles(part, 1, high, frame)}},
      {"a coordinate system", {CSYSTEM_create_doubles(part, 1, high, frame)}},
      {"a datum axis", {axis(aside, aside_top)}},
      {"an edge", {edge}},
      {"a curve", {arc}},
      {"a cylinder", {side}},
      {"two parallel faces", {Face("top"), Face("bottom")}},
      {"two crossing faces", {Face("top"), Face("right")}},
      {"a face and a plane object", {Face("top"), PLANE_create_doubles(part, 1, low, frame)}},
      {"a face and a point", {Face("top"), Point(10, 10, 60)}},
      {"a plane object and a point",
       {PLANE_create_doubles(part, 1, high, frame), Point(10, 10, 0)},
       {kParallel, kOn},
       6},
      {"a point and a direction", {Point(10, 10, 10), DIRR_create_doubles(part, 1, high, up)}},
      {"a datum axis and a point", {axis(aside, aside_top), Point(10, 10, 10)}},
      {"two datum axes", {axis(aside, aside_top), axis(high, aside_top)}},
      {"a datum axis and a face", {axis(aside, aside_top), Face("right")}, {kOn, kParallel}, 5},
      {"an edge and a point", {edge, Point(50, 30, 0)}},
      {"two edges", {edge, left}},
      {"an edge and a face", {edge, Face("top")}, {kOn, kNormal}, 9},
      {"a curve and a point", {arc, Point(150, 30, 20)}},
      {"a face, a point and a face", {Face("top"), Point(50, 30, 20), Face("bottom")}, {kCentre, kOn, kCentre}, 10},
  };
  // None of the axis cases names kinds or a method, so both are left to the solver throughout.
  const Case axes[] = {
      {"two points", {Point(10, 10, 10), Point(10, 10, 20)}},
      {"an edge", {edge}},
      {"a datum axis", {axis(aside, aside_top)}},
      {"a cylinder", {side}},
      {"a point and a direction", {Point(10, 10, 10), DIRR_create_doubles(part, 1, high, up)}},
      {"an edge and a point", {edge, Point(50, 30, 0)}},
      {"a datum axis and a point", {axis(aside, aside_top), Point(10, 10, 10)}},
      {"a face and a point", {Face("top"), Point(10, 10, 60)}},
      {"two faces", {Face("top"), Face("front")}},
      {"a plane object and a face", {PLANE_create_doubles(part, 1, aside, frame), Face("front")}},
  };
  // The version is read once and used both for the records handed to the solver and for the check
  // on the finished features. The solved result and the created feature are thus compared at the
  // same version.
  const int current = FREC_ask_current_version();
  // Kinds and method are written after Record has built the entries, so the values of a case
  // replace whatever Record put there.
  auto record_of = [&](const Case& c) {
    CONSTR_MNGMT_data_t data = Record(c.geometry, current);
    for (size_t i = 0; i < c.kinds.size(); ++i) data.cst_data[i].cst_type = c.kinds[i];
    data.method_type = c.method;
    return data;
  };
  // A feature came back, made at the current version.
  auto made_current = [&](int answer, FEATURE_RECORD*& record, int& code) {
    // Success is judged by the returned answer and by the code passed out. Callers start the code
    // at -1, so a call that never writes it is noticed as well.
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(code, 0);
    // The null test has to come before the version is asked of the record. ADD_FAILURE with a
    // return is used since the fatal assertions of the test library need a function returning
    // void, and this one tells the loop whether to go on with the case.
    if (record == nullptr) {
      ADD_FAILURE() << "no feature, code " << code;
      return false;
    }
    EXPECT_EQ(FREC_ask_algorithm_version(record), current);
    return code == 0;
  };
  for (const Case& c : planes) {
    SCOPED_TRACE(testing::Message() << "plane on " << c.what);
    CONSTR_MNGMT_data_t data = record_of(c);
    // The record is solved first and the same record then goes to the creation, including anything
    // the solver helper wrote into it. The result serves as the reference for the entity the
    // feature produces.
    const solver_tests::Plane want = solver_tests::SolvePlane(&data, c.kinds.empty());
    ASSERT_EQ(want.status, 1);
    ASSERT_EQ(want.error, 0);
    FEATURE_RECORD* record = nullptr;
    int code = -1;
    // A case that yields no usable feature is skipped with its failure already recorded, so the
    // remaining kinds are still tried.
    if (!made_current(DATUM_CONSTR_plane_create_feature(&data, NULL_TAG, &record, &code), record, code)) continue;
    double origin[3], normal[3];
    ASSERT_EQ(DPLANE_ask_point(FREC_ask_body_eid_p(record), origin), 0);
    ASSERT_EQ(DPLANE_ask_direction(FREC_ask_body_eid_p(record), normal), 0);
    EXPECT_VEC_NEAR(normal, want.normal, 1e-9);
    double off = 0;
    // Sums the distance of the feature's origin from the solved plane along its normal. The origin
    // may lie anywhere in the plane: with a solved origin (0, 0, 40) and normal (0, 0, 1), an
    // origin of (7, 3, 40) gives 0 and (7, 3, 41) gives 1.
    for (int i = 0; i < 3; ++i) off += (origin[i] - want.origin[i]) * want.normal[i];
    EXPECT_NEAR(off, 0, 1e-9);
  }
  for (const Case& c : axes) {
    SCOPED_TRACE(testing::Message() << "axis on " << c.what);
    CONSTR_MNGMT_data_t data = record_of(c);
    // The axis record goes to the solver with its geometry but with a constraint count of zero,
    // unlike the plane records above.
    data.num_csts = 0;
    const solver_tests::Axis want = solver_tests::SolveAxis(&data);
    ASSERT_EQ(want.status, 1);
    ASSERT_EQ(want.error, 0);
    FEATURE_RECORD* record = nullptr;
    int code = -1;
    if (!made_current(DATUM_CONSTR_axis_create_feature(&data, NULL_TAG, &record, &code), record, code)) continue;
    // The feature's own record solves to the same axis.
    CONSTR_MNGMT_data_t stored;
    DATUM_CONSTR_get_constraint_data(static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(record)), &stored, false);
    EXPECT_EQ(stored.wb_version, current);
    const solver_tests::Axis got = solver_tests::SolveAxis(&stored, false);
    ASSERT_EQ(got.status, 1);
    EXPECT_VEC_NEAR(got.start, want.start, 1e-9);
    EXPECT_VEC_NEAR(got.end, want.end, 1e-9);
    double direction[3], along[3], length = 0;
    ASSERT_EQ(DAXIS_ask_direction(FREC_ask_body_eid_p(record), direction), 0);
    // Builds the vector from start to end and adds up its squared length, whose root then scales
    // it to a unit vector. Ends at (10, 10, 10) and (10, 10, 20) give (0, 0, 10), a squared length
    // of 100 and the direction (0, 0, 1).
    for (int i = 0; i < 3; ++i) along[i] = want.end[i] - want.start[i], length += along[i] * along[i];
    for (double& a : along) a /= std::sqrt(length);
    EXPECT_VEC_NEAR(direction, along, 1e-9);
  }
  // The entry points from points and a direction, and from a smart plane.
  const tag_t from_points[3] = {Point(10, 10, 10), Point(20, 10, 10), Point(10, 20, 10)};
  // These arrays are passed without a length, so the method decides how the tags are read. Method
  // 0 goes with a point followed by a direction, method 1 with points alone: three for the plane
  // and two for the axis, which can share the longer array.
  const tag_t point_direction[2] = {Point(10, 10, 10), DIRR_create_doubles(part, 1, high, up)};
  const struct {
    const char* what;
    // The plane and the axis entry points have the same signature, which lets one table drive
    // both. The bool reverses the result, as the test of axes from points shows, and stays false
    // here.
    int (*create)(const tag_t*, int, bool, FEATURE_RECORD**, int*);
    const tag_t* tags;
    int method;
  } others[] = {{"plane normal to a direction", DATUM_CONSTR_dplane_create_feature, point_direction, 0},
                {"plane through three points", DATUM_CONSTR_dplane_create_feature, from_points, 1},
                {"axis along a direction", DATUM_CONSTR_daxis_create_feature, point_direction, 0},
                {"axis through two points", DATUM_CONSTR_daxis_create_feature, from_points, 1}};
  for (const auto& o : others) {
    SCOPED_TRACE(o.what);
    FEATURE_RECORD* record = nullptr;
    int code = -1;
    // The returned bool is dropped on purpose, as nothing further is checked for these features
    // and the failures are recorded inside the lambda.
    made_current(o.create(o.tags, o.method, false, &record, &code), record, code);
  }
  FEATURE_RECORD* from_plane = nullptr;
  int code = -1;
  const tag_t smart_plane = PLANE_create_doubles(part, 1, high, frame);
  made_current(DATUM_CONSTR_plane_create_feature_from_plane(smart_plane, &from_plane, &code), from_plane, code);
}

// The record's model entities become the references that stand for them;
// the edge references come back in a list.
TEST_F(ConstraintFeatures, EntitiesOfARecordBecomeTheirReferences) {
  Vorn::EDGE_REFERENCE* edge = block.edge("top front");
  // The edge needs a snapshot curve before the record is built, because that curve is one of the
  // entities to be converted. It belongs to this test and is deleted at the end.
  ASSERT_EQ(CMP_create_snapshot(edge, nullptr, false), 0);
  const tag_t pending = EREF_find_curve_snapshot(edge, nullptr);
  ASSERT_NE(pending, 0u);
  const double at[3] = {1, 2, 3};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(at, &point), 0);
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  data.num_geom = 3;
  // The solid face itself is put in, not its reference. After the conversion the entry must hold
  // the tag of the reference, which is what Face returns.
  data.cst_data[0].geom_tag = FREF_ask_wb_eid_of_fref(block.face("top"));
  data.cst_data[1].geom_tag = pending;  // the dialog's snapshot of the edge
  data.cst_data[2].geom_tag = point;
  Vorn::EDGE_REFERENCE** refs = nullptr;
  // The answer counts edge references alone: of a face, an edge snapshot and a point it is 1. The
  // list is allocated for the caller, who frees it with SM_free.
  ASSERT_EQ(DATUM_CONSTR_convert_eids_to_refs(&data, &refs), 1);
  EXPECT_EQ(refs[0], edge);
  SM_free(refs);
  EXPECT_EQ(data.cst_data[0].geom_tag, Face("top"));
  EXPECT_EQ(data.cst_data[1].geom_tag, OM_ask_object_tag(edge));
  // Turning the snapshot into its edge also retires the curve, so it no longer reports a sleep
  // state of 0. The point has no reference standing for it and its tag must come through
  // unchanged.
  EXPECT_NE(RM_ask_sleep_state(pending), 0);
  EXPECT_EQ(data.cst_data[2].geom_tag, point);
  // A solid edge counts as its reference.
  data.num_geom = 1;
  data.cst_data[0].geom_tag = EREF_ask_wb_eid_of_eref(edge);
  EXPECT_EQ(DATUM_CONSTR_convert_eids_to_refs(&data, nullptr), 1);
  EXPECT_EQ(data.cst_data[0].geom_tag, OM_ask_object_tag(edge));
  EREF_delete_snapshot(edge, nullptr);
}

// An axis of a coordinate system shows at that system's axis length.
TEST_F(ConstraintFeatures, CoordinateSystemAxisIsShownAtItsOwnLength) {
  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 300};
  // The axis is made 300 long so that its own length cannot be mistaken for the shown one. The
  // value 2.0 set below gives 0.9 * 2.0 * 25.4 = 45.72.
  tag_t axis = DAXIS_create_doubles(part, 1, s, e);
  ASSERT_EQ(DAXIS_set_datum_csys_data(axis, false, true, 2.0), 0);
  display_datum_axis(&axis, true);
  double a[3], b[3];
  DAXIS_ask_end_points(axis, a, b);
  const double length = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                  (b[2] - a[2]) * (b[2] - a[2]));
  EXPECT_NEAR(length, 0.9 * 2.0 * 25.4, 1e-9);
  // When the z difference alone equals the whole length, the axis has changed its length but not
  // its direction.
  EXPECT_NEAR(std::fabs(b[2] - a[2]), length, 1e-9);
}

// An axis where two faces of the block meet is shown on that line, across
// the faces, when it is created, updated and redisplayed.
TEST_F(ConstraintFeatures, AxisOnTwoFacesIsShownOnTheirCommonLine) {
  // Each line is given by a point and a unit vector, with the shared edge as a range along it. For
  // top and front the line runs through (0, 0, 40) along x, and the edge covers 0 to 100.
  const struct {
    const char *first, *second;
    double point[3], direction[3];  // the common line
    double from, to;                // the shared edge along it
  } cases[] = {
      {"top", "front", {0, 0, 40}, {1, 0, 0}, 0, 100},
      {"right", "back", {100, 60, 0}, {0, 0, 1}, 0, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << " and " << c.second);
    CONSTR_MNGMT_data_t data = Record({Face(c.first), Face(c.second)}, FREC_ask_current_version());
    data.num_csts = 0;
    ASSERT_EQ(solver_tests::SolveAxis(&data).status, 1);
    FEATURE_RECORD* record = nullptr;
    int code = -1;
    ASSERT_EQ(DATUM_CONSTR_axis_create_feature(&data, NULL_TAG, &record, &code), 0);
    ASSERT_EQ(code, 0);
    tag_t axis = FREC_ask_body_eid_p(record);
    // The checks are a lambda because they must hold at three moments of the same feature. It
    // reads the ends from the entity anew each time, and a fatal assertion inside ends that one
    // check, not the test.
    auto expect_shown_on_line = [&](const char* when) {
      SCOPED_TRACE(when);
      double ends[2][3];
      ASSERT_EQ(DAXIS_ask_end_points(axis, ends[0], ends[1]), 0);
      double along[2];
      for (int k = 0; k < 2; ++k) {
        double off[3], t = 0;
        // Since the direction has unit length, t is the position of the end along the line and off
        // is what remains across it. In the first case the end (100, 0, 42) gives t = 100 and off
        // = (0, 0, 2), a distance of 2 from the line.
        for (int i = 0; i < 3; ++i) t += (ends[k][i] - c.point[i]) * c.direction[i];
        for (int i = 0; i < 3; ++i) off[i] = ends[k][i] - c.point[i] - t * c.direction[i];
        EXPECT_NEAR(std::sqrt(off[0] * off[0] + off[1] * off[1] + off[2] * off[2]), 0, 1e-9) << "end " << k;
        along[k] = t;
      }
      // The shown axis may reach beyond the shared edge but must not stop short of it. The smaller
      // and larger position are picked first, as the axis may run either way along the line.
      EXPECT_LE(std::fmin(along[0], along[1]), c.from + 1e-9);
      EXPECT_GE(std::fmax(along[0], along[1]), c.to - 1e-9);
    };
    expect_shown_on_line("created");
    // Logging the record makes the update take it up although none of its inputs has changed. The
    // axis has to keep its shown extent through that.
    UPDATE_log_object_to_update(record);
    ASSERT_EQ(UPDATE_do_update(), 0);
    expect_shown_on_line("updated");
    display_datum_axis(&axis, true);
    expect_shown_on_line("redisplayed");
  }
}

// The normal arrow of a datum plane stands in the middle of its rectangle.
TEST_F(ConstraintFeatures, NormalArrowFromTheMiddleOfThePlane) {
  const double o[3] = {0, 0, 5}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t plane = DPLANE_create_doubles(part, 1, o, frame);
  const double c0[3] = {0, 0, 5}, c1[3] = {10, 0, 5}, c2[3] = {10, 20, 5}, c3[3] = {0, 20, 5};
  // The corners set a rectangle of 10 by 20, away from the plane's origin in one corner. The arrow
  // must start from the middle, the mean of (0, 0, 5) and (10, 20, 5), which is (5, 10, 5).
  ASSERT_EQ(DPLANE_set_end_points(plane, c0, c1, c2, c3), 0);
  // The display log gathers the calls of whatever ran before, so it is emptied right before the
  // two calls whose number is checked.
  DISP_TEST_clear_calls();
  CM_disp_dplane_normal(&plane);
  CM_erase_dplane_normal(&plane);
  const auto& calls = DISP_TEST_ask_calls();
  // This has to be fatal, because the next lines index the first two entries.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].name, "b601");
  EXPECT_EQ(calls[1].name, "b601i");
  // The first three numbers are the foot of the arrow and the last three the plane's normal.
  // Drawing and erasing must send the same six, and a null tag below must add no call.
  const std::vector<double> arrow = {5, 10, 5, 0, 0, 1};
  for (const auto& call : calls) {
    ASSERT_EQ(call.reals.size(), 6u);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(call.reals[i], arrow[i], 1e-12) << call.name << i;
  }
  tag_t none = 0;
  CM_disp_dplane_normal(&none);
  EXPECT_EQ(DISP_TEST_ask_calls().size(), 2u);
}

TEST_F(ConstraintFeatures, AxesFromPointsAndTheirDirection) {
  const double a[3] = {1, 2, 3}, b[3] = {1, 2, 13};
  tag_t points[2] = {0, 0};
  ASSERT_EQ(ES_create_point(a, &points[0]), 0);
  ASSERT_EQ(ES_create_point(b, &points[1]), 0);
  FEATURE_RECORD* record = nullptr;
  int code = -1;
  // Method 1 reads the tags as points, and the axis runs from the first to the second, here from z
  // = 3 up to z = 13.
  ASSERT_EQ(DATUM_CONSTR_daxis_create_feature(points, 1, false, &record, &code), 0);
  ASSERT_NE(record, nullptr);
  // One coincident constraint holds both points.
  auto* parms = static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(record));
  EXPECT_EQ(OM_vask_array_length(parms, Vorn::DATUM_PARMS::constraintsAttId), 1);
  const tag_t axis = FREC_ask_body_eid_p(record);
  EXPECT_TRUE(CM_part_has_datum_axis(nullptr, axis));
  double d[3];
  DAXIS_ask_direction(axis, d);
  const double up[3] = {0, 0, 1};
  EXPECT_VEC_NEAR(d, up, 1e-9);
  // The first point, at z = 8, lies between the two ends and is accepted. The second lies on the
  // same line at z = -5, before the start, and is refused with a code although the direction
  // agrees.
  Vorn::Math::Point3 p{1, 2, 8};
  Vorn::Math::Vector3 dir{0, 0, 1};
  EXPECT_EQ(DATUM_CONSTR_TEST_validate_daxis(OM_ask_object_tag(record), &p, &dir), 0);
  Vorn::Math::Point3 behind{1, 2, -5};
  EXPECT_EQ(DATUM_CONSTR_TEST_validate_daxis(OM_ask_object_tag(record), &behind, &dir), 670155);
  // The reversed axis points down.
  FEATURE_RECORD* flipped = nullptr;
  ASSERT_EQ(DATUM_CONSTR_daxis_create_feature(points, 1, true, &flipped, &code), 0);
  DAXIS_ask_direction(FREC_ask_body_eid_p(flipped), d);
  const double down[3] = {0, 0, -1};
  EXPECT_VEC_NEAR(d, down, 1e-9);
}

TEST_F(ConstraintFeatures, FailedCreationFromPointsRollsBack) {
  // Two coinciding points define no plane: the creation fails and leaves nothing.
  const double a[3] = {0, 0, 0};
  tag_t points[3] = {0, 0, 0};
  // All three points get the same coordinates, so no choice among them can span a plane.
  for (tag_t& t : points) ASSERT_EQ(ES_create_point(a, &t), 0);
  int before = 0;
  Vorn::PoolArray<FEATURE_RECORD*> records;
  FREC_ask_frecs_of_part(part, &before, records.out());
  FEATURE_RECORD* record = nullptr;
  int code = 0;
  // The feature count was taken after the points were made, so equal counts show that the failed
  // creation left no feature record behind. The record pointer must also still be null.
  EXPECT_NE(DATUM_CONSTR_dplane_create_feature(points, 1, false, &record, &code), 0);
  EXPECT_EQ(record, nullptr);
  int after = 0;
  Vorn::PoolArray<FEATURE_RECORD*> later;
  FREC_ask_frecs_of_part(part, &after, later.out());
  EXPECT_EQ(after, before);
}

TEST_F(ConstraintFeatures, NewDatumSwitchReadsTheEnvironmentOnce) {
  // The switch reads its variable on first use only.
  setenv("WBII_V19_DATUMS", "1", 1);
  // The value itself is not checked, since an earlier call in the same process may already have
  // fixed the answer. The test can only ask that the answer stays the same after the variable
  // changes.
  const bool first = DATUM_CONSTR_use_new_datum();
  setenv("WBII_V19_DATUMS", "0", 1);
  EXPECT_EQ(DATUM_CONSTR_use_new_datum(), first);
  unsetenv("WBII_V19_DATUMS");
}

}  // namespace

namespace {

// Joins the kernel's state and the object store into one text, so that a single string comparison
// finds a change in either. The store's text is copied into the string before its buffer is freed,
// and a null dump counts as empty.
std::string DumpAll() {
  char* store = OM_ask_store_dump();
  std::string text = VXP_dump_state() + "--- objects\n" + (store != nullptr ? store : "");
  SM_free(store);
  return text;
}

// Code of a raised error, 0 when the call returned.
template <class F>
int Raised(F f) {
  // An error raised with code 0 looks the same as a normal return here, so the test that raises 0
  // catches the exception itself. Exceptions of other types pass through.
  try {
    f();
  } catch (const Vorn::Error::Exception& e) {
    e.endHandling();
    return e.askCode();
  }
  return 0;
}

TEST_F(ConstraintFeatures, FailingAnyKernelCallOfAnEditLeavesThePartAsItWas) {
  FEATURE_RECORD* record = nullptr;
  CONSTR_MNGMT_data_t edit;
  long calls = 0;
  ASSERT_NO_FATAL_FAILURE(OffsetPlaneEdit(&record, &edit, &calls));
  int code = 0, error = 0;

  // Call numbers start at 1 and the last one is included, so each kernel call of the counted edit
  // fails in one round. This works because every round starts from the same state and makes the
  // calls in the same order.
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(k);
    const std::string before = DumpAll();
    CONSTR_MNGMT_data_t attempt = edit;
    UNDO_WB_mark_t round = UNDO_WB_set_mark(1, "round", &error);
    // Armed as the last step before the edit, because the number counts kernel calls from here on
    // and the dump or the mark must not use any up.
    VXT_fail_call(static_cast<int>(k), 999);
    code = 0;
    const int raised = Raised([&] { DATUM_CONSTR_plane_edit_feature(&attempt, record, &code); });
    // Disarmed at once, since the height, the dump and the undo that follow may call the kernel
    // and must not meet the injected failure.
    VXT_fail_call(0, 0);
    if (raised != 0 || code != 0) {
      // Compared before the undo below, so the edit has to have cleaned up after itself. The
      // second comparison after the undo covers the rounds in which the edit went through.
      EXPECT_EQ(DumpAll(), before);
    } else {
      // The failed call did not matter: the edit took place. Undo it for the next round.
      EXPECT_NEAR(PlaneHeight(record), 49, 1e-9);
    }
    ASSERT_EQ(UNDO_WB_undo_to_mark(round, nullptr), 0);
    ASSERT_EQ(UNDO_WB_delete_mark(round, nullptr), 0);
    EXPECT_EQ(DumpAll(), before);
  }
}

TEST_F(ConstraintFeatures, FailingAnyKernelCallOfACreationLeavesThePartAsItWas) {
  // Count the kernel calls of one creation, then undo it.
  int error = 0;
  UNDO_WB_mark_t probe = UNDO_WB_set_mark(1, "probe", &error);
  // The creation is counted inside a mark and taken back, so the loop starts from a part without
  // the new plane, just as the counted run did.
  const long first = VXT_call_count();
  CONSTR_MNGMT_data_t trial = Offset(Face("top"), "5");
  FEATURE_RECORD* record = nullptr;
  int code = -1;
  ASSERT_EQ(DATUM_CONSTR_plane_create_feature(&trial, 0, &record, &code), 0);
  const long calls = VXT_call_count() - first;
  ASSERT_EQ(UNDO_WB_undo_to_mark(probe, nullptr), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(probe, nullptr), 0);
  ASSERT_GT(calls, 0);

  // Some failing calls may be absorbed by the creation, but at least one must make it fail.
  // Otherwise the comparison with the earlier dump would never have run.
  int failures = 0;
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(k);
    const std::string before = DumpAll();
    CONSTR_MNGMT_data_t attempt = Offset(Face("top"), "5");
    UNDO_WB_mark_t round = UNDO_WB_set_mark(1, "round", &error);
    VXT_fail_call(static_cast<int>(k), 999);
    code = 0;
    record = nullptr;
    int answer = 0;
    // The answer is passed out through the capture, since Raised returns just the code of an
    // exception. A creation can thus fail in three ways: an exception, a code or a nonzero answer.
    const int raised = Raised([&] { answer = DATUM_CONSTR_plane_create_feature(&attempt, 0, &record, &code); });
    VXT_fail_call(0, 0);
    if (raised != 0 || code != 0 || answer != 0) {
      ++failures;
      EXPECT_EQ(DumpAll(), before);
    }
    ASSERT_EQ(UNDO_WB_undo_to_mark(round, nullptr), 0);
    ASSERT_EQ(UNDO_WB_delete_mark(round, nullptr), 0);
    EXPECT_EQ(DumpAll(), before);
  }
  EXPECT_GT(failures, 0);
}

TEST_F(ConstraintFeatures, FailingAnyKernelCallOfAnUpdateLeavesThePartAsItWas) {
  CONSTR_MNGMT_data_t data = Offset(Face("top"), "5");
  FEATURE_RECORD* record = nullptr;
  int code = -1;
  ASSERT_EQ(DATUM_CONSTR_plane_create_feature(&data, 0, &record, &code), 0);
  CONSTR_MNGMT_data_t stored;
  DATUM_CONSTR_get_constraint_data(static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(record)), &stored, false);
  // The offset is changed through its expression, as a user of the part would do it, so the tag
  // has to be taken from the stored record first.
  const tag_t exp = stored.cst_data[0].exp_tag;
  ASSERT_NE(exp, NULL_TAG);

  // Count the kernel calls of one update after the offset changed, then undo it.
  int error = 0;
  UNDO_WB_mark_t probe = UNDO_WB_set_mark(1, "probe", &error);
  // The expression is edited inside the mark but before the counter is read. The undo then
  // restores the old offset, and the count covers the update alone.
  ASSERT_EQ(EXP_edit_exp_tag(part, exp, "9"), 0);
  const long first = VXT_call_count();
  ASSERT_EQ(UPDATE_do_update(), 0);
  const long calls = VXT_call_count() - first;
  ASSERT_EQ(UNDO_WB_undo_to_mark(probe, nullptr), 0);
  ASSERT_EQ(UNDO_WB_delete_mark(probe, nullptr), 0);
  ASSERT_GT(calls, 0);

  int failures = 0;
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(k);
    const std::string before = DumpAll();
    UNDO_WB_mark_t round = UNDO_WB_set_mark(1, "round", &error);
    // The same order as in the counted run: first the expression, then the arming. Swapped, the
    // number k could fall on a kernel call of the expression edit.
    ASSERT_EQ(EXP_edit_exp_tag(part, exp, "9"), 0);
    VXT_fail_call(static_cast<int>(k), 999);
    int answer = 0;
    const int raised = Raised([&] { answer = UPDATE_do_update(); });
    VXT_fail_call(0, 0);
    // The plane is either where the new offset puts it or where it was, and a
    // failure comes back as a code.
    const double z = PlaneHeight(record);
    if (raised == 0 && answer == 0) {
      EXPECT_NEAR(z, 49, 1e-9);
    } else {
      ++failures;
      // A failed update is not required to restore the part by itself, unlike a failed edit or
      // creation. The plane may stand at 45 or at 49 but nowhere between, and the undo below
      // brings back the full state.
      EXPECT_TRUE(std::fabs(z - 45) < 1e-9 || std::fabs(z - 49) < 1e-9) << z;
    }
    ASSERT_EQ(UNDO_WB_undo_to_mark(round, nullptr), 0);
    ASSERT_EQ(UNDO_WB_delete_mark(round, nullptr), 0);
    EXPECT_EQ(DumpAll(), before);
  }
  EXPECT_GT(failures, 0);
}

// A kernel error handler that raises the code it is given instead of the
// kernel's: a severe or an internal error (0) arriving in the middle.
int g_raised = 0;
void RaiseGivenCode(const VX_ERROR_s*) { ERROR_raise(__FILE__, __LINE__, g_raised, "interrupted"); }

// Severe and internal errors pass an edit on, whichever kernel call they
// interrupt; the part is as it was after the undo.
TEST_F(ConstraintFeatures, SevereAndInternalErrorsPassAnEditOn) {
  FEATURE_RECORD* record = nullptr;
  CONSTR_MNGMT_data_t edit;
  long calls = 0;
  ASSERT_NO_FATAL_FAILURE(OffsetPlaneEdit(&record, &edit, &calls));
  int code = 0, error = 0;

  // Both codes are run over every kernel call of the edit. Code 0 is the reason for the try block
  // below: through Raised it could not be told from an edit that returned.
  for (const int raised : {903, 0}) {
    g_raised = raised;
    for (long k = 1; k <= calls; ++k) {
      SCOPED_TRACE(testing::Message() << "code " << raised << ", call " << k);
      const std::string before = DumpAll();
      CONSTR_MNGMT_data_t attempt = edit;
      UNDO_WB_mark_t round = UNDO_WB_set_mark(1, "round", &error);
      // The replacement must be in place before the failing call is armed. The call fails with
      // 999, but what the edit sees is the code raised by the handler.
      VXP_set_error_handler(RaiseGivenCode);
      VXT_fail_call(static_cast<int>(k), 999);
      bool passed = false;
      try {
        DATUM_CONSTR_plane_edit_feature(&attempt, record, &code);
      } catch (const Vorn::Error::Exception& e) {
        passed = true;
        EXPECT_EQ(e.askCode(), raised);
        e.endHandling();
      }
      VXT_fail_call(0, 0);
      // The usual handler is put back before the undo and the dump, so these run under normal
      // error handling, and the next round installs the replacement again.
      KI_install_error_handler();
      // No round may swallow the error, in contrast to the plain kernel failures above, where an
      // edit may carry on. The state is compared just once, after the undo.
      EXPECT_TRUE(passed);
      ASSERT_EQ(UNDO_WB_undo_to_mark(round, nullptr), 0);
      ASSERT_EQ(UNDO_WB_delete_mark(round, nullptr), 0);
      EXPECT_EQ(DumpAll(), before);
    }
  }
}

TEST_F(ConstraintFeatures, ExpressionsAndParentsOfAnOffsetPlane) {
  CONSTR_MNGMT_data_t data = Offset(Face("top"), "5");
  FEATURE_RECORD* record = nullptr;
  int code = -1;
  ASSERT_EQ(DATUM_CONSTR_plane_create_feature(&data, 0, &record, &code), 0);
  Vorn::EXP_expression** exps = nullptr;
  char** names = nullptr;
  int count = 0;
  ASSERT_EQ(FMI_invoke_ask_exps_as_class(record, Vorn::DPLANE_CONSTR_PARMS::ThisClassId, &exps, &names, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(names[0], "Offset");
  EXPECT_NEAR(EXP_ask_value_of_exp(exps[0]), 5, 1e-12);
  // The names are allocated one by one and freed before their array. Of the expressions only the
  // array is freed, as they belong to the feature.
  SM_free(names[0]);
  SM_free(names);
  SM_free(exps);
  Vorn::TagSetHolder parents;
  ASSERT_EQ(FMI_invoke_ask_parents(record, 1, parents.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), Face("top")));
}

}  // namespace

namespace {

// A constraint plane whose parameters are replaced by linked ones follows
// the other plane's datum.
TEST_F(ConstraintFeatures, LinkedParametersFollowTheSourceDatum) {
  CONSTR_MNGMT_data_t five = Offset(Face("top"), "5"), ten = Offset(Face("top"), "10");
  FEATURE_RECORD* source = nullptr;
  FEATURE_RECORD* target = nullptr;
  int code = -1;
  ASSERT_EQ(DATUM_CONSTR_plane_create_feature(&five, 0, &source, &code), 0);
  ASSERT_EQ(DATUM_CONSTR_plane_create_feature(&ten, 0, &target, &code), 0);
  auto* parms = static_cast<Vorn::DPLANE_CONSTR_PARMS*>(FREC_ask_parms(target));
  // Replaces the target's parameters, after which the old pointer is not used again: the lines
  // below ask the record for its parameters each time.
  parms->CreateLinkedParms(static_cast<Vorn::DPLANE_CONSTR_PARMS*>(FREC_ask_parms(source)));
  EXPECT_STREQ(FREC_ask_type(target), "EXTRACT_DATUM_PLANE");
  EXPECT_TRUE(OM_is_subclass(FREC_ask_parms(target)->GetClassId(), OM_ask_class_id_of_name("Vorn::DATUM_plane_extract_parms")));
  // The link carries the part's positioned transform: the identity here.
  Vorn::TagSetHolder xforms(FREC_ask_parms(target)->ask_extract_xforms());
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(xforms.get(), &n, tags.out());
  ASSERT_EQ(n, 1);
  double moved[16];
  XFORM_ask_xform(tags[0], moved);
  // In a flat 4 by 4 matrix the indices divisible by 5, namely 0, 5, 10 and 15, form the diagonal.
  // They must be 1 and the rest 0.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(moved[i], i % 5 == 0 ? 1.0 : 0.0) << i;
  ASSERT_EQ(UPDATE_do_update(), 0);
  // The target was made at 40 + 10 = 50. After the update it stands at 45 with its source, so the
  // link is followed and its own offset no longer counts.
  EXPECT_NEAR(PlaneHeight(target), 45, 1e-9);
  EXPECT_NEAR(PlaneHeight(source), 45, 1e-9);
}

}  // namespace

namespace {

// A plane through a point tangent to the nearest face of a collector that
// admits one: the feature keeps the collector, lists it as one parent entry
// and reports the feature records of its faces as parents.
TEST_F(ConstraintFeatures, TangentPlaneOnAFaceCollector) {
  const fixtures::ReferencedBody big = fixtures::reference_body(fixtures::make_cylinder(20, 30));
  fixtures::Placement at;
  at.origin[0] = 40;
  const fixtures::ReferencedBody small = fixtures::reference_body(fixtures::make_cylinder(2, 30, fixtures::kMillimetre, at));
  Vorn::SC_collector* collector = Vorn::SC_collectorFactory::object(part);
  ASSERT_EQ(SC_collector_add_input(collector, OM_ask_object_tag(big.face("side"))), 0);
  ASSERT_EQ(SC_collector_add_input(collector, OM_ask_object_tag(small.face("side"))), 0);
  // The point is 1 from the axis of the big cylinder of radius 20, so it lies inside and no
  // tangent plane passes through it. The small cylinder of radius 2 has its axis at x = 40, which
  // is 39 away, and admits one.
  const double p[3] = {1, 0, 5};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(p, &point), 0);
  CONSTR_MNGMT_data_t data = Record({point, OM_ask_object_tag(collector)});
  CONSTR_MNGMT_plane_ask_constraint(&data);
  EXPECT_EQ(data.method_type, 13);
  FEATURE_RECORD* record = nullptr;
  int code = -1;
  ASSERT_EQ(DATUM_CONSTR_plane_create_feature(&data, 0, &record, &code), 0);
  ASSERT_NE(record, nullptr);
  // The plane touches the small cylinder.
  double o[3], n[3];
  DPLANE_ask_point(FREC_ask_body_eid_p(record), o);
  DPLANE_ask_direction(FREC_ask_body_eid_p(record), n);
  const double to_axis[3] = {40 - o[0], -o[1], 0};
  // A plane tangent to a cylinder lies one radius from its axis. The vector from the plane to the
  // axis, measured along the normal, must give 2 in size, whichever way the normal points.
  EXPECT_NEAR(std::fabs(fixtures::dot(to_axis, n)), 2, 1e-6);

  FREC_set_algorithm_version(record, 65536);
  CMCP_parent_select_c* entries = nullptr;
  int count = 0;
  ASSERT_EQ(FMI_invoke_ui_parents(record, &entries, &count), 0);
  int collectors = 0;
  // The collector must appear exactly once, and neither of its faces may show up as an entry
  // beside it.
  for (int i = 0; i < count; ++i) {
    EXPECT_NE(entries[i].tag, OM_ask_object_tag(big.face("side")));
    EXPECT_NE(entries[i].tag, OM_ask_object_tag(small.face("side")));
    if (entries[i].tag != OM_ask_object_tag(collector)) continue;
    ++collectors;
    EXPECT_STREQ(entries[i].label, " Face Collector ");
    EXPECT_EQ(entries[i].selection[2], 16511);
  }
  EXPECT_EQ(collectors, 1);
  // The first call releases what the entries hold, the second the array itself.
  CMCP_free_cmcp_parent_select_array(entries, count);
  SM_free(entries);

  // Losing every face of the collector takes the plane with it.
  Vorn::TagSetHolder deleted;
  // The set works both ways: the test puts in what is being deleted, and the call adds the feature
  // if it can no longer stand. With one face gone the other still carries the plane, so the
  // feature is added only after the second.
  OM_insert_into_tag_set(deleted.get(), OM_ask_object_tag(big.face("side")));
  ASSERT_EQ(FMI_invoke_process_delete_links(record, false, deleted.get()), 0);
  EXPECT_FALSE(OM_is_member_of_set(deleted.get(), OM_ask_object_tag(record)));
  OM_insert_into_tag_set(deleted.get(), OM_ask_object_tag(small.face("side")));
  ASSERT_EQ(FMI_invoke_process_delete_links(record, false, deleted.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(deleted.get(), OM_ask_object_tag(record)));
}

}  // namespace

namespace {

// Pasting an offset plane: a new plane where the old one is; a pick on the
// other side of the face turns the copy round; a pattern's copy takes the
// entity the pattern mapped; unusable geometry is refused.
TEST_F(ConstraintFeatures, PastedOffsetPlaneFollowsThePickAndThePattern) {
  CONSTR_MNGMT_data_t data = Offset(Face("top"), "5");
  FEATURE_RECORD* source = nullptr;
  int code = -1;
  ASSERT_EQ(DATUM_CONSTR_plane_create_feature(&data, 0, &source, &code), 0);
  auto* source_parms = static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(source));
  const short sense = OM_ask_short(source_parms, Vorn::DATUM_PARMS::dir_typeAttId);
  CONSTR_MNGMT_data_t stored;
  DATUM_CONSTR_get_constraint_data(source_parms, &stored, false);
  // A pick point is registered under the geometry the stored constraint names, so the tag is read
  // from the record.
  const tag_t geometry = stored.cst_data[0].geom_tag;
  const int failures = CMCP_ask_paste_failure_count();

  Vorn::CMCP_closure plain;
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(source, &plain, &copy), 0);
  ASSERT_NE(FREC_ask_body_eid_p(copy), FREC_ask_body_eid_p(source));
  EXPECT_TRUE(CM_part_has_datum_plane(nullptr, FREC_ask_body_eid_p(copy)));
  EXPECT_NEAR(PlaneHeight(copy), 45, 1e-9);
  auto* copy_parms = static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(copy));
  EXPECT_EQ(OM_ask_short(copy_parms, Vorn::DATUM_PARMS::dir_typeAttId), sense);

  // Picked on the other side: the sense and the offset side turn.
  const double pick[3] = {50, 30, 40};
  // The pick is the middle of the top face. Registered picks apply to later copies too, which is
  // why they are cleared right after this one.
  CMCP_set_object_pick_point(geometry, NULL_TAG, pick, 1, 0);
  Vorn::CMCP_closure turned;
  FEATURE_RECORD* other = nullptr;
  ASSERT_EQ(CMCP_copy_feature(source, &turned, &other), 0);
  CMCP_clear_object_pick_points();
  auto* other_parms = static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(other));
  EXPECT_EQ(OM_ask_short(other_parms, Vorn::DATUM_PARMS::dir_typeAttId), sense == 1 ? 2 : 1);
  CONSTR_MNGMT_data_t flipped;
  DATUM_CONSTR_get_constraint_data(other_parms, &flipped, false);
  EXPECT_NE(flipped.cst_data[0].cst_attribute, stored.cst_data[0].cst_attribute);
  // The pasted plane stays where the old one is until it is updated; solved,
  // it lies below the face.
  Vorn::Math::Point3 at;
  Vorn::Math::Vector3 normal;
  MTX3_s frame_of;
  int error = 0;
  // Solves the turned record without touching the entity: the offset now runs below the face, 40 -
  // 5 = 35. The entity itself must still stand at 45.
  CONSTR_MNGMT_plane_evaluate(&flipped, &at, &normal, &frame_of, &error);
  EXPECT_EQ(error, 0);
  EXPECT_NEAR(at.z, 35, 1e-9);
  EXPECT_NEAR(PlaneHeight(other), 45, 1e-9);

  // A pattern's copy takes the mapped entity.
  const double o[3] = {0, 0, 90}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const tag_t mapped = DPLANE_create_doubles(part, 1, o, frame);
  Vorn::CMCP_closure pattern;
  pattern.SetSource(source);
  // Tells the copy which entity stands in for the source's plane. DATUM_copy must then use that
  // plane for the instance and make none of its own.
  OM_insert_into_tag_map(pattern.TagMap(), FREC_ask_body_eid_p(source), mapped);
  FEATURE_RECORD* instance = nullptr;
  ASSERT_EQ(FREC_create_frec(0, &instance), 0);
  FREC_set_type(instance, "DATUM_PLANE");
  // The instance is marked as a pattern's output just for the duration of the copy, and the mark
  // is taken off again afterwards.
  Vorn::ModlFeature::SetDerivedOrOutputFeatureOfTQ75Pattern(instance, true);
  ASSERT_EQ(DATUM_copy(source, &pattern, instance), 0);
  EXPECT_EQ(FREC_ask_body_eid_p(instance), mapped);
  Vorn::ModlFeature::SetDerivedOrOutputFeatureOfTQ75Pattern(instance, false);
  EXPECT_EQ(CMCP_ask_paste_failure_count(), failures);

  // A plane on a curve whose curve is a datum axis is not pasted.
  const double start[3] = {0, 0, 0}, end[3] = {0, 0, 10};
  CONSTR_MNGMT_data_t on_axis = stored;
  on_axis.method_type = 21;
  on_axis.cst_data[0].geom_tag = DAXIS_create_doubles(part, 1, start, end);
  on_axis.cst_data[0].geom_type = CONSTR_MNGMT_GEOM_CURVE;
  on_axis.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_FRENET;
  // This overwrites the parameters of the source feature itself, so the checks that need the
  // intact offset plane have to come before it.
  DATUM_CONSTR_set_constraint_data(source_parms, &on_axis);
  Vorn::CMCP_closure refused;
  FEATURE_RECORD* none = nullptr;
  EXPECT_EQ(CMCP_copy_feature(source, &refused, &none), FEATBASE_ERR_paste_failed);
  EXPECT_EQ(none, nullptr);
  EXPECT_GT(CMCP_ask_paste_failure_count(), failures);

  // Neither is a constraint without geometry.
  CONSTR_MNGMT_data_t bare = stored;
  bare.cst_data[0].geom_tag = NULL_TAG;
  DATUM_CONSTR_set_constraint_data(source_parms, &bare);
  // The refusal above has already raised the failure count, so a new starting value is needed to
  // show that this paste is counted as well.
  const int before = CMCP_ask_paste_failure_count();
  EXPECT_EQ(CMCP_copy_feature(source, &refused, &none), FEATBASE_ERR_paste_failed);
  EXPECT_GT(CMCP_ask_paste_failure_count(), before);
}

}  // namespace

namespace {

// A pasted axis on an edge turns round when the edge was picked on its other
// side; a paste without a pick keeps its sense.
TEST_F(ConstraintFeatures, PastedAxisOnAnEdgeFollowsThePick) {
  CONSTR_MNGMT_data_t data = Record({OM_ask_object_tag(block.edge("top front"))});
  data.cst_data[0].geom_type = CONSTR_MNGMT_GEOM_LINEAR;
  data.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
  FEATURE_RECORD* source = nullptr;
  int code = -1;
  ASSERT_EQ(DATUM_CONSTR_axis_create_feature(&data, NULL_TAG, &source, &code), 0);
  ASSERT_NE(source, nullptr);
  auto* parms = static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(source));
  const short sense = OM_ask_short(parms, Vorn::DATUM_PARMS::dir_typeAttId);
  CONSTR_MNGMT_data_t stored;
  DATUM_CONSTR_get_constraint_data(parms, &stored, false);

  Vorn::CMCP_closure plain;
  FEATURE_RECORD* copy = nullptr;
  ASSERT_EQ(CMCP_copy_feature(source, &plain, &copy), 0);
  ASSERT_NE(FREC_ask_body_eid_p(copy), FREC_ask_body_eid_p(source));
  EXPECT_TRUE(CM_part_has_datum_axis(nullptr, FREC_ask_body_eid_p(copy)));
  EXPECT_EQ(OM_ask_short(FREC_ask_parms(copy), Vorn::DATUM_PARMS::dir_typeAttId), sense);

  // The middle of the top front edge, which runs from x = 0 to x = 100 at y = 0 and z = 40. The
  // plain copy is made before this pick is registered and so keeps the sense.
  const double pick[3] = {50, 0, 40};
  CMCP_set_object_pick_point(stored.cst_data[0].geom_tag, NULL_TAG, pick, 1, 0);
  Vorn::CMCP_closure turned;
  FEATURE_RECORD* other = nullptr;
  ASSERT_EQ(CMCP_copy_feature(source, &turned, &other), 0);
  CMCP_clear_object_pick_points();
  EXPECT_EQ(OM_ask_short(FREC_ask_parms(other), Vorn::DATUM_PARMS::dir_typeAttId), sense == 1 ? 2 : 1);
}

}  // namespace

namespace {

// The parents of a plane normal to a smart direction: the direction, the feature
// the direction hangs on, and for the update the direction's own parents.
TEST_F(ConstraintFeatures, ParentsThroughASmartDirection) {
  CONSTR_MNGMT_data_t offset = Offset(Face("top"), "5");
  FEATURE_RECORD* plane = nullptr;
  int code = -1;
  ASSERT_EQ(DATUM_CONSTR_plane_create_feature(&offset, 0, &plane, &code), 0);
  const tag_t plane_entity = FREC_ask_body_eid_p(plane);
  // The direction is derived from the plane's entity and so depends on the plane feature. This is
  // the chain the parent queries below have to follow.
  const tag_t normal = DIRR_create_plane(part, 1, plane_entity, false);
  ASSERT_NE(normal, NULL_TAG);
  const double at[3] = {10, 10, 0};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(at, &point), 0);
  CONSTR_MNGMT_data_t data = Record({point, normal});
  CONSTR_MNGMT_plane_ask_constraint(&data);
  FEATURE_RECORD* normal_plane = nullptr;
  ASSERT_EQ(DATUM_CONSTR_plane_create_feature(&data, NULL_TAG, &normal_plane, &code), 0);
  ASSERT_NE(normal_plane, nullptr);

  Vorn::TagSetHolder parents;
  ASSERT_EQ(FMI_invoke_ask_parents(normal_plane, 1, parents.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), normal));
  EXPECT_TRUE(OM_is_member_of_set(parents.get(), OM_ask_object_tag(plane)));
  // Following the chain must not lead back to the feature that asks.
  EXPECT_FALSE(OM_is_member_of_set(parents.get(), OM_ask_object_tag(normal_plane)));
  Vorn::TagSetHolder update;
  // A set of its own is used for the update's parents, so entries left from the first query cannot
  // satisfy these checks. The plane's entity is expected here, as the direction's own parent.
  ASSERT_EQ(FMI_invoke_ask_parents(normal_plane, 3, update.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(update.get(), plane_entity));
  EXPECT_TRUE(OM_is_member_of_set(update.get(), OM_ask_object_tag(plane)));
}

}  // namespace

namespace {

// A plane along a section path lists the section, not the edges it is made
// of; a point that places the plane on the path stays listed. The plane goes
// when the path loses its edge.
TEST_F(ConstraintFeatures, PlaneOnASectionPathListsTheSection) {
  Vorn::SC_section* path = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  const tag_t edge = OM_ask_object_tag(block.edge("top front"));
  ASSERT_EQ(SC_section_add_input(path, edge), 0);
  CONSTR_MNGMT_data_t data = Record({OM_ask_object_tag(path)});
  data.cst_data[0].geom_type = CONSTR_MNGMT_GEOM_SECTION;
  CONSTR_MNGMT_plane_ask_constraint(&data);
  ASSERT_EQ(data.method_type, 21);
  FEATURE_RECORD* record = nullptr;
  int code = -1;
  ASSERT_EQ(DATUM_CONSTR_plane_create_feature(&data, 0, &record, &code), 0);
  ASSERT_NE(record, nullptr);

  FREC_set_algorithm_version(record, 65536);
  const double at[3] = {30, 0, 40};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(at, &point), 0);
  struct Case {
    int subtype;
    bool with_point;
  };
  // The case without a point has to run first, because the other one rewrites the stored record
  // and does not restore it.
  for (const Case c : {Case{1, false}, Case{9, true}}) {
    SCOPED_TRACE(c.subtype);
    if (c.with_point) {
      // The record as the dialog stores a plane through a point of the path.
      CONSTR_MNGMT_data_t through;
      DATUM_CONSTR_get_constraint_data(static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(record)), &through, false);
      through.num_geom = through.num_csts = 2;
      // Set before the entry is copied, so both constraints carry the subtype. The copy then
      // becomes a point constraint by changing just its geometry and kind.
      through.cst_data[0].frenet_subtype = c.subtype;
      through.cst_data[1] = through.cst_data[0];
      through.cst_data[1].geom_tag = point;
      through.cst_data[1].geom_type = CONSTR_MNGMT_GEOM_POINT;
      through.cst_data[1].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
      DATUM_CONSTR_set_constraint_data(static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(record)), &through);
    }
    CMCP_parent_select_c* entries = nullptr;
    int count = 0;
    ASSERT_EQ(FMI_invoke_ui_parents(record, &entries, &count), 0);
    ASSERT_GT(count, 0);
    EXPECT_EQ(entries[0].tag, OM_ask_object_tag(path));
    EXPECT_EQ(entries[0].selection[2], 4207);
    EXPECT_EQ(entries[0].collectorClass, SC_ask_sc_class(OM_ask_object_tag(path)));
    int sections = 0;
    bool listed = false;
    for (int i = 0; i < count; ++i) {
      EXPECT_NE(entries[i].tag, edge);
      // The comparison adds 1 for each entry that is the section, and the total must be exactly 1
      // in both cases.
      sections += entries[i].tag == OM_ask_object_tag(path);
      listed = listed || entries[i].tag == point;
      // Each entry's triples are a separate allocation, released after the last use of that entry
      // and before the array goes.
      SM_free(entries[i].triples);
    }
    SM_free(entries);
    EXPECT_EQ(sections, 1);
    EXPECT_EQ(listed, c.with_point);
  }

  // Losing the edge of the path takes the plane with it.
  Vorn::TagSetHolder deleted;
  // Only the edge is reported as deleted, not the section. The feature must find out through its
  // path that the single input is gone.
  OM_insert_into_tag_set(deleted.get(), edge);
  ASSERT_EQ(FMI_invoke_process_delete_links(record, false, deleted.get()), 0);
  EXPECT_TRUE(OM_is_member_of_set(deleted.get(), OM_ask_object_tag(record)));
}

}  // namespace
