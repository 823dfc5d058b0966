// Datum plane methods of a selection: the record set up from geometry for a
// method, and the methods a selection admits.

#include <vector>

#include "document/rm.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "datums/solver/solver_internal.h"

namespace constr_solver {

namespace {

// Fills the slots of a datum plane record from selected geometry for a method already chosen and,
// in the other direction, lists the methods a selection admits. For the first, the slots get their
// tags, are classified together and are then rewritten one by one by a switch on method_type,
// which may look at a neighbouring slot. For the second, a copy of the record goes through the
// constraint query and then the alternates query, and the method numbers are merged without
// duplicates into an array handed to the caller.
bool is_face(tag_t tag) { return is_solid_face(tag) || is_face_reference(tag) || CONSTR_MNGMT_isFaceCollector(tag); }

// Overwrites class, kind and attribute together, so an attribute from an earlier setting falls
// back to 0 unless one is passed.
void set(Slot& s, int cls, int kind, int attribute = 0) {
  s.geom_type = cls;
  s.cst_type = kind;
  s.cst_attribute = attribute;
}

// The first geometry that a plane on a curve runs along: a curve, a solid
// edge or a section; -1 when none.
int first_path_geometry(const Record& r) {
  for (int i = 0; i < r.num_geom && i < kSlots; ++i) {
    const Slot& s = r.cst_data[i];
    // An edge counts by its tag, whatever class the slot was given.
    if (s.geom_type == kCurve || s.geom_type == kSection || is_solid_edge(s.geom_tag)) return i;
  }
  return -1;
}

// Class and kind of geometry i for the method.
void set_by_method(Record* r, int i, tag_t selected) {
  Slot& s = r->cst_data[i];
  const int type = RM_is_entity(selected) ? RM_ask_entity_type(selected) : 0;
  // Planarity is asked of the slot, whose tag may have been adjusted, while type and plane class
  // come from the tag as selected.
  const bool planar = CONSTR_MNGMT__is_planar_geometry(s);
  const int plane_class = CONSTR_MNGMT__ask_plane_class(selected);
  const bool axis = type == RM_type_datum_axis;
  switch (r->method_type) {
    case 2:
      // Set ahead of the chain because the planar, linear and csys branches change only geom_type.
      s.cst_type = kCoincident;
      if (axis)
        set(s, kAxis, kCoincident);
      else if (planar)
        s.geom_type = plane_class;
      else if (type == RM_type_line || CONSTR_MNGMT__is_linear_geometry(selected, *r))
        s.geom_type = kLinear;
      else if (type == RM_type_csys)
        s.geom_type = kCsys;
      else
        set(s, kPlanarCurve, kCoincident);
      break;
    case 3:
      set(s, kFace, kCoincident);
      break;
    case 4:
      s.cst_type = i == 0 ? kCoincident : kPerpendicular;
      break;
    case 5:
    case 9:
      if (is_face(selected) || type == RM_type_datum_plane || type == RM_type_plane)
        set(s, plane_class, r->method_type == 5 ? kParallel : kPerpendicular);
      else
        set(s, axis ? kAxis : kLinear, kCoincident);
      break;
    case 6:
      if (type == RM_type_point)
        set(s, kPoint, kCoincident);
      else
        set(s, plane_class, kParallel);
      break;
    case 10:
      set(s, plane_class, kCenter);
      break;
    case 11:
      set(s, kFace, kTangent);
      break;
    case 13:
      if (is_face(selected))
        set(s, kFace, kTangent);
      else
        set(s, kPoint, kCoincident);
      break;
    case 14:
      if (is_face(selected))
        set(s, kFace, kTangent);
      else
        set(s, kLinear, kCoincident);
      break;
    case 15:
    case 16:
    case 18:
      if (planar)
        set(s, plane_class, r->method_type == 15 ? kParallel : (r->method_type == 16 ? kPerpendicular : kAngle));
      else
        set(s, kFace, kTangent);
      break;
    case 17: {
      // Slots 0 and 1 are each other's partner; for i of 2 or more other turns negative, so the
      // range test must come before the array access.
      const int other = 1 - i;
      const bool other_set = other >= 0 && other < r->num_geom && r->cst_data[other].geom_tag != NULL_TAG;
      if (planar) {
        set(s, plane_class, other_set && CONSTR_MNGMT__is_sphere_geometry(s.geom_tag) ? kParallel : kPerpendicular);
      } else {
        set(s, kFace, kTangent);
        if (other_set && CONSTR_MNGMT__is_sphere_geometry(s.geom_tag)) r->cst_data[other].cst_type = kParallel;
      }
      break;
    }
    case 19:
      set(s, plane_class, kDistance);
      break;
    case 20: {
      const int other = 1 - i;
      // Slots are rewritten in order: slot 0 sees the partner's class from the classification,
      // while slot 1 sees the class slot 0 has just been given.
      const bool partner_face = other >= 0 && other < r->num_geom && r->cst_data[other].geom_type == kFace;
      if (planar || (s.geom_type == kFace && !partner_face))
        set(s, plane_class, kAngle);
      else
        set(s, kLinear, kCoincident);
      break;
    }
    case 21:
      // The path slot is rewritten to kSection or kCurve, both of which first_path_geometry
      // accepts, so later slots still find it as a path.
      if (i == first_path_geometry(*r)) {
        const bool section = s.geom_type == kSection;
        // A lone edge at version 8192 gets 1 in both cst_attribute and frenet_subtype; a section
        // at that version gets attribute 0 and its frenet_subtype is left alone. Below 8192 the
        // number goes into cst_attribute only.
        const int attribute = r->num_geom == 1 ? 1 : 7;
        set(s, section ? kSection : kCurve, kFrenet, section && r->wb_version >= 8192 ? 0 : attribute);
        if (!section && r->wb_version >= 8192) s.frenet_subtype = attribute;
      } else {
        // Version 1024 gives kParallel and a new class, 4096 gives kPerpendicular and a new class,
        // and 8192 gives kPerpendicular but keeps the class from the classification.
        s.cst_type = r->wb_version < 2048 ? kParallel : kPerpendicular;
        s.cst_attribute = 0;
        if (r->wb_version < 8192) s.geom_type = planar ? plane_class : kLinear;
      }
      break;
    case 22:
      if (type == RM_type_point)
        set(s, kPoint, kCoincident);
      else
        set(s, kDirection, kPerpendicular);
      break;
    case 23:
    case 24:
    case 25:
      set(s, kPoint, kCoincident);
      break;
    case 26:
      set(s, axis ? kAxis : kLinear, kPerpendicular);
      break;
    case 27:
      set(s, axis ? kAxis : (type == RM_type_datum_plane || is_face(selected) ? kFace : kLinear), kCoincident);
      break;
    case 28:
      set(s, type == RM_type_point ? kPoint : (type == RM_type_line || axis ? kLinear : kCurve), kCoincident);
      break;
    case 32:
      set(s, kCsys, kCoincident);
      break;
    default:
      break;
  }
}

// Keeps the order of first arrival; 0 stands for no method and is dropped.
void add_method(std::vector<int>& list, int method) {
  if (method == 0) return;
  for (int m : list)
    if (m == method) return;
  list.push_back(method);
}

}  // namespace

}  // namespace constr_solver

using namespace constr_solver;

extern "C" {

// method_type and wb_version must be in the record before the call, because the rewrite of the
// slots reads them. A count outside 0 to kSlots is clamped.
void CONSTR_MNGMT_plane_set_geometry(int count, const tag_t* tags, CONSTR_MNGMT_data_t* data) {
  if (count < 0) count = 0;
  if (count > kSlots) count = kSlots;
  data->num_geom = data->num_csts = count;
  for (int i = 0; i < count; ++i) {
    Slot& s = data->cst_data[i];
    s.geom_tag = CONSTR_MNGMT__adjustSelectionTagInDic(tags[i]);
    s.geom_type = 0;
    s.cst_type = kUndefined;
    s.cst_attribute = 0;
  }
  CONSTR_MNGMT__classify_geometry(data);
  // This has to be a second loop: methods 17, 20 and 21 look at other slots, which need their tags
  // and classes by then.
  for (int i = 0; i < count; ++i) {
    try {
      set_by_method(data, i, tags[i]);
    } catch (Vorn::Error::Exception& e) {  // ends one code of one method only: the kit's policies cannot say so
      // A face whose reference is gone still takes part as a parallel one.
      if (data->method_type != 17 || e.askCode() != kErrMissingParent) throw;
      e.report();
      e.endHandling();
      data->cst_data[i].cst_type = kParallel;
    }
  }
}

void CONSTR_MNGMT_ask_methods(CONSTR_MNGMT_data_t* data, int* count, JA_PLANE_method_type** methods) {
  *count = 0;
  *methods = nullptr;
  Record copy = *data;
  std::vector<int> list;
  CONSTR_MNGMT_plane_ask_constraint(&copy);
  // The method of the constraint query leads the list; when it is 0, the first nonzero alternate
  // takes that place.
  add_method(list, copy.method_type);
  Record alternates[CONSTR_MNGMT_MAX_ALTERNATES];
  int n = 0;
  CONSTR_MNGMT_plane_ask_alt_constraints(&copy, &n, alternates);
  for (int i = 0; i < n; ++i) add_method(list, alternates[i].method_type);
  if (!list.empty()) {
    // The angle, perpendicular and parallel variants of a line and a face go together.
    std::vector<int> ordered;
    // With {9, 2, 5} the result is {9, 20, 5, 2}: the lead stays, the rest of the trio follows
    // even if no query named it, and add_method drops the second 5.
    ordered.push_back(list[0]);
    const int first = list[0];
    if (first == 20 || first == 9 || first == 5)
      for (int m : {20, 9, 5})
        if (m != first) ordered.push_back(m);
    for (size_t i = 1; i < list.size(); ++i) add_method(ordered, list[i]);
    list = ordered;
  }
  // An empty result leaves count 0 and a null array, so there is nothing to free.
  if (list.empty()) return;
  *count = static_cast<int>(list.size());
  *methods = static_cast<int*>(SM_alloc(list.size() * sizeof(int)));
  for (size_t i = 0; i < list.size(); ++i) (*methods)[i] = list[i];
}

void CONSTR_MNGMT_plane_ask_methods(int count, const tag_t* tags, int version, int option, int* out_count,
                                    JA_PLANE_method_type** methods) {
  CONSTR_MNGMT_data_t data;
  CONSTR_MNGMT_init_data(&data);
  if (count > kSlots) count = kSlots;
  data.num_geom = data.num_csts = count > 0 ? count : 0;
  for (int i = 0; i < data.num_geom; ++i) data.cst_data[i].geom_tag = tags[i];
  data.within_modeling = option == 1;
  // Version 0 becomes 65536, which lies above both thresholds tested in set_by_method, 2048 and
  // 8192.
  data.wb_version = version == 0 ? 65536 : version;
  CONSTR_MNGMT_ask_methods(&data, out_count, methods);
}

}  // extern "C"
