#pragma once
// What the path evaluators share: the kernel factors of the part that holds
// a section, the caches held as raw pointers, and conversions between the
// library's points and the framework's vectors.

#include "curvefab/composite.h"
#include "docshape/partmodl.h"
#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {
class SC_section;
}

namespace path_detail {

// The two factors of the section's part: kernel to part, part to kernel
// (1 when the section lies in no part).
struct KernelFactors {
  double to_part = 1.0;
  double to_kernel = 1.0;
};
KernelFactors FactorsOf(const Vorn::SC_section* section);

// A raw-pointer cache written as the object manager's members are: logged first.
template <class T>
void SetCache(Vorn::OM::Object* owner, void*& slot, T* value) {
  Vorn::OM::OM__log(owner);
  slot = value;
}
template <class T>
T* Cached(void* slot) {
  return static_cast<T*>(slot);
}

inline csf::Vector3d ToVector(const Vorn::Math::Point3& p, double scale = 1.0) {
  return csf::Vector3d(p.x, p.y, p.z) * scale;
}
inline csf::Vector3d ToVector(const Vorn::Math::Vector3& v) { return csf::Vector3d(v.x, v.y, v.z); }
inline Vorn::Math::Point3 ToPoint(const csf::Vector3d& v, double scale = 1.0) {
  return {v.x * scale, v.y * scale, v.z * scale};
}
inline Vorn::Math::Vector3 ToMathVector(const csf::Vector3d& v) { return {v.x, v.y, v.z}; }

// The trace lines of a named debug flag: written only when the checking
// level is above 0 and the flag is set.
bool TraceOn(const char* flag);

}  // namespace path_detail
