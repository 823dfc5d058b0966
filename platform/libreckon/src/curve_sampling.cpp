// Sample lists, nearest samples and line-curve crossings of curve records.

#include "reckon/curve_sampling.h"

#include "reckon/law_fit.h"

#include <algorithm>
#include <cmath>

#include "foundry/memory.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"

namespace {

// Tabulates a curve at even parameters, finds the table entry nearest to a point, and hands its
// parameter to em0157 as the start of the closest point search. Separately, a line and a curve are
// brought together by iterating on both parameters from start values the caller supplies. A sample
// is four doubles, the parameter and then the point, and both table routines rely on that stride.
// The table from em0152 is allocated with SM_alloc and passes to the caller on success.
constexpr int kSampleSteps = 64;
constexpr int kCrossingIterations = 60;

}  // namespace

extern "C" {

int em0152(const OZ_CURVE_struct_s* curve, const double range[2], double** samples, int* count) {
  if (samples) *samples = nullptr;
  if (count) *count = 0;
  if (!curve || !samples || !count) return 1;
  double lim[2];
  if (range) {
    lim[0] = range[0];
    lim[1] = range[1];
  } else if (evcrvp(curve, lim) != 0) {
    return 1;
  }
  if (!(lim[1] > lim[0])) return 1;
  auto* out = static_cast<double*>(SM_alloc(sizeof(double) * 4 * (kSampleSteps + 1)));
  for (int i = 0; i <= kSampleSteps; ++i) {
    // For limits 0 and 2, step 16 gives t = 0.5, stored at out[64] with its point in out[65] to
    // out[67].
    const double t = lim[0] + (lim[1] - lim[0]) * i / kSampleSteps;
    out[4 * i] = t;
    if (evcrve(curve, 0, t, out + 4 * i + 1) != 0) {
      SM_free(out);
      return 1;
    }
  }
  *samples = out;
  *count = kSampleSteps + 1;
  return 0;
}

int em0156(const OZ_CURVE_struct_s* curve, const double* samples, int count, const double point[3], double* t,
           double foot[3]) {
  if (!curve || !point || !t || !foot) return 1;
  double* own = nullptr;
  if (!samples) {
    if (em0152(curve, curve->range, &own, &count) != 0) return 1;
    samples = own;
  }
  const double start = em0156c(samples, count, point);
  // own is set only when the table was built here, so a caller's table is left alone.
  SM_free(own);
  int found = 0;
  return em0157(curve, point, start, t, foot, &found) == 0 ? 0 : 1;
}

double em0156c(const double* samples, int count, const double point[3]) {
  if (!samples || count < 1 || !point) return 0.0;
  int best = 0;
  // A negative value marks that nothing has been measured yet; on equal distances the earlier
  // sample stays.
  double best_d = -1.0;
  for (int i = 0; i < count; ++i) {
    const double* p = samples + 4 * i + 1;
    const double d[3] = {p[0] - point[0], p[1] - point[1], p[2] - point[2]};
    const double dd = Vorn::Math::dot(d, d);
    if (best_d < 0.0 || dd < best_d) {
      best_d = dd;
      best = i;
    }
  }
  return samples[4 * best];
}

int em0151(const OZ_CURVE_struct_s* line, const OZ_CURVE_struct_s* curve, double line_start, double curve_start,
           double* line_t, double* curve_t, double point[3], int* status) {
  if (status) *status = -1;
  if (!line || !curve || !line_t || !curve_t || !status) return 1;
  double ll[2], cl[2];
  if (evcrvp(line, ll) != 0 || evcrvp(curve, cl) != 0) return 1;
  double s = std::clamp(line_start, ll[0], ll[1]), t = std::clamp(curve_start, cl[0], cl[1]);
  double gap = 1e300;
  double c[6];
  for (int it = 0; it < kCrossingIterations; ++it) {
    double l[6];
    if (evcrve(line, 1, s, l) != 0 || evcrve(curve, 1, t, c) != 0) break;
    // F = L(s) - C(t); Gauss-Newton on |F|^2 with J = [L', -C'].
    const double f[3] = {l[0] - c[0], l[1] - c[1], l[2] - c[2]};
    gap = std::sqrt(Vorn::Math::dot(f, f));
    const double* ls = l + 3;
    const double* ct = c + 3;
    const double a11 = Vorn::Math::dot(ls, ls), a12 = -Vorn::Math::dot(ls, ct), a22 = Vorn::Math::dot(ct, ct);
    const double b1 = -Vorn::Math::dot(f, ls), b2 = Vorn::Math::dot(f, ct);
    const double det = a11 * a22 - a12 * a12;
    // Parallel tangents or a vanishing derivative leave no unique step, so the search ends with
    // the parameters it has.
    if (!(std::fabs(det) > 1e-300)) break;
    // For L(s) = (s, 0, 0) and C(t) = (2, t, 0) from s = 0, t = 1: b1 = 2, b2 = -1 and det = 1, so
    // ds = 2 and dt = -1 reach the crossing at once.
    const double ds = (b1 * a22 - a12 * b2) / det, dt = (a11 * b2 - a12 * b1) / det;
    const double ns = std::clamp(s + ds, ll[0], ll[1]), nt = std::clamp(t + dt, cl[0], cl[1]);
    const bool settled = std::fabs(ns - s) <= 1e-14 * std::max(1.0, std::fabs(s)) &&
                         std::fabs(nt - t) <= 1e-14 * std::max(1.0, std::fabs(t));
    s = ns;
    t = nt;
    if (settled) break;
  }
  double l0[3];
  // The last step moved s and t after gap was measured, so both points are evaluated again.
  if (evcrve(line, 0, s, l0) == 0 && evcrve(curve, 0, t, c) == 0) {
    const double f[3] = {l0[0] - c[0], l0[1] - c[1], l0[2] - c[2]};
    gap = std::sqrt(Vorn::Math::dot(f, f));
  }
  *line_t = s;
  *curve_t = t;
  if (point) std::copy(c, c + 3, point);
  *status = gap <= TOLER_ask_distance_tol() ? 1 : -1;
  // A miss also returns 0; only status tells it from a crossing.
  return 0;
}

}  // extern "C"
