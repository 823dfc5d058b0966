// Kernel curves and edges as evaluable curves.

#include "splinework/vx_curves.h"

#include <algorithm>
#include <cmath>

#include "kernel_tags.h"
#include "vxengine/vx.h"

namespace Vorn::ModlMath {

// Row k of out receives the k-th derivative as x, y, z, row 0 being the point itself. The side
// argument plays no part. On failure out is left empty.
bool VxCurve::evaluate(int n, double t, int side, std::vector<std::vector<double>>& out) const {
  (void)side;
  VX_VECTOR_s p[4]{};
  // The order is tested before the kernel is called, because it writes n + 1 vectors and p has
  // room for four.
  if (n < 0 || n > 3 || !detail::Alive(m_curve) || VX_CURVE_eval(m_curve, t, n, p) != 0) {
    out.clear();
    return false;
  }
  // The rows of an earlier call are refilled, not made again.
  out.resize(static_cast<size_t>(n + 1));
  for (int k = 0; k <= n; ++k) out[static_cast<size_t>(k)].assign({p[k].x, p[k].y, p[k].z});
  return true;
}

// A dead tag or a failed query gives the empty interval 0 to 0.
void VxCurve::GetInterval(double& start, double& end) const {
  VX_INTERVAL_s range{};
  start = end = 0.0;
  if (detail::Alive(m_curve) && VX_CURVE_ask_interval(m_curve, &range) == 0) {
    start = range.low;
    end = range.high;
  }
}

bool VxCurve::IsPeriodic() const {
  VX_PARAM_sf_s param{};
  return detail::Alive(m_curve) && VX_CURVE_ask_param(m_curve, &param) == 0 && param.periodic != VX_PARAM_periodic_no_c;
}

// The base starts with tag 0, so a failed query leaves m_curve at 0.
VxTrimmedCurve::VxTrimmedCurve(int edge) : VxCurve(0) {
  int curve = 0, cls = 0;
  VX_VECTOR_s ends[2]{};
  VX_INTERVAL_s interval{};
  logical sense = true;
  if (VX_EDGE_ask_geometry(edge, true, &curve, &cls, ends, &interval, &sense) != 0 || curve == 0) return;
  m_curve = curve;
  m_start = interval.low;
  m_end = interval.high;
}

VxTrimmedCurve::VxTrimmedCurve(int curve, const double interval[2])
    : VxCurve(curve), m_start(interval[0]), m_end(interval[1]) {}

void VxTrimmedCurve::GetInterval(double& start, double& end) const {
  start = m_start;
  end = m_end;
}

// A trimmed curve is periodic only if its range spans the whole interval of a periodic base: half
// a circle is not. The tolerance is relative, but never below 1e-9.
bool VxTrimmedCurve::IsPeriodic() const {
  if (!VxCurve::IsPeriodic()) return false;
  double a = 0, b = 0;
  VxCurve::GetInterval(a, b);
  return std::fabs((m_end - m_start) - (b - a)) <= 1e-9 * std::max(1.0, std::fabs(b - a));
}

// The caller owns the returned curve.
AbsCurve* AbsCurveFactory::Create(int edge) {
  auto* curve = new VxTrimmedCurve(edge);
  if (curve->IsValid()) return curve;
  delete curve;
  return nullptr;
}

}  // namespace Vorn::ModlMath
