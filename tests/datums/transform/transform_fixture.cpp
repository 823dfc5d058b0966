/*
 * Resets the state that outlives a single test and builds the datum records, references and
 * transforms the tests work on. References are made in layers: PlaneRef and AxisRef build a datum
 * record first and wrap it. Transform leaves the parameter attributes unset, and tests fill them
 * through the ids that Att finds by name.
 */
#include "transform_fixture.h"

#include "browsetree/partnav.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/update.h"
#include "featurebase/datum_services.h"
#include "featurebase/fmi.h"
#include "markup/annotation.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"

namespace transform_tests {

void TransformPart::SetUp() {
  // A fatal failure in the base only returns from the base; the macro stops this function too.
  ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
  FMA_set_without_kv_tag(Vorn::DATUM_PARMS::ThisClassId, true);
  PARTNAV_TEST_reset();
  ANN_TEST_reset();
  CMCP_clear_object_pick_points();
  FREC_set_global_feature_record(nullptr);
}

void TransformPart::TearDown() {
  // A test that stops at a failed assertion skips its own reset, so the global record is cleared
  // here, before the base takes the part down.
  FREC_set_global_feature_record(nullptr);
  MillimetrePart::TearDown();
}

Vorn::FEATURE_RECORD* TransformPart::Plane(int classId, const char* type, const double origin[3],
                                           const double frame[9]) {
  return fixtures::datum_plane_record(classId, type, origin, frame);
}

Vorn::FEATURE_RECORD* TransformPart::Axis(int classId, const char* type, const double start[3],
                                          const double end[3]) {
  return fixtures::datum_axis_record(classId, type, start, end);
}

Vorn::FACE_REFERENCE* TransformPart::PlaneRef(const double origin[3], const double frame[9]) {
  return FREF_create_dplane_fref(Plane(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", origin, frame));
}

Vorn::EDGE_REFERENCE* TransformPart::AxisRef(const double start[3], const double end[3]) {
  return EREF_create_daxis_eref(Axis(Vorn::DATUM_AXIS_PARMS::ThisClassId, "DATUM_AXIS", start, end));
}

Vorn::TRANSFORM* TransformPart::Transform(int parmsClassId) {
  auto* transform = static_cast<Vorn::TRANSFORM*>(OM_create_object(Vorn::TRANSFORM::ThisClassId));
  // With 0 parms stays null, which is the case of a transform without parameters.
  if (parmsClassId != 0)
    Vorn::OM::SetReferencedSubObject(transform, Vorn::TRANSFORM::parmsAttId, OM_create_object(parmsClassId));
  return transform;
}

Vorn::OM::AttributeId Att(const OM_object_t* object, const char* name) {
  Vorn::OM::AttributeId id =
      Vorn::OM::ClassRegistrant::Name2AttributeId(OM_ask_object_class(object), name, false);
  EXPECT_TRUE(id.IsValid()) << name;
  return id;
}

int ClassId(const char* name) {
  // An unknown name gives 0, which Transform would take as no parameters; the expectation makes
  // that visible.
  int id = OM_ask_class_id_of_name(name);
  EXPECT_NE(id, 0) << name;
  return id;
}

}  // namespace transform_tests
