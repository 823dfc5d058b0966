// Registration of the datum feature methods and the callbacks themselves.

#include <cstring>
#include <string>

#include "core_fixture.h"
#include "datums/datum_methods.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "featurebase/transforms.h"
#include "foundry/introspect.h"
#include "foundry/om.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "visual/display.h"
#include "vorn/ABS_DPLANE_PARMS.h"
#include "vorn/AXIS_AXIS_DPLANE_PARMS.h"
#include "vorn/COORD_DAXIS_XFORM_PARMS.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "test_constants.h"

using namespace datum_tests;
using Vorn::FEATURE_RECORD;

namespace {

using test_constants::kIdentity;

// Checks what registering the datum methods declares, then calls the callbacks for point,
// direction, children, transformation, update and part conversion directly. Each test builds real
// records through the shared fixture, runs a callback and reads the result back from two places:
// the feature record with its parameters, and the body entity the record points to. Moved supports
// the registration test by searching the table of moved classes; the first entry with the old
// schema and class decides the answer, so a later duplicate is not looked at.
bool Moved(const char* oldSchema, const char* oldClass, const char* newSchema, unsigned newVersion,
           int mappings) {
  for (int i = 0; i < OM_ask_moved_class_count(); ++i) {
    OM_moved_class_info_t info{};
    OM_ask_nth_moved_class(i, &info);
    if (std::strcmp(info.oldSchema, oldSchema) == 0 && std::strcmp(info.oldClass, oldClass) == 0)
      return std::strcmp(info.newSchema, newSchema) == 0 && info.newVersion == newVersion &&
             info.mappingCount == mappings;
  }
  return false;
}

}  // namespace

TEST_F(DatumPart, InitMethodDeclaresMovedClassesAndDatumAttributes) {
  // The declarations are counted as a difference because other tests in the same process may have
  // called DATUM_init_method before this one.
  const int before = OM_ask_moved_class_declaration_count();
  DATUM_init_method();
  EXPECT_EQ(OM_ask_moved_class_declaration_count() - before, 32);
  EXPECT_TRUE(Moved("DATUM_CONSTR", "CONSTRAINT_PARMS", "CONSTR", 1, 1));
  // The last argument is the number of mappings: the plain constraint class carries one, the
  // dimension class none.
  EXPECT_TRUE(Moved("DATUM_CONSTR", "CONSTRAINT_DIM_PARMS", "CONSTR", 1, 0));
  EXPECT_TRUE(Moved("FEATURES", "DATUM_PARMS", "DATUM", 6, 0));
  EXPECT_TRUE(Moved("FEATURES", "FRENET_DPLANE_PARMS", "DATUM", 6, 0));

  const double o[3] = {0, 0, 0};
  FEATURE_RECORD* record = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", o, kIdentity);
  EXPECT_TRUE(FMA_without_kv_tag(record));
  EXPECT_FALSE(FREC_is_moveable_by_user(record));
  double point[3];
  // Only the return code is checked: zero shows that the feature core finds a working point
  // callback for this record.
  EXPECT_EQ(FMI_invoke_ask_point(record, point), 0);
}

TEST_F(DatumPart, PointDirectionAndChildrenComeFromTheBodyEntity) {
  const double o[3] = {1, 2, 3}, tilted[9] = {1, 0, 0, 0, 0.6, 0.8, 0, -0.8, 0.6};
  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 40};
  FEATURE_RECORD* plane = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", o, tilted);
  FEATURE_RECORD* axis = FixedAxis(s, e);
  struct Row {
    FEATURE_RECORD* record;
    double point[3];
    double direction[3];
  };
  // The plane answers with its origin and the third row of its frame. The axis answers with its
  // start point, not the midpoint (0, 0, 20), and with a direction of unit length although its
  // ends lie 40 apart.
  const Row rows[] = {{plane, {1, 2, 3}, {0, -0.8, 0.6}}, {axis, {0, 0, 0}, {0, 0, 1}}};
  for (const Row& row : rows) {
    double point[3], direction[3];
    // Starts at 0 so that the expected 1 can come only from the call.
    int flag = 0;
    EXPECT_EQ(DATUM_ask_point(row.record, point), 0);
    EXPECT_EQ(DATUM_ask_direction(row.record, direction, &flag), 0);
    EXPECT_EQ(flag, 1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(point[i], row.point[i], 1e-12);
      EXPECT_NEAR(direction[i], row.direction[i], 1e-12);
    }
    // The callback creates the set and the caller deletes it. Its one member is the tag of the
    // body entity, not the feature record.
    Vorn::OM::Set* children = nullptr;
    EXPECT_EQ(DATUM_ask_rm_children(row.record, &children), 0);
    ASSERT_NE(children, nullptr);
    EXPECT_EQ(OM_sizeof_set(children), 1);
    EXPECT_TRUE(OM_is_member_of_set(children, FREC_ask_body_eid_p(row.record)));
    OM_delete_object(children);
  }
}

TEST_F(DatumPart, TransformGeometryRefusesMotionsThatAreNotRigid) {
  const double o[3] = {10, 0, 0};
  FEATURE_RECORD* record = FixedPlane(o, kIdentity);
  tag_t plane = FREC_ask_body_eid_p(record);
  // Row-major with the translation in the fourth column: a shift of 5 along x, spoiled as a rigid
  // motion by the uniform scale of 2.
  double scaled[16] = {2, 0, 0, 5, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
  EXPECT_EQ(DATUM_transform_geometry(false, record, scaled), 670263);
  // The same turn and shift as below in the row-vector layout (translation
  // in the fourth row) is no placement: refused, not moved without its shift.
  double transposed[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
  EXPECT_EQ(DATUM_transform_geometry(false, record, transposed), 670263);
  double point[3];
  // Read after both refusals: the entity must still be at its starting point, so a refused matrix
  // may not be applied even in part.
  DPLANE_ask_point(plane, point);
  EXPECT_DOUBLE_EQ(point[0], 10);
  EXPECT_DOUBLE_EQ(point[1], 0);

  // A quarter turn about z, then 5 mm along x: (10, 0, 0) goes to (5, 10, 0).
  double turn[16] = {0, -1, 0, 5, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(DATUM_transform_geometry(false, record, turn), 0);
  DPLANE_ask_point(plane, point);
  EXPECT_NEAR(point[0], 5, 1e-12);
  EXPECT_NEAR(point[1], 10, 1e-12);
  // The point is held twice, in the parameters and in the entity. Both have to follow the motion,
  // or the record would describe a plane other than the one in the part.
  const double* stored = static_cast<Vorn::ABS_DPLANE_PARMS*>(FREC_ask_parms(record))->point;
  EXPECT_NEAR(stored[0], 5, 1e-12);
  EXPECT_NEAR(stored[1], 10, 1e-12);
}

TEST_F(DatumPart, UpdateThatMovesNothingOnlyRegeneratesTheDisplay) {
  const double o[3] = {0, 0, 5};
  FEATURE_RECORD* record = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", o, kIdentity);
  tag_t plane = FREC_ask_body_eid_p(record);
  // Building the plane may already have produced display calls; clearing them leaves just those
  // made by the update.
  DISP_TEST_clear_calls();
  int body = -1;
  EXPECT_EQ(DATUM_create_body(record, 2, &body), 0);
  EXPECT_EQ(body, 0);
  // The update also gives the plane a face reference; the length is checked again after the second
  // update to catch a duplicate.
  EXPECT_EQ(OM_vask_array_length(record, FEATURE_RECORD::face_reference_listAttId), 1);
  // One matching call is enough, whatever else was displayed. The test for empty tags has to come
  // before tags[0] is read.
  bool regenerated = false;
  for (const auto& call : DISP_TEST_ask_calls())
    if (call.name == "DSS_REGEN_regen_object" && !call.tags.empty() && call.tags[0] == plane) regenerated = true;
  EXPECT_TRUE(regenerated);
  // A second update keeps the one face reference.
  EXPECT_EQ(DATUM_create_body(record, 2, &body), 0);
  EXPECT_EQ(OM_vask_array_length(record, FEATURE_RECORD::face_reference_listAttId), 1);
}

TEST_F(DatumPart, PartConversionMovesOldAlgorithmVersionsAndRebindsReferences) {
  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 10};
  // Makes a new axis for each row, because conversion changes the record it is given. The
  // coordinate method is attached as a sub-object and the version is stored in algorithm_version,
  // the field conversion may empty.
  auto coordinate_axis = [&]() {
    FEATURE_RECORD* record = Axis(Vorn::DATUM_AXIS_PARMS::ThisClassId, "DATUM_AXIS", s, e);
    auto* parms = static_cast<Vorn::DATUM_AXIS_PARMS*>(FREC_ask_parms(record));
    Vorn::OM::SetReferencedSubObject(parms, Vorn::DATUM_AXIS_PARMS::datum_axis_parmsAttId,
                                     OM_create_object(Vorn::COORD_DAXIS_XFORM_PARMS::ThisClassId));
    parms->algorithm_version = 4;
    return record;
  };
  struct Row {
    int version;
    unsigned char algo_version, algorithm_version;
  };
  // The two rows sit on either side of the limit. At part version 33 the 4 moves from
  // algorithm_version to algo_version and leaves 0 behind; at 34 it stays where it was.
  for (const Row& row : {Row{33, 4, 0}, Row{34, 0, 4}}) {
    FEATURE_RECORD* record = coordinate_axis();
    EXPECT_EQ(DATUM_part_convert(record, row.version), 0);
    auto* parms = static_cast<Vorn::DATUM_AXIS_PARMS*>(FREC_ask_parms(record));
    EXPECT_EQ(parms->algo_version, row.algo_version) << row.version;
    EXPECT_EQ(parms->algorithm_version, row.algorithm_version) << row.version;
  }
  FEATURE_RECORD* two_axes = Plane(Vorn::AXIS_AXIS_DPLANE_PARMS::ThisClassId, "DATUM_PLANE", s, kIdentity);
  static_cast<Vorn::AXIS_AXIS_DPLANE_PARMS*>(FREC_ask_parms(two_axes))->algorithm_version = 2;
  DATUM_part_convert(two_axes, 20);
  // Read through the base class DATUM_PARMS, since algo_version is the field the value 2 moves to;
  // the derived class's own algorithm_version must then be 0.
  EXPECT_EQ(static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(two_axes))->algo_version, 2);
  EXPECT_EQ(static_cast<Vorn::AXIS_AXIS_DPLANE_PARMS*>(FREC_ask_parms(two_axes))->algorithm_version, 0);
  // The plane had no reference list: conversion made its own reference.
  EXPECT_EQ(OM_vask_array_length(two_axes, FEATURE_RECORD::face_reference_listAttId), 1);

  // A reference that lost its entity is bound to the body again.
  FEATURE_RECORD* axis = Axis(Vorn::DATUM_AXIS_PARMS::ThisClassId, "DATUM_AXIS", s, e);
  Vorn::EDGE_REFERENCE* eref = EREF_create_daxis_eref(axis);
  // Entity 0 stands for a lost binding. Version 40 lies beyond the limit tested above, so
  // rebinding must not depend on the version move.
  ASSO_set_wb_eid_of_eref(eref, 0);
  DATUM_part_convert(axis, 40);
  EXPECT_EQ(ASSO_ask_wb_eid_of_eref(eref), FREC_ask_body_eid_p(axis));
}

TEST_F(DatumPart, PartConversionFixesOffsetPlanesThatReferToThemselves) {
  // rows: the offset's face reference is none, the plane's own, another plane's
  const double o[3] = {0, 0, 0}, up[3] = {0, 0, 7};
  // Made once and shared by the loop. It lies at z = 0 while the converted planes lie at z = 7, so
  // a plane pulled onto its reference would be noticed.
  FEATURE_RECORD* other = Plane(Vorn::ABS_DPLANE_PARMS::ThisClassId, "ABSOLUTE_DATUM_PLANE", o, kIdentity);
  for (int row = 0; row < 3; ++row) {
    FEATURE_RECORD* record = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", up, kIdentity);
    FREC_set_subtype(record, 1);
    OM_object_t* offset = OM_create_object(Vorn::OFFSET_PLANE_XFORM_PARMS::ThisClassId);
    if (row == 1) OM_set_pointer(offset, Vorn::OFFSET_PLANE_XFORM_PARMS::face_refAttId, FREF_create_dplane_fref(record));
    if (row == 2) OM_set_pointer(offset, Vorn::OFFSET_PLANE_XFORM_PARMS::face_refAttId, FREF_create_dplane_fref(other));
    tag_t transform = 0;
    int error = 0;
    // The transform is built from the offset parameters, so the face reference has to be set
    // before this call.
    create_transform(17, offset, nullptr, &transform, &error);
    ASSERT_EQ(error, 0);
    OM_delete_object(offset);
    // The attribute takes an object pointer although its name says tag, so the tag is resolved
    // first.
    OM_set_pointer(FREC_ask_parms(record), Vorn::DATUM_PLANE_PARMS::transform_tagAttId,
                   TAG_ask_pointer_of_tag(transform));
    EXPECT_EQ(DATUM_part_convert(record, 40), 0);
    const bool fixed = std::strstr(FREC_ask_type(record), "ABSOLUTE_DATUM_PLANE") != nullptr;
    // Rows 0 and 1 have no other plane to be offset from and become fixed planes; row 2 has a real
    // parent and keeps its type.
    EXPECT_EQ(fixed, row != 2) << row;
    double point[3];
    DPLANE_ask_point(FREC_ask_body_eid_p(record), point);
    EXPECT_DOUBLE_EQ(point[2], 7) << "the plane stays where it is";
  }
}
