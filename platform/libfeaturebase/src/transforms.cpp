// Transforms of relative datums, and rigid motions as row-vector matrices.

#include <cmath>
#include <cstring>

#include "featurebase/feature_record.h"
#include "featurebase/transforms.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "internal.h"
#include "numerics/vec3.h"

namespace Vorn::fb {

// False means the attribute is invalid or holds no matrix object; values is then left untouched,
// so callers must test the result before reading it.
bool ReadMatrix(const OM_object_t* holder, OM::AttributeId matrix, double values[12]) {
  OM_object_t* m = matrix.IsValid() ? OM_ask_pointer(holder, matrix) : nullptr;
  if (m == nullptr) return false;
  for (int i = 0; i < 12; ++i) values[i] = OM_ask_real_elem(m, CM_matrix::valuesAttId, i);
  return true;
}

// The matrix object is made on the first write and reused afterwards, so later writes change its
// twelve values in place. Unlike ReadMatrix, nothing here tests the attribute; create_transform
// checks IsValid before calling.
void WriteMatrix(OM_object_t* holder, OM::AttributeId matrix, const double values[12]) {
  OM_object_t* m = OM_ask_pointer(holder, matrix);
  if (m == nullptr) {
    m = OM_create_object(CM_matrixClassId);
    OM_set_pointer(holder, matrix, m);
  }
  for (int i = 0; i < 12; ++i) OM_set_real_elem(m, CM_matrix::valuesAttId, i, values[i]);
}

}  // namespace Vorn::fb

namespace {

Vorn::OM::AttributeId AttributeNamed(int classId, const char* name) {
  return Vorn::OM::ClassRegistrant::Name2AttributeId(classId, name, false);
}

bool UnitOf(const double v[3], double u[3]) {
  double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // Written as a negated comparison so that a NaN length is refused along with a zero or tiny one;
  // u is not written in that case.
  if (!(n > 1e-12)) return false;
  for (int i = 0; i < 3; ++i) u[i] = v[i] / n;
  return true;
}

// Row-vector motion from a 3x3 rotation R (p' = p R) and the fixed point c:
// p' = (p - c) R + c.
void MotionAbout(const double R[9], const double c[3], double m[16]) {
  // Clearing everything first leaves the last column m[3], m[7], m[11] at zero, as a row-vector
  // motion needs.
  std::memset(m, 0, 16 * sizeof(double));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i * 4 + j] = R[i * 3 + j];
  // The translation row is c - cR, which makes c map to itself. For a quarter turn about z with c
  // = (1,0,0), cR is (0,1,0), the row becomes (1,-1,0), and c lands on (1,0,0) again.
  for (int j = 0; j < 3; ++j) {
    double moved = 0;
    for (int i = 0; i < 3; ++i) moved += c[i] * R[i * 3 + j];
    m[12 + j] = c[j] - moved;
  }
  m[15] = 1.0;
}

// Rotation by theta radians right-handed about unit axis k, as a row-vector matrix.
void Rotation(const double k[3], double theta, double R[9]) {
  double c = std::cos(theta), s = std::sin(theta), t = 1 - c;
  // Column form M (p' = M p), stored transposed for row vectors.
  double M[9] = {t * k[0] * k[0] + c,        t * k[0] * k[1] - s * k[2], t * k[0] * k[2] + s * k[1],
                 t * k[0] * k[1] + s * k[2], t * k[1] * k[1] + c,        t * k[1] * k[2] - s * k[0],
                 t * k[0] * k[2] - s * k[1], t * k[1] * k[2] + s * k[0], t * k[2] * k[2] + c};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) R[i * 3 + j] = M[j * 3 + i];
}

// Compares the dot product of each pair of rows with the identity matrix, so rows must have unit
// length and be mutually perpendicular to within 1e-9.
bool Orthonormal(const double f[9]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double d = f[i * 3] * f[j * 3] + f[i * 3 + 1] * f[j * 3 + 1] + f[i * 3 + 2] * f[j * 3 + 2];
      if (std::fabs(d - (i == j ? 1.0 : 0.0)) > 1e-9) return false;
    }
  return true;
}

}  // namespace

extern "C" {

// The output tag is zeroed first and set only as the last step of the build, so it stays 0 on any
// failure. Attributes the class does not have are skipped without an error.
void create_transform(int kind, OM_object_t* parms, const double* matrix, tag_t* transform, int* error) {
  int code = 0;
  if (transform) *transform = 0;
  int classId = OM_ask_class_id_of_name("Vorn::TRANSFORM");
  if (transform == nullptr) code = FEATBASE_ERR_bad_argument;
  else if (classId == 0) code = FEATBASE_ERR_no_transform_class;
  else if (parms != nullptr && !OM_valid_pointer(parms)) code = FEATBASE_ERR_bad_argument;
  if (code == 0) {
    Vorn::OM::AttributeId typeAtt = AttributeNamed(classId, "type"), parmsAtt = AttributeNamed(classId, "parms"),
                          matrixAtt = AttributeNamed(classId, "matrix");
    OM_object_t* t = nullptr;
    try {
      t = OM_create_object(classId);
      if (typeAtt.IsValid()) OM_set_int(t, typeAtt, kind);
      // The transform points to its own deep copy, so the caller's parms object is not shared with
      // it.
      if (parms && parmsAtt.IsValid()) OM_set_pointer(t, parmsAtt, OM_deep_copy_object(parms, t));
      if (matrix && matrixAtt.IsValid()) Vorn::fb::WriteMatrix(t, matrixAtt, matrix);
      *transform = OM_ask_object_tag(t);
    } catch (Vorn::Error::Exception& e) {  // the half-made transform goes before the kit decides
      // t is still null when the creation itself raised.
      if (t) OM_delete_object(t);
      // Severe codes, internal errors and the user abort are rethrown from here, so *error is not
      // written for them; other codes are answered without a report.
      code = Vorn::Error::end_here(e, __FILE__, __LINE__, Vorn::Error::CatchPolicy{Vorn::Error::passes_house, Vorn::Error::reports_none});
    }
  }
  if (error) *error = code;
}

void delete_transform(tag_t transform, int* error) {
  int classId = OM_ask_class_id_of_name("Vorn::TRANSFORM");
  OM_object_t* t = TAG_ask_pointer_of_tag(transform);
  int code = 0;
  // The null test must come first, since the class test dereferences t.
  if (t == nullptr || classId == 0 || !OM_is_subclass(t->GetClassId(), classId)) code = FEATBASE_ERR_not_transform;
  else OM_delete_object(t);
  if (error) *error = code;
}

void get_axis_rota_motion(const double point[3], const double axis[3], double angle, double motion[16],
                          int* error) {
  int code = get_axis_rota_motion_2(point, axis, angle, motion);
  if (error) *error = code;
}

int get_axis_rota_motion_2(const double point[3], const double axis[3], double angle, double motion[16]) {
  double k[3];
  if (point == nullptr || axis == nullptr || motion == nullptr || !UnitOf(axis, k)) return FEATBASE_ERR_bad_argument;
  double R[9];
  // The angle arrives in degrees, while Rotation takes radians.
  Rotation(k, angle * M_PI / 180.0, R);
  MotionAbout(R, point, motion);
  return 0;
}

int get_raxs_daxs_motion(const double ref_point[3], const double ref_dir[3], const double dest_point[3],
                         const double dest_dir[3], double motion[16]) {
  double a[3], b[3];
  if (!ref_point || !dest_point || !motion || !ref_dir || !dest_dir || !UnitOf(ref_dir, a) || !UnitOf(dest_dir, b))
    return FEATBASE_ERR_bad_argument;
  double k[3];
  Vorn::Math::cross(a, b, k);
  double c = Vorn::Math::dot(a, b);
  // Both axes are unit vectors, so s and c are the sine and cosine of the angle between them.
  double s = std::sqrt(Vorn::Math::dot(k, k));
  double R[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // Parallel axes give a cross product too short to normalise. If they point the same way, R stays
  // the identity and only the translation remains.
  if (s > 1e-12) {
    for (double& v : k) v /= s;
    Rotation(k, std::atan2(s, c), R);
  } else if (c < 0) {
    // Opposite axes: half a turn about any perpendicular.
    double p[3] = {std::fabs(a[0]) < 0.9 ? 1.0 : 0.0, std::fabs(a[0]) < 0.9 ? 0.0 : 1.0, 0};
    double q[3];
    Vorn::Math::cross(a, p, q);
    // The result needs no test: p is the x axis only when a is well away from it, otherwise the y
    // axis, so q cannot vanish. For a = (1,0,0), p is (0,1,0) and q is (0,0,1).
    UnitOf(q, k);
    Rotation(k, M_PI, R);
  }
  // Rotate about the reference point, then carry it onto the destination point.
  MotionAbout(R, ref_point, motion);
  // MotionAbout leaves the reference point fixed, so adding the difference of the points puts it
  // exactly on the destination.
  for (int j = 0; j < 3; ++j) motion[12 + j] += dest_point[j] - ref_point[j];
  return 0;
}

int get_rsys_dsys_motion(const double from_frame[9], const double from_origin[3], const double to_frame[9],
                         const double to_origin[3], double motion[16]) {
  if (!from_frame || !from_origin || !to_frame || !to_origin || !motion) return FEATBASE_ERR_bad_argument;
  // The product below uses the transpose of from_frame as its inverse, which holds only for
  // orthonormal rows.
  if (!Orthonormal(from_frame) || !Orthonormal(to_frame)) return FEATBASE_ERR_not_orthonormal;
  // p' = (p - o1) F1^T F2 + o2 with frames as rows.
  double R[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double v = 0;
      // Summing over k pairs axis k of one frame with axis k of the other, so each source axis
      // turns into its counterpart. With an identity from_frame, R is simply to_frame.
      for (int k = 0; k < 3; ++k) v += from_frame[k * 3 + i] * to_frame[k * 3 + j];
      R[i * 3 + j] = v;
    }
  MotionAbout(R, from_origin, motion);
  for (int j = 0; j < 3; ++j) motion[12 + j] += to_origin[j] - from_origin[j];
  return 0;
}

}  // extern "C"
