// Fixed datum planes and axes: creation, the feature methods registered for
// their parameter classes, and the parameters' own operations.

#include "datums/datum_fixed.h"

#include <cmath>
#include <cstring>

#include "datums/common/datum_class_test.h"
#include "datums/datum_constr.h"
#include "datums/datum_entity_create.h"
#include "datums/datum_errors.h"
#include "datums/fixed/datum_fixed_internal.h"
#include "datums/sizing/datum_sizing_common.h"
#include "document/update.h"
#include "featurebase/datum_services.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "numerics/mtx3.h"
#include "vorn/ABS_DAXIS_PARMS.h"
#include "vorn/ABS_DPLANE_PARMS.h"
#include "numerics/vec3.h"

using Vorn::FEATURE_RECORD;

namespace {

constexpr int kAxisTypeCode = 81;
constexpr int kPlaneTypeCode = 80;
constexpr int kFixedPlaneMethodType = 31;

bool Finite(const double* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

// Values that give a datum entity: finite, an axis whose points are apart
// (squared distance above 1e-20), a plane whose matrix has a non-zero
// normal row (the entity orthonormalises the rest).
int CheckAxis(const double origin[3], const double point[3]) {
  if (!origin || !point) return FEATBASE_ERR_bad_argument;
  // Finiteness has to be tested first: a NaN distance compares false with the limit below and
  // would pass as far enough apart.
  if (!Finite(origin, 3) || !Finite(point, 3)) return DATUM_ERR_no_entity;
  // The limit on the square means a distance of 1e-10. Points 1e-11 apart give 1e-22 and are
  // refused, while points 1e-9 apart give 1e-18 and pass.
  return Vorn::Math::distance2(origin, point) <= 1e-20 ? DATUM_ERR_no_entity : 0;
}

int CheckPlane(const double point[3], const double matrix[9]) {
  if (!point || !matrix) return FEATBASE_ERR_bad_argument;
  if (!Finite(point, 3) || !Finite(matrix, 9)) return DATUM_ERR_no_entity;
  double frame[9];
  // The trial runs on a copy, so the caller's matrix stays as given and is later stored without
  // being normalised.
  std::memcpy(frame, matrix, sizeof frame);
  return MTX3_ortho_normalize(frame) == 0 ? 0 : DATUM_ERR_no_entity;
}

// Record and parameters of a new fixed datum, not yet applied. The
// parameters are deleted again when the record cannot be made.
int MakeRecord(bool plane, const double* first, const double* second, FEATURE_RECORD** out) {
  // first and second are the point and the nine matrix values for a plane, or the origin and
  // second point for an axis. They are not tested here, so CheckPlane or CheckAxis must have
  // passed.
  const int classId = plane ? Vorn::ABS_DPLANE_PARMS::ThisClassId : Vorn::ABS_DAXIS_PARMS::ThisClassId;
  OM_object_t* parms = CM_create_object(classId);
  if (!parms) return FEATBASE_ERR_no_record;
  FEATURE_RECORD* record = nullptr;
  if (int code = create_feature_record(plane ? kPlaneTypeCode : kAxisTypeCode, 0, 0, &record)) {
    // The parameters are not yet attached to a record, so nothing else would delete them.
    OM_delete_object(parms);
    return code;
  }
  // ABS_DATUM_apply chooses between axis and plane by this type name, so it must be set before the
  // record is applied.
  FREC_set_type(record, plane ? kFixedPlaneType : kFixedAxisType);
  if (plane) {
    for (int i = 0; i < 3; ++i) OM_set_real_elem(parms, Vorn::ABS_DPLANE_PARMS::pointAttId, i, first[i]);
    for (int i = 0; i < 9; ++i) OM_set_real_elem(parms, Vorn::ABS_DPLANE_PARMS::matrixAttId, i, second[i]);
  } else {
    for (int i = 0; i < 3; ++i) OM_set_real_elem(parms, Vorn::ABS_DAXIS_PARMS::originAttId, i, first[i]);
    for (int i = 0; i < 3; ++i) OM_set_real_elem(parms, Vorn::ABS_DAXIS_PARMS::pointAttId, i, second[i]);
  }
  // From here on the record leads to its parameters, which is how ParmsOf tells a plane from an
  // axis.
  OM_set_pointer(record, FEATURE_RECORD::parmsAttId, parms);
  if (plane) OM_set_int(parms, Vorn::DATUM_PARMS::typeAttId, kFixedPlaneMethodType);
  *out = record;
  return 0;
}

// Bad values or a failure in MakeRecord leave *out null. From the apply step on, *out is already
// set when an error is returned, so a non-null record does not prove success and the code must be
// tested.
int Create(bool plane, const double* first, const double* second, bool update, FEATURE_RECORD** out) {
  if (out) *out = nullptr;
  if (int code = plane ? CheckPlane(first, second) : CheckAxis(first, second)) return code;
  FEATURE_RECORD* record = nullptr;
  if (int code = MakeRecord(plane, first, second, &record)) return code;
  if (out) *out = record;
  if (int code = CM_apply_frec(record, true)) return code;
  if (int code = CM_process_rm_children(record)) return code;
  // Without the update a caller can create several datums and then run a single update for them
  // all.
  return update ? UPDATE_do_update() : 0;
}

// Goes by the class of the parameters, not the type name, and gives null for a null record.
template <class Parms>
Parms* ParmsOf(FEATURE_RECORD* record) {
  return datum_class::as_kind<Parms>(record ? record->parms : nullptr);
}

}  // namespace

namespace datum_fixed {

bool IsFixedAxis(FEATURE_RECORD* record) {
  // A record without a type name is neither kind, so both tests answer false for it.
  const char* type = FREC_ask_type(record);
  return type && std::strcmp(type, kFixedAxisType) == 0;
}

bool IsFixedPlane(FEATURE_RECORD* record) {
  const char* type = FREC_ask_type(record);
  return type && std::strcmp(type, kFixedPlaneType) == 0;
}

}  // namespace datum_fixed

extern "C" {

// Any record without plane parameters, a null one included, gets the axis name.
int ABS_DATUM_ask_name(FEATURE_RECORD* record, char** name) {
  if (!name) return FEATBASE_ERR_bad_argument;
  *name = SM_string_copy(ParmsOf<Vorn::ABS_DPLANE_PARMS>(record) ? "FIXED_DATUM_PLANE" : "FIXED_DATUM_AXIS");
  return 0;
}

int ABS_DATUM_apply(FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*) {
  // Other modes count as success and change nothing.
  if (mode != 1) return 0;
  // Whatever does not carry the fixed axis type name is built as a plane.
  const bool axis = datum_fixed::IsFixedAxis(record);
  tag_t entity = 0;
  int error = 0;
  if (axis)
    create_datum_axis_entity(record, &entity, &error);
  else
    create_datum_plane_entity(record, &entity, &error);
  // Leaving here keeps the record's entity and time stamp as they were.
  if (error) return error;
  FREC_set_body_eid(record, entity);
  FREC_set_time_stamp(record);
  // Its part knows the datum through its history and its datum lists.
  if (!record->included)
    if (int code = CM_include_frec(record, false)) return code;
  if (axis)
    CM_part_add_datum_axis(CM_ask_cm_part_of_object(record), entity);
  else
    CM_part_add_datum_plane(CM__ask_current_part_ptr(), entity);
  return 0;
}

// Makes sure the datum has a reference of its own and that its references know their entity. An
// empty list gets a new reference; otherwise only missing links are filled in.
int ABS_DATUM_part_convert(FEATURE_RECORD* record, int) {
  const bool axis = ParmsOf<Vorn::ABS_DAXIS_PARMS>(record) != nullptr;
  const Vorn::OM::AttributeId list =
      axis ? FEATURE_RECORD::edge_reference_listAttId : FEATURE_RECORD::face_reference_listAttId;
  const int count = OM_vask_array_length(record, list);
  if (count == 0) {
    if (axis)
      EREF_create_daxis_eref(record);
    else
      FREF_create_dplane_fref(record);
    return 0;
  }
  const tag_t body = FREC_ask_body_eid_p(record);
  // A plane without an entity has nothing to link its references to.
  if (!axis && body == 0) return 0;
  for (int i = 0; i < count; ++i) {
    OM_object_t* reference = TAG_ask_pointer_of_tag(OM_ask_tag_elem(record, list, i));
    // The list holds tags, and one that resolves to no object is skipped.
    if (!reference) continue;
    const int classId = OM_ask_object_class(reference);
    if (axis && OM_is_subclass(classId, Vorn::EDGE_REFERENCE::ThisClassId)) {
      auto* eref = static_cast<Vorn::EDGE_REFERENCE*>(reference);
      // Only a link of 0 is filled, so an existing link survives and a second run leaves it alone.
      if (ASSO_ask_wb_eid_of_eref(eref) == 0) ASSO_set_wb_eid_of_eref(eref, body);
    } else if (!axis && OM_is_subclass(classId, Vorn::FACE_REFERENCE::ThisClassId)) {
      auto* fref = static_cast<Vorn::FACE_REFERENCE*>(reference);
      if (ASSO_ask_wb_eid_of_fref(fref) == 0) ASSO_set_wb_eid_of_fref(fref, body);
    }
  }
  return 0;
}

}  // extern "C"

namespace {

// The same feature methods for both parameter classes.
void RegisterMethods(int classId) {
  // One set of functions can serve both classes because each function works out for itself whether
  // the record is a plane or an axis.
  FMI_set_ask_name(classId, ABS_DATUM_ask_name);
  FMI_set_apply_feature(classId, ABS_DATUM_apply);
  FMI_set_part_convert(classId, ABS_DATUM_part_convert);
  FMA_set_can_be_moved(classId, true);
}

}  // namespace

extern "C" {

void ABS_DAXIS_init_method(void) { RegisterMethods(Vorn::ABS_DAXIS_PARMS::ThisClassId); }

void ABS_DPLANE_init_method(void) { RegisterMethods(Vorn::ABS_DPLANE_PARMS::ThisClassId); }

int ABS_DAXIS_create_frec(const double origin[3], const double point[3], FEATURE_RECORD** out) {
  return Create(false, origin, point, true, out);
}

// The datum is applied, but the caller has to run the update.
int ABS_DAXIS_create_frec_no_update(const double origin[3], const double point[3], FEATURE_RECORD** out) {
  return Create(false, origin, point, false, out);
}

int ABS_DPLANE_create_frec(const double point[3], const double matrix[9], FEATURE_RECORD** out) {
  return Create(true, point, matrix, true, out);
}

int ABS_DPLANE_create_frec_no_update(const double point[3], const double matrix[9], FEATURE_RECORD** out) {
  return Create(true, point, matrix, false, out);
}

// Follows the steps of Create with the update, but also attaches the sizing data, and only the
// apply step's code is returned once the record exists. The results of the child processing and
// the update are dropped.
int ABS_DAXIS_create_resized_frec(CONSTR_MNGMT_data_t* data, const double origin[3], const double point[3],
                                  FEATURE_RECORD** out) {
  if (out) *out = nullptr;
  // Tested before anything is made, so a missing argument leaves no record behind.
  if (!data) return FEATBASE_ERR_bad_argument;
  if (int code = CheckAxis(origin, point)) return code;
  FEATURE_RECORD* record = nullptr;
  if (int code = MakeRecord(false, origin, point, &record)) return code;
  if (out) *out = record;
  const int code = CM_apply_frec(record, true);
  // This must follow the apply step, because ABS_DATUM_apply is what gives the record the entity
  // asked for here. It runs whatever code that step returned.
  DATUM_CONSTR_set_resized_data(FREC_ask_body_eid_p(record), data);
  if (code == 0) {
    CM_process_rm_children(record);
    UPDATE_do_update();
  }
  return code;
}

}  // extern "C"

namespace Vorn {

char* ABS_DAXIS_PARMS::ask_journal_class_name() { return SM_string_copy("DatumAxisFeature"); }
char* ABS_DPLANE_PARMS::ask_journal_class_name() { return SM_string_copy("DatumPlaneFeature"); }

char* ABS_DAXIS_PARMS::ask_name_prefix() { return SM_string_copy_persistent("Fixed Datum Axis"); }
char* ABS_DPLANE_PARMS::ask_name_prefix() { return SM_string_copy_persistent("Fixed Datum Plane"); }

bool ABS_DAXIS_PARMS::CanFeatureBeEdited() { return true; }
bool ABS_DPLANE_PARMS::CanFeatureBeEdited() { return true; }

// The display rectangle at the plane's default size over the part's bodies,
// centred where they project. Nothing without bodies to go by.
void ABS_DPLANE_PARMS::resize() {
  // With the flag off, an update leaves the rectangle at its present size.
  if (!resize_during_update) return;
  DatumSizing::dplane_resize_in_place(this);
}

}  // namespace Vorn
