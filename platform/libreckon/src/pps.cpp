// Point arrays and vector fields evaluated as curves.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "numerics/vec3.h"
#include "reckon/facetops.h"
#include "reckon/pps.h"

using Vorn::Math::dot;
using Vorn::Math::length;
using Vorn::Math::unit;

extern "C" {

// Evaluates sampled data at a parameter: a point array through a local parabola, and a vector
// field by blending the two neighbouring vectors. Both evaluators insist on strictly increasing
// parameters, find the span holding t by bisection and clamp its index, so a t outside the range
// is carried on from the end span. The results are cleared before the input is checked, which
// means a refused call leaves zeros and not old values.
int PPS_eval_ptarray(int n, const double* points, const double* params, const int* codes, int method, int order,
                     int side, double t, EVM_curv_eval_data_s* record) {
  (void)method;
  if (!record) return 1;
  std::memset(record, 0, sizeof(*record));
  if (n < 2 || !points) return 1;
  std::vector<double> u(n);
  if (params) {
    u.assign(params, params + n);
  } else {
    // Without parameters the chord length serves, so two equal neighbouring points give equal
    // values and are refused below.
    u[0] = 0.0;
    for (int i = 1; i < n; ++i) {
      const double d[3] = {points[3 * i] - points[3 * i - 3], points[3 * i + 1] - points[3 * i - 2],
                           points[3 * i + 2] - points[3 * i - 1]};
      u[i] = u[i - 1] + length(d);
    }
  }
  for (int i = 1; i < n; ++i)
    if (!(u[i] > u[i - 1])) return 1;
  int k = -1;
  FACETOPS_bsearch_on_doubles(n, u.data(), t, &k);
  k = std::clamp(k, 0, n - 2);
  // The piece holding span k: bounded by breaks (interior codes below 2).
  auto is_break = [&](int i) { return codes && i > 0 && i < n - 1 && codes[i] < 2; };
  // Exactly on a break the span to the right is used, unless side is negative; then the piece that
  // ends there is evaluated.
  if (side < 0 && k > 0 && t == u[k] && is_break(k)) --k;
  int a = k, b = k + 1;
  while (a > 0 && !is_break(a)) --a;
  while (b < n - 1 && !is_break(b)) ++b;
  int i0 = k, count = 2;
  if (b - a >= 2) {
    count = 3;
    // With parameters 0, 1, 2, 3, no breaks and t = 1.2, points 0 to 2 are used; t = 1.7 takes
    // points 1 to 3. At a piece's end the window shifts inward, so it never reaches across a
    // break.
    const bool nearer_left = t - u[k] < u[k + 1] - t;
    if (nearer_left)
      i0 = k - 1 >= a ? k - 1 : k;
    else
      i0 = k + 2 <= b ? k : k - 1;
  }
  double p[3], d1[3], d2[3];
  if (FACETOPS_parab_interp_of_3_pts(points + 3 * i0, u.data() + i0, count, t, p, d1, d2) != 0) return 1;
  record->t = t;
  for (int c = 0; c < 3; ++c) {
    record->point[c] = p[c];
    record->d1[c] = order >= 1 ? d1[c] : 0.0;
    record->d2[c] = order >= 2 ? d2[c] : 0.0;
  }
  return 0;
}

int PPS_eval_discrete_vector_field(int n, const double* vectors, const double* params, int kind, double t,
                                   double value[3], double derivative[3]) {
  double v[3] = {0, 0, 0}, dv[3] = {0, 0, 0};
  auto publish = [&](int rc) {
    for (int c = 0; c < 3; ++c) {
      if (value) value[c] = v[c];
      if (derivative) derivative[c] = dv[c];
    }
    return rc;
  };
  if (n < 1 || !vectors || !params) return publish(1);
  for (int i = 1; i < n; ++i)
    if (!(params[i] > params[i - 1])) return publish(1);
  if (n == 1) {
    // A single vector is a constant field, so its derivative stays zero.
    for (int c = 0; c < 3; ++c) v[c] = vectors[c];
    return publish(0);
  }
  int k = -1;
  FACETOPS_bsearch_on_doubles(n, params, t, &k);
  k = std::clamp(k, 0, n - 2);
  const double* a = vectors + 3 * k;
  const double* b = vectors + 3 * (k + 1);
  const double h = params[k + 1] - params[k], s = (t - params[k]) / h;
  const double la = length(a), lb = length(b);
  double ua[3], ub[3];
  double angle = 0.0;
  if (kind == 1 && unit(a, 1e-12, ua) && unit(b, 1e-12, ub)) {
    // Rounding can push the product just past 1, where acos would return NaN.
    const double c = std::clamp(dot(ua, ub), -1.0, 1.0);
    angle = std::acos(c);
  }
  // Near 0 and near pi the sine used as divisor vanishes, so those angles take the linear blend
  // below.
  if (kind == 1 && angle > 1e-12 && angle < M_PI - 1e-9) {
    // Great-circle turn of the direction, linear length.
    const double sa = std::sin(angle);
    const double wa = std::sin((1.0 - s) * angle) / sa, wb = std::sin(s * angle) / sa;
    const double dwa = -angle * std::cos((1.0 - s) * angle) / sa / h, dwb = angle * std::cos(s * angle) / sa / h;
    // Vectors (2,0,0) and (0,4,0) at s = 0.5 give length 3 and the result (2.12, 2.12, 0); the
    // linear blend would give (1, 2, 0). Dividing by h turns derivatives by s into derivatives by
    // t.
    const double len = (1.0 - s) * la + s * lb, dlen = (lb - la) / h;
    for (int c = 0; c < 3; ++c) {
      const double dir = wa * ua[c] + wb * ub[c], ddir = dwa * ua[c] + dwb * ub[c];
      v[c] = len * dir;
      dv[c] = dlen * dir + len * ddir;
    }
  } else {
    for (int c = 0; c < 3; ++c) {
      v[c] = (1.0 - s) * a[c] + s * b[c];
      dv[c] = (b[c] - a[c]) / h;
    }
  }
  return publish(0);
}

}  // extern "C"
