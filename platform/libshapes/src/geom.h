#pragma once
// Small vector and frame routines of the entity code. Frames are nine
// doubles, rows X, Y, Z.

#include <cmath>

#include "document/rm.h"
#include "foundry/errors.h"
#include "foundry/om.h"

namespace Vorn {
namespace Shapes {

constexpr double kUnitTolerance = 1e-7;   // |v.v - 1| and |u.v| limits of unit and perpendicular
constexpr double kZeroLength = 1e-10;     // shorter vectors do not give a direction
constexpr double kCoincident = 1e-20;     // squared distance of coincident points

inline double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline void Cross(const double* a, const double* b, double* r) {
  const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
  r[0] = x, r[1] = y, r[2] = z;
}
inline void Copy(const double* a, double* r, int n = 3) {
  for (int i = 0; i < n; ++i) r[i] = a[i];
}
inline double Distance2(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return Dot(d, d);
}
inline bool Finite(const double* a, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(a[i])) return false;
  return true;
}
// Unit copy of v; false (r untouched) when v is shorter than kZeroLength.
inline bool Unitize(const double* v, double* r) {
  const double len = std::sqrt(Dot(v, v));
  if (!(len > kZeroLength)) return false;
  r[0] = v[0] / len, r[1] = v[1] / len, r[2] = v[2] / len;
  return true;
}
inline bool IsUnit(const double* v) { return std::fabs(Dot(v, v) - 1.0) <= kUnitTolerance; }
inline bool IsOrthonormal(const double* m) {
  return IsUnit(m) && IsUnit(m + 3) && IsUnit(m + 6) && std::fabs(Dot(m, m + 3)) <= kUnitTolerance &&
         std::fabs(Dot(m, m + 6)) <= kUnitTolerance && std::fabs(Dot(m + 3, m + 6)) <= kUnitTolerance;
}
// p -> M p for a 4x4 row-major matrix, translation in the fourth column.
inline void MapPoint(const double* m, const double* p, double* r) {
  double t[3];
  for (int i = 0; i < 3; ++i) t[i] = m[4 * i] * p[0] + m[4 * i + 1] * p[1] + m[4 * i + 2] * p[2] + m[4 * i + 3];
  Copy(t, r);
}

// Logged writes of a fixed array attribute.
inline void SetReals(OM::Object* object, OM::AttributeId attribute, const double* values, int count,
                     int first = 0) {
  for (int i = 0; i < count; ++i) OM_set_real_elem(object, attribute, first + i, values[i]);
}

// Origin and frame rows (twelve numbers) mirrored into the entity record's
// data, where the entity services read plane data; logged like any write.
inline void MirrorPlaneData(RM_entity* e, const double* point, const double* matrix) {
  if (OM_vask_array_length(e, RM_entity::dataAttId) != 12) OM_vset_array_length(e, RM_entity::dataAttId, 12, 0);
  for (int i = 0; i < 12; ++i) {
    const double v = i < 3 ? point[i] : matrix[i - 3];
    if (OM_ask_real_elem(e, RM_entity::dataAttId, i) != v) OM_set_real_elem(e, RM_entity::dataAttId, i, v);
  }
}

// Live object of the class (or a subclass) named by the tag, else null.
template <class T>
T* Find(tag_t tag) {
  if (tag == NULL_TAG) return nullptr;
  return static_cast<T*>(TAG_ask_pointer_of_tag_of_class(tag, T::ThisClassId));
}

// Kernel reads whose failure the caller handles: true when they succeed. A
// kernel error the host's handler raises (a face or edge whose body is gone)
// fails them like a returned one, so the smart object reading them fails its
// evaluation with its code and the update goes on.
template <class Reads>
bool KernelReads(Reads&& reads) {
  bool ok = false;
  return Error::KernelCode([&] {
           ok = reads();
           return 0;
         }) == 0 &&
         ok;
}

}  // namespace Shapes
}  // namespace Vorn
