// Clearing the references and transforms of relative datums.

#include "core_fixture.h"
#include "datums/datum_removal.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "vorn/ABS_DPLANE_PARMS.h"
#include "vorn/CYL_DATUM_PLANE_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/EDGE_ANGLE_DPLANE_PARMS.h"
#include "vorn/EE_DPLANE_FTR_PARMS.h"
#include "vorn/FRENET_DPLANE_PARMS.h"
#include "vorn/TRANSFORM.h"
#include "test_constants.h"

using namespace datum_tests;
using Vorn::FEATURE_RECORD;

namespace {
using test_constants::kIdentity;
}  // namespace

// One edge and one face reference are shared by all three records, so each expectation below tests
// how the parameter class's own attributes are cleared, not how the references were made.
TEST_F(DatumPart, ReferencesAreClearedByExactClass) {
  FEATURE_RECORD* source = Axis(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_AXIS", kOrigin, kIdentity + 6);
  Vorn::EDGE_REFERENCE* edge = EREF_create_daxis_eref(source);
  Vorn::FACE_REFERENCE* face = FREF_create_dplane_fref(FixedPlane(kOrigin, kIdentity));

  FEATURE_RECORD* two_edges = Plane(Vorn::EE_DPLANE_FTR_PARMS::ThisClassId, "DATUM_PLANE", kOrigin, kIdentity);
  auto* ee = static_cast<Vorn::EE_DPLANE_FTR_PARMS*>(FREC_ask_parms(two_edges));
  // Both edge slots get the same reference. Clearing therefore has to go slot by slot: emptying
  // edge1 alone would leave edge2 still pointing at it.
  OM_set_pointer(ee, Vorn::EE_DPLANE_FTR_PARMS::edge1AttId, edge);
  OM_set_pointer(ee, Vorn::EE_DPLANE_FTR_PARMS::edge2AttId, edge);
  FEATURE_RECORD* angle = Plane(Vorn::EDGE_ANGLE_DPLANE_PARMS::ThisClassId, "DATUM_PLANE", kOrigin, kIdentity);
  auto* ea = static_cast<Vorn::EDGE_ANGLE_DPLANE_PARMS*>(FREC_ask_parms(angle));
  OM_set_pointer(ea, Vorn::EDGE_ANGLE_DPLANE_PARMS::edge_refAttId, edge);
  OM_set_pointer(ea, Vorn::EDGE_ANGLE_DPLANE_PARMS::face_refAttId, face);
  FEATURE_RECORD* cylinder = Plane(Vorn::CYL_DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", kOrigin, kIdentity);
  auto* cy = static_cast<Vorn::CYL_DATUM_PLANE_PARMS*>(FREC_ask_parms(cylinder));
  OM_set_pointer(cy, Vorn::CYL_DATUM_PLANE_PARMS::face_refAttId, face);
  // This slot holds a tag, not a pointer, so it is set from the edge's tag and later compared with
  // that tag. It must survive the call that clears face_ref of the same object.
  OM_set_tag(cy, Vorn::CYL_DATUM_PLANE_PARMS::direction_refAttId, OM_ask_object_tag(edge));

  // The parameter objects are changed in place, so the pointers ee, ea and cy taken before the
  // call are still the ones to read afterwards.
  for (FEATURE_RECORD* record : {two_edges, angle, cylinder}) delete_refs_in_datum_parms(record);
  EXPECT_EQ(ee->edge1, nullptr);
  EXPECT_EQ(ee->edge2, nullptr);
  EXPECT_EQ(ea->edge_ref, nullptr);
  EXPECT_EQ(ea->face_ref, nullptr);
  EXPECT_EQ(cy->face_ref, nullptr);
  EXPECT_EQ(cy->direction_ref, OM_ask_object_tag(edge));  // not a reference the table clears

  // Without "DATUM" in the type string nothing is touched.
  FEATURE_RECORD* other = Plane(Vorn::EE_DPLANE_FTR_PARMS::ThisClassId, "SKETCH", kOrigin, kIdentity);
  // This record has the same class as two_edges, which did lose its edges. Only the type string
  // differs, so an edge that stays shows the string is checked as well as the class.
  auto* kept = static_cast<Vorn::EE_DPLANE_FTR_PARMS*>(FREC_ask_parms(other));
  OM_set_pointer(kept, Vorn::EE_DPLANE_FTR_PARMS::edge1AttId, edge);
  delete_refs_in_datum_parms(other);
  EXPECT_EQ(kept->edge1, edge);
}

TEST_F(DatumPart, FrenetPlaneDropsItsCurveAndExpressions) {
  FEATURE_RECORD* frenet = Plane(Vorn::FRENET_DPLANE_PARMS::ThisClassId, "DATUM_PLANE", kOrigin, kIdentity);
  auto* parms = static_cast<Vorn::FRENET_DPLANE_PARMS*>(FREC_ask_parms(frenet));
  FEATURE_RECORD* source = Axis(Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_AXIS", kOrigin, kIdentity + 6);
  Vorn::EDGE_REFERENCE* edge = EREF_create_daxis_eref(source);
  OM_set_tag(parms, Vorn::FRENET_DPLANE_PARMS::grefAttId, OM_ask_object_tag(edge));
  OM_set_tag(parms, Vorn::FRENET_DPLANE_PARMS::direction_refAttId, OM_ask_object_tag(edge));
  delete_refs_in_datum_parms(frenet);
  // Tag attributes read 0 once cleared, where pointer attributes read null. Unlike in the cylinder
  // parameters above, direction_ref is cleared for this class.
  EXPECT_EQ(parms->gref, 0u);
  EXPECT_EQ(parms->direction_ref, 0u);
  EXPECT_EQ(parms->curve_parameter, nullptr);
}

// Rows one and three share the type string "DATUM_PLANE" but expect opposite results, so the
// parameter class must decide and not the string.
TEST_F(DatumPart, TransformPointerIsClearedOnlyForRelativeDatums) {
  auto with_transform = [&](int classId, const char* type) {
    FEATURE_RECORD* record = Plane(classId, type, kOrigin, kIdentity);
    OM_object_t* transform = OM_create_object(Vorn::TRANSFORM::ThisClassId);
    // The class is known only from the row, so the attribute id is looked up by name at run time
    // and not taken from a class constant.
    OM_set_pointer(FREC_ask_parms(record),
                   Vorn::OM::ClassRegistrant::Name2AttributeId(classId, "transform_tag", true), transform);
    return record;
  };
  struct Row {
    int classId;
    const char* type;
    bool cleared;
  };
  const Row rows[] = {
      {Vorn::DATUM_PLANE_PARMS::ThisClassId, "DATUM_PLANE", true},
      {Vorn::EE_DPLANE_FTR_PARMS::ThisClassId, "SKETCH", true},  // type string not consulted
      {Vorn::FRENET_DPLANE_PARMS::ThisClassId, "DATUM_PLANE", false},
      {Vorn::ABS_DPLANE_PARMS::ThisClassId, "ABSOLUTE_DATUM_PLANE", false},
  };
  for (const Row& row : rows) {
    FEATURE_RECORD* record = with_transform(row.classId, row.type);
    delete_xform_in_datum_parms(record);
    auto id = Vorn::OM::ClassRegistrant::Name2AttributeId(row.classId, "transform_tag", true);
    // Both sides are truth values, so the rows marked false also check something: their pointer
    // must still be set. For the Frenet row a kept transform gives false == false, which passes.
    EXPECT_EQ(OM_ask_pointer(FREC_ask_parms(record), id) == nullptr, row.cleared) << OM_ask_class_name(row.classId);
  }
}
