// Datum axes and planes that follow an axis object made of a point and a
// direction: creation, feature methods, queries and edits.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "datums/common/datum_class_test.h"
#include "datums/common/datum_copy_parms.h"
#include "foundry/holders.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "datums/datum_constr.h"
#include "datums/datum_constr_features.h"
#include "datums/datum_errors.h"
#include "datums/datum_methods.h"
#include "datums/datum_sizing.h"
#include "document/part.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/datum_services.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "numerics/mtx3.h"
#include "numerics/vec.h"
#include "shapes/axis.h"
#include "shapes/daxis.h"
#include "shapes/dirr_axis_queries.h"
#include "shapes/dplane.h"
#include "visual/display.h"
#include "vorn/DAXIS_CONSTR_PARMS.h"
#include "vorn/DATUM_daxis_axis_parms.h"
#include "vorn/DATUM_dplane_axis_parms.h"

using Vorn::DATUM_daxis_axis_parms;
using Vorn::DATUM_dplane_axis_parms;
using Vorn::FEATURE_RECORD;

namespace {

// The result is squared, so callers compare it with a squared tolerance or take the root
// themselves: (0,0,0) and (3,4,0) give 25, a distance of 5.
double pd_distance2(const double a[3], const double b[3]) {
  double d[3];
  Vorn::Math::difference(a, b, d);
  return Vorn::Math::dot(d, d);
}

// A null record is passed on as null parameters, so callers can use the result both as the
// parameters and as the test for the record's kind.
DATUM_daxis_axis_parms* pd_axis_parms(FEATURE_RECORD* r) {
  return datum_class::as_kind<DATUM_daxis_axis_parms>(r ? r->parms : nullptr);
}
DATUM_dplane_axis_parms* pd_plane_parms(FEATURE_RECORD* r) {
  return datum_class::as_kind<DATUM_dplane_axis_parms>(r ? r->parms : nullptr);
}

// The axis object of a point-and-direction datum, or the direction slot's
// object of a constraint datum axis.
tag_t pd_axis_object(FEATURE_RECORD* r) {
  if (auto* a = pd_axis_parms(r)) return a->axis;
  if (auto* p = pd_plane_parms(r)) return p->axis;
  // Neither point-and-direction class matched, so the record may still be a constraint datum axis;
  // its slots are then searched for the first direction.
  auto* c = datum_class::as_kind<Vorn::DAXIS_CONSTR_PARMS>(r ? r->parms : nullptr);
  if (c == nullptr) return NULL_TAG;
  CONSTR_MNGMT_data_t data;
  DATUM_CONSTR_get_constraint_data(c, &data, true);
  // The count is also capped by the slot maximum, which keeps the index within the slots even if
  // num_geom is larger.
  for (int i = 0; i < data.num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i)
    if (data.cst_data[i].geom_type == CONSTR_MNGMT_GEOM_DIRECTION) return data.cst_data[i].geom_tag;
  return NULL_TAG;
}

// The point and the direction parents of an axis object.
void pd_parents_of_axis(tag_t axis, tag_t* point, tag_t* direction) {
  *point = *direction = NULL_TAG;
  // Other kinds of axis object have no parents to report. Both outputs then stay NULL_TAG, which
  // callers read as "no such parent".
  auto* so = datum_class::as_kind<Vorn::AXIS_point_dir_parms>(axis ? SO_ask_parms(axis) : nullptr);
  if (so == nullptr) return;
  *point = so->point;
  *direction = so->direction;
}

// The end is the start plus the direction as given, so the distance between them is the
// direction's own length: start (1,2,3) and direction (0,0,1) give end (1,2,4). On false, end is
// not written, but start may be.
bool pd_axis_ends(tag_t axis, double start[3], double end[3]) {
  double d[3];
  if (AXIS_ask_point(axis, start) != 0 || AXIS_ask_direction(axis, d) != 0) return false;
  for (int i = 0; i < 3; ++i) end[i] = start[i] + d[i];
  return true;
}

bool pd_plane_frame(tag_t axis, double origin[3], double matrix[9]) {
  double d[3];
  if (AXIS_ask_point(axis, origin) != 0 || AXIS_ask_direction(axis, d) != 0) return false;
  double z[3];
  // A direction too short to unitize has no usable normal, so the caller gets false and must not
  // use the matrix.
  if (VEC3_unitize(d, 1e-10, nullptr, z) != 0) return false;
  // The axis fixes only Z; X and Y are whatever MTX3_init_z picks, so nothing should depend on the
  // rotation about the normal.
  MTX3_init_z(z, matrix);
  if (!MTX3_is_ortho_normal(matrix)) MTX3_ortho_normalize(matrix);
  return true;
}

// The datum entity of the record made from its axis object; 0 when none.
tag_t pd_make_entity(FEATURE_RECORD* r, bool plane) {
  // The record's parameters must already hold the axis object, since both shapes are computed from
  // it. The plane flag must agree with the parameter class, because the plane branch below uses
  // the plane parameters without a null test.
  const tag_t axis = pd_axis_object(r);
  const tag_t part = CONTEXT_ask_work_part();
  tag_t entity = NULL_TAG;
  if (plane) {
    double origin[3], matrix[9];
    // This returns before anything is created or attached, so an axis that gives no frame leaves
    // the record unchanged.
    if (!pd_plane_frame(axis, origin, matrix)) return NULL_TAG;
    entity = DPLANE_create_doubles(part, 1, origin, matrix);
  } else {
    double start[3], end[3];
    if (!pd_axis_ends(axis, start, end)) return NULL_TAG;
    entity = DAXIS_create_doubles(part, 1, start, end);
  }
  if (entity == NULL_TAG) return NULL_TAG;
  // Attaching the entity to the record is what lets the delete, resize and update methods find it
  // again through FREC_ask_body_eid_p.
  FREC_set_body_eid(r, entity);
  es0131(entity);
  if (plane) {
    CM_part_add_datum_plane(CM__ask_current_part_ptr(), entity);
    pd_plane_parms(r)->set_resize_during_update(true);
  } else {
    CM_part_add_datum_axis(CM__ask_current_part_ptr(), entity);
  }
  return entity;
}

int pd_ask_name(FEATURE_RECORD* r, char** name) {
  *name = SM_string_copy(pd_plane_parms(r) ? "DATUM_PLANE" : "DATUM_AXIS");
  return 0;
}

// The reference is created in each mode, but geometry is refreshed only in mode 2 and only for an
// unsuppressed record. The refresh moves the entity the record already has; creating one is left
// to pd_make_entity.
int pd_create_body(FEATURE_RECORD* r, int mode, int* tool) {
  const bool plane = pd_plane_parms(r) != nullptr;
  if (plane)
    FREF_create_dplane_fref(r);
  else
    EREF_create_daxis_eref(r);
  if (tool) *tool = FREC_ask_tool_body(r);
  if (SUP_ask_suppress_frec(r) || mode != 2) return 0;
  tag_t entity = FREC_ask_body_eid_p(r);
  const tag_t axis = pd_axis_object(r);
  if (!plane) {
    double start[3], end[3];
    // The ends are first reset to start plus direction, then the size call stretches them from
    // that start. With start (0,0,0), direction (0,0,1) and length 50, the end goes to (0,0,1) and
    // then to (0,0,50). A stored length of 0 keeps the first end.
    if (pd_axis_ends(axis, start, end)) DAXIS_set_end_points(entity, start, end);
    DATUM_edit_point_dirr_daxis_size(r, pd_axis_parms(r)->length);
    return 0;
  }
  double was_origin[3], was_normal[3], origin[3], matrix[9];
  // The old position must be read before the setters below overwrite it, or the moved test would
  // compare the new values with themselves.
  DPLANE_ask_point(entity, was_origin);
  DPLANE_ask_direction(entity, was_normal);
  if (!pd_plane_frame(axis, origin, matrix)) return 0;
  const Vorn::Math::Orientation frame = Vorn::Math::Orientation::of(matrix);
  DPLANE_set_point(entity, origin);
  DPLANE_set_direction(entity, frame.z());
  DPLANE_set_matrix(entity, matrix);
  // The tolerance is squared to match pd_distance2. A shift of 1e-9 gives 1e-18, which is above
  // 1e-20 and counts as moved.
  const double tol = 1e-10 * 1e-10;
  // Only the origin and the normal are compared, so a frame turned about its normal does not count
  // as moved and takes the regeneration branch.
  const bool moved =
      pd_distance2(was_origin, origin) > tol || pd_distance2(was_normal, frame.z()) > tol;
  if (moved)
    display_datum_plane(&entity, true);
  else
    DSS_REGEN_regen_object(entity);
  return 0;
}

int pd_delete_datum(FEATURE_RECORD* r) {
  const bool plane = pd_plane_parms(r) != nullptr;
  // Both tags are read up front because the record's links to them are cleared before the deletes
  // are logged.
  const tag_t entity = FREC_ask_body_eid_p(r);
  const tag_t axis = pd_axis_object(r);
  if (plane) {
    // The datum lists come back with an undo of the delete.
    if (Vorn::CM_root_object* root = Vorn::CM_root_object::Ask())
      if (Vorn::OM::Object* lists = root->AskPointerField(6)) Vorn::OM::OM__log(lists);
    CM_part_remove_datum_plane(CM__ask_current_part_ptr(), entity);
  } else
    CM_part_remove_datum_axis(CM__ask_current_part_ptr(), entity);
  OM_object_t* parms = r->parms;
  // The record lets go of its axis object and entity first, so it no longer refers to either of
  // them when they are logged for deletion.
  OM_set_tag(parms, plane ? DATUM_dplane_axis_parms::axisAttId : DATUM_daxis_axis_parms::axisAttId, NULL_TAG);
  FREC_set_body_eid(r, NULL_TAG);
  // The axis object goes with the feature, while its point and direction parents are not logged
  // here.
  if (axis != NULL_TAG) UPDATE_log_entity_to_delete(axis);
  if (entity != NULL_TAG) UPDATE_log_entity_to_delete(entity);
  return 0;
}

int pd_process_delete_links(FEATURE_RECORD*, bool, Vorn::OM::Set*) { return 0; }

int pd_copy_datum(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  const int code = datum_copy::copy_parms(source, closure, copy);
  if (code != 0) return code;
  const bool plane = pd_plane_parms(copy) != nullptr;
  // The copy gets an entity of its own, built from the axis object in its copied parameters, so
  // the parameters must be copied first.
  tag_t entity = pd_make_entity(copy, plane);
  if (entity == NULL_TAG) return DATUM_ERR_no_entity;
  if (plane)
    display_datum_plane(&entity, true);
  else
    display_datum_axis(&entity, true);
  return 0;
}

// The matrix is applied to the parents of the axis object, not to the datum entity, so the datum
// stays defined by its point and direction. A record without such parents is left alone and still
// returns 0.
int pd_transform_geometry(bool, FEATURE_RECORD* r, double matrix[16]) {
  tag_t point = NULL_TAG, direction = NULL_TAG;
  pd_parents_of_axis(pd_axis_object(r), &point, &direction);
  for (tag_t parent : {point, direction})
    if (parent != NULL_TAG) SO_transform(parent, matrix);
  return 0;
}

// Each parent's own parents when it is smart, else itself.
void pd_add_ui_parents(tag_t parent, const char* label, std::vector<CMCP_parent_select_c>* out) {
  std::vector<tag_t> tags;
  if (SO_is_so(parent)) {
    int n = 0;
    Vorn::PoolArray<tag_t> list;
    SO_ask_parent_tags(parent, 20, &n, list.out());
    // The tags are copied out because the list goes out of scope at the end of this block.
    tags.assign(list.get(), list.get() + n);
  } else if (parent != NULL_TAG) {
    tags.push_back(parent);
  }
  for (tag_t t : tags) {
    // Parents that cannot be displayed are left out, so one datum parent may yield no entry or
    // several.
    if (!RM_is_entity_displayable(t)) continue;
    CMCP_parent_select_c entry;
    CMCP_init_cmcp_parent_select(&entry);
    entry.tag = t;
    std::snprintf(entry.label, sizeof entry.label, "%s", label);
    CMCP_ask_triple_of_tag(t, &entry);
    out->push_back(entry);
  }
}

int pd_ui_parents(FEATURE_RECORD* r, CMCP_parent_select_c** records, int* count) {
  *records = nullptr;
  *count = 0;
  tag_t point = NULL_TAG, direction = NULL_TAG;
  pd_parents_of_axis(pd_axis_object(r), &point, &direction);
  std::vector<CMCP_parent_select_c> entries;
  // The point's entries come before those of the direction, and the label is what tells the two
  // groups apart.
  pd_add_ui_parents(point, "Reference for Starting Point", &entries);
  pd_add_ui_parents(direction, "Reference for Direction", &entries);
  // With no entries the caller keeps the null array and zero count set above, and nothing is
  // allocated.
  if (entries.empty()) return 0;
  *records = static_cast<CMCP_parent_select_c*>(SM_alloc(sizeof(CMCP_parent_select_c) * entries.size()));
  // The vector frees its storage on return, so the entries are copied into a block from SM_alloc
  // that outlives this call and passes to the caller.
  std::memcpy(static_cast<void*>(*records), entries.data(), sizeof(CMCP_parent_select_c) * entries.size());
  *count = static_cast<int>(entries.size());
  return 0;
}

int pd_apply_datum(FEATURE_RECORD* r, int mode, int, int, Vorn::OM::Set*) {
  // Mode 3 succeeds without looking at the parents; in other modes a missing or deleted parent
  // makes the apply fail with this code.
  return mode == 3 || !DATUM_has_deleted_parents(r) ? 0 : 671361;
}

// One set of methods serves both the axis and the plane class. Each method that depends on the
// kind finds it at run time from the record's parameters.
void pd_register_methods(int id) {
  FMI_set_apply_feature(id, pd_apply_datum);
  FMI_set_ask_rm_children(id, DATUM_ask_rm_children);
  FMI_set_ui_parents(id, pd_ui_parents);
  FMI_set_ask_name(id, pd_ask_name);
  FMI_set_create_body(id, pd_create_body);
  FMI_set_delete(id, pd_delete_datum);
  FMI_set_process_delete_links(id, pd_process_delete_links);
  FMI_set_copy(id, pd_copy_datum);
  FMI_set_transform_geometry(id, pd_transform_geometry);
  FMA_set_without_kv_tag(id, true);
  FMA_set_can_be_moved(id, true);
  FMA_set_use_new_recreate(id, false);
}

}  // namespace

extern "C" {

void DATUM_daxis_axis_init_method(void) { pd_register_methods(DATUM_daxis_axis_parms::ThisClassId); }
void DATUM_dplane_axis_init_method(void) { pd_register_methods(DATUM_dplane_axis_parms::ThisClassId); }

int DATUM_daxis_axis_create_frec(tag_t point, tag_t direction, FEATURE_RECORD** out) {
  if (out) *out = nullptr;
  // The axis object first: input that gives no axis leaves nothing behind.
  const tag_t axis = AXIS_create_point_dir(CONTEXT_ask_work_part(), 1, point, direction);
  if (axis == NULL_TAG) return DATUM_ERR_no_entity;
  FEATURE_RECORD* r = nullptr;
  if (int code = CM_create_frec(DATUM_daxis_axis_parms::ThisClassId, &r)) {
    // No record exists to own the new axis object, so it is deleted here rather than left in the
    // part.
    OM_delete_object(TAG_ask_pointer_of_tag(axis));
    return code;
  }
  FREC_set_type(r, "DATUM_AXIS");
  // The link has to be set before pd_make_entity, which reads the axis object back from the
  // parameters.
  OM_set_tag(r->parms, DATUM_daxis_axis_parms::axisAttId, axis);
  if (pd_make_entity(r, false) == NULL_TAG) return DATUM_ERR_no_entity;
  FREC_set_time_stamp(r);
  if (int code = CM_include_frec(r, true)) return code;
  CM_process_rm_children(r);
  // The record is handed out before the update runs, so a caller can receive both a record and a
  // nonzero update code.
  if (out) *out = r;
  return UPDATE_do_update();
}

void DATUM_ask_point_and_direction(FEATURE_RECORD* r, tag_t* point, tag_t* direction) {
  *point = *direction = NULL_TAG;
  // For a constraint datum axis pd_axis_object gives the direction slot's object, so the class
  // test keeps that object's parents from being reported as the datum's own.
  if (pd_axis_parms(r) || pd_plane_parms(r)) pd_parents_of_axis(pd_axis_object(r), point, direction);
}

// One smart parent, or one in the dumb state, is enough to give 0. An absent parent does not block
// moving, so a record with neither parent gives 1.
int DATUM_is_axis_moveable(FEATURE_RECORD* r) {
  tag_t point = NULL_TAG, direction = NULL_TAG;
  pd_parents_of_axis(pd_axis_object(r), &point, &direction);
  if (point != NULL_TAG && (SO_is_so(point) || RM_ask_got_dumb_state(point))) return 0;
  return direction == NULL_TAG || (!SO_is_so(direction) && !RM_ask_got_dumb_state(direction)) ? 1 : 0;
}

// An axis that is not a smart object, or one with no point or direction parent, counts as deleted
// too, so true does not prove that a parent once existed.
bool DATUM_has_deleted_parents(FEATURE_RECORD* r) {
  const tag_t axis = pd_axis_object(r);
  if (!SO_is_so(axis)) return true;
  tag_t point = NULL_TAG, direction = NULL_TAG;
  pd_parents_of_axis(axis, &point, &direction);
  return point == NULL_TAG || direction == NULL_TAG || RM_ask_got_dumb_state(point) ||
         RM_ask_got_dumb_state(direction);
}

// The first constraint slot of the class in a constraint datum axis; -1 when none.
static int pd_constraint_slot(FEATURE_RECORD* r, int geom_class, CONSTR_MNGMT_data_t* data) {
  auto* c = datum_class::as_kind<Vorn::DAXIS_CONSTR_PARMS>(r ? r->parms : nullptr);
  if (c == nullptr) return -1;
  DATUM_CONSTR_get_constraint_data(c, data, true);
  for (int i = 0; i < data->num_geom && i < CONSTR_MNGMT_MAX_SLOTS; ++i)
    if (data->cst_data[i].geom_type == geom_class) return i;
  return -1;
}

int DATUM_replace_point(FEATURE_RECORD* r, tag_t point) {
  CONSTR_MNGMT_data_t data;
  tag_t old = NULL_TAG;
  bool constraint = false;
  if (datum_class::as_kind<Vorn::DAXIS_CONSTR_PARMS>(r ? r->parms : nullptr) != nullptr) {
    const int slot = pd_constraint_slot(r, CONSTR_MNGMT_GEOM_POINT, &data);
    if (slot >= 0) old = data.cst_data[slot].geom_tag;
    constraint = true;
  } else {
    tag_t direction = NULL_TAG;
    pd_parents_of_axis(pd_axis_object(r), &old, &direction);
  }
  // With nothing to replace, or the same point again, the call succeeds without marking the record
  // as changed.
  if (old == NULL_TAG || old == point) return 0;
  // In a constraint axis the old point itself takes new parameters; otherwise the axis object
  // stays and only its point parent is exchanged.
  if (constraint)
    SO_replace_parms(old, point);
  else
    SO_replace_parents(pd_axis_object(r), old, point, 1);
  UPDATE_log_object_changed(r);
  return 0;
}

int DATUM_replace_direction(FEATURE_RECORD* r, tag_t direction) {
  // The parameter class must be equal here. Only then is the direction slot's object itself
  // replaced; otherwise the old direction is looked up as a parent of the axis object.
  const bool exact = r && r->parms && OM_ask_object_class(r->parms) == Vorn::DAXIS_CONSTR_PARMS::ThisClassId;
  tag_t old = NULL_TAG;
  if (exact) {
    old = pd_axis_object(r);
  } else {
    tag_t point = NULL_TAG;
    pd_parents_of_axis(pd_axis_object(r), &point, &old);
  }
  if (old == NULL_TAG || old == direction) return 0;
  if (exact)
    SO_replace_parms(old, direction);
  else
    SO_replace_parents(pd_axis_object(r), old, direction, 1);
  // The change is only logged; the datum does not follow the new direction until an update is run.
  UPDATE_log_object_changed(r);
  return 0;
}

void DATUM_edit_point_dirr_daxis_size(FEATURE_RECORD* r, double length) {
  DATUM_daxis_axis_parms* p = pd_axis_parms(r);
  if (p == nullptr) return;
  // The length is stored before the entity is looked up, so it is kept even when the record has no
  // entity yet.
  OM_set_real(p, DATUM_daxis_axis_parms::lengthAttId, length);
  tag_t entity = FREC_ask_body_eid_p(r);
  if (entity == NULL_TAG) return;
  // Written as a negated comparison so that NaN also lands here. A length within 1e-10 of zero
  // means no set size: the ends stay and the axis is only redisplayed.
  if (!(std::fabs(length) > 1e-10)) {
    display_datum_axis(&entity, true);
    return;
  }
  double s[3], e[3], d[3];
  if (DAXIS_ask_end_points(entity, s, e) != 0 || DAXIS_ask_direction(entity, d) != 0) return;
  // The start stays fixed, and a negative length puts the end on the other side: start (1,0,0),
  // direction (0,0,1) and length -5 give end (1,0,-5).
  for (int i = 0; i < 3; ++i) e[i] = s[i] + length * d[i];
  DAXIS_set_end_points(entity, s, e);
  ES_edit_att_display_location(entity, s);
  ds1196a(entity);
}

void DATUM_ask_point_dirr_daxis_size(FEATURE_RECORD* r, double* length) {
  *length = 0;
  DATUM_daxis_axis_parms* p = pd_axis_parms(r);
  if (p == nullptr) return;
  *length = p->length;
  // A stored length near zero means none was set, so the distance between the entity's ends is
  // reported instead: ends (0,0,0) and (0,0,1) give 1. If the ends cannot be read, the stored
  // value stands.
  if (std::fabs(*length) > 1e-10) return;
  double s[3], e[3];
  if (DAXIS_ask_end_points(FREC_ask_body_eid_p(r), s, e) == 0) *length = std::sqrt(pd_distance2(s, e));
}

}  // extern "C"
