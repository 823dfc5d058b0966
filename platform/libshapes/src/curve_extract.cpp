// Extracted curves and lines along datum axes: smart copies whose geometry
// follows their source.

#include "shapes/curve_extract.h"

#include <cstddef>
#include <new>

#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "geom.h"
#include "motion.h"
#include "reckon/entity.h"
#include "shapes/bcurve_general.h"
#include "shapes/curve_entities.h"
#include "shapes/daxis.h"

namespace Vorn {
namespace WireFrame {

// Builds a plain line or arc from a source object, then attaches a parms object naming that source
// so the curve can be recomputed later. The create functions at the end produce the first geometry
// directly; afterwards the evaluate callbacks rewrite the numbers of the same curve entity, and
// the parents callbacks name what it depends on. A static registration object ties both parms
// classes to their callbacks, so it has to be constructed before either create function is called.
int CurveExtractParmsClassId = 0, LineDatumAxisParmsClassId = 0;
int& CurveExtractParms::ThisClassId = CurveExtractParmsClassId;
int& LineDatumAxisParms::ThisClassId = LineDatumAxisParmsClassId;
OM::AttributeId CurveExtractParms::curveAttId, CurveExtractParms::toleranceAttId, LineDatumAxisParms::daxisAttId;

// Constructs in storage the caller supplies and passes null through. The global placement form is
// used even if the class declares its own operator new.
OM::Object* CurveExtractParms::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) CurveExtractParms(type, context) : nullptr;
}
OM::Object* LineDatumAxisParms::Create(void* memory, int type, void* context) {
  return memory ? ::new (memory) LineDatumAxisParms(type, context) : nullptr;
}

}  // namespace WireFrame
}  // namespace Vorn

using Vorn::WireFrame::CurveExtractParms;
using Vorn::WireFrame::LineDatumAxisParms;

namespace {

// A plain line or arc of the source's geometry in the part, or 0.
tag_t ExtractCopyOf(tag_t part, tag_t source) {
  const int type = RM_ask_entity_type(source);
  // An edge passes this test whatever its shape, so the type of the finished copy has to be
  // checked again below.
  if (type != RM_type_line && type != RM_type_arc && !(type == RM_type_solid && ES_solid_is_an_edge(source)))
    return 0;
  OZ_CURVE_struct_s* record = evcrvu(source);
  if (!record) return 0;
  const tag_t copy = CURVE__create_from_record(part, record);
  evcrvf(record);
  const int copyType = copy ? RM_ask_entity_type(copy) : 0;
  // A copy of another type is deleted here, so the caller gets either a usable line or arc, or 0
  // with no stray entity left in the part.
  if (copy && copyType != RM_type_line && copyType != RM_type_arc) {
    OM_delete_object(TAG_ask_pointer_of_tag(copy));
    return 0;
  }
  return copy;
}

// Moves the numbers of a fresh copy into the curve and drops the copy.
int TakeGeometry(tag_t curve, tag_t copy) {
  int code = RM_ERR_bad_type;
  // The types must match because the numbers are laid out per type: a line holds 6 and an arc 15.
  // If a straight edge has become circular, the line keeps its old numbers and the error is
  // returned.
  if (RM_ask_entity_type(copy) == RM_ask_entity_type(curve)) {
    int n = 0;
    double* data = nullptr;
    code = ES_ask_entity_data(copy, &n, &data);
    if (code == 0) code = ES_edit_entity_data(curve, data, n);
    SM_free(data);
  }
  // The copy is owned by this function and goes on every path, including a failed edit.
  OM_delete_object(TAG_ask_pointer_of_tag(copy));
  return code;
}

// Makes a temporary copy in the curve's own part and moves its numbers over, so the curve keeps
// its tag. If the source no longer yields a line or arc, the curve is left untouched.
int EvaluateExtract(tag_t so, OM_object_t* parms) {
  const tag_t source = static_cast<const CurveExtractParms*>(parms)->curve;
  const tag_t copy = ExtractCopyOf(PART_ask_part_of_object(so), source);
  return copy ? TakeGeometry(so, copy) : RM_ERR_bad_type;
}

int ExtractParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  return Vorn::Shapes::ListParents({static_cast<const CurveExtractParms*>(parms)->curve}, count, parents);
}

// Needs no temporary entity: an axis from (0,0,0) to (0,0,10) fills ends with 0,0,0,0,0,10, the
// layout a line stores.
int EvaluateDaxisLine(tag_t so, OM_object_t* parms) {
  double ends[6];
  if (int code = DAXIS_ask_end_points(static_cast<const LineDatumAxisParms*>(parms)->daxis, ends, ends + 3))
    return code;
  return LINE_set_end_points(so, ends);
}

int DaxisLineParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  return Vorn::Shapes::ListParents({static_cast<const LineDatumAxisParms*>(parms)->daxis}, count, parents);
}

// A plain curve made smart by its definition.
tag_t MakeSmart(tag_t curve, OM_object_t* parms, int update_option) {
  // No evaluation is run here, since the curve was just built from the same source.
  SO_set_parms(curve, parms);
  SO_set_update_option(curve, update_option);
  return curve;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// The offsets tie each attribute to its field, so a value set through the attribute id is what the
// callbacks read directly from the parms.
const Vorn::OM::ClassAttributeStruct kExtractAtts[] = {
    Vorn::OM::MemberAttribute(&Vorn::WireFrame::CurveExtractParmsClassId, &CurveExtractParms::curveAttId, "curve", 11,
                              offsetof(CurveExtractParms, curve), Vorn::OM::AttFlagTwoWay, Vorn::OM::AttTypeTag, 0),
    Vorn::OM::MemberAttribute(&Vorn::WireFrame::CurveExtractParmsClassId, &CurveExtractParms::toleranceAttId,
                              "tolerance", 12, offsetof(CurveExtractParms, tolerance), 0, Vorn::OM::AttTypeDouble, 0),
};
const Vorn::OM::ClassAttributeStruct kDaxisLineAtts[] = {
    Vorn::OM::MemberAttribute(&Vorn::WireFrame::LineDatumAxisParmsClassId, &LineDatumAxisParms::daxisAttId, "daxis",
                              21, offsetof(LineDatumAxisParms, daxis), Vorn::OM::AttFlagTwoWay, Vorn::OM::AttTypeTag,
                              0),
};
#pragma GCC diagnostic pop

struct ExtractRegistration {
  Vorn::OM::ClassRegistrant* registrants[2] = {};
  ExtractRegistration() {
    static const char* const names[] = {"WIREFRAME", "Vorn::WIREFRAME"};
    const Vorn::OM::PlatformClass classes[2] = {
        {"Vorn::WireFrame::CurveExtractParms", &Vorn::WireFrame::CurveExtractParmsClassId, 10,
         Vorn::OM::ClassFlagSubObject, 2, kExtractAtts, "Vorn::OM::SubObject", CurveExtractParms::Create,
         CurveExtractParms::Size},
        {"Vorn::WireFrame::LineDatumAxisParms", &Vorn::WireFrame::LineDatumAxisParmsClassId, 20,
         Vorn::OM::ClassFlagSubObject, 1, kDaxisLineAtts, "Vorn::OM::SubObject", LineDatumAxisParms::Create,
         LineDatumAxisParms::Size},
    };
    // The class table holds the addresses of the ids, while the SO registrations below pass their
    // values, so this loop must come first. The attribute counts in the table must match the
    // arrays above.
    for (int i = 0; i < 2; ++i) registrants[i] = Vorn::OM::BuildRegistrant(classes[i], names, 1);
    const SO_class_methods_t extract = {EvaluateExtract, ExtractParents, nullptr, nullptr};
    SO_register_parms_class(Vorn::WireFrame::CurveExtractParmsClassId, &extract);
    const SO_class_methods_t line = {EvaluateDaxisLine, DaxisLineParents, nullptr, nullptr};
    SO_register_parms_class(Vorn::WireFrame::LineDatumAxisParmsClassId, &line);
  }
  ~ExtractRegistration() {
    // Undoes the registrations in reverse order of building.
    for (int i = 1; i >= 0; --i)
      if (registrants[i]) Vorn::OM::ClassRegistrant::Destroy(registrants[i]);
  }
} g_extract_registration;

}  // namespace

extern "C" {

tag_t CURVE_create_extract(tag_t owner, int update_option, tag_t object, int, int, int, double tolerance) {
  tag_t part = owner ? PART_ask_part_of_object(owner) : 0;
  if (!part) part = CONTEXT_ask_work_part();
  const tag_t curve = ExtractCopyOf(part, object);
  // Parms are created only once the curve exists, so a refused source leaves nothing behind.
  if (!curve) return 0;
  auto* parms = static_cast<CurveExtractParms*>(OM_create_object(Vorn::WireFrame::CurveExtractParmsClassId));
  // Set through the attribute because it is declared two-way; a plain field write would bypass the
  // object manager.
  OM_set_tag(parms, CurveExtractParms::curveAttId, object);
  OM_set_real(parms, CurveExtractParms::toleranceAttId, tolerance);
  return MakeSmart(curve, parms, update_option);
}

tag_t LINE_create_daxis(tag_t owner, int update_option, tag_t daxis) {
  double ends[6];
  if (DAXIS_ask_end_points(daxis, ends, ends + 3) != 0) return 0;
  // Passes 1, not the caller's option, because LINE__create condemns the line on -1. The real
  // option is applied by MakeSmart. Coincident or non-finite ends give 0 here.
  const tag_t line = LINE__create(owner, 1, ends);
  if (!line) return 0;
  auto* parms = static_cast<LineDatumAxisParms*>(OM_create_object(Vorn::WireFrame::LineDatumAxisParmsClassId));
  OM_set_tag(parms, LineDatumAxisParms::daxisAttId, daxis);
  return MakeSmart(line, parms, update_option);
}

}  // extern "C"
