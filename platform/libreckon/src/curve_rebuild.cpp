// Rebuilding B-curve data to a degree and span limit: the data as a kernel
// B-curve, approximated there within the limits, read back.

#include "reckon/curve_rebuild.h"

#include "foundry/errors.h"
#include "numerics/scale.h"
#include "reckon/law_fit.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using Vorn::Error::KernelCode;

extern "C" {

// Carries the data through the kernel and back: the whole interval of the kernel curve is
// approximated under the caller's limits, and a failure on the way gives null. The unnamed double
// is not used.
BCURVE_DATA* bc_rebuild_a_curve(const BCURVE_DATA* data, int max_degree, int max_segments, double tolerance,
                                double, const bc_rebuild_switches_s* switches) {
  // The negated comparison also turns away a NaN tolerance.
  if (!data || max_degree < 1 || max_degree > 25 || max_segments < 1 || !(tolerance > 0.0)) return nullptr;
  Vorn::ScratchEntities scratch;
  int kernel = 0;
  if (kfp_bcurve_to_kernel(data, &kernel) != 0 || kernel == 0) return nullptr;
  scratch.add(kernel);
  VX_INTERVAL_s interval{};
  if (KernelCode([&] { return VX_CURVE_ask_interval(kernel, &interval); }) != 0) return nullptr;
  VX_CURVE_make_approx_o_s options = VX_CURVE_make_approx_o_m;
  options.tolerance = tolerance * pxsfac[0];
  options.max_degree = max_degree;
  options.max_segments = max_segments;
  // With no switches record the continuity is 2; only a record with smooth_spans off lowers it to
  // 1.
  options.continuity = switches && !switches->smooth_spans ? 1 : 2;
  int rebuilt = 0;
  double reached = 0.0;
  if (KernelCode([&] { return VX_CURVE_make_approx(kernel, interval, &options, &rebuilt, &reached); }) != 0)
    return nullptr;
  scratch.add(rebuilt);
  // Both values are in kernel units here, since the tolerance was scaled above.
  if (reached > options.tolerance) return nullptr;
  return kfp_c09_px(rebuilt);
}

}  // extern "C"
