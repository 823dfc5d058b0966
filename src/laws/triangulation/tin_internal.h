#pragma once
// Helpers shared by the triangulation modules.

#include "foundry/om.h"
#include "numerics/scale.h"

namespace Vorn::ModlUtils {

// Degrees to radians.
inline constexpr double kDegrees = Vorn::Math::kRadiansPerDegree;

// The object as a T, null for null, a dead object or one of another class.
template <class T>
T* As(const void* object) {
  if (!object || !OM_valid_pointer(object)) return nullptr;
  auto* o = static_cast<OM_object_t*>(const_cast<void*>(object));
  return OM_IsSubClass(OM_ask_object_class(o), T::ThisClassId) ? static_cast<T*>(o) : nullptr;
}

}  // namespace Vorn::ModlUtils
