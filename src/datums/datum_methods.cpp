// Method-table registration of datum features and the callbacks the feature
// core runs for them: apply, rebuild and redisplay, motion, children, point
// and direction.

#include "datum_methods.h"

#include <set>

#include "datum_entity_update.h"
#include "datum_parents.h"
#include "datum_pending.h"
#include "datum_queries.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/file.h"
#include "foundry/om.h"
#include "numerics/mtx4.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/entity.h"
#include "visual/display.h"
#include "vorn/AXIS_AXIS_DPLANE_PARMS.h"
#include "vorn/COORD_DAXIS_XFORM_PARMS.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DATUM_extract_parms.h"

using Vorn::FEATURE_RECORD;

namespace {

// Each name is used for both the old and the new class, so these classes change module but keep
// their names.
const char* const kMovedFromFeatures[] = {
    "DATUM_PARMS",           "DATUM_AXIS_PARMS",          "DATUM_PLANE_PARMS",        "ABS_DAXIS_PARMS",
    "ABS_DPLANE_PARMS",      "EE_DPLANE_FTR_PARMS",       "PRL_PNT_DPLANE_FTR_PARMS", "CYL_DATUM_PLANE_PARMS",
    "EDGE_ANGLE_DPLANE_PARMS", "TAN_TAN_DPLANE_PARMS",    "TAN_PNT_DPLANE_PARMS",     "TAN_PAR_DPLANE_PARMS",
    "TAN_NOR_DPLANE_PARMS",  "AXIS_AXIS_DPLANE_PARMS",    "EDGE_AXIS_DPLANE_PARMS",   "AXIS_CYL_DPLANE_PARMS",
    "AXIS_POINT_DPLANE_PARMS", "AXIS_NORMAL_DPLANE_PARMS", "AXIS_PARA_DPLANE_PARMS",  "AXIS_ANGLE_DPLANE_PARMS",
    "CYL_ANGLE_DPLANE_PARMS", "CYL_CYL_DPLANE_PARMS",     "CYL_POINT_DPLANE_PARMS",   "CYL_NORMAL_DPLANE_PARMS",
    "CYL_PARALLEL_DPLANE_PARMS", "EDGE_CYL_DPLANE_PARMS", "EDGE_POINT_DPLANE_PARMS",  "EDGE_NORMAL_DPLANE_PARMS",
    "EDGE_PARALLEL_DPLANE_PARMS", "FRENET_DPLANE_PARMS",
};

// Tells the object manager where classes now live, so that objects stored under the old module and
// name can be matched to them.
void declare_moved_classes() {
  OM_attribute_mapping_s geom = {102, 101};
  OM_declare_class_moved("DATUM_CONSTR", 1, "CONSTRAINT_PARMS", "CONSTR", 1, "CONSTR_PARMS", 1, &geom);
  OM_declare_class_moved("DATUM_CONSTR", 1, "CONSTRAINT_DIM_PARMS", "CONSTR", 1, "CONSTR_DIM_PARMS", 0, nullptr);
  for (const char* name : kMovedFromFeatures) OM_declare_class_moved("FEATURES", 78, name, "DATUM", 6, name, 0, nullptr);
}

int reference_count(FEATURE_RECORD* record, Vorn::OM::AttributeId list) {
  return OM_vask_array_length(record, list);
}

bool is_kind(const OM_object_t* object, int classId) {
  return object && OM_is_subclass(OM_ask_object_class(object), classId);
}

double squared_distance(const double a[3], const double b[3]) {
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return sum;
}

// Records whose body is being rebuilt: the feature core's rebuild runs the
// create-body method of the record again, which must not recurse.
std::set<FEATURE_RECORD*> s_rebuilding;

// Marks the record for the lifetime of a scope. The destructor clears the mark on every way out, a
// raised error included; a mark left behind would make DATUM_create_body skip that record from
// then on.
struct Rebuild {
  FEATURE_RECORD* record;
  explicit Rebuild(FEATURE_RECORD* r) : record(r) { s_rebuilding.insert(r); }
  ~Rebuild() { s_rebuilding.erase(record); }
};

}  // namespace

extern "C" {

// Only mode 1 renews the time stamp; other modes succeed without doing anything.
int DATUM_apply_feature(FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*) {
  if (mode == 1) FREC_set_time_stamp(record);
  return 0;
}

// Rebuilds the datum through CM_edit_body_of_frec and, in mode 2, redisplays it. The old point and
// direction are kept across the rebuild to tell whether the datum really moved.
int DATUM_create_body(FEATURE_RECORD* record, int mode, int* body) {
  if (body) *body = 0;
  // This is the nested call made by the rebuild itself: it reports success with a body of 0 and
  // leaves the work to the outer call.
  if (s_rebuilding.count(record)) return 0;
  const bool plane = DATUM_is_frec_a_dplane(record);
  const bool axis = !plane && DATUM_is_frec_a_daxis(record);
  tag_t entity = FREC_ask_body_eid_p(record);
  double old_point[3] = {0, 0, 0}, old_direction[3] = {0, 0, 0};
  if (plane) {
    // An empty list means the datum has no reference to its own face yet, so one is made before
    // the rebuild.
    if (reference_count(record, FEATURE_RECORD::face_reference_listAttId) == 0) FREF_create_dplane_fref(record);
    DPLANE_ask_point(entity, old_point);
    DPLANE_ask_direction(entity, old_direction);
  } else if (axis) {
    if (reference_count(record, FEATURE_RECORD::edge_reference_listAttId) == 0) EREF_create_daxis_eref(record);
    DAXIS_ask_point(entity, old_point);
    DAXIS_ask_direction(entity, old_direction);
  }
  int code = 0;
  {
    // The inner braces end the guard as soon as the edit returns, so the mark covers the rebuild
    // only and not the redisplay.
    Rebuild guard(record);
    code = CM_edit_body_of_frec(record);
  }
  // Reported whatever code the rebuild gave, so callers must judge success by the returned code.
  if (body) *body = FREC_ask_tool_body(record);
  if (mode != 2 || !(plane || axis)) return code;
  // Asked again because the rebuild may have given the record another entity.
  entity = FREC_ask_body_eid_p(record);
  double point[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
  if (plane) {
    DPLANE_ask_point(entity, point);
    DPLANE_ask_direction(entity, direction);
  } else {
    DAXIS_ask_point(entity, point);
    DAXIS_ask_direction(entity, direction);
  }
  // Squared distances against 1e-20 mean a tolerance of 1e-10: a shift of 1e-9 gives 1e-18 and
  // counts as moved. The direction is compared too, since a datum can turn about a fixed point.
  const bool moved = squared_distance(old_direction, direction) > 1e-20 || squared_distance(old_point, point) > 1e-20;
  // The display functions are tested for presence before use. A moved datum is resized with force
  // set, which lets even a fixed absolute axis past the check in get_datum_axis_size; otherwise it
  // is only regenerated.
  if (moved && plane && display_datum_plane)
    display_datum_plane(&entity, true);
  else if (moved && axis && display_datum_axis)
    display_datum_axis(&entity, true);
  else
    DSS_REGEN_regen_object(entity);
  return code;
}

// Moves the datum entity by a rigid transform. The matrix is checked first, so a refused one
// leaves both the entity and the parameters unchanged.
int DATUM_transform_geometry(bool, FEATURE_RECORD* record, double matrix[16]) {
  if (!MTX4_is_ortho_normal(matrix)) return 670263;
  // Repacks the 4 by 4 matrix as three rows of rotation followed by the translation, which sits at
  // indices 3, 7 and 11. A shift of 5 along X is matrix[3] and lands in block[9].
  const double block[12] = {matrix[0], matrix[1], matrix[2],  matrix[4], matrix[5],  matrix[6],
                            matrix[8], matrix[9], matrix[10], matrix[3], matrix[7], matrix[11]};
  tag_t entity = FREC_ask_body_eid_p(record);
  datum_ftn_xform_datum(&entity, block, true);
  OM_object_t* parms = record->parms;
  // Extracted datums also record the matrix in their parameters, and they get the full 16 numbers,
  // not the repacked block.
  if (parms && OM_is_subclass(OM_ask_object_class(parms), Vorn::DATUM_extract_parms::ThisClassId) &&
      DATUM_extract_set_transform)
    DATUM_extract_set_transform(static_cast<Vorn::DATUM_extract_parms*>(parms), matrix);
  return 0;
}

// Adds to the caller's set when there is one and creates it only when the pointer is null. A
// record without a body adds nothing, but the set exists afterwards.
int DATUM_ask_rm_children(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  if (!*children) *children = OM_create_tag_set();
  tag_t entity = FREC_ask_body_eid_p(record);
  if (entity) OM_insert_into_tag_set(*children, entity);
  return 0;
}

// Everything that is not a datum plane is asked as an axis.
int DATUM_ask_point(FEATURE_RECORD* record, double point[3]) {
  tag_t entity = FREC_ask_body_eid_p(record);
  if (SHAPES_ask_entity_type(entity) == SHAPES_type_datum_plane)
    DPLANE_ask_point(entity, point);
  else
    DAXIS_ask_point(entity, point);
  return 0;
}

// The flag is optional and is set to 1 whenever it is given.
int DATUM_ask_direction(FEATURE_RECORD* record, double direction[3], int* flag) {
  tag_t entity = FREC_ask_body_eid_p(record);
  if (SHAPES_ask_entity_type(entity) == SHAPES_type_datum_plane)
    DPLANE_ask_direction(entity, direction);
  else
    DAXIS_ask_direction(entity, direction);
  if (flag) *flag = 1;
  return 0;
}

// Brings an older record up to date in two steps: the algorithm version moves to the field in
// DATUM_PARMS, then the datum's own face or edge reference is made or rebound.
int DATUM_part_convert(FEATURE_RECORD* record, int version) {
  OM_object_t* parms = record->parms;
  const int classId = parms ? OM_ask_object_class(parms) : 0;
  if (version <= 33 && classId == Vorn::AXIS_AXIS_DPLANE_PARMS::ThisClassId) {
    auto* plane = static_cast<Vorn::AXIS_AXIS_DPLANE_PARMS*>(parms);
    // Copied before the old field is cleared in the next statement; the other order would lose the
    // value.
    OM_set_byte(plane, Vorn::DATUM_PARMS::algo_versionAttId, plane->algorithm_version);
    OM_set_byte(plane, Vorn::AXIS_AXIS_DPLANE_PARMS::algorithm_versionAttId, 0);
  } else if (version <= 33 && parms && OM_is_subclass(classId, Vorn::DATUM_AXIS_PARMS::ThisClassId)) {
    auto* axis = static_cast<Vorn::DATUM_AXIS_PARMS*>(parms);
    OM_object_t* method = axis->datum_axis_parms;
    const bool coordinate =
        method && OM_is_subclass(OM_ask_object_class(method), Vorn::COORD_DAXIS_XFORM_PARMS::ThisClassId);
    // Only axes taken from a coordinate frame carry their version over. A stored 2 stays 2 for
    // those and becomes 0 for an axis made by any other method.
    OM_set_byte(axis, Vorn::DATUM_PARMS::algo_versionAttId, coordinate ? axis->algorithm_version : 0);
    OM_set_byte(axis, Vorn::DATUM_AXIS_PARMS::algorithm_versionAttId, 0);
  }
  // The datum's own reference: made when missing, rebound when it lost its entity.
  const tag_t body = FREC_ask_body_eid_p(record);
  const bool plane = DATUM_is_frec_a_dplane(record);
  if (!plane && !DATUM_is_frec_a_daxis(record)) return 0;
  // Planes keep their own reference in the face list and axes in the edge list, so one loop below
  // serves both.
  const Vorn::OM::AttributeId list =
      plane ? FEATURE_RECORD::face_reference_listAttId : FEATURE_RECORD::edge_reference_listAttId;
  if (reference_count(record, list) == 0) {
    if (plane)
      FREF_create_dplane_fref(record);
    else
      EREF_create_daxis_eref(record);
    return 0;
  }
  // Without a body there is nothing to bind the existing references to.
  if (body == 0) return 0;
  for (int i = 0; i < reference_count(record, list); ++i) {
    OM_object_t* reference = TAG_ask_pointer_of_tag(OM_ask_tag_elem(record, list, i));
    if (plane && is_kind(reference, Vorn::FACE_REFERENCE::ThisClassId)) {
      auto* fref = static_cast<Vorn::FACE_REFERENCE*>(reference);
      // Only a reference without an entity is bound; an existing binding is kept.
      if (ASSO_ask_wb_eid_of_fref(fref) == 0) ASSO_set_wb_eid_of_fref(fref, body);
    } else if (!plane && is_kind(reference, Vorn::EDGE_REFERENCE::ThisClassId)) {
      auto* eref = static_cast<Vorn::EDGE_REFERENCE*>(reference);
      if (ASSO_ask_wb_eid_of_eref(eref) == 0) ASSO_set_wb_eid_of_eref(eref, body);
    }
  }
  return 0;
}

// Registers the datum callbacks in the feature method tables. They are set on the DATUM_PARMS
// class, except that axes have their own callback for user interface parents. The class moves are
// declared first, ahead of any registration.
void DATUM_init_method(void) {
  declare_moved_classes();
  const int datum = Vorn::DATUM_PARMS::ThisClassId;
  FMI_set_apply_feature(datum, DATUM_apply_feature);
  FMI_set_create_body(datum, DATUM_create_body);
  FMI_set_part_convert(datum, DATUM_part_convert);
  FMI_set_transform_geometry(datum, DATUM_transform_geometry);
  FMI_set_ask_rm_children(datum, DATUM_ask_rm_children);
  FMI_set_ui_parents(Vorn::DATUM_AXIS_PARMS::ThisClassId, DATUM_axis_ui_parents);
  FMI_set_ui_parents(datum, DATUM_ui_parents);
  FMI_set_ask_exps(datum, DATUM_ask_exps);
  FMI_set_ask_point(datum, DATUM_ask_point);
  FMI_set_ask_direction(datum, DATUM_ask_direction);
  FMA_set_without_kv_tag(datum, true);
  FMA_set_can_be_moved(datum, false);
  FMA_set_use_new_recreate(datum, false);
}

}  // extern "C"
