// Removal of the references and the positioning transform of relative datums.

#include "datums/datum_removal.h"

#include <cstring>

#include "datums/datum_queries.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/FRENET_DAXIS_XFORM_PARMS.h"
#include "vorn/FRENET_DPLANE_PARMS.h"
#include "vorn/FRENET_DPLANE_XFORM_PARMS.h"
#include "vorn/TRANSFORM.h"

using Vorn::FEATURE_RECORD;

namespace {

struct ReferenceAttributes {
  const char* className;
  const char* first;
  const char* second;
};

// Reference attributes by parameter class; every one is an object pointer.
const ReferenceAttributes kReferences[] = {
    {"Vorn::EE_DPLANE_FTR_PARMS", "edge1", "edge2"},
    {"Vorn::PRL_PNT_DPLANE_FTR_PARMS", "edge", "parallel_plane"},
    {"Vorn::CYL_DATUM_PLANE_PARMS", "face_ref", nullptr},
    {"Vorn::EDGE_ANGLE_DPLANE_PARMS", "edge_ref", "face_ref"},
    {"Vorn::TAN_TAN_DPLANE_PARMS", "face_ref1", "face_ref2"},
    {"Vorn::TAN_PNT_DPLANE_PARMS", "face_ref", "edge_ref"},
    {"Vorn::TAN_PAR_DPLANE_PARMS", "tan_fref", "para_fref"},
    {"Vorn::TAN_NOR_DPLANE_PARMS", "tan_fref", "nor_fref"},
    {"Vorn::AXIS_AXIS_DPLANE_PARMS", "axis1", "axis2"},
    {"Vorn::EDGE_AXIS_DPLANE_PARMS", "edge", "axis"},
    {"Vorn::AXIS_CYL_DPLANE_PARMS", "axis", "cyl"},
    {"Vorn::AXIS_POINT_DPLANE_PARMS", "axis", "edge"},
    {"Vorn::AXIS_NORMAL_DPLANE_PARMS", "axis", "normal_plane"},
    {"Vorn::AXIS_PARA_DPLANE_PARMS", "axis", "parallel_plane"},
    {"Vorn::AXIS_ANGLE_DPLANE_PARMS", "edge_ref", "face_ref"},
    {"Vorn::CYL_ANGLE_DPLANE_PARMS", "cyl_fref", "ang_fref"},
    {"Vorn::CYL_CYL_DPLANE_PARMS", "cyl_fref1", "cyl_fref2"},
    {"Vorn::CYL_POINT_DPLANE_PARMS", "cyl_fref", "edge_ref"},
    {"Vorn::CYL_NORMAL_DPLANE_PARMS", "cyl_fref", "normal_fref"},
    {"Vorn::CYL_PARALLEL_DPLANE_PARMS", "cyl_fref", "para_fref"},
    {"Vorn::EDGE_CYL_DPLANE_PARMS", "cyl_fref", "edge_ref"},
    {"Vorn::EDGE_POINT_DPLANE_PARMS", "edge_ref1", "edge_ref2"},
    {"Vorn::EDGE_NORMAL_DPLANE_PARMS", "edge_ref", "face_ref"},
    {"Vorn::EDGE_PARALLEL_DPLANE_PARMS", "edge_ref", "face_ref"},
};

// Classes whose transform_tag positions the datum.
const char* const kTransformed[] = {
    "Vorn::DATUM_AXIS_PARMS",          "Vorn::DATUM_PLANE_PARMS",         "Vorn::EE_DPLANE_FTR_PARMS",
    "Vorn::PRL_PNT_DPLANE_FTR_PARMS",  "Vorn::CYL_DATUM_PLANE_PARMS",     "Vorn::EDGE_ANGLE_DPLANE_PARMS",
    "Vorn::TAN_TAN_DPLANE_PARMS",      "Vorn::TAN_PNT_DPLANE_PARMS",      "Vorn::TAN_PAR_DPLANE_PARMS",
    "Vorn::TAN_NOR_DPLANE_PARMS",      "Vorn::AXIS_AXIS_DPLANE_PARMS",    "Vorn::EDGE_AXIS_DPLANE_PARMS",
    "Vorn::AXIS_CYL_DPLANE_PARMS",     "Vorn::AXIS_POINT_DPLANE_PARMS",   "Vorn::AXIS_NORMAL_DPLANE_PARMS",
    "Vorn::AXIS_PARA_DPLANE_PARMS",    "Vorn::AXIS_ANGLE_DPLANE_PARMS",   "Vorn::CYL_ANGLE_DPLANE_PARMS",
    "Vorn::CYL_CYL_DPLANE_PARMS",      "Vorn::CYL_POINT_DPLANE_PARMS",    "Vorn::CYL_NORMAL_DPLANE_PARMS",
    "Vorn::CYL_PARALLEL_DPLANE_PARMS", "Vorn::EDGE_CYL_DPLANE_PARMS",     "Vorn::EDGE_POINT_DPLANE_PARMS",
    "Vorn::EDGE_NORMAL_DPLANE_PARMS",  "Vorn::EDGE_PARALLEL_DPLANE_PARMS",
};

void clear_pointer(OM_object_t* parms, int classId, const char* name) {
  if (!name) return;
  OM_set_pointer(parms, Vorn::OM::ClassRegistrant::Name2AttributeId(classId, name, true), nullptr);
}

bool is_eref(OM_object_t* object) {
  return object && OM_is_subclass(OM_ask_object_class(object), Vorn::EDGE_REFERENCE::ThisClassId);
}

OM_object_t* transform_parms(OM_object_t* transform) {
  if (!transform || !OM_is_subclass(OM_ask_object_class(transform), Vorn::TRANSFORM::ThisClassId)) return nullptr;
  return static_cast<Vorn::TRANSFORM*>(transform)->parms;
}

void drop_snapshot(tag_t reference, FEATURE_RECORD* record) {
  OM_object_t* object = TAG_ask_pointer_of_tag(reference);
  if (is_eref(object)) EREF_delete_snapshot(static_cast<Vorn::EDGE_REFERENCE*>(object), record);
}

void clear_frenet_plane(FEATURE_RECORD* record, Vorn::FRENET_DPLANE_PARMS* parms) {
  tag_t curve = parms->gref;
  if (curve == 0) {
    OM_object_t* method = transform_parms(parms->transform_tag);
    if (method && OM_is_subclass(OM_ask_object_class(method), Vorn::FRENET_DPLANE_XFORM_PARMS::ThisClassId))
      curve = static_cast<Vorn::FRENET_DPLANE_XFORM_PARMS*>(method)->gref;
  }
  drop_snapshot(curve, record);
  OM_set_tag(parms, Vorn::FRENET_DPLANE_PARMS::grefAttId, 0);
  OM_set_pointer(parms, Vorn::FRENET_DPLANE_PARMS::curve_parameterAttId, nullptr);
  OM_set_pointer(parms, Vorn::FRENET_DPLANE_PARMS::frenet_type_overwriteAttId, nullptr);
  OM_set_tag(parms, Vorn::FRENET_DPLANE_PARMS::direction_refAttId, 0);
}

void drop_frenet_axis_snapshots(FEATURE_RECORD* record, Vorn::DATUM_AXIS_PARMS* parms) {
  OM_object_t* method = parms->datum_axis_parms;
  if (!method || !OM_is_subclass(OM_ask_object_class(method), Vorn::FRENET_DAXIS_XFORM_PARMS::ThisClassId))
    method = transform_parms(parms->transform_tag);
  if (!method || !OM_is_subclass(OM_ask_object_class(method), Vorn::FRENET_DAXIS_XFORM_PARMS::ThisClassId)) return;
  auto* frenet = static_cast<Vorn::FRENET_DAXIS_XFORM_PARMS*>(method);
  drop_snapshot(frenet->gref, record);
  if (frenet->frenet_type != 7) return;
  OM_object_t* line = TAG_ask_pointer_of_tag(frenet->line_face);
  // A datum axis as second reference keeps its snapshot.
  if (is_eref(line) && !DATUM_is_a_datum_eref(static_cast<Vorn::EDGE_REFERENCE*>(line), nullptr))
    EREF_delete_snapshot(static_cast<Vorn::EDGE_REFERENCE*>(line), record);
}

}  // namespace

extern "C" {

void delete_refs_in_datum_parms(FEATURE_RECORD* record) {
  if (!is_frec_of_type_datum(record) || !record->parms) return;
  OM_object_t* parms = record->parms;
  const int classId = OM_ask_object_class(parms);
  if (classId == Vorn::FRENET_DPLANE_PARMS::ThisClassId) {
    clear_frenet_plane(record, static_cast<Vorn::FRENET_DPLANE_PARMS*>(parms));
    return;
  }
  if (classId == Vorn::DATUM_AXIS_PARMS::ThisClassId) {
    if (FREC_ask_subtype(record) == 5) drop_frenet_axis_snapshots(record, static_cast<Vorn::DATUM_AXIS_PARMS*>(parms));
    return;
  }
  for (const ReferenceAttributes& entry : kReferences) {
    if (OM_ask_class_id_of_name(entry.className) != classId) continue;
    clear_pointer(parms, classId, entry.first);
    clear_pointer(parms, classId, entry.second);
    return;
  }
}

void delete_xform_in_datum_parms(FEATURE_RECORD* record) {
  if (!record || !record->parms) return;
  const int classId = OM_ask_object_class(record->parms);
  for (const char* name : kTransformed) {
    if (OM_ask_class_id_of_name(name) != classId) continue;
    clear_pointer(record->parms, classId, "transform_tag");
    return;
  }
}

}  // extern "C"
