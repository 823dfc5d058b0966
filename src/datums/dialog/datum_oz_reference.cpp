// Reference selection of relative datum creation through the open
// programming interface.

#include "datums/datum_oz_reference.h"

#include <cstring>

#include "datums/datum_csys.h"
#include "datums/datum_dialog_create.h"
#include "datums/datum_entity_create.h"
#include "datums/datum_errors.h"
#include "datums/common/datum_pending.h"
#include "datums/datum_queries.h"
#include "numerics/vec3.h"
#include "docutil/px.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "featurebase/ref_data.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "datums/common/kernel_report.h"
#include "ledger/ki.h"
#include "vxengine/vx_types.h"

namespace {

using Vorn::CM_reference;
using Vorn::FEATURE_RECORD;

// One entry, staged until the selection is known to succeed.
struct Entry {
  CM_reference* reference = nullptr;
  // Stays 0 when the pick matches no branch of the classification, and the publish step then adds
  // no entry.
  int kind = 0;
  int face_type = 0;
  bool has_face_type = false;
  double point[3] = {0, 0, 0};
  // The has_ flags mark values this pick really produced, so the caller's array slots for the
  // others keep what they held.
  bool has_point = false;
  int point_state = 0;
  bool has_point_state = false;
  const char* description = nullptr;
  const char* message = nullptr;
};

// The null and validity tests must come before the class test, which reads the class from the
// object itself.
FEATURE_RECORD* record_of(OM_object_t* object) {
  return object && OM_valid_pointer(object) && OM_is_subclass(OM_ask_object_class(object), Vorn::FEATURE_RECORDClassId)
             ? static_cast<FEATURE_RECORD*>(object)
             : nullptr;
}

// Compares pointers, not entities, so a repeat is found only when the lookup yields the same
// reference object both times. With n at 0 nothing is a repeat.
bool collected(CM_reference* reference, CM_reference* const* references, int n) {
  for (int i = 0; i < n; ++i)
    if (references[i] == reference) return true;
  return false;
}

int entity_type(tag_t object, int* subtype) {
  int type = -1;
  *subtype = -1;
  // A failed query puts the type back to -1 whatever the call left in it, so the feature test
  // below still runs.
  if (RM_ask_entity_type_and_subtype(object, &type, subtype) != 0) type = -1;
  // A feature picked as itself is a displayed feature.
  if (type == -1 && record_of(CM_ask_object_of_eid(object)) != nullptr) type = RM_type_displayed_feature;
  return type;
}

// The kernel curve class of an edge, 0 when it cannot be read.
int curve_class_of(int edge) {
  int curve = 0, curve_class = 0, sense = 0;
  // The call needs these outputs, but only the curve class is used.
  double start[3], end[3], params[2];
  if (Vorn::Error::KernelCode([&] { return KI_ougeef(edge, 1, &curve, &curve_class, start, end, params, &sense); }) !=
      0)
    return 0;
  return curve_class;
}

bool is_revolved(Vorn::FACE_REFERENCE* fref) {
  FEATURE_RECORD* feature = FREF_ask_frec_of_fref(fref);
  return feature != nullptr && SWEEP_is_a_revolved_frec(feature);
}

// The datum axis's own reference: the one in the record's list with its
// label, the coordinate system's axis reference, or a new one.
Vorn::EDGE_REFERENCE* daxis_reference(FEATURE_RECORD* record, tag_t axis) {
  // Both records in the label are the datum's own. It lives on the stack and serves only for the
  // comparison in the loop.
  const EREF_edge_label_s_t label = {record, record, -2, -2, 0};
  const int n = OM_vask_array_length(record, FEATURE_RECORD::edge_reference_listAttId);
  for (int i = 0; i < n; ++i) {
    OM_object_t* object = TAG_ask_pointer_of_tag(OM_ask_tag_elem(record, FEATURE_RECORD::edge_reference_listAttId, i));
    if (object && OM_is_subclass(OM_ask_object_class(object), Vorn::EDGE_REFERENCEClassId) &&
        EREF_search_edge_label(static_cast<Vorn::EDGE_REFERENCE*>(object), &label))
      return static_cast<Vorn::EDGE_REFERENCE*>(object);
  }
  // A coordinate system is asked by the axis entity, because its record alone does not say which
  // axis was picked.
  if (DATUM_CSYS_is_csys_frec(record)) return EREF_ask_eref_of_daxis(axis);
  return EREF_create_daxis_eref(record);
}

}  // namespace

extern "C" {

// Failures come back in two ways: most set *error and return 0, but a missing kernel tag is the
// return value itself, with *error left at 0. A caller has to test both. In either case the count
// and the entry arrays are unchanged, though step 4 may already have switched the current target.
int oz_get_datum_reference(unsigned int object, int* count, unsigned int* body, double* const pick, int point_choice,
                           int take_point, int* point_request, int* const face_types, unsigned int* const,
                           double* const points, int* const kinds, CM_reference** const references,
                           int* const point_states, char** message, char** const descriptions, int* error) {
  int error_slot = 0;
  // With a local slot in place, the code below can write *error without testing it.
  if (error == nullptr) error = &error_slot;
  *error = 0;
  if (count == nullptr || kinds == nullptr || references == nullptr) {
    *error = DATUM_OZ_ERR_too_many;
    return 0;
  }
  // n is both the number of earlier entries and the index of the new one. With a count of 2,
  // entries 0 and 1 are searched for repeats, the new entry goes to index 2 and the count becomes
  // 3.
  const int n = *count;
  // Entries are written at the count: the arrays hold one relative datum's references.
  if (n < 0 || n >= DATUM_OZ_max_references) {
    *error = DATUM_OZ_ERR_too_many;
    return 0;
  }

  // 1. The picked object; a datum feature stands for its datum.
  int subtype = -1;
  int type = entity_type(object, &subtype);
  if (type == RM_type_displayed_feature) {
    FEATURE_RECORD* feature = record_of(CM_ask_object_of_eid(object));
    // The later steps test for datum types, so object, type and subtype are all replaced together.
    // A feature that is not a datum keeps its type, matches no branch and adds nothing.
    if (feature != nullptr && is_frec_of_type_datum(feature)) {
      object = FREC_ask_body_eid_p(feature);
      type = entity_type(object, &subtype);
    }
  }

  // 2. The body of the selection.
  tag_t this_body = 0;
  FEATURE_RECORD* datum = nullptr;
  if (type == RM_type_solid) {
    this_body = es7009(object);
  } else if (type == RM_type_datum_plane || type == RM_type_datum_axis) {
    datum = DATUM_ask_frec_of_datum_entity(object);
    // An absolute datum skips the target lookup, so this_body stays 0, the current target is not
    // switched and *body receives 0.
    if (datum != nullptr && !DATUM_is_an_absolute_datum(datum)) {
      int target = 0;
      DATUM_ask_top_target_of_frec(datum, &target);
      this_body = pxlook(target);
    }
  }

  // 3. A second pick on the body of a first cylindrical face.
  const tag_t previous = body ? *body : 0;
  // Kind 5 is a face taken by its axis. If entry 0 is such a face on body B and *body is still B,
  // another pick on B stops here, including a datum whose target is B. The test on n guards the
  // read of kinds[0].
  if (previous != 0 && this_body == previous && n >= 1 && kinds[0] == 5) {
    *error = DATUM_OZ_ERR_same_body;
    return 0;
  }

  // 4. The body becomes the work part's current target.
  if (this_body != 0) {
    const tag_t part = CONTEXT_ask_work_part();
    const tag_t current = pxlook(BREF_ask_current_target(part));
    if (this_body != current) {
      const int kernel = static_cast<int>(ES_solid_ask_kernvex_tag(this_body));
      if (kernel == 0) return DATUM_OZ_ERR_no_kernel_tag;
      OM_object_t* bref = BREF_ask_bref_of_target(kernel);
      // A body without such an object leaves the current target as it was, and the selection goes
      // on.
      if (bref != nullptr) BREF_set_current_bref(bref);
    }
  }

  // 5. Classification.
  Entry entry;
  if (type == RM_type_solid && subtype == RM_solid_edge) {
    const int edge = static_cast<int>(ES_solid_ask_kernvex_tag(object));
    if (edge == 0) return DATUM_OZ_ERR_no_kernel_tag;
    // The class matters only to an edge taken whole, which must be a line. An edge of another
    // class can still give a point.
    const int curve_class = curve_class_of(edge);
    const bool as_point = take_point == 1 || (point_request && *point_request == 1);
    if (as_point) {
      int state = 0, failure = 0;
      double found[3] = {0, 0, 0};
      // The two flags limit which points may be found: choice 1 gives mid 1 and end 0, choice 2
      // gives mid 0 and end 1, and other values allow both.
      const int mid = point_choice == 2 ? 0 : 1;
      const int end = point_choice == 1 ? 0 : 1;
      double no_pick[3] = {0, 0, 0};
      Get_point(object, mid, end, static_cast<unsigned int>(edge), pick ? pick : no_pick, found, &state, &failure);
      if (failure != 0) {
        *error = DATUM_ERR_no_edge_point;
        return 0;
      }
      entry.has_point = true;
      Vorn::Math::copy(found, entry.point);
      if (point_choice == 2) {
        // Choice 2 records whatever state was found, choice 1 records the midpoint without looking
        // at it, and otherwise the state is kept only if it is one of the three named points.
        entry.point_state = state, entry.has_point_state = true;
      } else if (point_choice == 1) {
        entry.point_state = DATUM_POINT_mid, entry.has_point_state = true;
      } else if (state == DATUM_POINT_mid || state == DATUM_POINT_start || state == DATUM_POINT_end) {
        entry.point_state = state, entry.has_point_state = true;
      }
    } else if (curve_class != VX_CLASS_line) {
      *error = DATUM_ERR_no_edge_point;
      return 0;
    }
    Vorn::EDGE_REFERENCE* eref = EREF_find_eref_of_edge(edge);
    if (eref == nullptr) {
      *error = DATUM_ERR_no_edge_reference;
      return 0;
    }
    // kinds[n] is read here before this call writes it, so the caller must have set it. A 1 there
    // lets an edge already in the list be picked again.
    if (kinds[n] != 1 && collected(eref, references, n)) {
      *error = DATUM_ERR_no_edge_point;
      return 0;
    }
    entry.reference = eref;
    if (as_point) {
      entry.kind = 1, entry.description = "Through point", entry.message = "Point Selected";
    } else {
      entry.kind = 2, entry.description = "Through edge", entry.message = "Edge Selected";
    }
  } else if (type == RM_type_solid && subtype == RM_solid_face) {
    const int face = static_cast<int>(ES_solid_ask_kernvex_tag(object));
    if (face == 0) return DATUM_OZ_ERR_no_kernel_tag;
    Vorn::FACE_REFERENCE* fref = FREF_find_fref_of_face(face);
    if (fref == nullptr) {
      *error = DATUM_ERR_no_face;
      return 0;
    }
    if (collected(fref, references, n)) {
      *error = DATUM_OZ_ERR_face_twice;
      return 0;
    }
    int kernel_face = 0, s = 0;
    double point[3], direction[3], r1 = 0, r2 = 0;
    // Only the surface class s is used from this call.
    get_face_ref_data(fref, &kernel_face, point, direction, &r1, &r2, &s, nullptr);
    const bool revolved = is_revolved(fref);
    entry.reference = fref;
    // The order of the tests decides mixed cases. A flat face of a revolved feature falls through
    // to kind 3 and a torus to kind 7, while a sphere on a revolved feature is taken here as kind
    // 5, before the sphere test.
    if (((revolved && s != VX_CLASS_plane) || s == VX_CLASS_cyl || s == VX_CLASS_cone) && s != VX_CLASS_torus) {
      entry.kind = 5, entry.description = "Through face axis", entry.message = "Cyl/Rev face Selected";
    } else if (s == VX_CLASS_sphere) {
      entry.kind = 6, entry.description = "Tangent to face", entry.message = "Spherical face Selected";
    } else if (s == VX_CLASS_torus) {
      entry.kind = 7, entry.description = "Through face axis", entry.message = "Cyl/Rev face Selected";
    } else {
      entry.kind = 3, entry.description = n == 0 ? "Offset to plane" : "Angle to plane";
      entry.message = "Planar face Selected";
    }
    // Planar entries leave face_types[n] untouched.
    if (entry.kind != 3) entry.face_type = s, entry.has_face_type = true;
  } else if (type == RM_type_datum_plane && datum != nullptr) {
    // A coordinate system's plane is looked up by its entity, since the record does not tell which
    // plane was picked.
    Vorn::FACE_REFERENCE* fref =
        DATUM_CSYS_is_csys_frec(datum) ? FREF_ask_fref_of_dplane(object) : create_dplane_fref(datum);
    if (fref != nullptr && collected(fref, references, n)) {
      *error = DATUM_OZ_ERR_dplane_twice;
      return 0;
    }
    entry.reference = fref;
    entry.kind = 3, entry.description = "Offset to plane", entry.message = "Datum Plane Selected";
  } else if (type == RM_type_datum_axis && datum != nullptr) {
    Vorn::EDGE_REFERENCE* eref = daxis_reference(datum, object);
    if (eref != nullptr && collected(eref, references, n)) {
      *error = DATUM_OZ_ERR_daxis_twice;
      return 0;
    }
    entry.reference = eref;
    entry.kind = 4, entry.description = "Through axis", entry.message = "Datum Axis Selected";
  }

  // 6. Publish.
  int added = *count;
  if (entry.kind != 0) {
    references[n] = entry.reference;
    kinds[n] = entry.kind;
    if (entry.has_face_type && face_types) face_types[n] = entry.face_type;
    // Points are packed three to an entry, so entry 2 fills elements 6 to 8.
    if (entry.has_point && points) Vorn::Math::copy(entry.point, points + 3 * n);
    if (entry.has_point_state && point_states) point_states[n] = entry.point_state;
    // The request is used up by one point. The next edge is taken whole unless take_point is 1 or
    // the caller sets the request again.
    if (entry.kind == 1 && point_request) *point_request = -1;
    // Each buffer must hold the longest text, "Through face axis", which takes 18 bytes with its
    // terminator.
    if (descriptions && descriptions[n]) std::strcpy(descriptions[n], entry.description);
    // This points at a string literal, so the caller must neither change nor free it.
    if (message) *message = const_cast<char*>(entry.message);
    ++added;
  }
  *count = added;
  // Written even when no entry was added, and with 0 when the pick had no body, so the next call
  // compares only with the latest pick.
  if (body) *body = this_body;
  return 0;
}

}  // extern "C"
