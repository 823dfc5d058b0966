// Parameters of intersection points: the rail, the placement face, the
// chosen crossing, the output point and the tangent and normal axes of each
// ribbon side, with their copy, deletion, parents and check.

#include <cmath>

#include "datums/common/datum_class_test.h"
#include "datums/common/datum_copy_parms.h"
#include "foundry/error_kit.h"
#include "datums/datum_intersection_point.h"
#include "datums/datum_path.h"
#include "datums/datum_sizing.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/sketch.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "featureapp/pem_ls.h"
#include "foundry/check.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "datums/onpath/onpath_internal.h"
#include "numerics/vec3.h"
#include "shapes/daxis.h"
#include "visual/display.h"
#include "vorn/AI_axes_parms.h"
#include "vorn/AI_point_data.h"
#include "vorn/AI_point_parms.h"
#include "vorn/AI_services.h"
#include "vorn/PDATUM_point_state.h"
#include "vorn/PDATUM_rail_plane_intersect.h"
#include "vxplus/algorithm_version.h"

namespace Vorn {

namespace {

using datum_class::as_kind;

// A fixed axis of an intersection point: the index says tangent (1) or normal (2).
void MarkAxis(tag_t axis, int index) {
  DAXIS_set_fixed_flag(axis, true);
  DAXIS_set_sop_ai_axis(axis, true);
  DAXIS_set_axis_index(axis, index);
}

tag_t NewAxis(const Math::Point3& at, const Math::Vector3& direction, int index) {
  const double start[3] = {at.x, at.y, at.z};
  // The axis starts out as long as the direction vector; later moves keep whatever length it has
  // by then.
  const double end[3] = {at.x + direction.x, at.y + direction.y, at.z + direction.z};
  const tag_t axis = DAXIS_create_doubles(CONTEXT_ask_work_part(), 1, start, end);
  if (!axis) return NULL_TAG;
  MarkAxis(axis, index);
  es0131(axis);
  return axis;
}

// Keeps the axis's length, from the point along the direction.
void MoveAxis(tag_t axis, const Math::Point3& at, const Math::Vector3& direction, int index) {
  // A missing axis, or one whose end points cannot be read, is left entirely as it is.
  if (!axis) return;
  double s[3], e[3];
  if (DAXIS_ask_end_points(axis, s, e) != 0) return;
  const double length = Vorn::Math::distance(s, e);
  const double start[3] = {at.x, at.y, at.z};
  // The direction is expected to be of unit length, or the axis would change size with each move.
  // An axis of length 5 moved to (1,2,3) along (0,0,1) ends at (1,2,8).
  const double end[3] = {at.x + length * direction.x, at.y + length * direction.y, at.z + length * direction.z};
  DAXIS_set_end_points(axis, start, end);
  // A sleeping axis gets its new end points without this call.
  if (!RM_ask_sleep_state(axis)) ds1196a(axis);
  MarkAxis(axis, index);
}

void Resize(tag_t face, tag_t point, AI_axes_parms* axes) {
  // Quietly does nothing until face, point and axes are all present, so the order in which the
  // parameters are filled matters. The last two tags stay 0 because one side is handled at a time.
  if (!face || !point || !axes) return;
  unsigned tags[4] = {axes->tangent_axis, axes->normal_axis, 0, 0};
  AI_resize_datums(face, point, tags);
}

}  // namespace

// --- AI_point_data -------------------------------------------------------------

void AI_point_data::InitCreate(Math::Point3* location, Math::Vector3* direction1, Math::Vector3* direction2,
                               Math::Vector3* direction3, Math::Vector3* direction4, double arc_length) {
  // Missing inputs are stored as default values, so no stored triple keeps an older value. The
  // four directions arrive as tangent and normal of side 1, then tangent and normal of side 2.
  set_pt_loc(location ? *location : Math::Point3{});
  set_arc_len(arc_length);
  set_tang_dir1(direction1 ? *direction1 : Math::Vector3{});
  set_norm_dir1(direction2 ? *direction2 : Math::Vector3{});
  set_tang_dir2(direction3 ? *direction3 : Math::Vector3{});
  set_norm_dir2(direction4 ? *direction4 : Math::Vector3{});
}

namespace {

template <class T>
void StoreTriple(OM::Object* object, OM::AttributeId attribute, const T& v) {
  // Values are written through OM one element at a time, x, y, z at 0, 1, 2. ReadTriple depends on
  // the same order.
  OM_set_real_elem(object, attribute, 0, v.x);
  OM_set_real_elem(object, attribute, 1, v.y);
  OM_set_real_elem(object, attribute, 2, v.z);
}

template <class T>
T ReadTriple(const double values[3]) {
  return T{values[0], values[1], values[2]};
}

}  // namespace

void AI_point_data::set_pt_loc(Math::Point3 const& point) { StoreTriple(this, pt_locAttId, point); }
Math::Point3 AI_point_data::ask_pt_loc() { return ReadTriple<Math::Point3>(pt_loc); }
void AI_point_data::set_tang_dir1(Math::Vector3 const& d) { StoreTriple(this, tang_dir1AttId, d); }
Math::Vector3 AI_point_data::ask_tang_dir1() { return ReadTriple<Math::Vector3>(tang_dir1); }
void AI_point_data::set_tang_dir2(Math::Vector3 const& d) { StoreTriple(this, tang_dir2AttId, d); }
Math::Vector3 AI_point_data::ask_tang_dir2() { return ReadTriple<Math::Vector3>(tang_dir2); }
void AI_point_data::set_norm_dir1(Math::Vector3 const& d) { StoreTriple(this, norm_dir1AttId, d); }
Math::Vector3 AI_point_data::ask_norm_dir1() { return ReadTriple<Math::Vector3>(norm_dir1); }
void AI_point_data::set_norm_dir2(Math::Vector3 const& d) { StoreTriple(this, norm_dir2AttId, d); }
Math::Vector3 AI_point_data::ask_norm_dir2() { return ReadTriple<Math::Vector3>(norm_dir2); }
void AI_point_data::set_arc_len(double arc_length) { OM_set_real(this, arc_lenAttId, arc_length); }
double AI_point_data::ask_arc_len() { return arc_len; }

// --- AI_axes_parms -------------------------------------------------------------

void AI_axes_parms::InitCreate(PDATUM_rail_plane_intersect* engine, Math::Point3* point, bool left) {
  Math::Vector3 tangent, normal;
  // The left flag selects the ribbon side. Without an engine the directions keep their default
  // values.
  if (engine) engine->evaluate_tan_nor_axis_on_rail(left, 0, &tangent, &normal);
  const Math::Point3 at = point ? *point : Math::Point3{};
  OM_set_tag(this, tangent_axisAttId, NewAxis(at, tangent, 1));
  OM_set_tag(this, normal_axisAttId, NewAxis(at, normal, 2));
  // The normal sense starts as true here and is set back to true by update_axes, so a sense stored
  // in between does not outlast an update.
  OM_set_logical(this, normal_senseAttId, true);
}

void AI_axes_parms::update_axes(PDATUM_rail_plane_intersect* engine, Math::Point3* point, bool left) {
  Math::Vector3 tangent, normal;
  if (engine) engine->evaluate_tan_nor_axis_on_rail(left, 0, &tangent, &normal);
  const Math::Point3 at = point ? *point : Math::Point3{};
  // The existing axes are moved rather than replaced, so their tags, and whatever refers to them,
  // stay valid.
  MoveAxis(tangent_axis, at, tangent, 1);
  MoveAxis(normal_axis, at, normal, 2);
  OM_set_logical(this, normal_senseAttId, true);
  // An update also wakes both axes, including ones hidden before.
  hide_axes(false);
}

void AI_axes_parms::hide_axes(bool hide) {
  for (tag_t axis : {tangent_axis, normal_axis}) {
    // Either axis may be missing; the other one is still treated.
    if (!axis) continue;
    if (hide) gt316(axis);
    RM_set_sleep_state(axis, hide);
  }
}

void AI_axes_parms::create_erefs(FEATURE_RECORD* record, int base) {
  // Labels are given to complete pairs; a side that lacks one axis gets none.
  if (!tangent_axis || !normal_axis) return;
  const tag_t axes[2] = {tangent_axis, normal_axis};
  for (int i = 0; i < 2; ++i) {
    // The label numbers follow from the base: base 0 gives 1 for the tangent and 2 for the normal,
    // base 2 gives 3 and 4. The two sides of one record therefore never share a number.
    EREF_edge_label_s_t label{record, record, base + i + 1, base + i + 1, 0};
    PDATUM_create_eref(axes[i], &label);
  }
}

tag_t AI_axes_parms::ask_tangent_axis() { return tangent_axis; }
void AI_axes_parms::set_tangent_axis(tag_t axis) { OM_set_tag(this, tangent_axisAttId, axis); }
tag_t AI_axes_parms::ask_normal_axis() { return normal_axis; }
void AI_axes_parms::set_normal_axis(tag_t axis) { OM_set_tag(this, normal_axisAttId, axis); }
bool AI_axes_parms::ask_normal_sense() { return normal_sense; }
void AI_axes_parms::set_normal_sense(bool sense) { OM_set_logical(this, normal_senseAttId, sense); }

// --- AI_point_parms ------------------------------------------------------------

SC_section* AI_point_parms::ask_rail() { return as_kind<SC_section>(rail); }
void AI_point_parms::set_rail(SC_section* section) { OM_set_pointer(this, railAttId, section); }
tag_t AI_point_parms::ask_point_on_rail() { return point_on_rail; }
void AI_point_parms::set_point_on_rail(tag_t point) { OM_set_tag(this, point_on_railAttId, point); }
AI_axes_parms* AI_point_parms::ask_axes1() { return as_kind<AI_axes_parms>(axes1); }
AI_axes_parms* AI_point_parms::ask_axes2() { return as_kind<AI_axes_parms>(axes2); }
PDATUM_point_state* AI_point_parms::ask_point_state() { return as_kind<PDATUM_point_state>(point_state); }
bool AI_point_parms::ask_section_mapped_flag() { return is_section_mapped; }

void AI_point_parms::set_section_mapped_flag(bool flag) {
  // Transient: not an undoable change.
  is_section_mapped = flag;
}

namespace {

void StoreAxes(AI_point_parms* p, OM::AttributeId attribute, AI_axes_parms* axes, int base) {
  // The labels name the owning record, so the parameters must already belong to one when axes are
  // stored.
  if (axes) axes->create_erefs(onpath::owner_record(p), base);
  // Point and placement face should be set before the axes, because Resize has no effect while
  // either is missing.
  Resize(p->placement_face, p->point_on_rail, axes);
  OM::SetReferencedSubObject(p, attribute, axes);
}

}  // namespace

void AI_point_parms::set_axes1(AI_axes_parms* axes) { StoreAxes(this, axes1AttId, axes, 0); }
// Base 2 continues the numbering after side 1. copy_feature uses the same bases 0 and 2, and the
// two places must stay in step.
void AI_point_parms::set_axes2(AI_axes_parms* axes) { StoreAxes(this, axes2AttId, axes, 2); }

void AI_point_parms::set_point_state(PDATUM_point_state* state) {
  // Handing back the state already held must not delete it.
  if (state == point_state) return;
  // The old state goes first, while the attribute still refers to it; after the store below it
  // could no longer be reached from here.
  if (point_state) OM_delete_referenced_object(this, point_stateAttId);
  OM::SetReferencedSubObject(this, point_stateAttId, state);
}

// Returns 0, 2 or 4 tags, packed from the front as tangent and normal pairs. If side 1 is
// incomplete, the pair of side 2 lands in slots 0 and 1, so the position does not tell the side.
int AI_point_parms::ask_tangent_normal_axes(tag_t tags[4]) {
  int n = 0;
  for (AI_axes_parms* axes : {ask_axes1(), ask_axes2()}) {
    if (!axes || !axes->tangent_axis || !axes->normal_axis) continue;
    tags[n++] = axes->tangent_axis;
    tags[n++] = axes->normal_axis;
  }
  return n;
}

int AI_point_parms::ask_name(char** name) {
  // The text is a fresh copy for the caller. AI_point_create_frec uses it as the record type.
  if (name) *name = SM_string_copy("ASSOCIATIVE_INTERSECTION");
  return 0;
}

// Nothing is built at this stage; the geometry is left to create_body.
int AI_point_parms::apply(int, int, int, OM::Set*) { return 0; }

int AI_point_parms::ask_parents(int, OM::Set* parents) {
  if (!parents) return 0;
  OM::Object* face = TAG_ask_pointer_of_tag(placement_face);
  // The face counts as a parent only when the tag leads to a face reference; the feature that owns
  // that reference is then added too.
  if (auto* fref = as_kind<FACE_REFERENCE>(face)) {
    OM_insert_into_tag_set(parents, placement_face);
    if (FEATURE_RECORD* owner = FREF_ask_frec_of_fref(fref)) OM_insert_into_set(parents, owner);
  }
  if (SC_section* section = ask_rail()) {
    OM_insert_into_set(parents, section);
    // The parents of the section are added beside the section itself, so the set also holds what
    // the rail depends on.
    SC_section_ask_parents(section, parents);
  }
  return 0;
}

int AI_point_parms::ask_rm_children(OM::Set** children) {
  if (!children) return 0;
  // A set handed in is added to, and one is created only when the caller has none.
  if (!*children) *children = OM_create_tag_set();
  if (point_on_rail) OM_insert_into_tag_set(*children, point_on_rail);
  tag_t axes[4] = {0, 0, 0, 0};
  const int n = ask_tangent_normal_axes(axes);
  for (int i = 0; i < n; ++i)
    if (axes[i]) OM_insert_into_tag_set(*children, axes[i]);
  return 0;
}

int AI_point_parms::create_body(int type, int* out) {
  FEATURE_RECORD* record = onpath::owner_record(this);
  // A suppressed record builds nothing and reports success.
  if (SUP_ask_suppress_frec(record)) return 0;
  // The services run at the record's algorithm version; the running one comes back after.
  const VXPlus::AlgorithmVersion kept;
  return Vorn::Error::firewall(__FILE__, __LINE__, [&] {
    // The services live inside the guarded block and are gone before the kept algorithm version is
    // restored at the end of the function.
    onpath::Held<AI_services> services(AI_servicesFactory::Create(record, nullptr));
    return services->create_body(type, out);
  });
}

int AI_point_parms::transform_geometry(bool, double matrix[16]) {
  // Just the stored state is transformed here; the output point and the axes are not touched.
  if (PDATUM_point_state* state = ask_point_state()) state->transform_geometry(matrix);
  return 0;
}

int AI_point_parms::copy_feature(CMCP_closure* closure, FEATURE_RECORD* target) {
  FEATURE_RECORD* source = onpath::owner_record(this);
  // Source data is checked before anything is created, so an incomplete source leaves no stray
  // point behind.
  if (!rail || !point_on_rail || !closure) {
    CMCP_register_paste_failed_feature(__LINE__, source, target, AI_ERR_copy_incomplete);
    return AI_ERR_copy_failed;
  }
  OM_tag_map* map = closure->TagMap();
  double at[3];
  tag_t point = NULL_TAG;
  if (ES_ask_coordinates_of_point(point_on_rail, at) == 0) ES_create_point(at, &point);
  onpath::copy_attribute_record(point_on_rail, point);
  // The new point enters the map before copy_parms runs, so that references to the old point are
  // redirected to it.
  if (point) OM_insert_into_tag_map(map, point_on_rail, point);
  // The copy gets a rail and axes of its own: the copy service maps
  // references but copies no entity.
  tag_t copied = NULL_TAG;
  if (SC_section* section = ask_rail()) CMCP_copy_object(closure, OM_ask_object_tag(section), &copied);
  tag_t axes[4] = {0, 0, 0, 0};
  const int n = ask_tangent_normal_axes(axes);
  // The returned tags are not used. What counts is that the closure has the copies when copy_parms
  // maps the references.
  for (int i = 0; i < n; ++i) CMCP_copy_object(closure, axes[i], &copied);
  if (const int code = datum_copy::copy_parms(source, closure, target)) {
    CMCP_register_paste_failed_feature(__LINE__, target, target, AI_ERR_copy_incomplete);
    return code;
  }
  auto* copy = as_kind<AI_point_parms>(FREC_ask_parms(target));
  // The rail is tested again on the copy, because a reference that was not mapped leaves it empty
  // even though the source had one.
  if (!copy || !copy->rail) {
    CMCP_register_paste_failed_feature(__LINE__, target, target, AI_ERR_copy_incomplete);
    return AI_ERR_copy_failed;
  }
  if (!copy->placement_face) {
    // The registered code gives the particular reason, here the lost face, while the caller gets
    // the general copy failure.
    CMCP_register_paste_failed_feature(__LINE__, target, target, AI_ERR_copy_no_face);
    return AI_ERR_copy_failed;
  }
  copy->set_point_on_rail(point);
  // The copied axes need labels that name the target record; those of the source name the source.
  if (AI_axes_parms* a = copy->ask_axes1()) a->create_erefs(target, 0);
  if (AI_axes_parms* a = copy->ask_axes2()) a->create_erefs(target, 2);
  return 0;
}

int AI_point_parms::delete_parms() {
  const tag_t point = point_on_rail;
  if (SC_section* section = ask_rail()) {
    // References are cleared before their objects are logged for deletion, so these parameters no
    // longer point to what is going away. The same order is kept for the point and the axes.
    set_rail(nullptr);
    UPDATE_log_object_to_delete(section);
  }
  if (point) {
    set_point_on_rail(NULL_TAG);
    // A point held by a constraint system is delinked from it instead of being logged for
    // deletion.
    if (const tag_t system = ask_assoc_constraint_system(point)) {
      tag_t geometry = point;
      CS2_delink_geom_from_cs(system, &geometry, 1, true);
    } else {
      UPDATE_log_entity_to_delete(point);
    }
  }
  tag_t axes[4] = {0, 0, 0, 0};
  // The tags must be collected before the loop below clears them; afterwards this query would
  // return 0 and no axis would be deleted.
  const int n = ask_tangent_normal_axes(axes);
  for (AI_axes_parms* a : {ask_axes1(), ask_axes2()}) {
    if (!a) continue;
    a->set_tangent_axis(NULL_TAG);
    a->set_normal_axis(NULL_TAG);
  }
  for (int i = 0; i < n; ++i)
    if (!onpath::is_referenced_elsewhere(axes[i], onpath::owner_record(this))) UPDATE_log_entity_to_delete(axes[i]);
  return 0;
}

char* AI_point_parms::ask_journal_class_name() { return SM_string_copy_persistent("SketchIntersectionPoint"); }
void AI_point_parms::ask_icon(const char** icon) {
  // The icon name is a literal that the caller must not free, unlike the class name and the
  // prefix, which are handed out as copies.
  if (icon) *icon = "intersect_curve";
}
char* AI_point_parms::ask_name_prefix() { return SM_string_copy_persistent("Intersection Point"); }

// The output point comes from the placement face.
int AI_point_parms::ask_labeling_scheme(PEM_ls** scheme) {
  if (!scheme || !*scheme) return 0;
  // One group of sources, holding just the placement face, is paired with one output, the point on
  // the rail.
  return (*scheme)->AddTrackingData(std::vector<std::vector<tag_t>>{{ask_placement_face()}}, {point_on_rail},
                                    std::vector<int>{0});
}

bool AI_point_parms::AllowEditInNoHistory() {
  FEATURE_RECORD* record = onpath::owner_record(this);
  FEATURE_RECORD* owner = record ? record->ask_owning_feature() : nullptr;
  // A feature that owns itself has no other feature to answer for it.
  if (!owner || owner == record) return false;
  FEATURE_PARMS* parms = FREC_ask_parms(owner);
  // The owning feature decides through its own parameters; an owner without parameters counts as
  // no.
  return parms && parms->AllowEditInNoHistory();
}

int AI_point_parms::Check(OM::OM_check_control_s* control) {
  int result = 0;
  if (!rail) {
    OM_check_message_with_severity(control, this, railAttId, 5, " Intersection Point Parms: &%p has no section.\n",
                                   static_cast<void*>(this));
    // A missing rail does not end the check, so a feature lacking both inputs gets both messages
    // in one pass. The return value is 5 if either is missing and 0 otherwise.
    result = 5;
  }
  if (!placement_face) {
    OM_check_message_with_severity(control, this, placement_faceAttId, 5,
                                   " Intersection Point Parms: &%p has no placement face.\n", static_cast<void*>(this));
    return 5;
  }
  return result;
}

}  // namespace Vorn
