#pragma once
// Private helpers of the face, angle, cylinder and tangent datum planes:
// small vector arithmetic, the method parameters behind a datum's transform,
// and the services of neighbouring modules that are referenced weakly (when a
// service is not linked in, the caller falls back to what the platform itself
// can answer, as noted with each).

#include <cmath>

#include "datum_pending.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "foundry/types.h"
#include "numerics/vec.h"

// Feature core and swept or instanced features, beyond those of
// datum_pending.h. Absent: nothing is moved, no revolve is a solid and no
// record is an instance.
extern "C" __attribute__((weak)) int cm_move_feature(Vorn::FEATURE_RECORD* record, const double motion[16]);
extern "C" __attribute__((weak)) bool SWEEP_is_a_solid_body(Vorn::FEATURE_RECORD* record);
extern "C" __attribute__((weak)) void SWEEP_ask_rev_profile_normal(Vorn::FEATURE_RECORD* record, double normal[3]);
extern "C" __attribute__((weak)) bool ISET_is_an_instance_frec(Vorn::FEATURE_RECORD* record);
extern "C" __attribute__((weak)) Vorn::FEATURE_RECORD* ISET_ask_initial_master_of_ins(Vorn::FEATURE_RECORD* record);

namespace datum_faces {

constexpr double unit_tol = 1e-10;
constexpr double zero_sq_tol = 1e-20;

constexpr int kind_plane = 4001, kind_cylinder = 4002, kind_cone = 4003, kind_sphere = 4004, kind_torus = 4005;

// The record or transform holds no parameters of the expected method.
constexpr int err_bad_method = 670437;

inline double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline void cross(const double a[3], const double b[3], double out[3]) {
  const double x = a[1] * b[2] - a[2] * b[1];
  const double y = a[2] * b[0] - a[0] * b[2];
  const double z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

inline void copy3(const double in[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = in[i];
}

inline void negate3(double v[3]) {
  for (int i = 0; i < 3; ++i) v[i] = -v[i];
}

inline bool is_zero3(const double v[3]) { return dot(v, v) <= zero_sq_tol; }

// Unit vector with the datum tolerance; a vector that short becomes zero.
inline int unit(const double in[3], double out[3]) { return VEC3_unitize(in, unit_tol, nullptr, out); }

inline bool is_kind_of(const OM_object_t* object, int classId) {
  return object && OM_is_subclass(OM_ask_object_class(object), classId);
}

// The object an attribute of the given name points to, null when the class
// has no such attribute.
OM_object_t* pointer_named(OM_object_t* object, const char* name);

// The transform of a datum's parameters (their "transform_tag"), null when none.
OM_object_t* transform_of_record(Vorn::FEATURE_RECORD* record);
// The method parameters of a transform, null when it is none.
OM_object_t* method_of_transform(OM_object_t* transform);
// The method parameters of a datum record when they are of the class, else null.
OM_object_t* method_of_record(Vorn::FEATURE_RECORD* record, int classId);

// dir_type and algo_version of the record's datum parameters (1 and 0 for
// anything else).
int dir_type_of(Vorn::FEATURE_RECORD* record);
int algo_version_of(Vorn::FEATURE_RECORD* record);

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

// Axis of an axial face: point in part units and unit direction, or a code.
int face_axis(Vorn::FACE_REFERENCE** fref, double point[3], double direction[3]);

// Current frame (rows X, Y, Z) and direction of the record's datum plane
// entity; false when the record has no plane entity.
bool current_frame(Vorn::FEATURE_RECORD* record, double frame[9]);
bool current_direction(Vorn::FEATURE_RECORD* record, double direction[3]);

}  // namespace datum_faces
