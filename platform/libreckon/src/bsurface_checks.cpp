// Closure, validity and degeneracy of B-surface data.

#include "reckon/bsurface_checks.h"

#include <cmath>

#include "numerics/vec3.h"

namespace M = Vorn::Math;

namespace {

// Judges B-surface data for closure, validity and degeneracy. Closure and degeneracy measure
// distances between poles after dividing out the weights, so they describe the control net rather
// than sampled surface points. The validity check reads counts, knots and raw poles and returns 0
// or -1; the other two report through their output arguments.
void Point(const double* homogeneous, double out[3]) {
  const double w = homogeneous[3] != 0 ? homogeneous[3] : 1.0;
  for (int k = 0; k < 3; ++k) out[k] = homogeneous[k] / w;
}

// Poles are four doubles each with v fastest: with 5 poles in v, pole (2, 3) starts at double 52.
const double* Pole(const BSURF_DATA* bs, int i, int j) { return bs->poles + 4 * (i * bs->num_poles_v + j); }

double PoleDistance(const BSURF_DATA* bs, int i1, int j1, int i2, int j2) {
  double a[3], b[3];
  Point(Pole(bs, i1, j1), a);
  Point(Pole(bs, i2, j2), b);
  return M::distance(a, b);
}

}  // namespace

extern "C" {

void k4306c(int n_u, int n_v, double* const* rows, double tolerance, int* closed_u, int* closed_v) {
  *closed_u = *closed_v = n_u > 2 && n_v > 1 ? 1 : 0;
  double a[3], b[3];
  for (int j = 0; j < n_v && *closed_u; ++j) {
    // Here rows is indexed by v and each row runs along u, the transpose of the layout Pole reads.
    Point(rows[j], a);
    Point(rows[j] + 4 * (n_u - 1), b);
    if (M::distance(a, b) > tolerance) *closed_u = 0;
  }
  if (n_v < 3) *closed_v = 0;
  for (int i = 0; i < n_u && *closed_v; ++i) {
    Point(rows[0] + 4 * i, a);
    Point(rows[n_v - 1] + 4 * i, b);
    if (M::distance(a, b) > tolerance) *closed_v = 0;
  }
}

int kc43fx(const BSURF_DATA* bs) {
  // Counts and pointers come first because the loops below index by them.
  if (!bs || bs->order_u < 2 || bs->order_v < 2 || bs->num_poles_u < bs->order_u || bs->num_poles_v < bs->order_v ||
      !bs->knots_u || !bs->knots_v || !bs->poles)
    return -1;
  // Repeated knots pass; a decreasing or NaN knot fails.
  for (int k = 1; k < bs->num_poles_u + bs->order_u; ++k)
    if (!(bs->knots_u[k] >= bs->knots_u[k - 1])) return -1;
  for (int k = 1; k < bs->num_poles_v + bs->order_v; ++k)
    if (!(bs->knots_v[k] >= bs->knots_v[k - 1])) return -1;
  for (int p = 0; p < 4 * bs->num_poles_u * bs->num_poles_v; ++p)
    if (!std::isfinite(bs->poles[p])) return -1;
  for (int p = 0; p < bs->num_poles_u * bs->num_poles_v; ++p)
    if (!(bs->poles[4 * p + 3] > 0)) return -1;
  return 0;
}

void kc43dg(const BSURF_DATA* bs, double tolerance, int* result, int* whole) {
  *result = 0;
  *whole = 0;
  if (!bs) return;
  const int nu = bs->num_poles_u, nv = bs->num_poles_v;
  // Boundary edges: u = first, u = last (rows of v), v = first, v = last.
  auto collapsed = [&](bool along_v, int fixed) {
    const int n = along_v ? nv : nu;
    // Each pole is measured against the edge's first one, not its neighbour, so many small steps
    // can't add up to a long edge that passes as collapsed.
    for (int k = 1; k < n; ++k) {
      const double d = along_v ? PoleDistance(bs, fixed, 0, fixed, k) : PoleDistance(bs, 0, fixed, k, fixed);
      if (d > tolerance) return false;
    }
    return true;
  };
  const bool e[4] = {collapsed(true, 0), collapsed(true, nu - 1), collapsed(false, 0), collapsed(false, nv - 1)};
  for (bool c : e) *result += c;
  // Exactly two opposite collapsed edges turn the count 2 into 10; two adjacent ones leave it at
  // 2.
  if ((e[0] && e[1] && !e[2] && !e[3]) || (e[2] && e[3] && !e[0] && !e[1])) *result = 10;
  // No area: every pole on the line through the two poles farthest apart.
  double first[3], far[3], p[3];
  Point(Pole(bs, 0, 0), first);
  M::copy(first, far);
  double best = 0;
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      Point(Pole(bs, i, j), p);
      const double d = M::distance(first, p);
      // The line runs from pole (0, 0) to the pole farthest from it.
      if (d > best) {
        best = d;
        M::copy(p, far);
      }
    }
  double axis[3];
  M::difference(far, first, axis);
  const bool line = M::unit(axis, 1e-300, axis);
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      Point(Pole(bs, i, j), p);
      double d[3], c[3];
      M::difference(p, first, d);
      M::cross(d, axis, c);
      // The cross product with the unit axis has the length of the distance to the line: an offset
      // (2, 3, 0) from an x axis gives 3. Without an axis, the distance to the first pole decides.
      // One pole beyond tolerance ends the test with whole still 0.
      if ((line ? M::length(c) : M::length(d)) > tolerance) return;
    }
  *whole = -1;
}

}  // extern "C"
