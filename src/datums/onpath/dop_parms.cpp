// Parameters of datums on a path: the path, location and orientation, the
// point, plane and axes they made, the limits of the path window, and their
// copy, deletion, parents and motion.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "datums/common/datum_class_test.h"
#include "datums/common/datum_copy_parms.h"
#include "curvefab/curve.h"
#include "datums/datum_intersection_point.h"
#include "datums/datum_on_path.h"
#include "datums/datum_path.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/sketch.h"
#include "document/update.h"
#include "featurebase/cmcp.h"
#include "featurebase/datum_services.h"
#include "featurebase/fmi.h"
#include "featurebase/pattern_support.h"
#include "featurebase/references.h"
#include "foundry/containers.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/services.h"
#include "datums/onpath/onpath_internal.h"
#include "shapes/dplane.h"
#include "vorn/DOP_from_vector.h"
#include "vorn/DOP_loc_by_point.h"
#include "vorn/DOP_location.h"
#include "vorn/DOP_orientation.h"
#include "vorn/DOP_parms.h"
#include "vorn/DOP_services.h"
#include "vorn/PDATUM_csys_evaluator.h"
#include "vxplus/algorithm_version.h"

namespace Vorn {

namespace {

using datum_class::as_kind;

// The slot order must match that of Axes below and the pair numbering in dop_methods.cpp: tangent
// then normal for the primary, secondary and orienting pairs.
OM::AttributeId AxisAttribute(int slot) {
  const OM::AttributeId ids[6] = {DOP_parms::primary_tangent_axisAttId,     DOP_parms::primary_normal_axisAttId,
                                  DOP_parms::secondary_tangent_axisAttId,   DOP_parms::secondary_normal_axisAttId,
                                  DOP_parms::m_tangentAxisOrientingFaceAttId, DOP_parms::m_normalAxisOrientingFaceAttId};
  return ids[slot];
}

void Axes(const DOP_parms* p, tag_t axes[6]) {
  const tag_t v[6] = {p->primary_tangent_axis,   p->primary_normal_axis,       p->secondary_tangent_axis,
                      p->secondary_normal_axis, p->m_tangentAxisOrientingFace, p->m_normalAxisOrientingFace};
  for (int i = 0; i < 6; ++i) axes[i] = v[i];
}

// Drops the six references and leaves the axes themselves alone. Whoever means to delete them must
// read the tags first, as delete_parms does.
void ClearAxes(DOP_parms* p) {
  for (int i = 0; i < 6; ++i) OM_set_tag(p, AxisAttribute(i), NULL_TAG);
}

void LogExp(OM::Object* exp) {
  if (exp) UPDATE_log_object_to_delete(exp);
}

// An entry of the selectable parents: a section or collector with its triples.
CMCP_parent_select_c Entry(tag_t tag, const char* label, int a, int b, int c, tag_t record) {
  CMCP_parent_select_c entry;
  CMCP_init_cmcp_parent_select(&entry);
  entry.tag = tag;
  std::strncpy(entry.label, label, sizeof entry.label - 1);
  CMCP_ask_triple_of_tag(tag, &entry);
  // Marks an entry that lies in another part than the feature's record.
  if (PART_ask_part_of_object(tag) != PART_ask_part_of_object(record)) entry.partFlag = 3;
  entry.selection[0] = a;
  entry.selection[1] = b;
  entry.selection[2] = c;
  entry.collectorClass = SC_ask_sc_class(tag);
  return entry;
}

// Reselection of the path as the plane's location: the selected point becomes
// the location's parent, placed at the point on the path; the label names it
// within the entry's bound.
void PlaneLocationParentCallback(tag_t point, int, const char* parent_name, char* label, void* data, logical* flag) {
  if (flag) *flag = false;
  auto* self = static_cast<DOP_parms*>(data);
  if (!self) return;
  // The point becomes the location's parent even if the coordinates cannot be read below; it is
  // then just not moved.
  self->SetParentForPlaneLocation(point);
  double at[3];
  if (ES_ask_coordinates_of_point(self->point_on_path, at) == 0) POINT_set_coordinates(point, at);
  // The bound counts the terminating zero, and a longer parent name is cut off.
  if (label) std::snprintf(label, CMCP_parent_label_max + 1, "%s%s", nat110("Point on "), parent_name ? parent_name : "");
}

// The expression copied with its formula, unit and lock, for a copied location.
void CopyExpression(OM::Object* object, OM_tag_map* map) {
  auto* exp = as_kind<EXP_expression>(object);
  // An expression already in the map is not copied twice, so two references to one expression
  // still share one copy.
  if (!exp || OM_lookup_in_tag_map(map, OM_ask_object_tag(exp))) return;
  EXP_expression* copy = nullptr;
  const char* text = EXP_ask_exp_str_of_exp(exp);
  if (EXP_create_sys_exp_with_units(CONTEXT_ask_work_part(), text ? text : "0.0", EXP_ask_unit_type(exp), &copy) != 0 ||
      !copy)
    return;
  // Locked only after it is made, because RelocateAtParent relies on the lock to tell the driven
  // expression from the driving one at a glance of the part.
  EXP_set_locked_persistent(copy, EXP_is_locked(exp));
  OM_insert_into_tag_map(map, OM_ask_object_tag(exp), OM_ask_object_tag(copy));
}

// The new tag is not returned. Later steps find the copy through the closure's map.
void CopyEntity(CMCP_closure* closure, tag_t entity) {
  tag_t copy = NULL_TAG;
  if (entity) CMCP_copy_object(closure, entity, &copy);
}

// Makes a fresh point in the work part at the same place. The result is null when the coordinates
// cannot be read, and copy_feature tests for that.
tag_t NewPointAt(tag_t point) {
  double at[3];
  tag_t made = NULL_TAG;
  if (ES_ask_coordinates_of_point(point, at) == 0) ES_create_point_in_part(CONTEXT_ask_work_part(), at, &made);
  onpath::copy_attribute_record(point, made);
  return made;
}

// Arc length from the start of the path to its point nearest the given one
// (part units); false without a path curve or a point.
bool ArcLengthToNearest(PDATUM_csys_evaluator* e, tag_t point, double* arc) {
  const auto* curve = static_cast<const csf::IParametricCurve*>(e->get_curve_cpp());
  double xyz[3];
  if (!curve || ES_ask_coordinates_of_point(point, xyz) != 0) return false;
  // The curve works in kernel units and the point comes in part units. The point is scaled before
  // the search and the length found is scaled back after it.
  double to_part = 1.0, to_kernel = 1.0;
  PART_ask_kv_scale_factors(PART_ask_part_of_object(point), &to_part, &to_kernel);
  const csf::Vector3d p(xyz[0] * to_kernel, xyz[1] * to_kernel, xyz[2] * to_kernel);
  const csf::Interval domain = curve->GetInterval();
  // A local search may settle on a nearby minimum that is not the nearest one, so it is run from
  // 17 evenly spaced starts, both ends included. On a domain from 0 to 8 the starts are 0, 0.5, 1
  // and so on up to 8, and the closest hit wins.
  constexpr int kStarts = 16;
  double best = std::numeric_limits<double>::infinity(), at = domain.Left();
  for (int i = 0; i <= kStarts; ++i) {
    double t = 0.0, distance = 0.0;
    const double start = domain.Left() + domain.Length() * i / kStarts;
    if (curve->ComputeLocalClosestPoint(p, start, &t, &distance) && distance < best) {
      best = distance;
      at = t;
    }
  }
  // Still infinite when no start gave a result; the output is then left untouched.
  if (!std::isfinite(best)) return false;
  *arc = curve->Length(csf::Interval(domain.Left(), at)) * to_part;
  return true;
}

// The copy's location moves to the point of its path nearest the copied
// plane-location parent; the driven expression stays locked.
int RelocateAtParent(DOP_parms* copy, tag_t parent) {
  DOP_location* l = copy->ask_location();
  SC_section* path = copy->ask_path();
  // With a piece missing there is nothing to place, so the copy keeps its location and this counts
  // as success.
  if (!l || !path || !l->m_arc_length || !l->m_arc_percent) return 0;
  onpath::Held<PDATUM_csys_evaluator> e(PDATUM_csys_evaluatorFactory::normal_to_path(path));
  double arc = 0.0;
  if (!e.get() || !ArcLengthToNearest(e.get(), parent, &arc)) return 0;
  const double length = e->get_path_length();
  // Written as a negated comparison so that a length that is not a number fails too, before it is
  // used as a divisor.
  if (!(length > 1e-10)) return DOP_ERR_copy_failed;
  // An arc length of 25 on a path of length 200 gives 12.5 percent.
  const double percent = arc * 100.0 / length;
  auto* by_length = static_cast<EXP_expression*>(l->m_arc_length);
  auto* by_percent = static_cast<EXP_expression*>(l->m_arc_percent);
  const tag_t part = CONTEXT_ask_work_part();
  // Both expressions are unlocked for the edit, since either may be the locked one. They are
  // edited together so that length and percentage name the same point.
  EXP_set_locked_persistent(by_length, false);
  EXP_set_locked_persistent(by_percent, false);
  EXP_edit_exp(part, by_length, EXP_format_value(arc));
  EXP_edit_exp(part, by_percent, EXP_format_value(percent));
  // With parent_flag 1 the length drives and the percentage is locked; otherwise it is the other
  // way round.
  EXP_set_locked_persistent(l->parent_flag == 1 ? by_percent : by_length, true);
  return 0;
}

}  // namespace

// --- accessors ---------------------------------------------------------------------

void DOP_parms::ask_icon(const char** icon) {
  if (icon) *icon = "sketch";
}
char* DOP_parms::ask_name_prefix() { return SM_string_copy_persistent("Datum On Path"); }
int DOP_parms::ask_name(char** name) {
  // Hands out an allocated copy that the caller frees; DOP_create_frec does so through its holder.
  if (name) *name = SM_string_copy("DATUM_ON_PATH");
  return 0;
}

DOP_orientation* DOP_parms::ask_orientation() { return as_kind<DOP_orientation>(orientation); }
DOP_location* DOP_parms::ask_location() { return as_kind<DOP_location>(location); }
SC_section* DOP_parms::ask_path() { return as_kind<SC_section>(path); }
tag_t DOP_parms::ask_point_on_path() { return point_on_path; }
tag_t DOP_parms::ask_plane() const { return plane; }
bool DOP_parms::ask_section_mapped_flag() { return is_section_mapped; }
void DOP_parms::set_section_mapped_flag(bool flag) { is_section_mapped = flag; }
// Does nothing on purpose of the apply callback: the geometry is made in create_body.
int DOP_parms::apply_dop(int, int, int, OM::Set*) { return 0; }

// The value selects the axes: EvaluatePairs and ask_rm_children both branch on 0, 1 and 2, so a
// new value needs handling in both. Like the other setters here, it writes through the attribute
// id, not the member.
void DOP_parms::SetOrientingMethod(int method) { OM_set_int(this, m_orientingMethodAttId, method); }
int DOP_parms::GetOrientingMethod() const { return m_orientingMethod; }
void DOP_parms::SetCreateAll(bool on) { OM_set_logical(this, m_createAllAttId, on); }
bool DOP_parms::GetCreateAll() const { return m_createAll; }
EXP_expression* DOP_parms::GetStartLimit() const { return as_kind<EXP_expression>(start_limit); }
EXP_expression* DOP_parms::GetEndLimit() const { return as_kind<EXP_expression>(end_limit); }
tag_t DOP_parms::GetParentForPlaneLocation() const { return m_parentForPlaneLocation; }
SC_collector* DOP_parms::GetOrientingFaces() const { return as_kind<SC_collector>(m_orientingFaces); }

void DOP_parms::SetInitialPlaneNormal(Math::Vector3* n) {
  if (!n) return;
  const double v[3] = {n->x, n->y, n->z};
  for (int i = 0; i < 3; ++i) OM_set_real_elem(this, m_initialPlaneNormalAttId, i, v[i]);
}

void DOP_parms::GetInitialPlaneNormal(Math::Vector3* n) const {
  if (n) *n = Math::Vector3{m_initialPlaneNormal[0], m_initialPlaneNormal[1], m_initialPlaneNormal[2]};
}

bool DOP_parms::ask_initial_x_axis(Math::Vector3* x, double* t) {
  // Both outputs are required; if either is null, neither is written.
  if (!x || !t) return false;
  *x = Math::Vector3{initial_x_axis[0], initial_x_axis[1], initial_x_axis[2]};
  *t = initial_x_axis_param;
  return true;
}

void DOP_parms::set_initial_x_axis(Math::Vector3* x, double t) {
  if (!x) return;
  const double v[3] = {x->x, x->y, x->z};
  for (int i = 0; i < 3; ++i) OM_set_real_elem(this, initial_x_axisAttId, i, v[i]);
  OM_set_real(this, initial_x_axis_paramAttId, t);
}

int DOP_parms::ask_point(double point[3]) {
  // The point reported is the one of the plane, not the coordinates of point_on_path.
  DPLANE_ask_point(plane, point);
  return 0;
}

int DOP_parms::ask_direction(double directions[6], int* count) {
  // The first two rows of the plane's matrix, its x and y, are returned one after the other. The
  // identity is the starting value.
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  DPLANE_ask_matrix(plane, m);
  for (int i = 0; i < 6; ++i) directions[i] = m[i];
  if (count) *count = 2;
  return 0;
}

// --- replacing the definition -------------------------------------------------------

void DOP_parms::set_orientation(DOP_orientation* o) {
  // Null keeps the current orientation, which StoreDefinition relies on. Passing the object
  // already stored changes nothing.
  if (!o) return;
  if (orientation && orientation != o) {
    // The old orientation refers to its direction as a separate entity, so that is logged for
    // deletion before the orientation itself is removed.
    if (auto* from = as_kind<DOP_from_vector>(orientation))
      if (const tag_t direction = from->ask_vector_tag()) UPDATE_log_entity_to_delete(direction);
    OM_delete_referenced_object(this, orientationAttId);
  }
  if (orientation != o) OM::SetReferencedSubObject(this, orientationAttId, o);
}

void DOP_parms::set_location(DOP_location* l) {
  if (!l) return;
  if (location && location != l) {
    auto* old = static_cast<DOP_location*>(location);
    // A new location may take over the old one's expressions. Only those it does not share are
    // deleted, otherwise it would be left pointing at a deleted expression.
    if (old->m_arc_length != l->m_arc_length) LogExp(old->m_arc_length);
    if (old->m_arc_percent != l->m_arc_percent) LogExp(old->m_arc_percent);
    OM_delete_referenced_object(this, locationAttId);
  }
  if (location != l) OM::SetReferencedSubObject(this, locationAttId, l);
}

void DOP_parms::set_path(SC_section* s) {
  if (!s) return;
  if (path && path != s) {
    // The pointer is cleared before the old section is logged, so these parameters no longer refer
    // to it when it goes.
    OM::Object* old = path;
    OM_set_pointer(this, pathAttId, nullptr);
    UPDATE_log_object_to_delete(old);
  }
  OM_set_pointer(this, pathAttId, s);
}

void DOP_parms::set_point_on_path(tag_t p) {
  if (!p) return;
  if (point_on_path && point_on_path != p) {
    // The tag is kept in a local because the attribute is cleared before the old point is put to
    // sleep and logged for deletion.
    const tag_t old = point_on_path;
    OM_set_tag(this, point_on_pathAttId, NULL_TAG);
    // Features of an instance are never instances here: the old point goes.
    RM_set_sleep_state(old, true);
    UPDATE_log_entity_to_delete(old);
  }
  OM::SetReferencedObject(this, point_on_pathAttId, p);
}

void DOP_parms::set_plane(tag_t t) {
  // Null is stored as well and so clears the reference, but only a real plane gets a face
  // reference. The label 1 is used again in copy_feature.
  OM::SetReferencedObject(this, planeAttId, t);
  FREF_face_label_s_t label{onpath::owner_record(this), 1, 0};
  if (t) PDATUM_create_fref(t, &label);
}

// Takes the axes in pairs and stores those that are new. A null array or tag leaves its slot
// unchanged, so this method cannot clear an axis; ClearAxes does that.
void DOP_parms::set_tangent_normal_axes(const tag_t primary[2], const tag_t secondary[2], const tag_t orienting[2]) {
  const tag_t given[6] = {primary ? primary[0] : NULL_TAG,     primary ? primary[1] : NULL_TAG,
                          secondary ? secondary[0] : NULL_TAG, secondary ? secondary[1] : NULL_TAG,
                          orienting ? orienting[0] : NULL_TAG, orienting ? orienting[1] : NULL_TAG};
  tag_t stored[6];
  Axes(this, stored);
  FEATURE_RECORD* record = onpath::owner_record(this);
  for (int i = 0; i < 6; ++i) {
    if (!given[i] || given[i] == stored[i]) continue;
    // Edge labels count from 1, so slot 0 gets label 1 and slot 5 gets label 6. copy_feature
    // numbers the axes of a copy in the same way.
    EREF_edge_label_s_t label{record, record, i + 1, i + 1, 0};
    PDATUM_create_eref(given[i], &label);
    OM::SetReferencedObject(this, AxisAttribute(i), given[i]);
  }
}

void DOP_parms::ask_tangent_normal_axes(tag_t primary[2], tag_t secondary[2], tag_t orienting[2]) {
  tag_t stored[6];
  Axes(this, stored);
  // Each pair is optional; a null array is skipped.
  if (primary) primary[0] = stored[0], primary[1] = stored[1];
  if (secondary) secondary[0] = stored[2], secondary[1] = stored[3];
  if (orienting) orienting[0] = stored[4], orienting[1] = stored[5];
}

// --- feature methods ------------------------------------------------------------------

int DOP_parms::ask_expressions(EXP_expression*** exps, char*** names, int* count) {
  DOP_location* l = ask_location();
  // The count is 2 even without a location; the entries are then null, so callers must test them.
  // Expressions and names use the same order, and both arrays are allocated for the caller.
  if (count) *count = 2;
  if (exps) {
    *exps = static_cast<EXP_expression**>(SM_alloc(2 * sizeof(EXP_expression*)));
    (*exps)[0] = l ? l->ask_arc_length_expression() : nullptr;
    (*exps)[1] = l ? l->ask_arc_percentage_expression() : nullptr;
  }
  if (names) {
    *names = static_cast<char**>(SM_alloc(2 * sizeof(char*)));
    (*names)[0] = SM_sprintf("%s", "Arclength");
    (*names)[1] = SM_sprintf("%s", "Percentage");
  }
  return 0;
}

int DOP_parms::ask_rm_children(OM::Set** set) {
  if (!set) return 0;
  if (!*set) *set = OM_create_tag_set();
  if (point_on_path) OM_insert_into_tag_set(*set, point_on_path);
  tag_t axes[6];
  Axes(this, axes);
  // These tests mirror those in EvaluatePairs. Method 1 alone reports slots 4 and 5, and with
  // create_all it reports all six. Axes left over from another method are thus not reported.
  if (m_orientingMethod == 0 || m_createAll)
    for (int i = 0; i < 4; ++i)
      if (axes[i]) OM_insert_into_tag_set(*set, axes[i]);
  if (m_orientingMethod == 1 || m_orientingMethod == 2)
    for (int i = 4; i < 6; ++i)
      if (axes[i]) OM_insert_into_tag_set(*set, axes[i]);
  if (plane) OM_insert_into_tag_set(*set, plane);
  return 0;
}

int DOP_parms::ask_parents(int flag, OM::Set* set) {
  // The feature has no list of its own here: the section, orientation, location and faces each add
  // their parents to the same set.
  if (SC_section* s = ask_path()) SC_section_ask_parents(s, set);
  if (DOP_orientation* o = ask_orientation()) o->ask_parents(flag, set);
  if (DOP_location* l = ask_location()) l->ask_parents(flag, set);
  if (SC_collector* c = GetOrientingFaces()) SC_collector_ask_parents(c, set);
  return 0;
}

int DOP_parms::delete_links(bool flag, OM::Set* set) {
  FEATURE_RECORD* record = onpath::owner_record(this);
  const tag_t self = OM_ask_object_tag(record);
  // A feature already in the set needs no further work, and without a set there is nowhere to
  // record the result.
  if (!set || OM_is_member_of_set(set, self)) return 0;
  if (SC_section* s = ask_path()) {
    SC_section_process_delete_links(s, flag, set);
    // The section decides for itself whether it survives the loss of its links. Only if it has
    // joined the set does the feature follow, and the faces below are treated the same way.
    if (OM_is_member_of_set(set, OM_ask_object_tag(s))) OM_insert_into_tag_set(set, self);
  }
  if (SC_collector* c = GetOrientingFaces()) {
    SC_collector_process_delete_links(c, flag, set);
    if (OM_is_member_of_set(set, OM_ask_object_tag(c))) OM_insert_into_tag_set(set, self);
  }
  return 0;
}

int DOP_parms::transform_geometry(bool, double m[12]) {
  // Turns a direction by the 3 by 3 part of the row-major matrix. The fourth number of each row is
  // left out because a direction does not shift. A quarter turn about z, with rows starting 0, -1,
  // 0 and 1, 0, 0, takes (1, 0, 0) to (0, 1, 0).
  auto rotate = [m](const double v[3], double out[3]) {
    for (int r = 0; r < 3; ++r) out[r] = m[4 * r] * v[0] + m[4 * r + 1] * v[1] + m[4 * r + 2] * v[2];
  };
  double x[3];
  rotate(initial_x_axis, x);
  Math::Vector3 moved{x[0], x[1], x[2]};
  set_initial_x_axis(&moved, initial_x_axis_param);
  // The stored plane normal is turned only for records with this version bit; for others it stays
  // as it was.
  if (FREC_ask_frec_version(onpath::owner_record(this)) & 0x10) {
    double n[3];
    rotate(m_initialPlaneNormal, n);
    Math::Vector3 normal{n[0], n[1], n[2]};
    SetInitialPlaneNormal(&normal);
  }
  return 0;
}

int DOP_parms::create_body(int mode, int* out) {
  FEATURE_RECORD* record = onpath::owner_record(this);
  // A suppressed feature builds nothing and reports success.
  if (SUP_ask_suppress_frec(record)) return 0;
  // The services run at the record's algorithm version; the running one comes back after.
  const VXPlus::AlgorithmVersion kept;
  // Declared after the kept version, so it is released before that version is put back.
  onpath::Held<DOP_services> services(DOP_servicesFactory::Create(record));
  return Error::with_site(__FILE__, __LINE__, [&] {
    EXP_expression* start = GetStartLimit();
    EXP_expression* end = GetEndLimit();
    if (start && end) {
      // The window can widen the range of 0 to 100 percent but not narrow it. Limits of -5 and 80
      // become -5 and 100, while 10 and 90 become 0 and 100, and then set_limits is not called.
      // The small margin keeps rounding from counting as a wider window.
      const double s = EXP_ask_value_of_exp(start) < -1e-10 ? EXP_ask_value_of_exp(start) : 0.0;
      const double e = EXP_ask_value_of_exp(end) > 100.0000000001 ? EXP_ask_value_of_exp(end) : 100.0;
      if (s < -1e-10 || e > 100.0000000001) services->set_limits(s, e);
    }
    return services->create_body(mode, out);
  });
}

// Copies the entities and expressions first, so the map is filled when copy_parms translates the
// references. It then checks that the copy does not share what it must own, places it, builds its
// body and labels the result.
int DOP_parms::copy_feature(CMCP_closure* closure, FEATURE_RECORD* new_record) {
  FEATURE_RECORD* source = onpath::owner_record(this);
  OM_tag_map* map = closure->TagMap();
  // The copy gets entities of its own: the copy service of this host maps
  // references but copies no entity.
  if (SC_section* s = ask_path()) CopyEntity(closure, OM_ask_object_tag(s));
  if (SC_collector* c = GetOrientingFaces()) CopyEntity(closure, OM_ask_object_tag(c));
  CopyEntity(closure, plane);
  tag_t axes[6];
  Axes(this, axes);
  for (tag_t axis : axes) CopyEntity(closure, axis);
  if (auto* from = as_kind<DOP_from_vector>(orientation)) CopyEntity(closure, from->ask_vector_tag());
  if (auto* through = as_kind<DOP_loc_by_point>(location)) CopyEntity(closure, through->ask_3d_point_tag());
  if (DOP_location* l = ask_location()) {
    // Copied before copy_parms runs, so that the new location can be mapped to expressions of its
    // own.
    CopyExpression(l->m_arc_length, map);
    CopyExpression(l->m_arc_percent, map);
  }
  // A closed path restarts at its one discontinuity.
  if (SC_section* s = ask_path())
    if (auto* mapped = as_kind<SC_section>(TAG_ask_pointer_of_tag(OM_lookup_in_tag_map(map, OM_ask_object_tag(s))))) {
      int n = 0;
      PoolArray<SC_loop*> loops;
      SC_section_ask_loops(mapped, &n, loops.out());
      // Moving the start makes sense for a single closed loop only.
      if (n == 1 && loops[0]->IsClosed()) {
        double distance = 0.0, angle = 0.0;
        SC_section_ask_tolerances(mapped, &distance, nullptr, &angle);
        int count = 0;
        PoolArray<tag_t> at;
        // With exactly one discontinuity the loop starts there. With none, or with several, the
        // start stays where the copy put it.
        if (loops[0]->find_discontinuities(distance, angle, true, true, &count, at.out()) == 0 && count == 1)
          SC_loop__set_start_of_closed_loop(loops[0], at[0]);
      }
    }
  tag_t mapped_parent = NULL_TAG;
  if (const tag_t old = m_parentForPlaneLocation) {
    // Looked up before the reference is cleared, because RelocateAtParent needs the mapped parent
    // further down.
    mapped_parent = OM_lookup_in_tag_map(map, old);
    OM_set_tag(this, m_parentForPlaneLocationAttId, NULL_TAG);
    UPDATE_log_entity_to_delete(old);
  }
  if (point_on_path) {
    // Entered in the map so that copy_parms gives the copy this point and not the source's.
    const tag_t made = NewPointAt(point_on_path);
    if (made) OM_insert_into_tag_map(map, point_on_path, made);
  }
  if (const int code = datum_copy::copy_parms(source, closure, new_record)) return code;
  auto* copy = as_kind<DOP_parms>(FREC_ask_parms(new_record));
  if (!copy) return DOP_ERR_copy_failed;
  // The parent served to find the new location. The copy itself keeps no link to it.
  copy->SetParentForPlaneLocation(NULL_TAG);
  // Registers the feature as a failed paste and passes the code through. The plain returns nearby
  // report the code without registering.
  auto fail = [&](int code) {
    CMCP_register_paste_failed_feature(__LINE__, source, new_record, code);
    return code;
  };
  if (!copy->path) return fail(DOP_ERR_copy_no_path);
  if (!copy->orientation) return fail(DOP_ERR_copy_orientation);
  if (!copy->location) return fail(DOP_ERR_copy_location);
  auto* through = as_kind<DOP_loc_by_point>(location);
  auto* copied_through = as_kind<DOP_loc_by_point>(copy->location);
  // Equal tags mean the reference was not translated, and the copy would follow the source's
  // point. The direction is tested in the same way below.
  if (through && copied_through && through->point_3d == copied_through->point_3d) return fail(DOP_ERR_copy_location);
  auto* from = as_kind<DOP_from_vector>(orientation);
  auto* copied_from = as_kind<DOP_from_vector>(copy->orientation);
  if (from && copied_from && from->direction == copied_from->direction) return fail(DOP_ERR_copy_orientation);
  if (copy->m_orientingMethod == 1 && !copy->m_orientingFaces) return fail(DOP_ERR_no_orienting_faces);
  // The copy must have a plane of its own; with the source's plane, building the copy would move
  // the source.
  if (!copy->plane || copy->plane == plane) return DOP_ERR_copy_failed;
  // The closures of this feature core carry no flag that keeps a location.
  if (mapped_parent)
    if (const int code = RelocateAtParent(copy, mapped_parent)) return code;
  if (!point_on_path) return DOP_ERR_copy_failed;
  tag_t point = OM_lookup_in_tag_map(map, point_on_path);
  // Second attempt, for when the earlier one left nothing in the map.
  if (!point) point = NewPointAt(point_on_path);
  if (!point) return DOP_ERR_copy_failed;
  copy->set_point_on_path(point);
  onpath::Held<DOP_services> services(DOP_servicesFactory::Create(new_record));
  Math::Vector3 zero;
  // Replaces the axis copied from the source before the body is built, so the build does not start
  // from the source's value.
  copy->set_initial_x_axis(&zero, 0.0);
  int out = 0;
  // The code is kept and returned at the very end, so the labels and the body tag are set whatever
  // the build answered.
  const int result = services->create_body(2, &out);
  auto wake = [](tag_t entity) {
    // An entity that is condemned but awake is in use by the copy and is kept. One that is asleep
    // stays condemned.
    if (entity && RM_ask_condemned_state(entity) && !RM_ask_sleep_state(entity)) RM_uncondemn_entity(entity);
  };
  wake(copy->plane);
  FREF_face_label_s_t face{new_record, 1, 0};
  if (copy->plane) PDATUM_create_fref(copy->plane, &face);
  tag_t copied[6];
  Axes(copy, copied);
  for (int i = 0; i < 6; ++i) {
    if (!copied[i]) continue;
    wake(copied[i]);
    EREF_edge_label_s_t label{new_record, new_record, i + 1, i + 1, 0};
    PDATUM_create_eref(copied[i], &label);
  }
  // The plane is the feature's body; delete_parms reads it back from the record to remove it.
  FREC_set_body_eid(new_record, copy->plane);
  return result;
}

int DOP_parms::delete_parms() {
  FEATURE_RECORD* record = onpath::owner_record(this);
  // The tags are read into locals first, then the references are cleared, and only then are the
  // entities logged. After the clearing, these locals are the only way to reach them.
  const tag_t point = point_on_path;
  SC_section* s = ask_path();
  tag_t axes[6];
  Axes(this, axes);
  OM_set_pointer(this, pathAttId, nullptr);
  OM_set_tag(this, point_on_pathAttId, NULL_TAG);
  ClearAxes(this);
  if (s) UPDATE_log_object_to_delete(s);
  if (point) {
    // A point that belongs to a constraint system is detached from it instead of being logged for
    // deletion here.
    if (const tag_t system = ask_assoc_constraint_system(point)) {
      tag_t geometry = point;
      CS2_delink_geom_from_cs(system, &geometry, 1, true);
    } else {
      UPDATE_log_entity_to_delete(point);
    }
  }
  if (SC_collector* c = GetOrientingFaces()) UPDATE_log_object_to_delete(c);
  const tag_t body = FREC_ask_body_eid_p(record);
  // The plane is taken off the part's list before the record lets go of it and the entity is
  // logged.
  CM_part_remove_datum_plane(CM_ask_cm_part_of_object(record), body);
  if (body) {
    FREC_set_body_eid(record, NULL_TAG);
    UPDATE_log_entity_to_delete(body);
  }
  for (tag_t axis : axes)
    if (axis) UPDATE_log_entity_to_delete(axis);
  return 0;
}

// Builds one array from the path and faces entries followed by those of the base class. The path
// and faces are detached meanwhile, so the base class does not list them a second time.
int DOP_parms::ask_ui_parents(CMCP_parent_select_c** records, int* count) {
  if (!records || !count) return FEATBASE_ERR_bad_argument;
  *records = nullptr;
  *count = 0;
  FEATURE_RECORD* record = onpath::owner_record(this);
  const tag_t self = OM_ask_object_tag(record);
  SC_section* s = ask_path();
  SC_collector* faces = GetOrientingFaces();
  std::vector<CMCP_parent_select_c> own;
  if (s && OM_ask_object_tag(s)) {
    own.push_back(Entry(OM_ask_object_tag(s), "##02Path", 4335, 5, 4, self));
    // A location by point already has its point as parent, so the path entry offers the
    // plane-location callback for the other kinds only.
    if (!as_kind<DOP_loc_by_point>(location)) {
      own.back().callback = PlaneLocationParentCallback;
      // A plain pointer to these parameters, which must outlive the entry.
      own.back().callbackData = this;
    }
    OM_set_pointer(this, pathAttId, nullptr);
  }
  if (faces) {
    own.push_back(Entry(OM_ask_object_tag(faces), "Orienting Faces", 5, 16, 4, self));
    SetOrientingFaces(nullptr);
  }
  PoolArray<CMCP_parent_select_c> base;
  int n = 0;
  const int code = FMI_invoke_ui_parents_as_class(record, FEATURE_PARMS::ThisClassId, base.out(), &n);
  // Restored before the code is tested, so the feature gets its path and faces back after a
  // failure as well.
  if (s) OM_set_pointer(this, pathAttId, s);
  if (faces) SetOrientingFaces(faces);
  if (code != 0) {
    // The entries have not been handed over yet, so both sets are freed here.
    for (CMCP_parent_select_c& e : own) CMCP_free_cmcp_parent_select(&e);
    CMCP_free_cmcp_parent_select_array(base.release(), n);
    return code;
  }
  const int total = static_cast<int>(own.size()) + n;
  // The outputs keep the null and 0 set at the start.
  if (total == 0) return 0;
  auto* out = static_cast<CMCP_parent_select_c*>(SM_alloc(total * sizeof(CMCP_parent_select_c)));
  int k = 0;
  // Copied byte by byte, so whatever the entries point to now belongs to the returned array and
  // must not be freed through the local ones. Two own entries and three from the base class give
  // five.
  for (const CMCP_parent_select_c& e : own) std::memcpy(static_cast<void*>(&out[k++]), &e, sizeof e);
  if (n > 0) std::memcpy(static_cast<void*>(&out[k]), base.get(), n * sizeof(CMCP_parent_select_c));
  *records = out;
  *count = total;
  return 0;
}

void DOP_parms::RemoveParameters() {
  // Lets go of the point and axes without logging them for deletion, unlike delete_parms, so they
  // stay in the part without the feature.
  OM_set_tag(this, point_on_pathAttId, NULL_TAG);
  ClearAxes(this);
  if (FEATURE_RECORD* record = onpath::owner_record(this)) {
    const auto list = FEATURE_RECORD::edge_reference_listAttId;
    std::vector<tag_t> refs;
    // The tags are collected and the list emptied before any reference is deleted, so the loop
    // does not depend on a list that changes under it.
    for (int i = 0, n = OM_vask_array_length(record, list); i < n; ++i) refs.push_back(OM_ask_tag_elem(record, list, i));
    OM_set_array_length(record, list, 0);
    for (tag_t r : refs)
      if (auto* eref = as_kind<EDGE_REFERENCE>(TAG_ask_pointer_of_tag(r))) EREF_delete_eref(eref);
  }
  // The base class comes last, after this class has dropped its own references.
  DATUM_PARMS::RemoveParameters();
}

bool DOP_parms::SetNoHistory() {
  RemoveParameters();
  return false;
}

// A pattern of the datum may share its path.
void DOP_parms::AskPatternReusableParents(std::vector<PatternDataReuse>& parents) const {
  if (path != nullptr) parents.push_back({OM_ask_object_tag(path), "", 1});
}

}  // namespace Vorn
