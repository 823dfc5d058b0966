// Datum entities of datum features: the plane or axis computed from the
// record's parameters, and the face reference of a datum plane.

#include "datums/datum_entity_create.h"

#include <cstring>

#include "datums/datum_angle_planes.h"
#include "datums/datum_axis_calc.h"
#include "datums/common/datum_class_test.h"
#include "datums/datum_cyl_tan_planes.h"
#include "datums/datum_errors.h"
#include "datums/datum_plane_calc.h"
#include "document/es.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "numerics/mtx3.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vorn/ABS_DAXIS_PARMS.h"
#include "vorn/ABS_DPLANE_PARMS.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PARMS.h"

namespace {

using Vorn::FEATURE_RECORD;

constexpr int kCreation = 1;  // the calculations' kind for a new datum

using PlaneCalc = void (*)(FEATURE_RECORD*, double*, double*, double*, int*);
using KindPlaneCalc = void (*)(FEATURE_RECORD*, int, double*, double*, double*, int*);
using AxisCalc = void (*)(FEATURE_RECORD*, double*, double*, int*);

// Method planes by type string, tested in this order; each row has one of
// the two calculations.
struct PlaneCalcRow {
  // The whole string must match the record's type; there is no prefix or partial match.
  const char* type;
  // CalculatePlane calls withKind whenever this is null, so a row must fill one of the two
  // pointers.
  PlaneCalc plain;
  KindPlaneCalc withKind;
};

// An adapter for the table: the cylinder calculation takes the kind before the record, while the
// withKind pointers expect the record first.
void CylinderPlane(FEATURE_RECORD* record, int kind, double* origin, double* normal, double* frame, int* error) {
  calculate_cyl_dplane_data(kind, record, origin, normal, frame, error);
}

// A new method plane needs a row here, or CalculatePlane reports its type as undefinable. The
// strings are all different and compared whole, so "EDGE_CYL_DATUM_PLANE" cannot be taken for
// "CYL_DATUM_PLANE", and row order does not change the result.
const PlaneCalcRow kPlaneMethods[] = {
    {"EDGE_NORMAL_DATUM_PLANE", calculate_edg_nor_dplane_data, nullptr},
    {"FRENET_DATUM_PLANE", DATUM_cal_frenet_dplane_data, nullptr},
    {"EDGE_PARALLEL_DATUM_PLANE", calculate_edg_par_dplane_data, nullptr},
    {"EDGE_CYL_DATUM_PLANE", nullptr, calculate_edg_cyl_dplane_data},
    {"CYL_PARALLEL_DATUM_PLANE", nullptr, calculate_cyl_par_dplane_data},
    {"CYL_NORMAL_DATUM_PLANE", nullptr, calculate_cyl_nor_dplane_data},
    {"CYL_POINT_DATUM_PLANE", nullptr, calculate_cyl_poi_dplane_data},
    {"CYL_CYL_DATUM_PLANE", nullptr, calculate_cyl_cyl_dplane_data},
    {"CYL_ANGLE_DATUM_PLANE", nullptr, calculate_cyl_ang_dplane_data},
    {"AXIS_ANGLE_DATUM_PLANE", calculate_axi_ang_dplane_data, nullptr},
    {"AXIS_NORMAL_DATUM_PLANE", calculate_axi_nor_dplane_data, nullptr},
    {"AXIS_PARALLEL_DATUM_PLANE", calculate_axi_par_dplane_data, nullptr},
    {"AXIS_POINT_DATUM_PLANE", calculate_axi_poi_dplane_data, nullptr},
    {"AXIS_CYL_DATUM_PLANE", nullptr, calculate_axi_cyl_dplane_data},
    {"EDGE_AXIS_DATUM_PLANE", calculate_edg_axi_dplane_data, nullptr},
    {"EDGE_POINT_DATUM_PLANE", calculate_edg_poi_dplane_data, nullptr},
    {"AXIS_AXIS_DATUM_PLANE", calculate_axi_axi_dplane_data, nullptr},
    {"EDGE_EDGE_DATUM_PLANE", calculate_edg_edg_dplane_data, nullptr},
    {"PARALLEL_THROUGH_POINT_DATUM_PLANE", calculate_par_poi_dplane_data, nullptr},
    {"CYL_DATUM_PLANE", nullptr, CylinderPlane},
    {"EDGE_ANGLE_DATUM_PLANE", calculate_edg_ang_dplane_data, nullptr},
    {"TANGENT_TANGENT_DATUM_PLANE", nullptr, calculate_tan_tan_dplane_data},
    {"TANGENT_POINT_DATUM_PLANE", nullptr, calculate_tan_poi_dplane_data},
    {"TANGENT_PARALLEL_DATUM_PLANE", nullptr, calculate_tan_par_dplane_data},
    {"TANGENT_NORMAL_DATUM_PLANE", nullptr, calculate_tan_nor_dplane_data},
};

using datum_class::is_kind_of;

// A record without a type string matches no name, so it falls through to the caller's default
// handling.
bool SameType(const char* type, const char* name) { return type && std::strcmp(type, name) == 0; }

// Origin and frame of the record's plane; the normal of the calculations is
// not used (the frame's Z row is the normal).
int CalculatePlane(FEATURE_RECORD* record, double origin[3], double frame[9], bool* reversed) {
  // The type string chooses among three routes: stored values for an absolute plane, a calculation
  // by subtype for a plain datum plane, and the method table for the rest.
  const char* type = FREC_ask_type(record);
  double normal[3] = {0, 0, 0};
  // The calculations return nothing and report through this variable, so it starts at 0 and is
  // passed back as the result.
  int error = 0;
  *reversed = false;
  if (SameType(type, "ABSOLUTE_DATUM_PLANE")) {
    // The type string alone does not prove the parameter class, so the class is tested before the
    // cast.
    if (!is_kind_of(record->parms, Vorn::ABS_DPLANE_PARMS::ThisClassId)) return DATUM_ERR_undefinable;
    auto* parms = static_cast<Vorn::ABS_DPLANE_PARMS*>(record->parms);
    for (int i = 0; i < 3; ++i) origin[i] = parms->point[i];
    // The stored matrix is copied as it is. A reversed direction is only flagged, and
    // create_datum_plane_entity applies it after the plane exists. The other routes leave the flag
    // false.
    for (int i = 0; i < 9; ++i) frame[i] = parms->matrix[i];
    *reversed = parms->dir_type == 2;
    return 0;
  }
  if (SameType(type, "DATUM_PLANE")) {
    PlaneCalc calc = nullptr;
    switch (FREC_ask_subtype(record)) {
      case 1: calc = calculate_offset_dplane_data; break;
      case 2: calc = calculate_3points_dplane_data; break;
      case 3: calc = calculate_center_dplane_data; break;
      default: break;
    }
    // A subtype outside 1 to 3 left the pointer null, so the caller gets an error instead of a
    // call through it.
    if (!calc) return DATUM_ERR_undefinable;
    calc(record, origin, normal, frame, &error);
    return error;
  }
  for (const PlaneCalcRow& method : kPlaneMethods) {
    if (!SameType(type, method.type)) continue;
    if (method.plain)
      method.plain(record, origin, normal, frame, &error);
    else
      method.withKind(record, kCreation, origin, normal, frame, &error);
    return error;
  }
  return DATUM_ERR_undefinable;
}

// Only the absolute axis is recognised by its type string. Other records are told apart by subtype
// alone, so the subtype must be set before an entity is asked for.
int CalculateAxis(FEATURE_RECORD* record, double start[3], double end[3]) {
  if (SameType(FREC_ask_type(record), "ABSOLUTE_DATUM_AXIS")) {
    if (!is_kind_of(record->parms, Vorn::ABS_DAXIS_PARMS::ThisClassId)) return DATUM_ERR_undefinable;
    auto* parms = static_cast<Vorn::ABS_DAXIS_PARMS*>(record->parms);
    for (int i = 0; i < 3; ++i) {
      start[i] = parms->origin[i];
      end[i] = parms->point[i];
    }
    return 0;
  }
  int error = 0;
  AxisCalc calc = nullptr;
  switch (FREC_ask_subtype(record)) {
    case 1: calc = calculate_edg_daxis_data; break;
    case 2: calc = calculate_2po_daxis_data; break;
    case 3: calc = calculate_cyl_daxis_data; break;
    case 4: calc = calculate_2pl_daxis_data; break;
    case 5: calc = DATUM_cal_frenet_daxis_data; break;
    case 6: {
      if (!is_kind_of(record->parms, Vorn::DATUM_AXIS_PARMS::ThisClassId)) return DATUM_ERR_undefinable;
      auto* parms = static_cast<Vorn::DATUM_AXIS_PARMS*>(record->parms);
      // This calculation takes the transform tag from the parameters, not the record, so it does
      // not fit AxisCalc and is called directly.
      calculate_coord_daxis_data(parms->transform_tag, start, end, &error);
      return error;
    }
    default: break;
  }
  if (!calc) return DATUM_ERR_undefinable;
  calc(record, start, end, &error);
  return error;
}

}  // namespace

extern "C" {

// On failure the entity stays 0 and error holds the reason. On success the entity is only
// returned: attaching it to the record as its body is up to the caller.
void create_datum_plane_entity(FEATURE_RECORD* record, tag_t* entity, int* error) {
  *error = 0;
  *entity = 0;
  if (!record) {
    *error = FEATBASE_ERR_no_record;
    return;
  }
  double origin[3] = {0, 0, 0}, frame[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  bool reversed = false;
  if (int code = CalculatePlane(record, origin, frame, &reversed)) {
    *error = code;
    return;
  }
  // A frame that is already orthonormal is used unchanged; one that is not gets corrected, and if
  // that fails no plane is created.
  if (!MTX3_is_ortho_normal(frame) && MTX3_ortho_normalize(frame) != 0) {
    *error = DATUM_ERR_no_entity;
    return;
  }
  tag_t plane = DPLANE_create_doubles(OM_ask_object_tag(record), 1, origin, frame);
  if (plane == 0) {
    *error = DATUM_ERR_no_entity;
    return;
  }
  if (reversed) {
    // The direction is read back from the new plane and negated, so a normal of (0,0,1) becomes
    // (0,0,-1) while the origin is not touched.
    double direction[3];
    DPLANE_ask_direction(plane, direction);
    for (double& d : direction) d = -d;
    DPLANE_set_direction(plane, direction);
  }
  es0131(plane);
  *entity = plane;
}

// This keeps the same contract as the plane version: the entity is 0 unless everything succeeded,
// and the caller attaches it to the record.
void create_datum_axis_entity(FEATURE_RECORD* record, tag_t* entity, int* error) {
  *error = 0;
  *entity = 0;
  if (!record) {
    *error = FEATBASE_ERR_no_record;
    return;
  }
  double start[3] = {0, 0, 0}, end[3] = {0, 0, 0};
  // The ends are used only when the code is 0; after an error they may still be the zeros set
  // above.
  if (int code = CalculateAxis(record, start, end)) {
    *error = code;
    return;
  }
  tag_t axis = DAXIS_create_doubles(OM_ask_object_tag(record), 1, start, end);
  if (axis == 0) {
    *error = DATUM_ERR_no_entity;
    return;
  }
  es0131(axis);
  *entity = axis;
}

// Repeated calls do not pile up references: the one found through the plane's entity is returned
// first, then one in the record's list with the same label, and a new one is made only when both
// searches fail.
Vorn::FACE_REFERENCE* create_dplane_fref(FEATURE_RECORD* record) {
  if (!record) return nullptr;
  // The same label serves the search and the creation, which is how a reference made here is found
  // again by a later call.
  const FREF_face_label_s_t label = {record, -3, 0};
  const tag_t body = FREC_ask_body_eid_p(record);
  // Without a body there is no entity to search by, so only the label search remains.
  if (body != 0)
    if (Vorn::FACE_REFERENCE* existing = FREF_ask_fref_of_dplane(body)) return existing;
  const int count = OM_vask_array_length(record, FEATURE_RECORD::face_reference_listAttId);
  for (int i = 0; i < count; ++i) {
    OM_object_t* object = TAG_ask_pointer_of_tag(OM_ask_tag_elem(record, FEATURE_RECORD::face_reference_listAttId, i));
    // The list's objects are tested for their class before the cast, and a face reference with
    // another label is passed over.
    if (is_kind_of(object, Vorn::FACE_REFERENCE::ThisClassId) &&
        FREF_search_face_label(static_cast<Vorn::FACE_REFERENCE*>(object), &label))
      return static_cast<Vorn::FACE_REFERENCE*>(object);
  }
  Vorn::FACE_REFERENCE* fref = FREF_create_fref(&label);
  if (!fref) return nullptr;
  ASSO_set_wb_eid_of_fref(fref, body);
  // It stands for the datum plane: found again through its entity, read
  // through the entity's point and direction, and kept in the record's list.
  OM_set_logical(fref, Vorn::CM_reference::datumAttId, true);
  // The length is read again after the creation, so the append does not rely on the earlier count.
  // With 3 entries the list grows to 4 and the new tag goes to index 3.
  const int n = OM_vask_array_length(record, FEATURE_RECORD::face_reference_listAttId);
  OM_set_array_length(record, FEATURE_RECORD::face_reference_listAttId, n + 1);
  OM_set_tag_elem(record, FEATURE_RECORD::face_reference_listAttId, n, OM_ask_object_tag(fref));
  return fref;
}

}  // extern "C"
