// Splitting, refinement and local intersection of B-curves.

#include "reckon/bcurve_loops.h"

#include <cmath>

#include "reckon/bcurve_ops.h"

namespace {

// Splits B-curves at a parameter, halves their knot spans, and finds where two curves meet near a
// start. A split cuts the two sides one after the other with em0941, inside the knot range that
// range_of reads. Both intersection entries end in meet_from, which takes its start from *t1 and
// *t2 and writes them again only on success. Functions that return int give 0 for success and 1
// for failure.
void range_of(const BCURVE_DATA* data, double* lo, double* hi) {
  *lo = data->knots[data->order - 1];
  *hi = data->knots[data->num_poles];
}

// Gauss-Newton on C1(t1) - C2(t2) = 0.
int meet_from(const OZ_CURVE_struct_s* first, const OZ_CURVE_struct_s* second, double* t1, double* t2) {
  double a = *t1, b = *t2;
  double scale = 0.0;
  for (int it = 0; it < 60; ++it) {
    double p[6], q[6];
    if (evcrve(first, 1, a, p) != 0 || evcrve(second, 1, b, q) != 0) return 1;
    const double f[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
    // Fixed on the first pass and at least 1, so the tolerances below do not shift while the
    // parameters move.
    if (it == 0)
      scale = std::fmax(1.0, std::fmax(std::fabs(p[0]) + std::fabs(p[1]) + std::fabs(p[2]),
                                       std::fabs(q[0]) + std::fabs(q[1]) + std::fabs(q[2])));
    const double err = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    // J = [dC1, -dC2]; solve the normal equations J^T J d = -J^T f.
    const double* u = p + 3;
    const double v[3] = {-q[3], -q[4], -q[5]};
    const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
    const double uv = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const double uf = u[0] * f[0] + u[1] * f[1] + u[2] * f[2];
    const double vf = v[0] * f[0] + v[1] * f[1] + v[2] * f[2];
    const double det = uu * vv - uv * uv;
    // Tested before the determinant, so a start that already meets is accepted even where the
    // tangents are parallel.
    if (err <= 1e-12 * scale) {
      *t1 = a;
      *t2 = b;
      return 0;
    }
    if (!(std::fabs(det) > 1e-30 * (uu * vv + 1e-300))) return 1;
    // Cramer's rule on the 2x2 system. For the lines (t, 0, 0) and (1, t, 0) from a = 0, b = 1: f
    // = (-1, -1, 0), uf = -1, vf = 1, det = 1, so da = 1 and db = -1, which lands on the crossing
    // at once.
    const double da = (-uf * vv + vf * uv) / det;
    const double db = (-vf * uu + uf * uv) / det;
    a += da;
    b += db;
    if (!std::isfinite(a) || !std::isfinite(b)) return 1;
    // The step has stalled. Skew curves stall at a closest approach, so the remaining gap decides,
    // with a looser bound than above.
    if (std::fabs(da) + std::fabs(db) < 1e-15 * (1.0 + std::fabs(a) + std::fabs(b))) {
      if (evcrve(first, 0, a, p) != 0 || evcrve(second, 0, b, q) != 0) return 1;
      const double e = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                 (p[2] - q[2]) * (p[2] - q[2]));
      if (e > 1e-8 * scale) return 1;
      *t1 = a;
      *t2 = b;
      return 0;
    }
  }
  return 1;
}

}  // namespace

extern "C" {

int em0940(const BCURVE_DATA* data, double t, BCURVE_DATA** left, BCURVE_DATA** right) {
  *left = *right = nullptr;
  if (!data) return 1;
  double lo = 0.0, hi = 0.0;
  range_of(data, &lo, &hi);
  if (!(t > lo && t < hi)) return 1;
  BCURVE_DATA* a = em0941(data, lo, t);
  BCURVE_DATA* b = a ? em0941(data, t, hi) : nullptr;
  if (!a || !b) {
    // The right piece failed after the left one was built; neither is handed out.
    if (a) ev0952(a);
    return 1;
  }
  *left = a;
  *right = b;
  return 0;
}

int em0940_b(const BCURVE_DATA* data, double t, BCURVE_DATA** left, BCURVE_DATA** right) {
  if (left) *left = nullptr;
  if (right) *right = nullptr;
  if (!data || !data->knots || !left || !right) return 1;
  const double lo = data->knots[data->order - 1], hi = data->knots[data->num_poles];
  // Snaps t to a nearby interior knot, as a cut just beside it would leave a sliver span. On [0,
  // 1] with a knot at 0.5, t = 0.5000000005 lies within 1e-9 and becomes 0.5.
  const double tol = 1e-9 * std::max(1.0, hi - lo);
  for (int i = data->order; i < data->num_poles; ++i)
    if (std::fabs(data->knots[i] - t) <= tol) {
      t = data->knots[i];
      break;
    }
  return em0940(data, t, left, right);
}

BCURVE_DATA* BCEV_refine_curve(const BCURVE_DATA* data, int times) {
  if (!data || times < 1) return nullptr;
  BCURVE_DATA* out = BCEV_copy(data);
  for (int pass = 0; out && pass < times; ++pass) {
    const int order = out->order, n = out->num_poles;
    // The span middles of the current knots, taken before any insertion.
    const int spans = n - order + 1;
    double* mids = static_cast<double*>(evallo(sizeof(double) * (spans > 0 ? spans : 1), "bc:1"));
    if (!mids) {
      ev0952(out);
      return nullptr;
    }
    int count = 0;
    for (int i = order - 1; i < n; ++i)
      if (out->knots[i + 1] > out->knots[i]) mids[count++] = 0.5 * (out->knots[i] + out->knots[i + 1]);
    // Each insertion replaces the arrays of out, hence the middles gathered beforehand. A cubic
    // with one span on [0, 1] gains 0.5 in the first pass, then 0.25 and 0.75 in the second, going
    // from 4 to 5 to 7 poles.
    for (int i = 0; i < count; ++i)
      if (bc_add_m_knot(out, mids[i], 1) != 0) {
        evfree(mids, "bc:1");
        ev0952(out);
        return nullptr;
      }
    evfree(mids, "bc:1");
  }
  return out;
}

int em14(const OZ_CURVE_struct_s* first, const OZ_CURVE_struct_s* second, const double start[3],
         const double* transform, int /*option*/, double* t1, double* t2) {
  if (!first || !second || !start) return 1;
  double p[3] = {start[0], start[1], start[2]};
  if (transform) {
    const double* m = transform;
    // Row-vector convention: three rows of the linear part, then the translation. Only the start
    // point is mapped, not the curves.
    for (int c = 0; c < 3; ++c) p[c] = start[0] * m[c] + start[1] * m[3 + c] + start[2] * m[6 + c] + m[9 + c];
  }
  double near[3];
  if (EVC_ask_closest_point(first, p, 0, t1, near) != 0 || EVC_ask_closest_point(second, p, 0, t2, near) != 0)
    return 1;
  return meet_from(first, second, t1, t2);
}

int em14a(const OZ_CURVE_struct_s* first, const OZ_CURVE_struct_s* second, double* t1, double* t2) {
  if (!first || !second) return 1;
  return meet_from(first, second, t1, t2);
}

}  // extern "C"
