// Datum recognition, top targets, coinciding datums and reference directions.

#include <cmath>
#include <string>

#include "core_fixture.h"
#include "datums/datum_csys.h"
#include "datums/datum_queries.h"
#include "document/exp.h"
#include "featurebase/references.h"
#include "featurebase/transforms.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "shapes/daxis.h"
#include "vorn/ABS_DAXIS_PARMS.h"
#include "vorn/AXIS_AXIS_DPLANE_PARMS.h"
#include "vorn/COORD_DAXIS_XFORM_PARMS.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_CSYS_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/EE_DPLANE_FTR_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "vorn/TRANSFORM.h"
#include "test_constants.h"

using namespace datum_tests;
using Vorn::FEATURE_RECORD;

namespace {

using test_constants::kIdentity;
// The third row is the normal. The first row is negated with it so that the matrix stays a
// rotation: the product of the diagonal is +1.
const double kFlipped[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};  // normal -z
const double kTilted[9] = {1, 0, 0, 0, 0.6, 0.8, 0, -0.8, 0.6};

bool Contains(Vorn::OM::Set* set, OM_object_t* object) {
  return object && OM_is_member_of_set(set, OM_ask_object_tag(object));
}

}  // namespace

// All rows share the parameter class DATUM_PARMS, even the sketch and the hole, so the differing
// answers have to come from the type string.
TEST_F(DatumPart, RecognisesDatumsByTypeString) {
  struct Row {
    const char* type;
    int datum, sketch, absolute, abs_plane, abs_axis, axis, plane;
  };
  const Row rows[] = {
      {"ABSOLUTE_DATUM_AXIS", 1, 0, 1, 0, 1, 1, 0},
      {"FIXED_DATUM_AXIS", 1, 0, 0, 0, 0, 1, 0},
      {"ABSOLUTE_DATUM_PLANE", 1, 0, 1, 1, 0, 0, 1},
      {"DATUM_PLANE", 1, 0, 0, 0, 0, 0, 1},
      {"SKETCH", 0, 1, 0, 0, 0, 0, 0},
      {"SIMPLE_HOLE", 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Row& row : rows) {
    FEATURE_RECORD* record = nullptr;
    ASSERT_EQ(CM_create_frec(Vorn::DATUM_PARMS::ThisClassId, &record), 0);
    FREC_set_type(record, row.type);
    SCOPED_TRACE(row.type);
    EXPECT_EQ(is_frec_of_type_datum(record), row.datum);
    // The right side is a bool and compares as 0 or 1, so the function must return exactly 1, not
    // just a nonzero value.
    EXPECT_EQ(is_frec_of_type_datum_or_sketch(record), row.datum || row.sketch);
    EXPECT_EQ(DATUM_is_frec_a_sketch(record), row.sketch);
    EXPECT_EQ(is_frec_of_type_sketch(record), row.sketch);
    EXPECT_EQ(DATUM_is_an_absolute_datum(record), row.absolute);
    EXPECT_EQ(DATUM_is_an_absolute_dplane(record), row.abs_plane);
    EXPECT_EQ(DATUM_is_an_absolute_daxis(record), row.abs_axis);
    EXPECT_EQ(DATUM_is_frec_a_daxis(record), row.axis);
    EXPECT_EQ(DATUM_is_frec_a_dplane(record), row.plane);
  }
  EXPECT_EQ(is_frec_of_type_datum(nullptr), 0);
}

TEST_F(DatumPart, DatumEntitiesKnowTheirFeatureAndReferences) {
  const double o[3] = {0, 0, 10};
  FEATURE_RECORD* fixed = FixedPlane(o, kIdentity);
  FEATURE_RECORD* relative = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", o, kIdentity);
  tag_t fixed_plane = FREC_ask_body_eid_p(fixed);
  tag_t relative_plane = FREC_ask_body_eid_p(relative);
  EXPECT_EQ(DATUM_ask_frec_of_datum_entity(fixed_plane), fixed);
  EXPECT_EQ(datum_ftn_is_an_absolute_datum(&fixed_plane), 1);
  EXPECT_EQ(datum_ftn_is_an_absolute_datum(&relative_plane), 0);
  tag_t none = 0;
  EXPECT_EQ(datum_ftn_is_an_absolute_datum(&none), 0);

  EXPECT_EQ(DATUM_is_frec_a_datum(relative), 1);
  EXPECT_EQ(DATUM_is_frec_a_datum(BodyFeature(5)), 0);

  Vorn::FACE_REFERENCE* fref = FREF_create_dplane_fref(fixed);
  tag_t entity = 99;
  EXPECT_EQ(DATUM_is_a_datum_fref(fref, &entity), 1);
  EXPECT_EQ(entity, fixed_plane);
  EXPECT_TRUE(DATUM_is_an_abs_datum_fref(fref));
  EXPECT_FALSE(DATUM_is_an_abs_datum_fref(FREF_create_dplane_fref(relative)));

  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 50};
  FEATURE_RECORD* axis = Axis(Vorn::DATUM_PARMS::ThisClassId, "DATUM_AXIS", s, e);
  Vorn::EDGE_REFERENCE* eref = EREF_create_daxis_eref(axis);
  EXPECT_EQ(DATUM_is_a_datum_eref(eref, &entity), 1);
  EXPECT_EQ(entity, FREC_ask_body_eid_p(axis));
  // An axis entity is answered with the tag of the edge reference created above, not with a tag of
  // the entity itself or its feature. A plane entity and tag 0 give 0.
  EXPECT_EQ(DATUM_ask_daxis_tag(FREC_ask_body_eid_p(axis)), OM_ask_object_tag(eref));
  EXPECT_EQ(DATUM_ask_daxis_tag(fixed_plane), 0u);
  EXPECT_EQ(DATUM_ask_daxis_tag(0), 0u);
}

TEST_F(DatumPart, TopTargetFollowsDatumParentsToTheBody) {
  const double o[3] = {0, 0, 0};
  FEATURE_RECORD* body = BodyFeature(77);
  int body_target = 0;
  DATUM_ask_top_target_of_frec(body, &body_target);
  // The chained search is compared with this target. If it were 0, a search that found nothing
  // would match it as well.
  ASSERT_NE(body_target, 0);

  FEATURE_RECORD* direct = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", o, kIdentity);
  FEATURE_RECORD* chained = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", o, kIdentity);
  g_parents[direct] = {body};
  g_parents[chained] = {direct};
  int target = 0;
  DATUM_ask_top_target_of_frec(chained, &target);
  EXPECT_EQ(target, body_target);

  // A fixed datum depends on no body, whatever its parents say.
  FEATURE_RECORD* fixed = FixedPlane(o, kIdentity);
  g_parents[fixed] = {body};
  // target still holds the body's value from the search before, so the 0 must really be written.
  // The query count of 0 shows that the parents are not even asked for.
  DATUM_ask_top_target_of_frec(fixed, &target);
  EXPECT_EQ(target, 0);
  EXPECT_EQ(g_parent_queries[fixed], 0);
}

TEST_F(DatumPart, TopTargetEndsInCyclesAndRecoversFromRaisedErrors) {
  const double o[3] = {0, 0, 0};
  FEATURE_RECORD* body = BodyFeature(77);
  FEATURE_RECORD* a = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", o, kIdentity);
  FEATURE_RECORD* b = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", o, kIdentity);
  FEATURE_RECORD* c = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", o, kIdentity);
  // a -> b -> c -> b: a cycle that does not pass the starting record.
  g_parents[a] = {b};
  g_parents[b] = {c};
  // c names b and then a, both already on the path a, b, c. No body can be reached, so the answer
  // is 0, and b and c are each asked for their parents once.
  g_parents[c] = {b, a};
  int target = -1;
  DATUM_ask_top_target_of_frec(a, &target);
  EXPECT_EQ(target, 0);
  EXPECT_EQ(g_parent_queries[b], 1);
  EXPECT_EQ(g_parent_queries[c], 1);

  // An error inside the search leaves no guard behind: the next search of
  // the same record runs in full.
  g_raise_for = c;
  // c now leads to the body, so the chain a, b, c can be resolved as soon as the error is switched
  // off.
  g_parents[c] = {body};
  EXPECT_ANY_THROW(DATUM_ask_top_target_of_frec(a, &target));
  g_raise_for = nullptr;
  int body_target = 0;
  DATUM_ask_top_target_of_frec(body, &body_target);
  // If the raised error had left a mark on a, b or c, this search would take that record for a
  // visited one and end with 0.
  DATUM_ask_top_target_of_frec(a, &target);
  EXPECT_EQ(target, body_target);
  EXPECT_NE(target, 0);
}

TEST_F(DatumPart, ExistingDatumPlanesOnTheSameOrOppositeSide) {
  const double at5[3] = {0, 0, 5}, at8[3] = {0, 0, 8}, below[3] = {0, 0, -5};
  auto frefOf = [&](FEATURE_RECORD* record) { return FREF_create_dplane_fref(record); };
  Vorn::FACE_REFERENCE* same = frefOf(FixedPlane(at5, kIdentity));
  Vorn::FACE_REFERENCE* opposite = frefOf(FixedPlane(at5, kFlipped));
  Vorn::FACE_REFERENCE* parallel = frefOf(FixedPlane(at8, kIdentity));
  // The z values of normal and point multiply to (-1) * (-5) = 5, the same plane constant as that
  // of the searched plane, though this one lies at z = -5. Comparing constants without directions
  // would find it.
  Vorn::FACE_REFERENCE* mirrored = frefOf(FixedPlane(below, kFlipped));  // d' = +5 but facing down
  Vorn::FACE_REFERENCE* tilted = frefOf(FixedPlane(at5, kTilted));
  FEATURE_RECORD* hidden = FixedPlane(at5, kIdentity);
  Vorn::FACE_REFERENCE* suppressed = frefOf(hidden);
  // Suppressed planes are left out even where they coincide; without this line the same side would
  // have two members.
  SUP_set_suppress_frec(hidden, 1);

  // The point lies in the plane z = 5 but is not the origin (0, 0, 5) of the datums there, so
  // planes have to be compared by distance along the normal and not by origin.
  const double point[3] = {3, -4, 5}, normal[3] = {0, 0, 1};
  Vorn::OM::Set* same_set = nullptr;
  Vorn::OM::Set* opposite_set = nullptr;
  DATUM_ask_existing_datum_planes(point, normal, &same_set, &opposite_set);
  EXPECT_EQ(OM_sizeof_set(same_set), 1);
  EXPECT_TRUE(Contains(same_set, same));
  EXPECT_EQ(OM_sizeof_set(opposite_set), 1);
  EXPECT_TRUE(Contains(opposite_set, opposite));
  for (auto* fref : {parallel, mirrored, tilted, suppressed}) {
    EXPECT_FALSE(Contains(same_set, fref));
    EXPECT_FALSE(Contains(opposite_set, fref));
  }
  OM_delete_object(same_set);
  OM_delete_object(opposite_set);
}

TEST_F(DatumPart, ExistingDatumAxesOnALineAndInAPlane) {
  const double p0[3] = {0, 2, 0}, p10[3] = {10, 2, 0}, p3[3] = {3, 2, 0};
  const double q0[3] = {0, 3, 0}, q10[3] = {10, 3, 0};
  const double r0[3] = {0, 3, 1}, r10[3] = {10, 3, 1};
  Vorn::EDGE_REFERENCE* along = EREF_create_daxis_eref(FixedAxis(p0, p10));  // starts at the given point
  // Runs from x = 10 to x = 3 on the same line, so its direction is -x. The given point at x = 0
  // lies outside that stretch, which means the whole line counts, not the segment between the end
  // points.
  Vorn::EDGE_REFERENCE* back = EREF_create_daxis_eref(FixedAxis(p10, p3));
  Vorn::EDGE_REFERENCE* beside = EREF_create_daxis_eref(FixedAxis(q0, q10));
  // Lies at z = 1, off the line and also off the plane z = 0 used below, so neither query may
  // return it. The axis before it is off the line but in that plane.
  Vorn::EDGE_REFERENCE* above = EREF_create_daxis_eref(FixedAxis(r0, r10));

  const double direction[3] = {1, 0, 0};
  Vorn::OM::Set* same = nullptr;
  Vorn::OM::Set* opposite = nullptr;
  DATUM_ask_existing_datum_axes(p0, direction, &same, &opposite);
  EXPECT_EQ(OM_sizeof_set(same), 1);
  EXPECT_TRUE(Contains(same, along));
  EXPECT_EQ(OM_sizeof_set(opposite), 1);
  EXPECT_TRUE(Contains(opposite, back));
  OM_delete_object(same);
  OM_delete_object(opposite);

  const double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1};
  DATUM_ask_existing_datum_axes_on_plane(origin, normal, direction, &same, &opposite);
  // Within the plane z = 0 the position of an axis no longer matters, just its direction: the axes
  // at y = 2 and y = 3 both count as the same.
  EXPECT_EQ(OM_sizeof_set(same), 2);
  EXPECT_TRUE(Contains(same, along));
  EXPECT_TRUE(Contains(same, beside));
  EXPECT_TRUE(Contains(opposite, back));
  EXPECT_FALSE(Contains(same, above));
  EXPECT_FALSE(Contains(opposite, above));
  OM_delete_object(same);
  OM_delete_object(opposite);
}

TEST_F(DatumPart, ReferenceDirectionsAreUnitAndDegenerateOnesFail) {
  const double o[3] = {1, 2, 3};
  FEATURE_RECORD* plane = FixedPlane(o, kFlipped);
  // The axis is 50 long, so its unit direction is (0, 30/50, 40/50) = (0, 0.6, 0.8).
  const double s[3] = {0, 0, 0}, e[3] = {0, 30, 40};
  FEATURE_RECORD* axis = FixedAxis(s, e);
  double direction[3];
  int error = -1;
  DATUM_cal_reference_direction(OM_ask_object_tag(FREF_create_dplane_fref(plane)), direction, &error);
  EXPECT_EQ(error, 0);
  EXPECT_NEAR(direction[2], -1.0, 1e-12);
  DATUM_cal_reference_direction(OM_ask_object_tag(EREF_create_daxis_eref(axis)), direction, &error);
  EXPECT_EQ(error, 0);
  EXPECT_NEAR(direction[1], 0.6, 1e-12);
  EXPECT_NEAR(direction[2], 0.8, 1e-12);
  // A record names an object but no direction.
  DATUM_cal_reference_direction(OM_ask_object_tag(plane), direction, &error);
  EXPECT_EQ(error, 671238);
  // There are two ways to fail: an object without a direction is reported through error, while tag
  // 0 raises an exception.
  EXPECT_ANY_THROW(DATUM_cal_reference_direction(0, direction, &error));
}

TEST_F(DatumPart, AxisDataSymmetricPointsAndAlgorithmVersions) {
  const double s[3] = {1, 1, 1}, e[3] = {1, 1, 21};
  FEATURE_RECORD* fixed = FixedAxis(s, e);
  double origin[3], direction[3];
  DATUM_ask_daxis_data(fixed, origin, direction);
  EXPECT_DOUBLE_EQ(origin[2], 1.0);
  EXPECT_DOUBLE_EQ(direction[2], 20.0);  // point - origin, not unit
  FEATURE_RECORD* relative = Axis(Vorn::DATUM_PARMS::ThisClassId, "DATUM_AXIS", s, e);
  DATUM_ask_daxis_data(relative, origin, direction);
  // The same end points give length 20 for the fixed axis and 1 for the relative one, so a caller
  // that needs a unit vector has to normalise the result itself.
  EXPECT_NEAR(direction[2], 1.0, 1e-12);
  const double o[3] = {0, 0, 0};
  EXPECT_ANY_THROW(DATUM_ask_daxis_data(FixedPlane(o, kIdentity), origin, direction));

  const double center[3] = {10, 0, -4}, vector[3] = {0, 6, 8};
  double first[3], second[3];
  // The points lie half the vector to either side of the center: half of (0, 6, 8) is (0, 3, 4),
  // so first is (10, -3, -8) and second (10, 3, 0).
  DATUM_ask_two_symmetric_points(center, vector, first, second);
  EXPECT_NEAR(first[1], -3, 1e-12);
  EXPECT_NEAR(first[2], -8, 1e-12);
  EXPECT_NEAR(second[0], 10, 1e-12);
  EXPECT_NEAR(second[2], 0, 1e-12);

  FEATURE_RECORD* two_axes = Plane(Vorn::AXIS_AXIS_DPLANE_PARMS::ThisClassId, "DATUM_PLANE", o, kIdentity);
  // Two separate version fields of one parameter object. The different values 3 and 5 show which
  // of them each query reads.
  static_cast<Vorn::AXIS_AXIS_DPLANE_PARMS*>(FREC_ask_parms(two_axes))->algorithm_version = 3;
  static_cast<Vorn::DATUM_PARMS*>(FREC_ask_parms(two_axes))->algo_version = 5;
  FEATURE_RECORD* other = Plane(Vorn::EE_DPLANE_FTR_PARMS::ThisClassId, "DATUM_PLANE", o, kIdentity);
  unsigned char version = 99;
  DATUM_ask_algo_version_dplane(two_axes, &version);
  EXPECT_EQ(version, 3);
  DATUM_ask_algo_version_dplane(other, &version);
  EXPECT_EQ(version, 0);
  DATUM_ask_algo_version_datum(two_axes, &version);
  EXPECT_EQ(version, 5);
  DATUM_ask_algo_version_of_daxis(fixed, &version);
  EXPECT_EQ(version, 0);
}

TEST_F(DatumPart, OffsetPlaneAnswersExactlyItsOffsetExpression) {
  const double o[3] = {0, 0, 0};
  FEATURE_RECORD* offset = Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", o, kIdentity);
  FREC_set_subtype(offset, 1);
  OM_object_t* transform = OM_create_object(Vorn::TRANSFORM::ThisClassId);
  OM_object_t* method = OM_create_object(Vorn::OFFSET_PLANE_XFORM_PARMS::ThisClassId);
  // The query has to follow this chain: the plane's parameters point to the transform, the
  // transform to its method, and the method to the expression.
  Vorn::OM::SetReferencedSubObject(transform, Vorn::TRANSFORM::parmsAttId, method);
  OM_set_pointer(FREC_ask_parms(offset), Vorn::DATUM_PLANE_PARMS::transform_tagAttId, transform);
  EXP_expression_t* distance = nullptr;
  ASSERT_EQ(EXP_create_system_exp(part, "12.5", &distance), 0);
  OM_set_pointer(method, Vorn::OFFSET_PLANE_XFORM_PARMS::offsetAttId, distance);

  Vorn::EXP_expression** exps = nullptr;
  int count = -1;
  EXPECT_EQ(DATUM_ask_exps_of_datum(offset, &exps, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(static_cast<OM_object_t*>(exps[0]), static_cast<OM_object_t*>(distance));
  SM_free(exps);

  // Another subtype of the same class is no offset plane.
  FREC_set_subtype(offset, 2);
  // The pointer was just freed and is cleared so that it cannot be freed a second time if the call
  // leaves it alone.
  exps = nullptr;
  DATUM_ask_exps_of_datum(offset, &exps, &count);
  // count is still 1 from the first call, so the check fails unless the query writes it.
  EXPECT_NE(count, 1);
  SM_free(exps);
}

TEST_F(DatumPart, CoordinateSystemsAreDatumsWithSevenComponents) {
  FEATURE_RECORD* csys = nullptr;
  ASSERT_EQ(CM_create_frec(Vorn::DATUM_CSYS_PARMS::ThisClassId, &csys), 0);
  FREC_set_type(csys, "DATUM_CSYS");
  auto* parms = static_cast<Vorn::DATUM_CSYS_PARMS*>(FREC_ask_parms(csys));
  // Any live objects serve as components here: the records of other datums.
  const double o[3] = {0, 0, 0};
  // In the order of the answer: the origin, then three planes, then three axes. The loop below
  // puts parts 1 to 3 into the planes and 4 to 6 into the axes.
  tag_t parts[7];
  for (tag_t& part : parts) part = OM_ask_object_tag(FixedPlane(o, kIdentity));
  OM_set_tag(parms, Vorn::DATUM_CSYS_PARMS::originAttId, parts[0]);
  for (int i = 0; i < 3; ++i) {
    OM_set_tag_elem(parms, Vorn::DATUM_CSYS_PARMS::planeAttId, i, parts[1 + i]);
    OM_set_tag_elem(parms, Vorn::DATUM_CSYS_PARMS::axisAttId, i, parts[4 + i]);
  }
  EXPECT_TRUE(DATUM_CSYS_is_csys_frec(csys));
  EXPECT_EQ(DATUM_is_frec_a_datum(csys), 1);
  tag_t components[7] = {};
  DATUM_CSYS__ask_feature_components(csys, components);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(components[i], parts[i]) << i;

  auto* plane = static_cast<FEATURE_RECORD*>(TAG_ask_pointer_of_tag(parts[1]));
  EXPECT_FALSE(DATUM_CSYS_is_csys_frec(plane));
  EXPECT_FALSE(DATUM_CSYS_is_csys_frec(nullptr));
  // Filled with 9 to show that the array is left as it was when the record is no coordinate
  // system.
  tag_t untouched[7] = {9, 9, 9, 9, 9, 9, 9};
  DATUM_CSYS__ask_feature_components(plane, untouched);
  EXPECT_EQ(untouched[1], 9u);
}

TEST_F(DatumPart, CoordinateAxisVersionIsReadThroughItsTransform) {
  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 10};
  FEATURE_RECORD* axis = Axis(Vorn::DATUM_AXIS_PARMS::ThisClassId, "DATUM_AXIS", s, e);
  auto* parms = static_cast<Vorn::DATUM_AXIS_PARMS*>(FREC_ask_parms(axis));
  // The version is stored in the axis parameters, not in the method object or the transform.
  parms->algorithm_version = 6;
  OM_object_t* method = OM_create_object(Vorn::COORD_DAXIS_XFORM_PARMS::ThisClassId);
  tag_t transform = 0;
  int error = 0;
  create_transform(17, method, nullptr, &transform, &error);
  ASSERT_EQ(error, 0);
  OM_delete_object(method);
  // The attribute takes a pointer in spite of its name, so the tag is resolved first.
  OM_set_pointer(parms, Vorn::DATUM_AXIS_PARMS::transform_tagAttId, TAG_ask_pointer_of_tag(transform));
  unsigned char version = 0;
  DATUM_ask_algo_version_of_daxis(axis, &version);
  EXPECT_EQ(version, 6);
}
