#pragma once
// Constants, array and object-manager routines of the entity code. Vectors and
// frames (nine doubles, rows X, Y, Z) go through the numerics core:
// numerics/vec3.h and the layouts of numerics/layouts.h.

#include <cmath>

#include "document/rm.h"
#include "foundry/errors.h"
#include "foundry/om.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"

namespace Vorn {
namespace Shapes {

constexpr double kUnitTolerance = 1e-7;   // |v.v - 1| and |u.v| limits of unit and perpendicular
constexpr double kZeroLength = 1e-10;     // shorter vectors do not give a direction
constexpr double kCoincident = 1e-20;     // squared distance of coincident points

using Math::cross;
using Math::distance2;
using Math::dot;
using Math::Orientation;
using Math::unit;

inline void Copy(const double* a, double* r, int n = 3) {
  for (int i = 0; i < n; ++i) r[i] = a[i];
}
inline bool Finite(const double* a, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(a[i])) return false;
  return true;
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
