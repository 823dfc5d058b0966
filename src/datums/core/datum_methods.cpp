// Method-table registration of datum features and the callbacks the feature
// core runs for them: apply, rebuild and redisplay, delete, copy and derive,
// conversion of older parts, motion, repair, children, point and direction.

#include "datums/datum_methods.h"

#include <set>
#include <vector>

#include "datums/datum_axis_calc.h"
#include "datums/datum_constr.h"
#include "datums/datum_entity_create.h"
#include "datums/datum_entity_update.h"
#include "datums/common/datum_copy_parms.h"
#include "datums/common/datum_method_parms.h"
#include "datums/datum_parents.h"
#include "datums/common/datum_pending.h"
#include "datums/datum_plane_face_checks.h"
#include "datums/datum_queries.h"
#include "datums/common/datum_sole_reference.h"
#include "document/so.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/datum_services.h"
#include "featurebase/fmi.h"
#include "featurebase/lists.h"
#include "featurebase/references.h"
#include "featurebase/transforms.h"
#include "foundry/containers.h"
#include "foundry/file.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "numerics/layouts.h"
#include "numerics/mtx4.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/entity.h"
#include "datums/transform.h"
#include "visual/display.h"
#include "vorn/ABS_DAXIS_PARMS.h"
#include "vorn/AXIS_AXIS_DPLANE_PARMS.h"
#include "vorn/COORD_DAXIS_XFORM_PARMS.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/DATUM_daxis_axis_parms.h"
#include "vorn/DATUM_dplane_axis_parms.h"
#include "vorn/DATUM_extract_parms.h"
#include "vorn/DAXIS_CONSTR_PARMS.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"
#include "vorn/EE_DPLANE_FTR_PARMS.h"
#include "vorn/EE_DPLANE_XFORM_PARMS.h"
#include "vorn/FRENET_DAXIS_XFORM_PARMS.h"
#include "vorn/THRU_EDGE_XFORM_PARMS.h"

using Vorn::FEATURE_RECORD;
using datum_class::is_kind_of;
using datum_detail::method_parms;

namespace {

// Connects datum features to the feature core: DATUM_init_method declares the moved classes and
// registers the callbacks on the common datum parameter class. The callbacks take a feature
// record, reach its shape entity through the body tag, and keep four things consistent:
// parameters, entity, the face or edge reference bound to that entity, and the part's datum lists.
// Copy and derive both finish by applying the closure's motion through the transform callback
// where it is needed. Rebuilding marks the record in a shared set for its duration, so a nested
// call for the same record returns at once.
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

void declare_moved_classes() {
  // This attribute mapping goes with the first class alone; the other moves are declared without
  // one.
  OM_attribute_mapping_s geom = {102, 101};
  OM_declare_class_moved("DATUM_CONSTR", 1, "CONSTRAINT_PARMS", "CONSTR", 1, "CONSTR_PARMS", 1, &geom);
  OM_declare_class_moved("DATUM_CONSTR", 1, "CONSTRAINT_DIM_PARMS", "CONSTR", 1, "CONSTR_DIM_PARMS", 0, nullptr);
  // The same string serves as old and new class name, so a class that was also renamed cannot be
  // added to this list and needs a declaration of its own.
  for (const char* name : kMovedFromFeatures) OM_declare_class_moved("FEATURES", 78, name, "DATUM", 6, name, 0, nullptr);
}

int reference_count(FEATURE_RECORD* record, Vorn::OM::AttributeId list) {
  return OM_vask_array_length(record, list);
}

// No root is taken, so callers compare against squared tolerances: a limit of 1e-20 stands for a
// distance of 1e-10.
double squared_distance(const double a[3], const double b[3]) {
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return sum;
}

// Records whose body is being rebuilt: the feature core's rebuild runs the
// create-body method of the record again, which must not recurse.
std::set<FEATURE_RECORD*> s_rebuilding;

// Marks a record as being rebuilt for the lifetime of the object. The destructor takes the mark
// away on every way out of the scope; a mark left behind would make later rebuilds of that record
// return without doing anything.
struct Rebuild {
  FEATURE_RECORD* record;
  explicit Rebuild(FEATURE_RECORD* r) : record(r) { s_rebuilding.insert(r); }
  ~Rebuild() { s_rebuilding.erase(record); }
};

}  // namespace

extern "C" {

// Mode 1 stamps the record; other modes change nothing, and the answer is success either way.
int DATUM_apply_feature(FEATURE_RECORD* record, int mode, int, int, Vorn::OM::Set*) {
  if (mode == 1) FREC_set_time_stamp(record);
  return 0;
}

// Runs in three stages: remember where the datum was, let the feature core rebuild it, then
// compare and redisplay. A datum without a face or edge reference gets one before the rebuild.
int DATUM_create_body(FEATURE_RECORD* record, int mode, int* body) {
  // Cleared ahead of the recursion test, so a nested call reports body 0 together with code 0.
  if (body) *body = 0;
  if (s_rebuilding.count(record)) return 0;
  const bool plane = DATUM_is_frec_a_dplane(record);
  const bool axis = !plane && DATUM_is_frec_a_daxis(record);
  tag_t entity = FREC_ask_body_eid_p(record);
  double old_point[3] = {0, 0, 0}, old_direction[3] = {0, 0, 0};
  if (plane) {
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
    // The inner scope ends the mark right after the edit, before the comparison and redisplay
    // below.
    Rebuild guard(record);
    code = CM_edit_body_of_frec(record);
  }
  if (body) *body = FREC_ask_tool_body(record);
  // The comparison and redisplay belong to mode 2 and to planes and axes; otherwise the rebuild
  // code is returned as it is.
  if (mode != 2 || !(plane || axis)) return code;
  // The tag is asked for again because the rebuild may have given the record another entity.
  entity = FREC_ask_body_eid_p(record);
  double point[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
  if (plane) {
    DPLANE_ask_point(entity, point);
    DPLANE_ask_direction(entity, direction);
  } else {
    DAXIS_ask_point(entity, point);
    DAXIS_ask_direction(entity, direction);
  }
  // A shift of 1e-9 squares to 1e-18 and counts as moved; one of 1e-11 squares to 1e-22 and does
  // not. A datum that kept its point and direction is still regenerated, through the last branch
  // below.
  const bool moved = squared_distance(old_direction, direction) > 1e-20 || squared_distance(old_point, point) > 1e-20;
  if (moved && plane)
    display_datum_plane(&entity, true);
  else if (moved && axis)
    display_datum_axis(&entity, true);
  else
    DSS_REGEN_regen_object(entity);
  return code;
}

// A matrix that is not orthonormal is refused before anything is touched, so on that error the
// entity and parameters are as they were.
int DATUM_transform_geometry(bool, FEATURE_RECORD* record, double matrix[16]) {
  if (!MTX4_is_ortho_normal(matrix)) return 670263;
  double block[12];
  Vorn::Math::Placement::of(matrix).store_block(block);
  tag_t entity = FREC_ask_body_eid_p(record);
  // Feature mode makes this call skip plane and axis extract parameters. For extract parameters
  // the motion is recorded below as a transform instead.
  datum_ftn_xform_datum(&entity, block, true);
  OM_object_t* parms = record->parms;
  if (parms && OM_is_subclass(OM_ask_object_class(parms), Vorn::DATUM_extract_parms::ThisClassId))
    DATUM_extract_set_transform(static_cast<Vorn::DATUM_extract_parms*>(parms), matrix);
  return 0;
}

// The caller may pass a set to be added to or a null one, in which case a new set is created and
// handed back. A record without a body adds nothing.
int DATUM_ask_rm_children(FEATURE_RECORD* record, Vorn::OM::Set** children) {
  if (!*children) *children = OM_create_tag_set();
  tag_t entity = FREC_ask_body_eid_p(record);
  if (entity) OM_insert_into_tag_set(*children, entity);
  return 0;
}

// Anything that is not a datum plane is read as an axis, so the record needs a plane or axis body.
int DATUM_ask_point(FEATURE_RECORD* record, double point[3]) {
  tag_t entity = FREC_ask_body_eid_p(record);
  if (SHAPES_ask_entity_type(entity) == SHAPES_type_datum_plane)
    DPLANE_ask_point(entity, point);
  else
    DAXIS_ask_point(entity, point);
  return 0;
}

// Picks plane or axis in the same way as DATUM_ask_point. The flag is optional and is set to 1
// whatever the type.
int DATUM_ask_direction(FEATURE_RECORD* record, double direction[3], int* flag) {
  tag_t entity = FREC_ask_body_eid_p(record);
  if (SHAPES_ask_entity_type(entity) == SHAPES_type_datum_plane)
    DPLANE_ask_direction(entity, direction);
  else
    DAXIS_ask_direction(entity, direction);
  if (flag) *flag = 1;
  return 0;
}

}  // extern "C"

namespace {

// The positioning transform of a relative datum, null for other datums.
OM_object_t* datum_transform(FEATURE_RECORD* record) {
  if (record == nullptr || record->parms == nullptr) return nullptr;
  void* found = nullptr;
  get_datum_xtransform(record, &found);
  auto* transform = static_cast<OM_object_t*>(found);
  // The pointer is checked before use, so callers have a single null test for no parameters, no
  // transform and a pointer the object manager does not accept.
  return transform && OM_valid_pointer(transform) ? transform : nullptr;
}

// The objects the transform's parameters refer to, in the transform's order.
std::vector<tag_t> transform_references(OM_object_t* transform) {
  std::vector<tag_t> out;
  Vorn::CM_LIST* list = nullptr;
  ask_transform_reference(transform, &list);
  // List nodes without an object are skipped, so the result can be shorter than the list.
  for (Vorn::CM_NODE* node = CM_LIST_ask_list_head(list); node; node = CM_LIST_ask_next_node(node))
    if (OM_object_t* object = CM_LIST_ask_cm_node_object(node)) out.push_back(OM_ask_object_tag(object));
  // The node list was made for this call and is released here; the tags already copied out do not
  // depend on it.
  CM_delete_node_list(list);
  return out;
}

// Going with the deleted objects: the object itself, or a reference whose
// feature goes (the set holds feature records, not their references).
bool is_going(const Vorn::OM::Set* deleted, tag_t object) {
  if (OM_is_member_of_set(deleted, object)) return true;
  OM_object_t* pointer = TAG_ask_pointer_of_tag(object);
  if (is_kind_of(pointer, Vorn::FACE_REFERENCE::ThisClassId)) {
    FEATURE_RECORD* owner = FREF_ask_frec_of_fref(static_cast<Vorn::FACE_REFERENCE*>(pointer));
    return owner && OM_is_member_of_set(deleted, OM_ask_object_tag(owner));
  }
  if (is_kind_of(pointer, Vorn::EDGE_REFERENCE::ThisClassId)) {
    FEATURE_RECORD* first = nullptr;
    FEATURE_RECORD* second = nullptr;
    // An edge reference can come from two features, and losing either one is enough for the
    // reference to go.
    EREF_ask_frecs_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(pointer), &first, &second);
    return (first && OM_is_member_of_set(deleted, OM_ask_object_tag(first))) ||
           (second && OM_is_member_of_set(deleted, OM_ask_object_tag(second)));
  }
  return false;
}

int delete_datum_transform(OM_object_t* transform) {
  int error = 0;
  delete_transform(OM_ask_object_tag(transform), &error);
  return error;
}

// Closure motions act on row vectors; the transform callback takes a
// placement (translation in the fourth column).
void closure_placement(const Vorn::CMCP_closure* closure, double placement[16]) {
  Vorn::Math::RowMotion::of(closure->Motion()).placement().store(placement);
}

// The plane flag decides the cast, so it has to match the real class of the reference: face
// references for planes, edge references for axes. A null reference gives 0, which callers read as
// no entity.
tag_t bound_entity(Vorn::CM_reference* reference, bool plane) {
  if (reference == nullptr) return 0;
  return plane ? ASSO_ask_wb_eid_of_fref(static_cast<Vorn::FACE_REFERENCE*>(reference))
               : ASSO_ask_wb_eid_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(reference));
}

// The datum reference bound to a datum entity.
OM_object_t* own_reference(tag_t entity, bool plane) {
  if (entity == 0) return nullptr;
  return plane ? static_cast<OM_object_t*>(FREF_ask_fref_of_dplane(entity))
               : static_cast<OM_object_t*>(EREF_ask_eref_of_daxis(entity));
}

// Copies the full extent, including the four corners of a plane or both ends of an axis, so size
// as well as position carries over. Both tags must be of the kind the flag names.
void copy_entity_geometry(tag_t from, tag_t to, bool plane) {
  if (plane) {
    double point[3], direction[3], matrix[9], c[4][3];
    DPLANE_ask_point(from, point);
    DPLANE_ask_direction(from, direction);
    DPLANE_ask_matrix(from, matrix);
    DPLANE_ask_end_points(from, c[0], c[1], c[2], c[3]);
    DPLANE_set_point(to, point);
    DPLANE_set_direction(to, direction);
    DPLANE_set_matrix(to, matrix);
    DPLANE_set_end_points(to, c[0], c[1], c[2], c[3]);
  } else {
    double start[3], end[3];
    DAXIS_ask_end_points(from, start, end);
    DAXIS_set_end_points(to, start, end);
  }
}

// A copied through-edge axis follows the end of the edge the user picked:
// dir_type 2 when the pick point lies nearer the first calculated end.
void orient_copied_edge_axis(FEATURE_RECORD* source, FEATURE_RECORD* copy) {
  OM_object_t* parms = copy->parms;
  if (!is_kind_of(parms, Vorn::DATUM_AXIS_PARMS::ThisClassId)) return;
  OM_object_t* method = method_parms(parms);
  OM_object_t* old_method = method_parms(source->parms);
  if (!is_kind_of(method, Vorn::THRU_EDGE_XFORM_PARMS::ThisClassId) ||
      !is_kind_of(old_method, Vorn::THRU_EDGE_XFORM_PARMS::ThisClassId))
    return;
  OM_object_t* old_ref = static_cast<Vorn::THRU_EDGE_XFORM_PARMS*>(old_method)->edge_ref;
  OM_object_t* new_ref = static_cast<Vorn::THRU_EDGE_XFORM_PARMS*>(method)->edge_ref;
  // Without an edge on both sides there is no pair to look up a pick point for, and the copied
  // dir_type stays as it is. The same holds when no pick point is known.
  if (old_ref == nullptr || new_ref == nullptr) return;
  const tag_t old_edge = OM_ask_object_tag(old_ref);
  const tag_t new_edge = OM_ask_object_tag(new_ref);
  double pick[3];
  int side = 0, flag = 0;
  if (!CMCP_ask_object_pick_point(old_edge, new_edge, pick, &side, &flag)) return;
  // Type 1 is set before the ends are calculated from the copy, so the comparison does not start
  // from the type copied with the source. It also remains the answer if the calculation fails.
  OM_set_short(parms, Vorn::DATUM_PARMS::dir_typeAttId, 1);
  double start[3], end[3];
  int error = 0;
  calculate_edg_daxis_data(copy, start, end, &error);
  // The small margin lets a tie keep type 1. With ends at (0,0,0) and (10,0,0), a pick at (1,0,0)
  // compares 1 with 81 and gives type 2; a pick at (5,0,0) compares 25 with 25 and stays at 1.
  if (error == 0 && squared_distance(pick, start) < squared_distance(pick, end) - 1e-10)
    OM_set_short(parms, Vorn::DATUM_PARMS::dir_typeAttId, 2);
}

// A point-and-direction datum whose smart object is a point-direction axis
// becomes a constraint-based datum on that point and direction.
void convert_point_direction_datum(FEATURE_RECORD* record, bool plane) {
  OM_object_t* parms = record->parms;
  tag_t axis = 0;
  if (plane && is_kind_of(parms, Vorn::DATUM_dplane_axis_parms::ThisClassId))
    axis = static_cast<Vorn::DATUM_dplane_axis_parms*>(parms)->axis;
  else if (!plane && is_kind_of(parms, Vorn::DATUM_daxis_axis_parms::ThisClassId))
    axis = static_cast<Vorn::DATUM_daxis_axis_parms*>(parms)->axis;
  // The class is looked up by name at run time; an answer of 0 means it cannot be used, and the
  // datum is left unconverted.
  const int pointDirection = OM_ask_class_id_of_name("Vorn::AXIS_point_dir_parms");
  if (axis == 0 || pointDirection == 0 || !SO_is_so(axis) || !SO_is_subclass(axis, pointDirection)) return;
  OM_object_t* so = SO_ask_parms(axis);
  const int soClass = OM_ask_object_class(so);
  const Vorn::OM::AttributeId pointId = Vorn::OM::ClassRegistrant::Name2AttributeId(soClass, "point", false);
  const Vorn::OM::AttributeId directionId = Vorn::OM::ClassRegistrant::Name2AttributeId(soClass, "direction", false);
  // Both attributes are needed, to read the geometry now and to clear it at the end, so nothing is
  // changed unless both were found.
  if (!pointId.IsValid() || !directionId.IsValid()) return;

  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  // Two constraints describe the datum fully: it passes through the point, and it is set against
  // the direction. A plane stands perpendicular to that direction, an axis runs parallel to it.
  data.num_geom = 2;
  data.num_csts = 2;
  data.cst_data[0].geom_tag = OM_ask_tag(so, pointId);
  data.cst_data[0].geom_type = CONSTR_MNGMT_GEOM_POINT;
  data.cst_data[0].cst_type = CONSTR_MNGMT_CONSTR_COINCIDENT;
  data.cst_data[1].geom_tag = OM_ask_tag(so, directionId);
  data.cst_data[1].geom_type = CONSTR_MNGMT_GEOM_DIRECTION;
  data.cst_data[1].cst_type = plane ? CONSTR_MNGMT_CONSTR_PERPENDICULAR : CONSTR_MNGMT_CONSTR_PARALLEL;
  data.flip = false;
  // The record's version goes along with the constraints, so the new parameters carry it as their
  // algorithm version.
  data.algo_version = FREC_ask_frec_version(record);
  data.method_type = plane ? 22 : 0;

  auto* fresh = static_cast<Vorn::DATUM_PARMS*>(
      CM_create_object(plane ? Vorn::DPLANE_CONSTR_PARMS::ThisClassId : Vorn::DAXIS_CONSTR_PARMS::ThisClassId));
  if (fresh == nullptr) return;
  DATUM_CONSTR_set_constraint_data(fresh, &data);
  fresh->set_resize_during_update(false);
  int error = 0;
  // The old parameter object is deleted as the new one takes its place.
  assign_feature_record(0, 0, fresh, &record, &error);
  // On failure the new object was not taken over by the record, so it is deleted here, and the
  // smart object still has its point and direction.
  if (error != 0) {
    OM_delete_object(fresh);
    return;
  }
  // The new constraints now refer to the same point and direction, so the smart object lets go of
  // them. Clearing them before the assignment had succeeded would leave a failed conversion
  // without its geometry.
  OM_set_tag(so, pointId, 0);
  OM_set_tag(so, directionId, 0);
}

}  // namespace

extern "C" {

// Both deletions are tried even if the first fails, and the first error wins: transform 5 and
// constraints 7 give 5, while 0 and 7 give 7. The references are removed only when both succeeded,
// so a failed call leaves them on the record.
int DatumDeleteParmsOfDatumFrec(FEATURE_RECORD* record) {
  int error = 0;
  if (OM_object_t* transform = datum_transform(record)) error = delete_datum_transform(transform);
  int constraints = 0;
  delete_parm_constraint(record, 0, &constraints);
  // A failed transform deletion stays the answer.
  if (error == 0) error = constraints;
  if (error == 0) FEATURE_remove_references(record);
  return error;
}

int DATUM_delete(FEATURE_RECORD* record) {
  // A failed release stops the deletion: the feature keeps its body.
  if (int code = DatumDeleteParmsOfDatumFrec(record)) return code;
  Vorn::PART_part* part = CM_ask_cm_part_of_object(record);
  const tag_t body = FREC_ask_body_eid_p(record);
  const int type = body ? SHAPES_ask_entity_type(body) : 0;
  // A known type is taken off its own list. With no body, or a body of another type, both
  // conditions hold and both lists are asked to drop the tag.
  if (type != SHAPES_type_datum_plane) CM_part_remove_datum_axis(part, body);
  if (type != SHAPES_type_datum_axis) CM_part_remove_datum_plane(part, body);
  // The entity is logged for deletion, not deleted on the spot, and the record gives up its tag so
  // that it does not point at an entity about to go.
  if (body) UPDATE_log_entity_to_delete(body);
  FREC_set_body_eid(record, 0);
  return 0;
}

int DATUM_process_delete_links(FEATURE_RECORD* record, bool deleting, Vorn::OM::Set* deleted) {
  if (DATUM_is_an_absolute_datum(record)) return 0;
  // The general feature handling runs first and may itself add this record to the deleted set,
  // which the membership test below then sees.
  if (int code = FMI_invoke_process_delete_links_as_class(record, Vorn::FEATURE_PARMS::ThisClassId, deleting, deleted))
    return code;
  OM_object_t* transform = datum_transform(record);
  if (transform == nullptr || deleted == nullptr) return 0;
  const tag_t self = OM_ask_object_tag(record);
  // Once the record is known to be going there is nothing left to find out, and the transform goes
  // with it.
  if (deleting && OM_is_member_of_set(deleted, self)) return delete_datum_transform(transform);
  // One lost reference is enough to take the datum along. When deleting is false the loop just
  // adds the record to the set and leaves the transform alone, so a first pass can collect what a
  // later one deletes.
  for (tag_t referenced : transform_references(transform)) {
    if (is_going(deleted, referenced)) OM_insert_into_tag_set(deleted, self);
    if (deleting && OM_is_member_of_set(deleted, self)) return delete_datum_transform(transform);
  }
  return 0;
}

int DATUM_copy(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  const int copied = datum_copy::copy_parms(source, closure, copy);
  tag_t mapped = 0;
  const int slave = source->GetSlaveApplicationId();
  // For a pattern feature the closure's map may already name an entity that stands for the source
  // body. It is reused below, and a new entity is created only when the lookup gives 0.
  if (slave != 1 && slave != 5 && Vorn::ModlFeature::IsDerivedOrOutputFeatureOfTQ75Pattern(copy))
    mapped = OM_lookup_in_tag_map(closure->TagMap(), FREC_ask_body_eid_p(source));
  if (copied != 0) return copied;

  const bool axis = DATUM_is_frec_a_daxis(copy);
  tag_t entity = mapped;
  int error = 0;
  if (axis) {
    if (entity == 0) create_datum_axis_entity(copy, &entity, &error);
    orient_copied_edge_axis(source, copy);
  } else {
    // The copied plane is marked for resizing before its entity is created.
    if (is_kind_of(copy->parms, Vorn::DATUM_PARMS::ThisClassId))
      static_cast<Vorn::DATUM_PARMS*>(copy->parms)->set_resize_during_update(true);
    if (entity == 0) create_datum_plane_entity(copy, &entity, &error);
  }
  // A creation error leaves before the record gets a body or the part lists an entity.
  if (error != 0) return error;

  FREC_set_body_eid(copy, entity);
  if (axis) {
    CM_part_add_datum_axis(CM_ask_current_part_ptr(), entity);
    display_datum_axis(&entity, true);
  } else {
    CM_part_add_datum_plane(CM_ask_current_part_ptr(), entity);
    display_datum_plane(&entity, true);
  }

  // The closure's motion is applied here only if the copy carries transforms, the motion differs
  // from the identity by more than 1e-10, and the user may move the source.
  if (OM_vask_array_length(copy, FEATURE_RECORD::rpo_transformsAttId) > 0 && !closure->IsIdentity(1e-10) &&
      FREC_is_moveable_by_user(source)) {
    double placement[16];
    closure_placement(closure, placement);
    FMI_invoke_transform_geometry(false, copy, placement);
  }
  return 0;
}

// Ties the derived pattern feature to its source through the closure's tag map, which leads from
// source objects to their counterparts. The map is filled before the class-level derive, which
// gets the same closure, and corrected afterwards, when the final body is known.
int DATUM_derive(FEATURE_RECORD* source, FEATURE_RECORD* derived, Vorn::CMCP_closure* closure) {
  if (!Vorn::ModlFeature::IsDerivedOrOutputFeatureOfTQ75Pattern(derived)) return 0;
  Vorn::OM_tag_map* map = closure->TagMap();
  const bool plane = DATUM_is_frec_a_dplane(source);
  const bool axis = !plane && DATUM_is_frec_a_daxis(source);
  const tag_t source_body = FREC_ask_body_eid_p(source);
  OM_object_t* own = (plane || axis) ? own_reference(source_body, plane) : nullptr;

  Vorn::CM_reference* reference = nullptr;
  tag_t referenced = 0;
  if (plane || axis) {
    reference = datum_sole_reference::sole_reference(derived, plane);
    referenced = bound_entity(reference, plane);
    if (own && reference) OM_replace_in_tag_map(map, OM_ask_object_tag(own), OM_ask_object_tag(reference));
  }
  if (source_body && referenced) {
    OM_replace_in_tag_map(map, source_body, referenced);
    // The entity standing in for the derived datum drops its smart object parameters, so they no
    // longer define it.
    if (SO_is_so(referenced)) SO_delete_parms(referenced);
  }

  if (int code = FMI_invoke_derive_as_class(source, Vorn::FEATURE_PARMS::ThisClassId, derived, closure)) return code;

  // The derive above may have given the record a body other than the referenced entity, so the map
  // entry for the source body is written again.
  const tag_t body = FREC_ask_body_eid_p(derived);
  if (source_body && body) OM_replace_in_tag_map(map, source_body, body);
  // The reference still points at the earlier entity and has to be moved to the final body before
  // that entity is logged for deletion below.
  if (reference && body && referenced != body) {
    datum_sole_reference::bind_entity(reference, plane, body);
    if (own) OM_replace_in_tag_map(map, OM_ask_object_tag(own), OM_ask_object_tag(reference));
  }
  if (referenced && referenced != body) UPDATE_log_entity_to_delete(referenced);

  // An absolute datum has no transform to position it, so the closure's motion is applied here
  // directly.
  if (DATUM_is_an_absolute_datum(source) && body) {
    // If the derived feature kept the referenced entity, it first takes the source's geometry. The
    // motion is meant to start from the source's place, not from wherever this entity happened to
    // lie.
    if (body == referenced && source_body && (plane || axis)) copy_entity_geometry(source_body, body, plane);
    double placement[16];
    closure_placement(closure, placement);
    DATUM_transform_geometry(false, derived, placement);
  }
  return 0;
}

// Works in stages that build on each other: version fields, then the datum's own reference, then
// the parameter class itself. Records that are neither plane nor axis stop after the first stage.
int DATUM_part_convert(FEATURE_RECORD* record, int version) {
  OM_object_t* parms = record->parms;
  const int classId = parms ? OM_ask_object_class(parms) : 0;
  if (version <= 33 && classId == Vorn::AXIS_AXIS_DPLANE_PARMS::ThisClassId) {
    auto* plane = static_cast<Vorn::AXIS_AXIS_DPLANE_PARMS*>(parms);
    // The version moves from the class's own field to the common one. The copy comes before the
    // zeroing, which would otherwise wipe the value to be kept.
    OM_set_byte(plane, Vorn::DATUM_PARMS::algo_versionAttId, plane->algorithm_version);
    OM_set_byte(plane, Vorn::AXIS_AXIS_DPLANE_PARMS::algorithm_versionAttId, 0);
  } else if (version <= 33 && parms && OM_is_subclass(classId, Vorn::DATUM_AXIS_PARMS::ThisClassId)) {
    auto* axis = static_cast<Vorn::DATUM_AXIS_PARMS*>(parms);
    const bool coordinate = is_kind_of(method_parms(axis), Vorn::COORD_DAXIS_XFORM_PARMS::ThisClassId);
    // Only the coordinate method keeps its number: a version of 2 becomes algo_version 2 there and
    // 0 for other methods, and the old field ends at 0 in both cases.
    OM_set_byte(axis, Vorn::DATUM_PARMS::algo_versionAttId, coordinate ? axis->algorithm_version : 0);
    OM_set_byte(axis, Vorn::DATUM_AXIS_PARMS::algorithm_versionAttId, 0);
  }
  const bool plane = DATUM_is_frec_a_dplane(record);
  if (!plane && !DATUM_is_frec_a_daxis(record)) return 0;

  // The datum's own reference: made when missing, rebound when it lost its entity.
  const tag_t body = FREC_ask_body_eid_p(record);
  const Vorn::OM::AttributeId list =
      plane ? FEATURE_RECORD::face_reference_listAttId : FEATURE_RECORD::edge_reference_listAttId;
  // A new reference is made only for an empty list. In a filled one, entries that report entity 0
  // are bound to the body, and entries with an entity keep it.
  if (reference_count(record, list) == 0) {
    if (plane)
      FREF_create_dplane_fref(record);
    else
      EREF_create_daxis_eref(record);
  } else if (body != 0) {
    for (int i = 0; i < reference_count(record, list); ++i) {
      OM_object_t* reference = TAG_ask_pointer_of_tag(OM_ask_tag_elem(record, list, i));
      if (plane && is_kind_of(reference, Vorn::FACE_REFERENCE::ThisClassId)) {
        auto* fref = static_cast<Vorn::FACE_REFERENCE*>(reference);
        if (ASSO_ask_wb_eid_of_fref(fref) == 0) ASSO_set_wb_eid_of_fref(fref, body);
      } else if (!plane && is_kind_of(reference, Vorn::EDGE_REFERENCE::ThisClassId)) {
        auto* eref = static_cast<Vorn::EDGE_REFERENCE*>(reference);
        if (ASSO_ask_wb_eid_of_eref(eref) == 0) ASSO_set_wb_eid_of_eref(eref, body);
      }
    }
  }
  if (plane && is_self_offset_dplane(record)) DATUM_convert_to_fixed_datum(record);

  // This comes last and reads the parameters from the record again, since the conversion to a
  // fixed datum may have replaced them.
  convert_point_direction_datum(record, plane);
  return 0;
}

int DATUM_fix_corruption(FEATURE_RECORD* record) {
  OM_object_t* parms = record->parms;
  OM_object_t* method = method_parms(parms);
  if (is_kind_of(parms, Vorn::DATUM_AXIS_PARMS::ThisClassId) &&
      is_kind_of(method, Vorn::FRENET_DAXIS_XFORM_PARMS::ThisClassId) &&
      static_cast<Vorn::FRENET_DAXIS_XFORM_PARMS*>(method)->gref == 0) {
    // A frenet axis that lost its curve keeps its place as a fixed axis.
    const tag_t entity = FREC_ask_body_eid_p(record);
    // These zeros stand if the entity calls write nothing.
    double origin[3] = {0, 0, 0}, direction[3] = {0, 0, 0};
    DAXIS_ask_point(entity, origin);
    DAXIS_ask_direction(entity, direction);
    OM_object_t* fixed = CM_create_object(Vorn::ABS_DAXIS_PARMS::ThisClassId);
    if (fixed == nullptr) return 0;
    for (int i = 0; i < 3; ++i) {
      OM_set_real_elem(fixed, Vorn::ABS_DAXIS_PARMS::originAttId, i, origin[i]);
      // The second point lies one direction vector from the first: origin (1,2,3) with direction
      // (0,0,1) stores (1,2,4), matching the two-position form of absolute axes.
      OM_set_real_elem(fixed, Vorn::ABS_DAXIS_PARMS::pointAttId, i, origin[i] + direction[i]);
    }
    OM_object_t* transform = static_cast<Vorn::DATUM_AXIS_PARMS*>(parms)->transform_tag;
    // The tag is noted before the assignment, because the old parameters that hold the transform
    // are replaced by it. A tag can still be tested afterwards, where a kept pointer might be
    // stale.
    const tag_t transform_tag = is_kind_of(transform, Vorn::TRANSFORM::ThisClassId) ? OM_ask_object_tag(transform) : 0;
    int error = 0;
    assign_feature_record(0, 0, static_cast<Vorn::FEATURE_PARMS*>(fixed), &record, &error);
    if (error != 0) {
      OM_delete_object(fixed);
      return 0;
    }
    Vorn::PoolArray<char> name;
    // The record's type is set from the name it reports now that its parameters are of the fixed
    // class.
    if (FMI_invoke_ask_name(record, name.out()) == 0 && name) FREC_set_type(record, name.get());
    // The assignment may already have removed the transform, so it is deleted only if its tag
    // still resolves.
    if (transform_tag && TAG_ask_pointer_of_tag(transform_tag)) delete_transform(transform_tag, &error);
    return 0;
  }
  if (is_kind_of(parms, Vorn::EE_DPLANE_FTR_PARMS::ThisClassId)) {
    OM_object_t* transform = static_cast<Vorn::EE_DPLANE_FTR_PARMS*>(parms)->transform_tag;
    OM_object_t* edges = datum_detail::transform_parms(transform);
    if (is_kind_of(edges, Vorn::EE_DPLANE_XFORM_PARMS::ThisClassId)) {
      auto* from = static_cast<Vorn::EE_DPLANE_XFORM_PARMS*>(edges);
      // The edges held by the transform win: both feature fields are overwritten, whether or not
      // they were set before.
      OM_set_pointer(parms, Vorn::EE_DPLANE_FTR_PARMS::edge1AttId, from->edge1);
      OM_set_pointer(parms, Vorn::EE_DPLANE_FTR_PARMS::edge2AttId, from->edge2);
    }
  }
  return 0;
}

// Methods are registered on the common datum parameter class, except that axis parameters get
// their own parents callback besides the common one.
void DATUM_init_method(void) {
  declare_moved_classes();
  const int datum = Vorn::DATUM_PARMS::ThisClassId;
  FMI_set_apply_feature(datum, DATUM_apply_feature);
  FMI_set_create_body(datum, DATUM_create_body);
  FMI_set_delete(datum, DATUM_delete);
  FMI_set_process_delete_links(datum, DATUM_process_delete_links);
  FMI_set_copy(datum, DATUM_copy);
  FMI_set_derive(datum, DATUM_derive);
  FMI_set_part_convert(datum, DATUM_part_convert);
  FMI_set_transform_geometry(datum, DATUM_transform_geometry);
  FMI_set_ask_rm_children(datum, DATUM_ask_rm_children);
  FMI_set_ui_parents(Vorn::DATUM_AXIS_PARMS::ThisClassId, DATUM_axis_ui_parents);
  FMI_set_ui_parents(datum, DATUM_ui_parents);
  FMI_set_fix_corruption(datum, DATUM_fix_corruption);
  FMI_set_ask_exps(datum, DATUM_ask_exps);
  FMI_set_ask_point(datum, DATUM_ask_point);
  FMI_set_ask_direction(datum, DATUM_ask_direction);
  FMA_set_without_kv_tag(datum, true);
  FMA_set_can_be_moved(datum, false);
  FMA_set_use_new_recreate(datum, false);
}

}  // extern "C"
