#pragma once
// Private helpers of the face, angle, cylinder and tangent datum planes (and
// of the other plane and axis calculations that read faces): small vector
// arithmetic, face readers, the method parameters behind a datum's
// transform and the last steps of a plane.

#include <cmath>

#include "datums/common/datum_class_test.h"
#include "datums/common/datum_pending.h"
#include "datums/common/datum_record_methods.h"
#include "datums/common/datum_tolerances.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "foundry/types.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "vxengine/vx_types.h"

namespace datum_faces {

using datum_tolerance::unit_tol;
constexpr double zero_sq_tol = 1e-20;

using datum_class::is_kind_of;

// The object as a face or an edge reference, else null.
inline Vorn::FACE_REFERENCE* as_fref(OM_object_t* object) { return datum_class::as_kind<Vorn::FACE_REFERENCE>(object); }
inline Vorn::EDGE_REFERENCE* as_eref(OM_object_t* object) { return datum_class::as_kind<Vorn::EDGE_REFERENCE>(object); }

using datum_record::algo_version_of;
using datum_record::dir_type_of;
using datum_record::method_of_record;
using datum_record::method_of_transform;
using datum_record::pointer_named;
using datum_record::transform_of_record;

// Value of an expression object (0 for none).
double expression_value(OM_object_t* expression);

// Face data with point and lengths in part units (a cone's half-angle stays),
// or the reference query's code.
struct FaceData {
  double point[3] = {0, 0, 0};
  double direction[3] = {0, 0, 0};
  double value1 = 0, value2 = 0;
  int kind = 0;
};
int read_face(Vorn::FACE_REFERENCE* fref, FaceData& face);

// Origin and unit normal of a face reference in part units and its surface
// class (0 first), or the planar face query's code.
int planar_face(Vorn::FACE_REFERENCE* fref, double origin[3], double normal[3], int* kind);

// Axis of an axial face: point in part units and unit direction, or a code.
int face_axis(Vorn::FACE_REFERENCE** fref, double point[3], double direction[3]);
// The same (the axial face check, check_cyl_daxis_validity), telling also
// whether the face is a revolve's dummy face, asked once there.
int axial_face(Vorn::FACE_REFERENCE* fref, double point[3], double direction[3], bool* rev_dummy);

// Current frame and direction of the record's datum plane entity; false when
// the record has no plane entity.
bool current_frame(Vorn::FEATURE_RECORD* record, Vorn::Math::Orientation* frame);
bool current_direction(Vorn::FEATURE_RECORD* record, double direction[3]);

// Last steps of a datum plane: unit normal, reversed for dir_type 2 of the
// record's parameters, frame around it.
inline void finish_plane(Vorn::FEATURE_RECORD* record, double normal[3], double frame[9]) {
  VEC3_unitize(normal, unit_tol, nullptr, normal);
  if (dir_type_of(record) == 2) Vorn::Math::scale(normal, -1.0, normal);
  h099(normal, frame);
}

}  // namespace datum_faces
