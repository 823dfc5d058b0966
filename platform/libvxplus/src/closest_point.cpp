// Global closest point on a kernel curve.

#include "foundry/errors.h"
#include "vxengine/vx.h"
#include "vxplus/vuz.h"

// Runs the kernel's range search from the point to the curve and turns a failure into a code; both
// outputs are written only after a point was found, and either may be null.
extern "C" int VUZ_CURVE_closest_point(int curve, const double point[3], double closest[3], double* parameter) {
  const VX_VECTOR_s p{point[0], point[1], point[2]};
  int result = 0;
  VX_range_1_r_s range{};
  const int code = Vorn::Error::KernelCode([&] { return VX_GEOM_range_vector(curve, &p, nullptr, &result, &range); });
  if (code != 0) return code;
  if (result != VX_range_result_found_c) return VX_ERROR_not_found;
  if (closest) {
    closest[0] = range.end.vector.x;
    closest[1] = range.end.vector.y;
    closest[2] = range.end.vector.z;
  }
  if (parameter) *parameter = range.end.parameters[0];
  return 0;
}
