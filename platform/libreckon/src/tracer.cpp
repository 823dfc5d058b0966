// The curve tracer and the kernel curves of curve records.

#include "reckon/tracer.h"

#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"

extern "C" int TraceConvertWBToKernvexCurve(const OZ_CURVE_struct_s* curve, int* kernel_curve) {
  *kernel_curve = 0;
  int error = 0;
  const Vorn::BCurveData data(curve ? em0960(curve, 1, &error) : nullptr);
  if (!data) return 1;
  *kernel_curve = static_cast<int>(BC_generate_eid(nullptr, data.get(), 0));
  return *kernel_curve ? 0 : 1;
}
