// Datum entity updates, rigid motion and reversal of fixed datums.

#include "datums/datum_entity_update.h"

#include <cstring>

#include "datums/common/datum_class_test.h"
#include "datums/common/datum_pending.h"
#include "datums/datum_queries.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/om.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/vec.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "shapes/entity.h"
#include "visual/display.h"
#include "vorn/ABS_DAXIS_PARMS.h"
#include "vorn/ABS_DPLANE_PARMS.h"
#include "vorn/DATUM_axis_extract_parms.h"
#include "vorn/DATUM_plane_extract_parms.h"

using Vorn::FEATURE_RECORD;
using datum_class::is_kind_of;

namespace {

using Vorn::Math::Placement;

// Moves, resizes and reverses datum planes and axes, keeping the shape entity and the parameters
// of its feature record in step. datum_ftn_xform_datum picks the plane or axis path from the
// entity type; in feature mode it first finds the record, so that absolute parameters receive the
// same numbers as the entity. The two reversal functions start from the record instead: they write
// the turned parameters, then pass the same values to the update_wb functions, which set the
// entity. In feature mode, datums with extract parameters are left where they are.
bool is_linked(FEATURE_RECORD* record) {
  return is_kind_of(record->parms, Vorn::DATUM_plane_extract_parms::ThisClassId) ||
         is_kind_of(record->parms, Vorn::DATUM_axis_extract_parms::ThisClassId);
}

void set_real_elements(OM_object_t* object, Vorn::OM::AttributeId attribute, const double* values, int count) {
  for (int i = 0; i < count; ++i) OM_set_real_elem(object, attribute, i, values[i]);
}

// The point and corners move as points, while the direction and frame axes turn as vectors. With a
// null record the entity alone changes.
void xform_plane(tag_t plane, const Placement& r, FEATURE_RECORD* record) {
  double point[3], direction[3], matrix[9];
  DPLANE_ask_point(plane, point);
  DPLANE_ask_direction(plane, direction);
  DPLANE_ask_matrix(plane, matrix);
  r.apply_point(point, point);
  r.apply_vector(direction, direction);
  // A motion that scales would stretch the normal: a factor of 2 turns (0,0,1) into (0,0,2), and
  // this brings it back to length 1.
  VEC3_unitize(direction, 1e-10, nullptr, direction);
  Vorn::Math::Orientation frame = Vorn::Math::Orientation::of(matrix);
  for (double* axis : {frame.x(), frame.y(), frame.z()}) {
    r.apply_vector(axis, axis);
    VEC3_unitize(axis, 1e-10, nullptr, axis);
  }
  // Unit length does not make the axes perpendicular, so a skewing motion still needs the matrix
  // repaired before it is stored.
  const bool orthonormal = frame.is_orthonormal();
  frame.store(matrix);
  if (!orthonormal) MTX3_ortho_normalize(matrix);
  DPLANE_set_point(plane, point);
  DPLANE_set_direction(plane, direction);
  DPLANE_set_matrix(plane, matrix);
  // An absolute plane also keeps its point and matrix in its parameters; left at the old values
  // they would disagree with the moved entity.
  if (record && DATUM_is_an_absolute_dplane(record) && is_kind_of(record->parms, Vorn::ABS_DPLANE_PARMS::ThisClassId)) {
    set_real_elements(record->parms, Vorn::ABS_DPLANE_PARMS::pointAttId, point, 3);
    set_real_elements(record->parms, Vorn::ABS_DPLANE_PARMS::matrixAttId, matrix, 9);
  }
  double corners[4][3];
  DPLANE_ask_end_points(plane, corners[0], corners[1], corners[2], corners[3]);
  for (auto& corner : corners) r.apply_point(corner, corner);
  DPLANE_set_end_points(plane, corners[0], corners[1], corners[2], corners[3]);
  ES_edit_att_display_location(plane, corners[0]);
  DSS_REGEN_regen_object(plane);
}

void xform_axis(tag_t axis, const Placement& r, FEATURE_RECORD* record) {
  double start[3], end[3];
  DAXIS_ask_end_points(axis, start, end);
  r.apply_point(start, start);
  r.apply_point(end, end);
  DAXIS_set_end_points(axis, start, end);
  // For an absolute axis, origin is the start and point is the end. Both are positions, so point
  // must not be filled with a direction.
  if (record && DATUM_is_an_absolute_daxis(record) && is_kind_of(record->parms, Vorn::ABS_DAXIS_PARMS::ThisClassId)) {
    for (int i = 0; i < 3; ++i) {
      OM_set_real_elem(record->parms, Vorn::ABS_DAXIS_PARMS::originAttId, i, start[i]);
      OM_set_real_elem(record->parms, Vorn::ABS_DAXIS_PARMS::pointAttId, i, end[i]);
    }
  }
  ES_edit_att_display_location(axis, start);
  DSS_REGEN_regen_object(axis);
}

}  // namespace

extern "C" {

// start and end are input and output: the sizing call works on a six-number copy, start first, and
// the caller gets back the ends it leaves there.
void update_wb_datum_axis_data(tag_t* axis, double start[3], double end[3]) {
  DAXIS_set_end_points(*axis, start, end);
  double segment[6] = {start[0], start[1], start[2], end[0], end[1], end[2]};
  get_datum_axis_size(axis, segment, true);
  std::memcpy(start, segment, 3 * sizeof(double));
  std::memcpy(end, segment + 3, 3 * sizeof(double));
  DAXIS_set_end_points(*axis, start, end);
}

void update_wb_datum_plane_data(tag_t* plane, double point[3], double normal[3], double matrix[9]) {
  DPLANE_set_point(*plane, point);
  DPLANE_set_direction(*plane, normal);
  edit_datum_plane_matrix(plane, matrix);
}

void datum_ftn_xform_datum(tag_t* entity, const double transform[12], bool feature_mode) {
  const int type = SHAPES_ask_entity_type(*entity);
  FEATURE_RECORD* record = nullptr;
  bool plane = type == SHAPES_type_datum_plane;
  bool axis = type == SHAPES_type_datum_axis;
  // In feature mode the entity type and the record's class must agree; a mismatch clears both
  // flags and nothing moves. Outside it record stays null, so neither parameters nor the update
  // log are touched.
  if (feature_mode) {
    record = DATUM_ask_frec_of_datum_entity(*entity);
    if (!record || is_linked(record)) return;
    plane = plane && DATUM_is_frec_a_dplane(record);
    axis = axis && DATUM_is_frec_a_daxis(record);
  }
  const Placement motion = Placement::of_block(transform);
  if (plane)
    xform_plane(*entity, motion, record);
  else if (axis)
    xform_axis(*entity, motion, record);
  else
    return;
  if (record && OM_count_referencing_top_objects(record, Vorn::RM_displayable_entity::ThisClassId) > 0)
    UPDATE_log_object_to_update(record);
}

void DATUM_reverse_absolute_dplane(FEATURE_RECORD* record) {
  if (!record || !is_kind_of(record->parms, Vorn::ABS_DPLANE_PARMS::ThisClassId)) return;
  tag_t plane = FREC_ask_body_eid_p(record);
  if (SHAPES_ask_entity_type(plane) != SHAPES_type_datum_plane) return;
  double point[3], direction[3], matrix[9];
  DPLANE_ask_point(plane, point);
  DPLANE_ask_direction(plane, direction);
  DPLANE_ask_matrix(plane, matrix);
  // Turning x and z while keeping y is a half turn about y, so the frame stays right-handed: from
  // the identity, x = (-1,0,0) and y = (0,1,0) give x cross y = (0,0,-1), the new z. Negating z
  // alone would mirror the frame.
  const double x[3] = {-matrix[0], -matrix[1], -matrix[2]};
  const double y[3] = {matrix[3], matrix[4], matrix[5]};
  const double z[3] = {-matrix[6], -matrix[7], -matrix[8]};
  double reversed[9];
  if (MTX3_init_x_y_z(x, y, z, reversed) != 1) MTX3_ortho_normalize(reversed);
  set_real_elements(record->parms, Vorn::ABS_DPLANE_PARMS::pointAttId, point, 3);
  set_real_elements(record->parms, Vorn::ABS_DPLANE_PARMS::matrixAttId, reversed, 9);
  double normal[3] = {-direction[0], -direction[1], -direction[2]};
  update_wb_datum_plane_data(&plane, point, normal, reversed);
}

void DATUM_reverse_absolute_daxis(FEATURE_RECORD* record) {
  if (!record || !is_kind_of(record->parms, Vorn::ABS_DAXIS_PARMS::ThisClassId)) return;
  auto* parms = static_cast<Vorn::ABS_DAXIS_PARMS*>(record->parms);
  double start[3], end[3];
  // Both ends are read before either is written, because the swap goes back into the same
  // attributes: origin (0,0,0) and point (0,0,10) become origin (0,0,10) and point (0,0,0).
  for (int i = 0; i < 3; ++i) {
    start[i] = parms->point[i];
    end[i] = parms->origin[i];
  }
  for (int i = 0; i < 3; ++i) {
    OM_set_real_elem(parms, Vorn::ABS_DAXIS_PARMS::originAttId, i, start[i]);
    OM_set_real_elem(parms, Vorn::ABS_DAXIS_PARMS::pointAttId, i, end[i]);
  }
  tag_t axis = FREC_ask_body_eid_p(record);
  if (SHAPES_ask_entity_type(axis) != SHAPES_type_datum_axis) return;
  update_wb_datum_axis_data(&axis, start, end);
}

}  // extern "C"
