// Datum entities built from a record's parameters, and the face reference
// that stands for a datum plane.

#include "datums/datum_entity_create.h"
#include "datums/datum_fixed.h"
#include "featurebase/references.h"
#include "fixed_fixture.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vorn/ABS_DAXIS_PARMS.h"
#include "vorn/ABS_DPLANE_PARMS.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"

using namespace fixed_tests;
using Vorn::FEATURE_RECORD;

namespace {

// Makes a record with no body entity and with its parameters as creation leaves them. Class, type
// and subtype are set independently, so a test can combine ones that do not belong together.
FEATURE_RECORD* Bare(int classId, const char* type, int subtype) {
  FEATURE_RECORD* record = nullptr;
  EXPECT_EQ(CM_create_frec(classId, &record), 0);
  FREC_set_type(record, type);
  FREC_set_subtype(record, subtype);
  return record;
}

}  // namespace

TEST_F(FixedPart, ReversedFixedPlaneGetsTheNegatedNormal) {
  FEATURE_RECORD* record = Bare(Vorn::ABS_DPLANE_PARMS::ThisClassId, "ABSOLUTE_DATUM_PLANE", 0);
  auto* parms = static_cast<Vorn::ABS_DPLANE_PARMS*>(FREC_ask_parms(record));
  // The third row of kNormalX is the normal (1, 0, 0). With the direction type 2 set below, the
  // entity must report (-1, 0, 0).
  for (int i = 0; i < 9; ++i) OM_set_real_elem(parms, Vorn::ABS_DPLANE_PARMS::matrixAttId, i, kNormalX[i]);
  OM_set_short(parms, Vorn::DATUM_PARMS::dir_typeAttId, 2);
  tag_t plane = 0;
  int error = -1;
  create_datum_plane_entity(record, &plane, &error);
  ASSERT_EQ(error, 0);
  double n[3];
  DPLANE_ask_direction(plane, n);
  const double negated[3] = {-1, 0, 0};
  ExpectNear(n, negated, 3, "normal");
  EXPECT_EQ(FREC_ask_body_eid_p(record), 0u);  // the caller stores the body
}

// Each row has one thing that does not fit: the type string, the subtype or the parameter class.
// The "_X" row guards against matching by prefix, and the row after it against trusting the type
// without looking at the parameters.
TEST_F(FixedPart, RecordsWithoutACalculationGetNoEntity) {
  struct Case {
    const char* what;
    int classId;
    const char* type;
    int subtype;
    bool plane;
  } cases[] = {
      {"unknown plane type", Vorn::DATUM_PLANE_PARMS::ThisClassId, "NO_SUCH_DATUM_PLANE", 0, true},
      {"plane subtype out of range", Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", 9, true},
      {"type matched as a whole string", Vorn::ABS_DPLANE_PARMS::ThisClassId, "ABSOLUTE_DATUM_PLANE_X", 0, true},
      {"fixed type with other parameters", Vorn::DATUM_PLANE_PARMS::ThisClassId, "ABSOLUTE_DATUM_PLANE", 0, true},
      {"axis subtype out of range", Vorn::DATUM_AXIS_PARMS::ThisClassId, "DATUM_AXIS", 0, false},
  };
  for (const Case& c : cases) {
    FEATURE_RECORD* record = Bare(c.classId, c.type, c.subtype);
    // Both outputs start with the opposite of what is expected, so the test shows that a failure
    // clears the entity and sets the error.
    tag_t entity = 77;
    int error = 0;
    if (c.plane)
      create_datum_plane_entity(record, &entity, &error);
    else
      create_datum_axis_entity(record, &entity, &error);
    EXPECT_EQ(error, 670437) << c.what;
    EXPECT_EQ(entity, 0u) << c.what;
  }
}

// Neither point is set, so both keep the equal values of new parameters. Two coincident points
// give no direction, and no axis can be built.
TEST_F(FixedPart, FixedAxisWithCoincidentPointsGetsNoEntity) {
  FEATURE_RECORD* record = Bare(Vorn::ABS_DAXIS_PARMS::ThisClassId, "ABSOLUTE_DATUM_AXIS", 0);
  tag_t axis = 0;
  int error = 0;
  create_datum_axis_entity(record, &axis, &error);
  EXPECT_EQ(error, DATUM_ERR_no_entity);
  EXPECT_EQ(axis, 0u);
}

TEST_F(FixedPart, PlaneFaceReferenceOfTheEntityIsReturnedFirst) {
  const double o[3] = {0, 0, 0};
  FEATURE_RECORD* record = nullptr;
  ASSERT_EQ(ABS_DPLANE_create_frec_no_update(o, kIdentity, &record), 0);
  // Made directly from the record beforehand, so create_dplane_fref has to find this reference and
  // not add a second one to the plane.
  Vorn::FACE_REFERENCE* own = FREF_create_dplane_fref(record);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(create_dplane_fref(record), own);
}

TEST_F(FixedPart, PlaneFaceReferenceIsMadeOnceFromTheDatumLabel) {
  // Without a body: a reference with the datum plane's label, kept in the
  // record's list and found there again.
  FEATURE_RECORD* bare = Bare(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", 1);
  Vorn::FACE_REFERENCE* first = create_dplane_fref(bare);
  ASSERT_NE(first, nullptr);
  // The label names the record itself, which lets the reference be found again without any entity.
  FREF_face_label_s_t label = {bare, -3, 0};
  EXPECT_TRUE(FREF_search_face_label(first, &label));
  // Bare stores no body, so there is nothing to bind the reference to.
  EXPECT_EQ(ASSO_ask_wb_eid_of_fref(first), 0u);
  EXPECT_EQ(create_dplane_fref(bare), first);

  // With a body but no reference yet: the new one is bound to the body and
  // stands for the datum plane.
  const double o[3] = {0, 0, 0};
  // The fixture gives this record a plane entity but the test has made no reference for it, so the
  // call has to create one.
  FEATURE_RECORD* record = RecordWithPlane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", o, kIdentity);
  const tag_t plane = FREC_ask_body_eid_p(record);
  Vorn::FACE_REFERENCE* made = create_dplane_fref(record);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(ASSO_ask_wb_eid_of_fref(made), plane);
  // Checks the way back, from the plane entity to its reference; a reference bound in one
  // direction only would fail here.
  EXPECT_EQ(FREF_ask_fref_of_dplane(plane), made);
  EXPECT_EQ(create_dplane_fref(record), made);
}
