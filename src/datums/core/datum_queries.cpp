// Datum recognition and queries over datum features and their references.

#include "datums/datum_queries.h"
#include "foundry/referenced.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "datums/common/datum_class_test.h"
#include "datums/datum_errors.h"
#include "numerics/vec3.h"
#include "datums/common/datum_method_parms.h"
#include "datums/common/datum_pending.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/part.h"
#include "featurebase/fmi.h"
#include "featurebase/ref_data.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/entity.h"
#include "vorn/ABS_DAXIS_PARMS.h"
#include "vorn/AXIS_AXIS_DPLANE_PARMS.h"
#include "vorn/COORD_DAXIS_XFORM_PARMS.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_CSYS_PARMS.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "vorn/TRANSFORM.h"
#include "vxengine/vx_types.h"

using Vorn::FEATURE_RECORD;
using datum_class::is_kind_of;

namespace {

// Looks for the word anywhere in the type name, with case significant. A null record or a missing
// type name answers false, so the recognisers below can be called with null.
bool type_has(FEATURE_RECORD* record, const char* word) {
  if (!record) return false;
  const char* type = FREC_ask_type(record);
  return type && std::strstr(type, word) != nullptr;
}

using datum_class::is_exactly;

// Objects of a set, copied out so the set can go at once.
std::vector<OM_object_t*> members(Vorn::OM::Set* set) {
  int count = 0;
  Vorn::PoolArray<OM_object_t*> objects;
  // The pool array is released on return, so the pointers are copied into the vector first. The
  // vector does not own the objects.
  OM_flatten_set(set, &count, objects.out());
  return std::vector<OM_object_t*>(objects.get(), objects.get() + count);
}

// The set holder ends with this function, which is why callers get a copied list and can recurse
// while they walk it.
std::vector<OM_object_t*> parents_of(FEATURE_RECORD* record) {
  Vorn::TagSetHolder parents;
  FMI_invoke_ask_parents(record, 1, parents.get());
  return members(parents.get());
}

void body_top_target(FEATURE_RECORD* record, int* target) {
  FREC_ask_top_target_of_frec(record, target);
}

// A coordinate system is recognised by its parameter class, not by its type name as the planes and
// axes are.
bool is_csys(FEATURE_RECORD* record) {
  return record && is_kind_of(record->parms, Vorn::DATUM_CSYS_PARMS::ThisClassId);
}

// Recursion guard of the top-target search: the visited records and the
// record that started it.
Vorn::OM::Set* s_visited = nullptr;
// Non-null while a search is running. That is how a nested call knows it is not the outermost one.
FEATURE_RECORD* s_start = nullptr;

// The outermost call creates the visited set and records the start; a nested call finds s_start
// set and leaves everything as it is. Both statics are thus valid exactly as long as the outermost
// guard lives, on whatever path the search returns.
struct TopTargetGuard {
  std::unique_ptr<Vorn::TagSetHolder> visited;  // the outermost call's
  explicit TopTargetGuard(FEATURE_RECORD* record) {
    if (s_start != nullptr) return;
    visited = std::make_unique<Vorn::TagSetHolder>();
    s_visited = visited->get();
    s_start = record;
  }
  ~TopTargetGuard() {
    // An empty pointer means this guard belongs to a nested call, which must not clear state the
    // outer search still needs.
    if (!visited) return;
    s_visited = nullptr;
    s_start = nullptr;
  }
};

}  // namespace

extern "C" {

int is_frec_of_type_datum(FEATURE_RECORD* record) { return type_has(record, "DATUM"); }
int is_frec_of_type_datum_or_sketch(FEATURE_RECORD* record) {
  return type_has(record, "DATUM") || type_has(record, "SKETCH");
}
int DATUM_is_an_absolute_datum(FEATURE_RECORD* record) { return type_has(record, "ABSOLUTE_DATUM"); }
// The longer word is needed to tell absolute planes apart: "ABSOLUTE_DATUM_PLANE" also contains
// "DATUM_PLANE" and "DATUM", so DATUM_is_frec_a_dplane and is_frec_of_type_datum accept it as
// well.
int DATUM_is_an_absolute_dplane(FEATURE_RECORD* record) { return type_has(record, "ABSOLUTE_DATUM_PLANE"); }
int DATUM_is_an_absolute_daxis(FEATURE_RECORD* record) { return type_has(record, "ABSOLUTE_DATUM_AXIS"); }
int DATUM_is_frec_a_daxis(FEATURE_RECORD* record) { return type_has(record, "DATUM_AXIS"); }
int DATUM_is_frec_a_dplane(FEATURE_RECORD* record) { return type_has(record, "DATUM_PLANE"); }
int DATUM_is_frec_a_sketch(FEATURE_RECORD* record) { return type_has(record, "SKETCH"); }
int is_frec_of_type_sketch(FEATURE_RECORD* record) { return DATUM_is_frec_a_sketch(record); }

// The entity type is tested before the tag is read as a plane or an axis. Any other entity, and an
// owner that is not a feature record, gives null.
FEATURE_RECORD* DATUM_ask_frec_of_datum_entity(tag_t entity) {
  tag_t owner = 0;
  switch (SHAPES_ask_entity_type(entity)) {
    case SHAPES_type_datum_plane:
      owner = Vorn::OM::TagAs<Vorn::DPLANE>(entity)->owner;
      break;
    case SHAPES_type_datum_axis:
      owner = Vorn::OM::TagAs<Vorn::DAXIS>(entity)->owner;
      break;
    default:
      return nullptr;
  }
  OM_object_t* object = TAG_ask_pointer_of_tag(owner);
  if (!is_kind_of(object, FEATURE_RECORD::ThisClassId)) return nullptr;
  return static_cast<FEATURE_RECORD*>(object);
}

int datum_ftn_is_an_absolute_datum(tag_t* entity) {
  if (!entity) return 0;
  FEATURE_RECORD* record = DATUM_ask_frec_of_datum_entity(*entity);
  return record && DATUM_is_an_absolute_datum(record);
}

// Coordinate systems are tested on their own beside the DATUM_PARMS family. The test goes by
// parameter class, so it can differ from is_frec_of_type_datum, which goes by type name.
int DATUM_is_frec_a_datum(FEATURE_RECORD* record) {
  if (!record) return 0;
  return is_csys(record) || is_kind_of(record->parms, Vorn::DATUM_PARMS::ThisClassId);
}

int datum_match_edge_label(Vorn::EDGE_REFERENCE* reference, EREF_edge_label_s_t* label) {
  return EREF_search_edge_label(reference, label);
}

// The output is zeroed first, so it is 0 whenever the answer is 0. Both features of the edge must
// exist, though just the first has to be a datum, and the entity behind the reference must be a
// datum axis. The caller may pass null for entity to get the yes or no alone.
int DATUM_is_a_datum_eref(Vorn::EDGE_REFERENCE* eref, tag_t* entity) {
  if (entity) *entity = 0;
  if (!eref) return 0;
  FEATURE_RECORD* first = nullptr;
  FEATURE_RECORD* second = nullptr;
  EREF_ask_frecs_of_eref(eref, &first, &second);
  if (!first || !second || !type_has(first, "DATUM")) return 0;
  tag_t axis = ASSO_ask_wb_eid_of_eref(eref);
  if (SHAPES_ask_entity_type(axis) != SHAPES_type_datum_axis) return 0;
  if (entity) *entity = axis;
  return 1;
}

int DATUM_is_a_datum_fref(Vorn::FACE_REFERENCE* fref, tag_t* entity) {
  if (entity) *entity = 0;
  if (!fref) return 0;
  FEATURE_RECORD* record = FREF_ask_frec_of_fref(fref);
  if (!record || !type_has(record, "DATUM")) return 0;
  tag_t plane = FREF_ask_wb_eid_of_fref(fref);
  // The feature's type is not enough, because the face must itself be a datum plane; other faces
  // of a datum feature answer 0.
  if (SHAPES_ask_entity_type(plane) != SHAPES_type_datum_plane) return 0;
  if (entity) *entity = plane;
  return 1;
}

// The null test protects the call that reads the feature from the reference; a null feature is
// handled by the type test.
bool DATUM_is_an_abs_datum_fref(Vorn::FACE_REFERENCE* fref) {
  return fref && DATUM_is_an_absolute_dplane(FREF_ask_frec_of_fref(fref));
}

// Goes from an axis entity to its feature and returns the tag of the first edge reference there
// that stands for a datum axis. The result is the tag of the reference, not of the axis entity,
// and 0 when there is none.
tag_t DATUM_ask_daxis_tag(tag_t entity) {
  if (entity == 0 || SHAPES_ask_entity_type(entity) != SHAPES_type_datum_axis) return 0;
  FEATURE_RECORD* record = DATUM_ask_frec_of_datum_entity(entity);
  if (!record) return 0;
  Vorn::TagSetHolder erefs;
  FREC_traverse_erefs_of_frec(record, erefs.get());
  for (OM_object_t* object : members(erefs.get())) {
    if (!is_kind_of(object, Vorn::EDGE_REFERENCE::ThisClassId)) continue;
    if (DATUM_is_a_datum_eref(static_cast<Vorn::EDGE_REFERENCE*>(object), nullptr)) return OM_ask_object_tag(object);
  }
  return 0;
}

// Searches depth first through the parent features for one that belongs to a body, and returns
// that body's target. For a datum built on a datum built on a body feature, the nested call
// reaches the body feature and both loops stop with its target. The target stays 0 when no parent
// leads to a body.
void DATUM_ask_top_target_of_frec(FEATURE_RECORD* record, int* target) {
  *target = 0;
  if (!record) return;
  // True just in a nested call that has come back to the feature the search began with; the
  // outermost call still sees a null s_start. It must come before the guard, which sets s_start.
  if (s_start != nullptr && record == s_start) return;
  TopTargetGuard guard(record);
  if (FREC_is_a_feat_frec(record)) {
    body_top_target(record, target);
    return;
  }
  // The search does not look at the parents of an absolute datum, so this branch ends with 0.
  if (DATUM_is_an_absolute_datum(record)) return;
  for (OM_object_t* parent : parents_of(record)) {
    // Parents may also be references; those are passed over, and just the feature records are
    // followed.
    if (!is_exactly(parent, FEATURE_RECORD::ThisClassId)) continue;
    auto* parent_record = static_cast<FEATURE_RECORD*>(parent);
    if (FREC_is_a_feat_frec(parent_record)) {
      body_top_target(parent_record, target);
    } else if (parent_record != s_start && !OM_is_member_of_set(s_visited, OM_ask_object_tag(parent))) {
      // Marked before the descent, so a cycle that does not pass the start ends too.
      OM_insert_into_set(s_visited, parent);
      DATUM_ask_top_target_of_frec(parent_record, target);
    }
    // The first parent that yields a target decides, so the order of the parents matters when they
    // lead to different bodies.
    if (*target != 0) break;
  }
}

namespace {

// References to datums have no body of their own to ask, so they go through the search over parent
// features; other references are asked directly. An object that is neither an edge nor a face
// reference gives 0.
int top_target_of_object(OM_object_t* object) {
  int target = 0;
  if (is_kind_of(object, Vorn::EDGE_REFERENCE::ThisClassId)) {
    auto* eref = static_cast<Vorn::EDGE_REFERENCE*>(object);
    if (DATUM_is_a_datum_eref(eref, nullptr)) {
      FEATURE_RECORD* first = nullptr;
      FEATURE_RECORD* second = nullptr;
      EREF_ask_frecs_of_eref(eref, &first, &second);
      // The first feature is the one DATUM_is_a_datum_eref tested for being a datum, so the search
      // starts there.
      DATUM_ask_top_target_of_frec(first, &target);
    } else {
      EREF_ask_top_target_of_eref(eref, &target);
    }
  } else if (is_kind_of(object, Vorn::FACE_REFERENCE::ThisClassId)) {
    auto* fref = static_cast<Vorn::FACE_REFERENCE*>(object);
    if (DATUM_is_a_datum_fref(fref, nullptr))
      DATUM_ask_top_target_of_frec(FREF_ask_frec_of_fref(fref), &target);
    else
      FREF_ask_top_target_of_fref(fref, &target);
  }
  return target;
}

}  // namespace

// Answers 1 when the targets differ. A target of 0 on one side counts as different from a real
// one, so a datum that leads to no body is reported as a second body.
int DATUM_is_cyl_ref_two_bodies(Vorn::FACE_REFERENCE* fref, tag_t other) {
  int target = 0;
  FREF_ask_top_target_of_fref(fref, &target);
  return target != top_target_of_object(TAG_ask_pointer_of_tag(other));
}

// Collects an unscaled direction in raw by the kind of object and normalises it once at the end.
// An object of no known kind leaves raw at zero.
void DATUM_cal_reference_direction(tag_t tag, double direction[3], int* error) {
  *error = 0;
  double raw[3] = {0.0, 0.0, 0.0};
  OM_object_t* object = TAG_ask_pointer_of_tag(tag);
  if (!object)
    ERROR_internal(__FILE__, __LINE__, "Unrecognized object &%p in WB !",
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(tag)));
  tag_t datum = 0;
  if (is_kind_of(object, Vorn::EDGE_REFERENCE::ThisClassId)) {
    auto* eref = static_cast<Vorn::EDGE_REFERENCE*>(object);
    if (DATUM_is_a_datum_eref(eref, &datum)) {
      DAXIS_ask_direction(datum, raw);
    } else {
      int edge = 0, kind = 0;
      double a[3], b[3], c[3], r1 = 0.0, r2 = 0.0;
      get_edge_ref_data(eref, &edge, &kind, a, b, c, &r1, &r2, error);
      // The reference data comes back in three vectors whose use depends on the curve: a circle
      // takes b, an ellipse the cross product of b and c, and other curves take c.
      if (kind == VX_CLASS_circle) {
        // a circle runs about its normal
        for (int i = 0; i < 3; ++i) raw[i] = b[i];
      } else if (kind == VX_CLASS_ellipse) {
        Vorn::Math::cross(b, c, raw);
      } else {
        for (int i = 0; i < 3; ++i) raw[i] = c[i];
      }
    }
  } else if (is_kind_of(object, Vorn::FACE_REFERENCE::ThisClassId)) {
    auto* fref = static_cast<Vorn::FACE_REFERENCE*>(object);
    if (DATUM_is_a_datum_fref(fref, &datum)) {
      DPLANE_ask_direction(datum, raw);
    } else {
      int face = 0, kind = 0;
      double point[3], r1 = 0.0, r2 = 0.0;
      get_face_ref_data(fref, &face, point, raw, &r1, &r2, &kind, error);
      // Returning here keeps the error code of the face query, which the length test at the end
      // could otherwise replace.
      if (*error != 0) {
        direction[0] = direction[1] = direction[2] = 0.0;
        return;
      }
    }
  } else if (ES_ask_entity_type(tag) == 3) {
    double ends[6] = {0, 0, 0, 0, 0, 0};
    ES_ask_coordinates_of_line(tag, ends);
    // The array holds the start point and then the end point, so the direction runs from start to
    // end. Ends (1,0,0) and (1,0,5) give (0,0,5), which is normalised to (0,0,1).
    for (int i = 0; i < 3; ++i) raw[i] = ends[i + 3] - ends[i];
  }
  VEC3_unitize(raw, EQ_ask_length_tolerance(), nullptr, direction);
  double squared = Vorn::Math::dot(direction, direction);
  // A unit vector gives 1 here, and a length of 1e-10 or less is an error. The negated form also
  // catches a result that is not a number, for which a plain "<=" would be false.
  if (!(squared > 1e-20)) *error = DATUM_ERR_zero_vector;
}

namespace {

// Searches depth first from a reference or feature to the references its feature was built on, and
// returns the first that lies on a solid. Null means that no path led to one.
Vorn::CM_reference* solid_parent_of(OM_object_t* object, Vorn::OM::Set* visited) {
  tag_t tag = OM_ask_object_tag(object);
  // Each object is entered once, which ends cycles and avoids searching a shared parent again. The
  // object is marked before its parents are read, so a path that leads back to it stops here.
  if (OM_is_member_of_set(visited, tag)) return nullptr;
  OM_insert_into_set(visited, object);
  FEATURE_RECORD* record = nullptr;
  if (is_kind_of(object, Vorn::FACE_REFERENCE::ThisClassId)) {
    record = FREF_ask_frec_of_fref(static_cast<Vorn::FACE_REFERENCE*>(object));
  } else if (is_kind_of(object, Vorn::EDGE_REFERENCE::ThisClassId)) {
    FEATURE_RECORD* second = nullptr;
    // An edge has two features, but the search goes on from the first one alone.
    EREF_ask_frecs_of_eref(static_cast<Vorn::EDGE_REFERENCE*>(object), &record, &second);
  } else if (is_kind_of(object, FEATURE_RECORD::ThisClassId)) {
    record = static_cast<FEATURE_RECORD*>(object);
  }
  if (!record) return nullptr;
  for (OM_object_t* parent : parents_of(record)) {
    if (is_kind_of(parent, Vorn::EDGE_REFERENCE::ThisClassId)) {
      // A solid reference is returned before any descent, so one found directly among the parents
      // is preferred to those further up its own branch.
      if (EREF_is_solid_eref(static_cast<Vorn::EDGE_REFERENCE*>(parent)))
        return static_cast<Vorn::CM_reference*>(parent);
    } else if (is_kind_of(parent, Vorn::FACE_REFERENCE::ThisClassId)) {
      if (FREF_is_solid_fref(static_cast<Vorn::FACE_REFERENCE*>(parent)))
        return static_cast<Vorn::CM_reference*>(parent);
    } else {
      // Parents that are not references are passed over, so a feature record can be the starting
      // object but is not followed later on.
      continue;
    }
    // Reached by references that are not solid, such as those to other datums; the search goes on
    // from the feature behind them.
    if (Vorn::CM_reference* found = solid_parent_of(parent, visited)) return found;
  }
  return nullptr;
}

}  // namespace

// Accepts a feature or a reference. Null or another kind of object is noted as an error and gives
// null, the same result as a search that finds nothing.
Vorn::CM_reference* DATUM_ask_a_solid_parent_ref(OM_object_t* datumRefOrFrec) {
  if (!datumRefOrFrec) {
    ERROR_note(__FILE__, __LINE__, "Passed NULL datumRefOrFrec");
    return nullptr;
  }
  if (!is_kind_of(datumRefOrFrec, FEATURE_RECORD::ThisClassId) &&
      !is_kind_of(datumRefOrFrec, Vorn::CM_reference::ThisClassId)) {
    ERROR_note(__FILE__, __LINE__, "Passed %s as datumRefOrFrec. Expecting a feature, eref or fref",
               OM_ask_debug_object_name(datumRefOrFrec));
    return nullptr;
  }
  // The visited set belongs to this one call and is passed down, so this search does not use the
  // shared state of the top-target search.
  Vorn::TagSetHolder visited;
  return solid_parent_of(datumRefOrFrec, visited.get());
}

namespace {

// Used both for distances in model units and for the cosine between unit vectors.
constexpr double kCoincidenceTol = 1e-6;

using Vorn::Math::dot;

// Datum plane (plane_kind) or axis entities of the unsuppressed features of
// the work part, coordinate system components included.
std::vector<tag_t> datum_entities_of_work_part(bool planes) {
  std::vector<tag_t> entities;
  int count = 0;
  Vorn::PoolArray<FEATURE_RECORD*> records;
  FREC_ask_frecs_of_part(CONTEXT_ask_work_part(), &count, records.out());
  for (int i = 0; i < count; ++i) {
    FEATURE_RECORD* record = records[i];
    // Suppressed features are left out, so an existing datum that is suppressed is not offered as
    // a match.
    if (SUP_is_feature_suppressed(record)) continue;
    if (planes ? DATUM_is_frec_a_dplane(record) : DATUM_is_frec_a_daxis(record)) {
      entities.push_back(FREC_ask_body_eid_p(record));
    } else if (is_csys(record)) {
      tag_t components[7] = {0, 0, 0, 0, 0, 0, 0};
      DATUM_CSYS__ask_feature_components(record, components);
      // Slots 1 to 3 of the components are the planes and 4 to 6 the axes; slot 0 is not used
      // here. The callers test the type of each tag again before they read it.
      for (int k = planes ? 1 : 4; k < (planes ? 4 : 7); ++k) entities.push_back(components[k]);
    }
  }
  return entities;
}

// Expects an axis already known to be parallel and a direction of unit length. The dot product is
// then 1 for the same sense and -1 for the opposite one: (0,0,1) against (0,0,-1) gives a
// difference of 2. A direction of length 2 would give 2 instead of 1 and be sorted as opposite.
void sort_axis(tag_t axis, const double direction[3], Vorn::OM::Set* same, Vorn::OM::Set* opposite) {
  double axis_direction[3];
  DAXIS_ask_direction(axis, axis_direction);
  Vorn::EDGE_REFERENCE* eref = EREF_ask_eref_of_daxis(axis);
  if (std::fabs(dot(axis_direction, direction) - 1.0) > kCoincidenceTol)
    OM_insert_into_set(opposite, eref);
  else
    OM_insert_into_set(same, eref);
}

}  // namespace

// Finds the datum planes that coincide with the given plane, sorted by whether their normals
// agree. The normal must have unit length. Both sets are created on each call, so they may be
// empty but are not left unset.
void DATUM_ask_existing_datum_planes(const double point[3], const double normal[3], Vorn::OM::Set** same,
                                     Vorn::OM::Set** opposite) {
  *same = OM_create_tag_set();
  *opposite = OM_create_tag_set();
  // The plane's signed distance from the origin along its normal. Two parallel planes coincide
  // when these distances agree, whatever points they were measured from.
  const double d = dot(point, normal);
  for (tag_t plane : datum_entities_of_work_part(true)) {
    if (SHAPES_ask_entity_type(plane) != SHAPES_type_datum_plane) continue;
    double origin[3], direction[3];
    DPLANE_ask_point(plane, origin);
    DPLANE_ask_direction(plane, direction);
    if (!VEC3_is_parallel(direction, normal, kCoincidenceTol)) continue;
    const double own = dot(origin, direction);
    // A reversed normal also reverses the sign of the distance, so the sum is tested instead of
    // the difference. For point (0,0,5) and normal (0,0,1), d is 5; a plane at the same height
    // facing (0,0,-1) has -5, and the sum is 0.
    if (std::fabs(dot(direction, normal) - 1.0) > kCoincidenceTol) {
      if (std::fabs(own + d) < kCoincidenceTol) OM_insert_into_set(*opposite, FREF_ask_fref_of_dplane(plane));
    } else if (std::fabs(own - d) < kCoincidenceTol) {
      OM_insert_into_set(*same, FREF_ask_fref_of_dplane(plane));
    }
  }
}

// Finds the datum axes that lie on the given line: parallel to it, and with a start point on it.
// The direction must be a unit vector for the sorting by sense.
void DATUM_ask_existing_datum_axes(const double point[3], const double direction[3], Vorn::OM::Set** same,
                                   Vorn::OM::Set** opposite) {
  *same = OM_create_tag_set();
  *opposite = OM_create_tag_set();
  for (tag_t axis : datum_entities_of_work_part(false)) {
    if (SHAPES_ask_entity_type(axis) != SHAPES_type_datum_axis) continue;
    double start[3], axis_direction[3];
    DAXIS_ask_point(axis, start);
    DAXIS_ask_direction(axis, axis_direction);
    if (!VEC3_is_parallel(axis_direction, direction, kCoincidenceTol)) continue;
    // Runs from the axis's start point to the given point. If it is parallel to the direction,
    // both points are on one line. A zero offset has no direction to compare, so it is accepted by
    // its length instead.
    const double offset[3] = {point[0] - start[0], point[1] - start[1], point[2] - start[2]};
    // An axis through the given point itself lies on the line too.
    if (dot(offset, offset) > 1e-20 && !VEC3_is_parallel(offset, direction, kCoincidenceTol)) continue;
    sort_axis(axis, direction, *same, *opposite);
  }
}

// Here the point serves to place the plane, not the axis: an axis matches when it lies anywhere in
// the plane and is parallel to the direction.
void DATUM_ask_existing_datum_axes_on_plane(const double point[3], const double normal[3],
                                            const double direction[3], Vorn::OM::Set** same,
                                            Vorn::OM::Set** opposite) {
  *same = OM_create_tag_set();
  *opposite = OM_create_tag_set();
  const double d = dot(point, normal);
  for (tag_t axis : datum_entities_of_work_part(false)) {
    if (SHAPES_ask_entity_type(axis) != SHAPES_type_datum_axis) continue;
    double start[3], axis_direction[3];
    DAXIS_ask_point(axis, start);
    DAXIS_ask_direction(axis, axis_direction);
    if (!VEC3_is_parallel(axis_direction, direction, kCoincidenceTol)) continue;
    // Together with the distance test below this puts the whole axis in the plane; a start point
    // in the plane would not be enough if the axis crossed it.
    if (!VEC3_is_perpendicular(axis_direction, normal, kCoincidenceTol)) continue;
    if (std::fabs(dot(start, normal) - d) > kCoincidenceTol) continue;
    sort_axis(axis, direction, *same, *opposite);
  }
}

// The two points lie on either side of the center, as far apart as the vector is long.
void DATUM_ask_two_symmetric_points(const double center[3], const double vector[3], double first[3],
                                    double second[3]) {
  double unit[3], length = 0.0;
  VEC3_unitize(vector, 1e-10, &length, unit);
  for (int i = 0; i < 3; ++i) {
    // For center (0,0,1) and vector (0,0,4), the length is 4 and the half step is 2, so the points
    // are (0,0,-1) and (0,0,3).
    const double half = 0.5 * length * unit[i];
    first[i] = center[i] - half;
    second[i] = center[i] + half;
  }
}

void DATUM_ask_algo_version_datum(FEATURE_RECORD* record, unsigned char* out) {
  *out = 0;
  // Both the type name and the parameter class must fit before the cast; otherwise the version
  // stays 0.
  if (!type_has(record, "DATUM") || !is_kind_of(record->parms, Vorn::DATUM_PARMS::ThisClassId)) return;
  *out = static_cast<Vorn::DATUM_PARMS*>(record->parms)->algo_version;
}

void DATUM_ask_algo_version_of_daxis(FEATURE_RECORD* record, unsigned char* out) {
  *out = 0;
  if (!record || !is_exactly(record->parms, Vorn::DATUM_AXIS_PARMS::ThisClassId)) return;
  auto* parms = static_cast<Vorn::DATUM_AXIS_PARMS*>(record->parms);
  // The version is reported just for axes whose method is exactly the coordinate system one,
  // though it is read from the axis parameters. Other axes answer 0.
  if (!is_exactly(datum_detail::method_parms(parms), Vorn::COORD_DAXIS_XFORM_PARMS::ThisClassId)) return;
  *out = parms->algorithm_version;
}

void DATUM_ask_algo_version_dplane(FEATURE_RECORD* record, unsigned char* out) {
  *out = 0;
  // The exact class is required, so other kinds of datum plane answer 0 even when they carry a
  // version of their own kind.
  if (!type_has(record, "DATUM_PLANE") || !is_exactly(record->parms, Vorn::AXIS_AXIS_DPLANE_PARMS::ThisClassId))
    return;
  *out = static_cast<Vorn::AXIS_AXIS_DPLANE_PARMS*>(record->parms)->algorithm_version;
}

void DATUM_ask_daxis_data(FEATURE_RECORD* record, double origin[3], double direction[3]) {
  if (!DATUM_is_frec_a_daxis(record)) ERROR_internal(__FILE__, __LINE__, "Non datum feature passed in");
  // An absolute axis is answered from its parameters, without its entity. An absolute axis with
  // another parameter class goes on to the entity below.
  if (DATUM_is_an_absolute_daxis(record) && is_kind_of(record->parms, Vorn::ABS_DAXIS_PARMS::ThisClassId)) {
    auto* parms = static_cast<Vorn::ABS_DAXIS_PARMS*>(record->parms);
    for (int i = 0; i < 3; ++i) {
      origin[i] = parms->origin[i];
      // The difference is not normalised. With origin (1,0,0) and point (1,0,3) the direction is
      // (0,0,3), so callers that need a unit vector must scale it.
      direction[i] = parms->point[i] - parms->origin[i];
    }
    return;
  }
  tag_t axis = FREC_ask_body_eid_p(record);
  DAXIS_ask_point(axis, origin);
  DAXIS_ask_direction(axis, direction);
}

}  // extern "C"

extern "C" {

// A plain datum plane of subtype 1 is answered here with its offset expression or with none; all
// other features go to the general query. The result is 0 with a count of 0 when the plane's
// method is not an offset.
int DATUM_ask_exps_of_datum(FEATURE_RECORD* record, Vorn::EXP_expression*** exps, int* count) {
  *exps = nullptr;
  *count = 0;
  if (record && is_exactly(record->parms, Vorn::DATUM_PLANE_PARMS::ThisClassId) && FREC_ask_subtype(record) == 1) {
    OM_object_t* transform = static_cast<Vorn::DATUM_PLANE_PARMS*>(record->parms)->transform_tag;
    // The transform's class is tested before the cast, and a transform of another kind gives a
    // null method.
    OM_object_t* method = is_kind_of(transform, Vorn::TRANSFORM::ThisClassId)
                              ? static_cast<Vorn::TRANSFORM*>(transform)->parms
                              : nullptr;
    // The array has room for 30 pointers, but just the first is set, so callers must go by the
    // count.
    if (is_kind_of(method, Vorn::OFFSET_PLANE_XFORM_PARMS::ThisClassId)) {
      *exps = static_cast<Vorn::EXP_expression**>(SM_alloc_persistent(30 * sizeof(Vorn::EXP_expression*)));
      (*exps)[0] = static_cast<Vorn::EXP_expression*>(static_cast<Vorn::OFFSET_PLANE_XFORM_PARMS*>(method)->offset);
      *count = 1;
    }
    return 0;
  }
  return FREC_ask_exps_of_frec(record, exps, count);
}

// Finds the feature behind the entity and passes the work on to the plane or axis sizing. When
// there is no feature, or it is neither kind, size is left as the caller set it.
void DATUM_calculate_size(tag_t entity, double* size, bool flag) {
  FEATURE_RECORD* record = DATUM_ask_frec_of_datum_entity(entity);
  if (!record) return;
  // Extracted planes and axes are asked about separately, so they are sized even if their type
  // name does not contain the words for a datum plane or axis.
  const bool linked_plane = DATUM_is_plane_extract(record);
  const bool linked_axis = DATUM_axis_is_extracted_frec(record);
  if (DATUM_is_frec_a_dplane(record) || linked_plane)
    DATUM_calculate_dplane_size(entity, size, flag);
  else if (DATUM_is_frec_a_daxis(record) || linked_axis)
    DATUM_calculate_daxis_size(entity, size, flag);
}

}  // extern "C"
