// Oriented box of a curve from its points: principal axes of the sampled
// points, the extents measured along them.

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/lsfit.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/box_curve.h"

using Vorn::Math::dot;

namespace {

// The extreme value of the parabola through samples i - 1, i and i + 1 of
// equally spaced values (the sample itself at an end or on a flat run).
double box_curve_vertex(const std::vector<double>& x, int i) {
  if (i <= 0 || i + 1 >= static_cast<int>(x.size())) return x[i];
  const double a = x[i - 1], b = x[i], c = x[i + 1], curv = a - 2.0 * b + c;
  if (curv == 0.0) return b;
  const double offset = std::clamp(0.5 * (a - c) / curv, -1.0, 1.0);
  const double vertex = b - 0.25 * (a - c) * offset;
  return curv > 0.0 ? std::min(b, vertex) : std::max(b, vertex);
}

}  // namespace

extern "C" {

int BoxCurve(const OZ_CURVE_struct_s* curve, const double range[2], int* count, double box[12], double extents[3]) {
  if (count) *count = 0;
  if (box) std::fill(box, box + 12, 0.0);
  if (extents) std::fill(extents, extents + 3, 0.0);
  double lim[2];
  if (!curve) return 1;
  if (range) {
    lim[0] = range[0];
    lim[1] = range[1];
  } else if (evcrvp(curve, lim) != 0) {
    return 1;
  }
  // Extremes between samples are taken from the parabola through the
  // extreme sample and its neighbours, so a few samples a span suffice.
  int n = 128;
  if (curve->type == OZ_CURVE_BCURVE) n = std::max(n, 4 * static_cast<const BCURVE_DATA*>(curve->data)->num_poles);
  n = std::min(n, 4096);
  std::vector<double> p(3 * (n + 1));
  double c[3] = {0, 0, 0};
  for (int i = 0; i <= n; ++i) {
    if (evcrve(curve, 0, lim[0] + (lim[1] - lim[0]) * i / n, &p[3 * i]) != 0) return 1;
    for (int k = 0; k < 3; ++k) c[k] += p[3 * i + k] / (n + 1);
  }
  double a[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, v[3][3];
  for (int i = 0; i <= n; ++i)
    for (int r = 0; r < 3; ++r)
      for (int s = 0; s < 3; ++s) a[r][s] += (p[3 * i + r] - c[r]) * (p[3 * i + s] - c[s]);
  double w[3];
  LSFIT_sym3_eigen(a, w, v, 1e-30, 1e-300);
  struct Axis {
    double dir[3];
    double lo, hi;
  } axes[3];
  for (int k = 0; k < 3; ++k) {
    for (int r = 0; r < 3; ++r) axes[k].dir[r] = v[r][k];
    std::vector<double> x(n + 1);
    for (int i = 0; i <= n; ++i) {
      const double d[3] = {p[3 * i] - c[0], p[3 * i + 1] - c[1], p[3 * i + 2] - c[2]};
      x[i] = dot(d, axes[k].dir);
    }
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    axes[k].lo = box_curve_vertex(x, static_cast<int>(lo - x.begin()));
    axes[k].hi = box_curve_vertex(x, static_cast<int>(hi - x.begin()));
  }
  std::sort(axes, axes + 3, [](const Axis& x, const Axis& y) { return x.hi - x.lo > y.hi - y.lo; });
  double centre[3] = {c[0], c[1], c[2]};
  for (const Axis& ax : axes)
    for (int r = 0; r < 3; ++r) centre[r] += 0.5 * (ax.lo + ax.hi) * ax.dir[r];
  int kinds = 0;
  const double tol = EQ_ask_length_tolerance();
  for (int k = 0; k < 3; ++k) {
    const double half = 0.5 * (axes[k].hi - axes[k].lo);
    if (2.0 * half > tol) ++kinds;
    if (box)
      for (int r = 0; r < 3; ++r) box[3 + 3 * k + r] = half * axes[k].dir[r];
    if (extents) extents[k] = half;
  }
  if (box)
    for (int r = 0; r < 3; ++r) box[r] = centre[r];
  if (count) *count = kinds;
  return 0;
}

}  // extern "C"
