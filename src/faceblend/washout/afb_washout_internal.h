#pragma once
// Kernel curve queries the washout modules share; a kernel failure raises
// as the host raises it (820000 + n).

#include "ModlMath_VxBodyPatcher_internal.h"
#include <memory>
#include <vector>

#include "foundry/types.h"
#include "splinework/curve.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath::afb_washout {

using vx_body_patcher::Vx;

// The parameter of the point's nearest point on the curve, when found.
inline bool NearestParameter(int curve, const VX_VECTOR_s& point, double& t) {
  VX_range_o_s options = VX_range_o_m;
  int result = VX_range_result_no_result_c;
  VX_range_1_r_s range{};
  Vx(VX_GEOM_range_vector(curve, &point, &options, &result, &range));
  if (result != VX_range_result_found_c) return false;
  t = range.end.parameters[0];
  return true;
}

inline VX_VECTOR_s CurvePoint(int curve, double t) {
  VX_VECTOR_s p{};
  Vx(VX_CURVE_eval(curve, t, 0, &p));
  return p;
}

// A kernel list query (faces of a body, edges of a face, ...); a refusal
// raises.
inline std::vector<int> KernelTags(int (*ask)(int, int*, int**), int tag) {
  int n = 0;
  KernelArray<int> tags;
  Vx(ask(tag, &n, tags.out()));
  return std::vector<int>(tags.get(), tags.get() + n);
}

// A mark whose work is kept: deleted, tried once more when the kernel
// refuses.
inline void DeleteMark(int mark) {
  using vx_body_patcher::Kernel;
  if (Kernel([&] { return VX_MARK_delete(mark); }) != 0) Kernel([&] { return VX_MARK_delete(mark); });
}

inline VX_INTERVAL_s CurveInterval(int curve) {
  VX_INTERVAL_s i{};
  Vx(VX_CURVE_ask_interval(curve, &i));
  return i;
}

// The curve to evaluate many times: a kernel line or B-curve read once as its
// B-spline (same points, no kernel call per point), any other one wrapped.
std::unique_ptr<AbsCurve> LocalCurve(int curve);

// Points on the two curves, one each, the chord apart near the centre (at
// one distance from it); false when none are found within the tolerance.
bool ChordPoints(const int curves[2], const Math::Point3& centre, double chord, double tolerance,
                 Math::Point3 points[2]);

}  // namespace Vorn::ModlMath::afb_washout
