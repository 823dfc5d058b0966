#pragma once
// Wrapped control points of a periodic B-spline in its unwrapped form.

#include <cmath>

namespace Vorn::ModlCurve::fit_detail {

// order less the knots within tolerance of knots[order - 1] among the
// leading ones (the walk stops at the first knot tolerance or more above
// it); 0 for an open curve.
inline int WrappedPoleCount(const double* knots, int count, int order, bool periodic, double tolerance) {
  if (!periodic || !knots || order < 1 || count < order) return 0;
  const double k = knots[order - 1];
  int near = 0;
  for (int i = 0; i < count; ++i) {
    if (knots[i] >= k + tolerance) break;
    if (std::fabs(knots[i] - k) < tolerance) ++near;
  }
  return order - near;
}

}  // namespace Vorn::ModlCurve::fit_detail
