// Creation, apply, update and motion of fixed datum planes and axes.

#include <cmath>
#include <cstring>
#include <limits>

#include "datums/datum_constr.h"
#include "datums/datum_fixed.h"
#include "document/es.h"
#include "document/update.h"
#include "featurebase/datum_services.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "fixed_fixture.h"
#include "foundry/memory.h"
#include "kelp/klink.h"
#include "ledger/undo.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vorn/ABS_DAXIS_PARMS.h"
#include "vorn/ABS_DPLANE_PARMS.h"

using namespace fixed_tests;
using Vorn::FEATURE_RECORD;

namespace {

// The kernel hands the name out through a pointer to a buffer that the caller frees. The text is
// copied before SM_free, so the result outlives the buffer. A null name becomes an empty string.
// EXPECT is used because gtest's ASSERT macros cannot return from a function that yields a value.
std::string NameOf(FEATURE_RECORD* record) {
  char* name = nullptr;
  EXPECT_EQ(FMI_invoke_ask_name(record, &name), 0);
  std::string text = name ? name : "";
  SM_free(name);
  return text;
}

// Takes over a string returned by pointer: copies it, then frees it, mapping null to empty text.
// Pass it just those results the caller has to free; ask_kbe_class_name below is compared directly
// and not freed.
std::string Owned(char* text) {
  std::string copy = text ? text : "";
  SM_free(text);
  return copy;
}

}  // namespace

TEST_F(FixedPart, PlaneIsBuiltFromItsPointAndMatrix) {
  const double point[3] = {10, 20, 30};
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(ABS_DPLANE_create_frec(point, kNormalX, &record), 0);
  ASSERT_NE(record, nullptr);

  EXPECT_STREQ(FREC_ask_type(record), "ABSOLUTE_DATUM_PLANE");
  EXPECT_EQ(FREC_ask_subtype(record), 0);
  // The cast itself checks nothing. The class test that follows is an ASSERT so that a record with
  // other parameters ends the test before any field is read.
  auto* parms = static_cast<Vorn::ABS_DPLANE_PARMS*>(FREC_ask_parms(record));
  ASSERT_TRUE(OM_is_subclass(OM_ask_object_class(parms), Vorn::ABS_DPLANE_PARMS::ThisClassId));
  EXPECT_EQ(parms->type, 31);
  ExpectNear(parms->point, point, 3, "stored point");
  ExpectNear(parms->matrix, kNormalX, 9, "stored matrix");

  // Part units on the entity: a missed conversion would scale by 1000.
  const tag_t plane = FREC_ask_body_eid_p(record);
  ASSERT_TRUE(DPLANE_is_dplane(plane));
  double p[3], d[3], m[9];
  DPLANE_ask_point(plane, p);
  DPLANE_ask_direction(plane, d);
  DPLANE_ask_matrix(plane, m);
  ExpectNear(p, point, 3, "entity point");
  // The matrix holds three rows of three: X in elements 0 to 2, Y in 3 to 5 and the normal in 6 to
  // 8. Adding 6 therefore compares the entity's direction with the normal row.
  ExpectNear(d, kNormalX + 6, 3, "entity normal");
  ExpectNear(m, kNormalX, 9, "entity matrix");

  EXPECT_TRUE(record->included);
  // No update is run in this test, so the stamp has to come from the creation call itself.
  EXPECT_NE(FREC_ask_time_stamp(record), FREC_no_time_stamp);
  EXPECT_TRUE(CM_part_has_datum_plane(nullptr, plane));
  EXPECT_EQ(NameOf(record), "FIXED_DATUM_PLANE");
  EXPECT_EQ(Owned(parms->ask_journal_class_name()), "DatumPlaneFeature");
  EXPECT_EQ(Owned(parms->ask_name_prefix()), "Fixed Datum Plane");
  EXPECT_STREQ(parms->ask_kbe_class_name(), "wb_datum_plane");
  EXPECT_TRUE(parms->CanFeatureBeEdited());
}

TEST_F(FixedPart, AxisIsBuiltFromItsTwoPoints) {
  // The points differ in z alone, 3 against 13, so swapped ends would show up in the checks of
  // both the stored parameters and the entity.
  const double origin[3] = {1, 2, 3}, point[3] = {1, 2, 13};
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(ABS_DAXIS_create_frec(origin, point, &record), 0);
  ASSERT_NE(record, nullptr);

  EXPECT_STREQ(FREC_ask_type(record), "ABSOLUTE_DATUM_AXIS");
  auto* parms = static_cast<Vorn::ABS_DAXIS_PARMS*>(FREC_ask_parms(record));
  ASSERT_TRUE(OM_is_subclass(OM_ask_object_class(parms), Vorn::ABS_DAXIS_PARMS::ThisClassId));
  EXPECT_EQ(parms->type, 0);
  ExpectNear(parms->origin, origin, 3, "stored origin");
  ExpectNear(parms->point, point, 3, "stored point");

  // The same two points are now read from the entity. Record and entity hold separate copies, and
  // later edits and motions have to keep them equal.
  const tag_t axis = FREC_ask_body_eid_p(record);
  double start[3], end[3];
  ASSERT_EQ(DAXIS_ask_end_points(axis, start, end), 0);
  ExpectNear(start, origin, 3, "start");
  ExpectNear(end, point, 3, "end");
  EXPECT_TRUE(CM_part_has_datum_axis(nullptr, axis));
  EXPECT_EQ(NameOf(record), "FIXED_DATUM_AXIS");
  EXPECT_EQ(Owned(parms->ask_journal_class_name()), "DatumAxisFeature");
  EXPECT_EQ(Owned(parms->ask_name_prefix()), "Fixed Datum Axis");
  EXPECT_STREQ(parms->ask_kbe_class_name(), "wb_datum_axis");
}

TEST_F(FixedPart, PlaneMatrixThatIsNotOrthonormalGivesAnOrthonormalEntity) {
  // Rows scaled, Y leaning towards the normal: the entity keeps the normal's
  // direction and the part of Y perpendicular to it.
  const double skewed[9] = {2, 0, 0, 0, 3, 1, 0, 0, 5};
  const double point[3] = {0, 0, 0};
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(ABS_DPLANE_create_frec_no_update(point, skewed, &record), 0);
  double m[9];
  // The normal (0, 0, 5) becomes (0, 0, 1). Y is (0, 3, 1); without its part along the normal it
  // is (0, 3, 0), which becomes (0, 1, 0). X shrinks from (2, 0, 0) to (1, 0, 0), and the frame is
  // the identity.
  DPLANE_ask_matrix(FREC_ask_body_eid_p(record), m);
  ExpectNear(m, kIdentity, 9, "frame");
  // The parameters keep the caller's nine numbers, so code that reads this matrix cannot assume
  // unit or perpendicular rows after creation. The entity's matrix is the one to ask for a clean
  // frame.
  ExpectNear(static_cast<Vorn::ABS_DPLANE_PARMS*>(FREC_ask_parms(record))->matrix, skewed, 9, "stored as given");
}

TEST_F(FixedPart, ValuesThatGiveNoDatumAreRefusedBeforeAnythingIsMade) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double o[3] = {5, 5, 5}, bad[3] = {nan, 0, 0};
  // X and Y are valid here and the normal row alone is zero, which pins the refusal on the normal.
  const double zeroNormal[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0};
  struct Case {
    const char* what;
    bool plane;
    const double* first;
    const double* second;
    // Two codes are told apart: a null pointer is a bad argument, while readable values that
    // describe no plane or axis give the entity's own code.
    int code;
  } cases[] = {
      {"coincident axis points", false, o, o, DATUM_ERR_no_entity},
      {"axis point not finite", false, o, bad, DATUM_ERR_no_entity},
      {"axis without points", false, nullptr, o, FEATBASE_ERR_bad_argument},
      {"plane with a zero normal", true, o, zeroNormal, DATUM_ERR_no_entity},
      {"plane point not finite", true, bad, kIdentity, DATUM_ERR_no_entity},
      {"plane without matrix", true, o, nullptr, FEATBASE_ERR_bad_argument},
  };
  for (const Case& c : cases) {
    const int before = RecordCount();
    // A non-null start value proves that a failing call writes null itself. The pointer is never
    // dereferenced, just compared.
    FEATURE_RECORD* record = reinterpret_cast<FEATURE_RECORD*>(0x1);
    // Both creators take two arrays and an out record, so one row layout serves both: point and
    // matrix for a plane, origin and second point for an axis.
    const int code = c.plane ? ABS_DPLANE_create_frec(c.first, c.second, &record)
                             : ABS_DAXIS_create_frec(c.first, c.second, &record);
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_EQ(record, nullptr) << c.what;
    // An unchanged count shows that the refusal left no half-built record in the history.
    EXPECT_EQ(RecordCount(), before) << c.what;
  }
}

TEST_F(FixedPart, FailedApplyLeavesTheRecordWithoutABody) {
  // Parameters written by hand that give no entity: the apply reports the
  // entity's code, the record stays in the history without a body.
  FEATURE_RECORD* record = nullptr;
  // The record is made directly, past the checks of ABS_DAXIS_create_frec. No origin or point is
  // set on it, and the apply is expected to fail with the code that coincident points give.
  ASSERT_EQ(CM_create_frec(Vorn::ABS_DAXIS_PARMS::ThisClassId, &record), 0);
  FREC_set_type(record, "ABSOLUTE_DATUM_AXIS");
  EXPECT_EQ(CM_apply_frec(record, true), DATUM_ERR_no_entity);
  EXPECT_EQ(FREC_ask_body_eid_p(record), 0u);
  // The code is kept on the record as well as returned, so it can still be asked for after the
  // apply.
  EXPECT_EQ(FREC_ask_error(record), DATUM_ERR_no_entity);
}

TEST_F(FixedPart, ApplyOutsideCreationModeDoesNothing) {
  const double o[3] = {0, 0, 0}, p[3] = {0, 0, 1};
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(ABS_DAXIS_create_frec(o, p, &record), 0);
  const tag_t body = FREC_ask_body_eid_p(record);
  // The second argument selects the mode, and 2 is not the creating one. The call must report
  // success and leave the body alone; a changed tag would mean that another entity had been made
  // for the record.
  EXPECT_EQ(ABS_DATUM_apply(record, 2, 0, 0, nullptr), 0);
  EXPECT_EQ(FREC_ask_body_eid_p(record), body);
}

TEST_F(FixedPart, UpdateKeepsTheGeometryAndFollowsAnEdit) {
  const double point[3] = {0, 0, 40};
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(ABS_DPLANE_create_frec(point, kIdentity, &record), 0);
  const tag_t plane = FREC_ask_body_eid_p(record);
  ASSERT_EQ(UPDATE_do_update(), 0);
  // The update has to keep the entity and not replace it, since the rest of the test, like any
  // other holder of the tag, goes on using it.
  EXPECT_EQ(FREC_ask_body_eid_p(record), plane);
  double p[3];
  DPLANE_ask_point(plane, p);
  ExpectNear(p, point, 3, "after update");

  // An edit through the rule language moves entity and parameters together;
  // a later update keeps the edit.
  auto* parms = static_cast<Vorn::ABS_DPLANE_PARMS*>(FREC_ask_parms(record));
  const double moved[3] = {7, 8, 9};
  // The test owns this value and deletes it straight after the set. The checks below run after
  // that deletion, so they also show that the edit does not depend on the value staying alive.
  Vorn::IM::PointInstanceValue* value = Vorn::IM::PointInstanceValue::Create(moved);
  ASSERT_EQ(parms->set_kbe_attribute_value(DFK_get_token("Thru_Point"), value), 0);
  OM_delete_object(value);
  ASSERT_EQ(UPDATE_do_update(), 0);
  DPLANE_ask_point(plane, p);
  // Both sides are read after the update. Had the edit reached just the entity or just the
  // parameters, the two would disagree here or the old point (0, 0, 40) would be back.
  ExpectNear(p, moved, 3, "entity after edit");
  ExpectNear(parms->point, moved, 3, "parameters after edit");
}

TEST_F(FixedPart, RigidMotionMovesAFixedDatumAndScalingIsRefused) {
  const double origin[3] = {10, 0, 0}, end[3] = {10, 0, 5};
  FEATURE_RECORD* axis = nullptr;
  FEATURE_RECORD* plane = nullptr;
  ASSERT_EQ(ABS_DAXIS_create_frec(origin, end, &axis), 0);
  ASSERT_EQ(ABS_DPLANE_create_frec(origin, kNormalX, &plane), 0);

  // A quarter turn about z, then 5 along x (row-major, translation in the
  // fourth column).
  double turn[16] = {0, -1, 0, 5, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSERT_EQ(FMI_invoke_transform_geometry(false, axis, turn), 0);
  ASSERT_EQ(FMI_invoke_transform_geometry(false, plane, turn), 0);
  // With this matrix x' = -y + 5 and y' = x, so (10, 0, 0) goes to (5, 10, 0) and (10, 0, 5) to
  // (5, 10, 5). The normal takes the rotation without the translation: (1, 0, 0) becomes (0, 1,
  // 0).
  const double movedOrigin[3] = {5, 10, 0}, movedEnd[3] = {5, 10, 5}, movedNormal[3] = {0, 1, 0};
  double s[3], e[3], n[3];
  DAXIS_ask_end_points(FREC_ask_body_eid_p(axis), s, e);
  ExpectNear(s, movedOrigin, 3, "axis start");
  ExpectNear(e, movedEnd, 3, "axis end");
  // Entity and parameters must both have moved; the update at the end would otherwise work from a
  // placement that no longer fits the entity.
  auto* axisParms = static_cast<Vorn::ABS_DAXIS_PARMS*>(FREC_ask_parms(axis));
  ExpectNear(axisParms->origin, movedOrigin, 3, "axis parameters");
  ExpectNear(axisParms->point, movedEnd, 3, "axis parameters");
  DPLANE_ask_point(FREC_ask_body_eid_p(plane), s);
  DPLANE_ask_direction(FREC_ask_body_eid_p(plane), n);
  ExpectNear(s, movedOrigin, 3, "plane point");
  ExpectNear(n, movedNormal, 3, "plane normal");
  auto* planeParms = static_cast<Vorn::ABS_DPLANE_PARMS*>(FREC_ask_parms(plane));
  ExpectNear(planeParms->point, movedOrigin, 3, "plane parameters");
  ExpectNear(planeParms->matrix + 6, movedNormal, 3, "plane parameters");

  // Twice the size: refused, nothing moves.
  double scale[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
  EXPECT_EQ(FMI_invoke_transform_geometry(false, axis, scale), 670263);
  EXPECT_EQ(FMI_invoke_transform_geometry(false, plane, scale), 670263);
  // After the refusal the entity and the parameters are read again for both datums, so a motion
  // stopped halfway, with one of the two already scaled, would be noticed.
  DAXIS_ask_end_points(FREC_ask_body_eid_p(axis), s, e);
  ExpectNear(e, movedEnd, 3, "axis end after refused scaling");
  ExpectNear(axisParms->point, movedEnd, 3, "axis parameters after refused scaling");
  DPLANE_ask_point(FREC_ask_body_eid_p(plane), s);
  ExpectNear(s, movedOrigin, 3, "plane point after refused scaling");
  ExpectNear(planeParms->point, movedOrigin, 3, "plane parameters after refused scaling");

  // The motion logged both features for update: a record and the entity it
  // owns refer to each other, which the update runs through.
  ASSERT_EQ(UPDATE_do_update(), 0);
  // The update must not apply the motion a second time. Turning (5, 10, 5) again would put the
  // axis end at (-5, 5, 5).
  DAXIS_ask_end_points(FREC_ask_body_eid_p(axis), s, e);
  ExpectNear(e, movedEnd, 3, "axis end after the update");
  DPLANE_ask_point(FREC_ask_body_eid_p(plane), s);
  ExpectNear(s, movedOrigin, 3, "plane point after the update");
}

TEST_F(FixedPart, ResizedAxisTakesTheConstraintDistances) {
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  data.resized_distance_at_start = 5;
  data.resized_distance_at_end = 7;
  const double origin[3] = {0, 0, 0}, point[3] = {0, 0, 10};
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(ABS_DAXIS_create_resized_frec(&data, origin, point, &record), 0);
  const tag_t axis = FREC_ask_body_eid_p(record);
  double start = 0, end = 0, ds[3], de[3];
  DAXIS_ask_resized_distance_at_start(axis, &start);
  DAXIS_ask_resized_distance_at_end(axis, &end);
  EXPECT_DOUBLE_EQ(start, 5);
  EXPECT_DOUBLE_EQ(end, 7);
  DAXIS_ask_display_points(axis, ds, de);
  // The distances lengthen the displayed line outwards at both ends: 0 - 5 = -5 at the start and
  // 10 + 7 = 17 at the end, along the axis direction z.
  const double shownStart[3] = {0, 0, -5}, shownEnd[3] = {0, 0, 17};
  ExpectNear(ds, shownStart, 3, "display start");
  ExpectNear(de, shownEnd, 3, "display end");

  // Distances within 1e-10 of zero leave the axis's own ones alone.
  CONSTR_MNGMT_init_data(&data);
  data.resized_distance_at_start = 1e-12;
  // The data was initialised again, so the 5 and 7 of the first axis are gone. The call reuses the
  // variable for a second record; the first axis stays in the part.
  ASSERT_EQ(ABS_DAXIS_create_resized_frec(&data, origin, point, &record), 0);
  DAXIS_ask_resized_distance_at_start(FREC_ask_body_eid_p(record), &start);
  // An exact comparison is meant: a distance of 1e-12 has to be skipped, not stored as a tiny
  // number.
  EXPECT_EQ(start, 0.0);
}

TEST_F(FixedPart, ResizedAxisWithBadPointsMakesNothing) {
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  const double origin[3] = {1, 1, 1};
  FEATURE_RECORD* record = nullptr;
  const int before = RecordCount();
  // The same point twice gives no direction. The resized variant must refuse it as the plain one
  // does, before a record is added.
  EXPECT_EQ(ABS_DAXIS_create_resized_frec(&data, origin, origin, &record), DATUM_ERR_no_entity);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(RecordCount(), before);
}

TEST_F(FixedPart, PlaneResizeSizesTheDisplayRectangleOverTheBodies) {
  const double point[3] = {0, 0, 0};
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(ABS_DPLANE_create_frec_no_update(point, kIdentity, &record), 0);
  const tag_t plane = FREC_ask_body_eid_p(record);
  // The corners run around the rectangle, so c0 and c2 are opposite and the checks on those two
  // fix its extent, here 40 by 20.
  const double c0[3] = {0, 0, 0}, c1[3] = {40, 0, 0}, c2[3] = {40, 20, 0}, c3[3] = {0, 20, 0};
  ASSERT_EQ(DPLANE_set_end_points(plane, c0, c1, c2, c3), 0);
  auto* parms = static_cast<Vorn::ABS_DPLANE_PARMS*>(FREC_ask_parms(record));
  double r[4][3];
  // No bodies: no size to go by.
  parms->resize();
  DPLANE_ask_end_points(plane, r[0], r[1], r[2], r[3]);
  ExpectNear(r[2], c2, 3, "c2 without bodies");

  // 1.1 times a block of 20 x 30 from the origin, centred over it.
  const fixtures::KernelBody block = fixtures::make_block(20, 30, 5);
  tag_t solid = 0;
  ASSERT_EQ(ES_create_solid_entity(part, static_cast<tag_t>(block.body), 0, &solid), 0);
  parms->resize();
  DPLANE_ask_end_points(plane, r[0], r[1], r[2], r[3]);
  // The block spans 0 to 20 in x and 0 to 30 in y, with its centre at (10, 15). The rectangle
  // measures 22 by 33, giving 10 - 11 = -1 to 21 in x and 15 - 16.5 = -1.5 to 31.5 in y.
  const double e0[3] = {-1, -1.5, 0}, e2[3] = {21, 31.5, 0};
  ExpectNear(r[0], e0, 3, "c0");
  ExpectNear(r[2], e2, 3, "c2");

  // Not while resizing during update is off.
  ASSERT_EQ(DPLANE_set_end_points(plane, c0, c1, c2, c3), 0);
  parms->set_resize_during_update(false);
  parms->resize();
  DPLANE_ask_end_points(plane, r[0], r[1], r[2], r[3]);
  // The block is still there, so a resize that ignored the switch would put this corner at (-1,
  // -1.5, 0) again.
  ExpectNear(r[0], c0, 3, "c0 kept");
  // The entity was made over the body that the local block holds, so it is deleted here, while
  // that variable is still in scope.
  UPDATE_log_entity_to_delete(solid);
  UPDATE_do_delete_no_update();
}

TEST_F(FixedPart, PartConversionGivesTheDatumItsOwnReference) {
  // An axis without edge references gets its datum reference.
  const double o[3] = {0, 0, 0}, p[3] = {0, 0, 1};
  FEATURE_RECORD* axis = RecordWithAxis(Vorn::ABS_DAXIS_PARMS::ThisClassId, "ABSOLUTE_DATUM_AXIS", o, p);
  ASSERT_EQ(FMI_invoke_part_convert(axis, 30), 0);
  ASSERT_EQ(OM_vask_array_length(axis, FEATURE_RECORD::edge_reference_listAttId), 1);
  EXPECT_NE(EREF_ask_eref_of_daxis(FREC_ask_body_eid_p(axis)), nullptr);

  // A plane whose listed reference lost its entity has it bound to the body.
  FEATURE_RECORD* plane = RecordWithPlane(Vorn::ABS_DPLANE_PARMS::ThisClassId, "ABSOLUTE_DATUM_PLANE", o, kIdentity);
  FREF_face_label_s_t label = {plane, -3, 0};
  Vorn::FACE_REFERENCE* loose = FREF_create_fref(&label);
  // The list gets its length before element 0 is written, and it stores the reference's tag, not
  // its pointer.
  OM_set_array_length(plane, FEATURE_RECORD::face_reference_listAttId, 1);
  OM_set_tag_elem(plane, FEATURE_RECORD::face_reference_listAttId, 0, OM_ask_object_tag(loose));
  ASSERT_EQ(FMI_invoke_part_convert(plane, 30), 0);
  EXPECT_EQ(ASSO_ask_wb_eid_of_fref(loose), FREC_ask_body_eid_p(plane));
  // The length stays 1: the conversion repairs the listed reference and does not append a second
  // one beside it.
  EXPECT_EQ(OM_vask_array_length(plane, FEATURE_RECORD::face_reference_listAttId), 1);
}

TEST_F(FixedPart, UndoToAMarkBeforeCreationRemovesTheDatum) {
  int error = 0;
  const UNDO_WB_mark_t mark = UNDO_WB_set_mark(1, "Create fixed datums", &error);
  ASSERT_EQ(error, 0);
  // The count is taken after the mark and before the two creations, so it is the state that the
  // undo must restore.
  const int before = RecordCount();
  const double o[3] = {0, 0, 0}, p[3] = {0, 0, 1};
  FEATURE_RECORD* plane = nullptr;
  FEATURE_RECORD* axis = nullptr;
  ASSERT_EQ(ABS_DPLANE_create_frec(o, kIdentity, &plane), 0);
  ASSERT_EQ(ABS_DAXIS_create_frec(o, p, &axis), 0);
  // The tags are read while the records exist. After the undo the record pointers must not be
  // used, and the two entities can be asked about by tag alone.
  const tag_t planeEntity = FREC_ask_body_eid_p(plane);
  const tag_t axisEntity = FREC_ask_body_eid_p(axis);
  ASSERT_EQ(UNDO_WB_undo_to_mark(mark, "Create fixed datums"), 0);
  EXPECT_EQ(RecordCount(), before);
  EXPECT_FALSE(DPLANE_is_dplane(planeEntity));
  EXPECT_FALSE(DAXIS_is_daxis(axisEntity));
  UNDO_WB_delete_mark(mark, "Create fixed datums");
}
