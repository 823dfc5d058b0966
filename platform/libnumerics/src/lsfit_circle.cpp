// Centroids and least-squares circles of point sets, and the seam count of
// periodic knot sequences.

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/lsfit.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"

using namespace Vorn::Math;

extern "C" {

// An empty or null set gives the origin, with no error signal.
void LSFIT_ask_pts_centroid_3d(const double* points, int n, double centroid[3]) {
  centroid[0] = centroid[1] = centroid[2] = 0.0;
  if (!points || n < 1) return;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) centroid[k] += points[3 * i + k];
  for (int k = 0; k < 3; ++k) centroid[k] /= n;
}

// Fits a plane first, then a circle within it: an algebraic solve gives the start and Gauss-Newton
// refines the true distances. Collinear points already fail in the plane fit. The outputs other
// than status are written only on success.
void LSFIT_circle_to_points_3d(const double* points, int n, double centre[3], double* radius, int* status,
                               double deviations[3]) {
  *status = 1;
  if (!points || n < 3) return;
  double c0[3], normal[3], dev[3];
  int st = 1;
  LSFIT_plane_to_points(points, n, c0, normal, &st, dev);
  if (st != 0) return;
  double x[3], y[3];
  VEC3_ask_perpendicular(normal, x);
  cross(normal, x, y);
  // Plane coordinates about the centroid.
  std::vector<double> u(n), v(n);
  for (int i = 0; i < n; ++i) {
    double d[3];
    difference(points + 3 * i, c0, d);
    u[i] = dot(d, x);
    v[i] = dot(d, y);
  }
  // Algebraic fit: u^2 + v^2 + D u + E v + F = 0 by the normal equations.
  double a[9] = {0}, b[3] = {0}, s[3];
  for (int i = 0; i < n; ++i) {
    const double r[3] = {u[i], v[i], 1.0}, rhs = -(u[i] * u[i] + v[i] * v[i]);
    for (int p = 0; p < 3; ++p) {
      for (int q = 0; q < 3; ++q) a[3 * p + q] += r[p] * r[q];
      b[p] += r[p] * rhs;
    }
  }
  if (SOLVE_solve_3equations(a, b, s) != 0) return;
  // Expanding |p - c|^2 = r^2 gives D = -2 cu, E = -2 cv and F = cu^2 + cv^2 - r^2, solved here
  // for the centre and radius.
  double cu = -s[0] / 2, cv = -s[1] / 2;
  double r2 = cu * cu + cv * cv - s[2];
  if (!(r2 > 0.0)) return;
  double r = std::sqrt(r2);
  // Gauss-Newton on f_i = |p_i - c| - r over (cu, cv, r).
  for (int it = 0; it < 50; ++it) {
    double jtj[9] = {0}, jtf[3] = {0};
    for (int i = 0; i < n; ++i) {
      const double du = u[i] - cu, dv = v[i] - cv, d = std::hypot(du, dv);
      // At the centre the distance has no gradient, so such a point is left out of this step.
      if (!(d > 0.0)) continue;
      const double j[3] = {-du / d, -dv / d, -1.0}, f = d - r;
      for (int p = 0; p < 3; ++p) {
        for (int q = 0; q < 3; ++q) jtj[3 * p + q] += j[p] * j[q];
        // Accumulates minus J^T f, so the solved step is added directly.
        jtf[p] -= j[p] * f;
      }
    }
    double step[3];
    if (SOLVE_solve_3equations(jtj, jtf, step) != 0) return;
    cu += step[0], cv += step[1], r += step[2];
    // Reaching 50 iterations without meeting this bound is not an error; the last values are kept.
    if (std::fabs(step[0]) + std::fabs(step[1]) + std::fabs(step[2]) <= 1e-14 * (1.0 + std::fabs(r))) break;
  }
  if (!(r > 0.0) || !std::isfinite(r)) return;
  double mean = 0.0, worst = 0.0, off = 0.0;
  double c[3];
  for (int k = 0; k < 3; ++k) c[k] = c0[k] + cu * x[k] + cv * y[k];
  for (int i = 0; i < n; ++i) {
    double d[3];
    difference(points + 3 * i, c, d);
    const double h = dot(d, normal);
    // The centre lies in the fitted plane, so h is the height above that plane.
    const double in = std::sqrt(std::max(0.0, dot(d, d) - h * h));
    // The in-plane distance from the centre; max guards the root against a negative rounding
    // result. Combined with h below, it gives the distance to the circle in space.
    const double e = std::hypot(in - r, h);
    mean += e;
    worst = std::max(worst, e);
    off = std::max(off, std::fabs(h));
  }
  copy(c, centre);
  *radius = r;
  if (deviations) {
    // The order is mean, largest height off the plane, largest distance, which differs from
    // LSFIT_plane_to_points.
    deviations[0] = mean / n;
    deviations[1] = off;
    deviations[2] = worst;
  }
  *status = 0;
}

// Returns how many trailing poles repeat the leading ones, either order - 1 or 0. Uniform knots 0
// to 10 with order 4 and 7 poles have 4 distinct poles; spans i and i + 4 agree, so the result is
// 3.
int em0928(int poles, int order, const double* knots) {
  if (!knots || order < 2 || poles < order) return 0;
  const int m = poles + order;  // knot count
  const double tol = 1e-12 * (1.0 + std::fabs(knots[m - 1] - knots[0]));
  // Clamped start: no wrap.
  bool clamped = true;
  // A clamped start has its first order knots equal within tol.
  for (int i = 1; i < order; ++i) clamped = clamped && std::fabs(knots[i] - knots[0]) <= tol;
  if (clamped) return 0;
  // The last order - 1 poles repeat the first ones: the spans then repeat
  // with the period of the distinct poles.
  const int wrap = order - 1;
  const int period_spans = poles - wrap;
  if (period_spans < 1) return 0;
  for (int i = 0; i + 1 < m && i + period_spans + 1 < m; ++i) {
    // Compares at most 2 (order - 1) pairs of spans; later ones do not affect the answer.
    if (i >= 2 * (order - 1)) break;
    const double a = knots[i + 1] - knots[i], b = knots[i + period_spans + 1] - knots[i + period_spans];
    if (std::fabs(a - b) > tol) return 0;
  }
  return wrap;
}

int em0928_b(int poles, int order, const double* knots) { return em0928(poles, order, knots); }

}  // extern "C"
