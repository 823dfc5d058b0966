// Projections onto the support plane, temporary points and the replacement
// of a curve's geometry.

#include <cmath>
#include <cstring>

#include "curves/abc/abc_curves.h"
#include "curves/abc/abc_temporaries.h"
#include "curves/projected/cproj.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "document/update.h"
#include "docshape/curve_copy.h"
#include "docutil/crv.h"
#include "featureapp/support_plane.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"
#include "reckon/curve.h"
#include "shapes/curve_entities.h"
#include "shapes/daxis.h"

namespace vm = Vorn::Math;

extern "C" {

// Projects points and entities onto a support plane along its normal, and carries geometry or tags
// from one curve object to another. The plane travels as six doubles, a point followed by the
// normal, which is the z axis of the support plane's matrix. The entity projections form a chain:
// the support plane variant builds those six values, the next one supplies default tolerances, and
// the last does the work. The remaining functions rewrite existing objects or constraints in
// place, so the tags callers hold for target curves stay in use.
void ABC_project_point_on_sp(const double point[3], tag_t support_plane, double out[3]) {
  double plane[6];
  vm::Orientation frame;
  ABC_SUPPORT_PLANE_ask_point(support_plane, plane);
  ABC_SUPPORT_PLANE_ask_matrix(support_plane, frame.m);
  vm::copy(frame.z(), plane + 3);
  int status = 0;
  CPROJ_point_vec_plane(point, plane, plane + 3, 2, out, &status);
}

tag_t ABC_project_entity_on_support_plane(tag_t entity, int type, const double plane[6], const double* tolerances,
                                          bool ui_only) {
  // A null tolerances pointer selects srfc1[0] for both values.
  const double tol[2] = {tolerances ? tolerances[0] : srfc1[0], tolerances ? tolerances[1] : srfc1[1]};
  CPROJ_data_s data;
  CPROJ_init_data(&data);
  data.projection_type = CPROJ_along_face_normals;
  data.algorithm_version = 30;
  vm::copy(plane, data.ref_point);
  tag_t source = entity, temporary = 0;
  // Of solid entities only edges with a curve record go on; others return 0 before anything is
  // created.
  if (type == RM_type_solid) {
    if (!ES_solid_is_an_edge(entity) || !Vorn::CurveRecord(evcrvu(entity))) return 0;
  } else if (type == RM_type_datum_axis) {
    double ends[6];
    if (DAXIS_ask_end_points(entity, ends, ends + 3) != 0) return 0;
    // The axis is projected as a line between its end points. The line is also kept in temporary
    // so that the cleanup below discards it and not the caller's entity.
    temporary = source = LINE__create(CONTEXT_ask_work_part(), -1, ends);
    if (!source) return 0;
  }
  tag_t result = 0;
  {
    const Vorn::TagSetHolder set;
    int status = 0;
    if (type == RM_type_point)
      CPROJ_create_points_plane(source, plane, &data, set.get(), &status);
    else
      CPROJ_create_curves_plane(&source, plane, tol, &data, set.get(), &status);
    // A positive status means there is output to read. Only the first tag is returned even if the
    // projection made several pieces, and an empty set leaves the result 0.
    if (status > 0) {
      int n = 0;
      Vorn::PoolArray<tag_t> tags;
      OM_flatten_tag_set(set.get(), &n, tags.out());
      if (n > 0) result = tags[0];
    }
  }
  // A condemned result is taken off that state so that the returned entity outlives the next
  // clearing of condemned objects.
  if (result && RM_ask_condemned_state(result)) RM_uncondemn_entity(result);
  abc_temps::Discard(temporary);
  if (ui_only) abc_temps::MarkUiOnly(result);
  return result;
}

tag_t ABC_project_entity_on_supp_plane(tag_t entity, int type, const double plane[6], bool ui_only) {
  return ABC_project_entity_on_support_plane(entity, type, plane, nullptr, ui_only);
}

tag_t ABC_project_entity_on_sp(tag_t entity, tag_t support_plane, bool ui_only) {
  double plane[6];
  vm::Orientation frame;
  // A nonzero return from either query means failure, and leaving here keeps an unfilled frame
  // from being read as the normal.
  if (ABC_SUPPORT_PLANE_ask_point(support_plane, plane) || ABC_SUPPORT_PLANE_ask_matrix(support_plane, frame.m))
    return 0;
  vm::copy(frame.z(), plane + 3);
  return ABC_project_entity_on_supp_plane(entity, RM_ask_entity_type(entity), plane, ui_only);
}

void ABC_ES_create_point_in_part_condemn(tag_t part, const double coords[3], tag_t* point, bool ui_only) {
  ES_create_point_in_part_condemn(part, coords, point);
  // Marking has to follow creation, since the tag is written by the call above.
  if (ui_only && point) abc_temps::MarkUiOnly(*point);
}

void ABC_replace_geometry_data(tag_t target, tag_t source) {
  // Entity writes leave a smart target's definition alone.
  if (RM_ask_entity_type(target) == RM_type_line) {
    double ends[6];
    if (ES_ask_coordinates_of_line(source, ends) == 0) LINE_set_end_points(target, ends);
  } else {
    double m[9], arc[6];
    tag_t matrix = 0;
    // The matrix is made last, after both reads succeed, and in the target's own part. It serves
    // this call only and is deleted once the arc has been set.
    if (ES_ask_matrix_values_of_entity(source, m) == 0 && ES_ask_data_of_arc(source, arc) == 0 &&
        ES_create_matrix_in_part(PART_ask_part_of_object(target), m, &matrix) == 0) {
      ARC_set_data_and_csys_matrix(target, arc, matrix);
      OM_delete_object(TAG_ask_pointer_of_tag(matrix));
    }
  }
}

void UpdateDumbCurveForOverlapScenario(tag_t new_curve, tag_t old_curve, double tolerance) {
  if (!new_curve || !old_curve) return;
  const bool newOnOld = CRV_are_curves_overlap(new_curve, old_curve, tolerance);
  const bool oldOnNew = CRV_are_curves_overlap(old_curve, new_curve, tolerance);
  // Equal answers mean the curves cover each other or neither covers the other, and old_curve
  // stays as it is. Only a one-way overlap replaces its data.
  if (newOnOld == oldOnNew) return;
  // The replacement works from a copy, so new_curve itself is not passed to it. If the copy fails,
  // old_curve has not been touched yet.
  const tag_t fresh = GEN_VXTPAD_curve_copy(new_curve);
  if (!fresh) return;
  RM_replace_object_data(old_curve, fresh);
  abc_temps::Discard(fresh);
}

// The conic preference of a conic: bit 0 of its attribute record, clear for
// subtype 2 and set for the others.
void ABC_set_conic_pref(tag_t curve) {
  if (RM_ask_entity_type(curve) != RM_type_conic) return;
  ES_set_bit_APATTRecord(curve, 0, RM_ask_entity_subtype(curve) != 2);
}

void ABC_convert_objects_in_constraints(int count, CURVE_ABC_constraint_s* constraints[], Vorn::OM_tag_map* map) {
  if (!map || !constraints || OM_sizeof_tag_map(map) == 0) return;
  int n = 0;
  Vorn::PoolArray<tag_t> keys, values;
  OM_flatten_tag_map(map, &n, keys.out(), values.out());
  for (int i = 0; i < count; ++i) {
    if (!constraints[i] || !constraints[i]->object) continue;
    for (int k = 0; k < n; ++k)
      if (values[k] == constraints[i]->object) {
        constraints[i]->object = keys[k];
        break;
      }
  }
}

}  // extern "C"
