/*
 * Fits planes and mean directions to point and vector sets, assigns curve parameters to points,
 * and solves small linear systems. The plane fit runs through point_spread, which builds a scatter
 * matrix about the centroid and has LSFIT_sym3_eigen diagonalise it; the axis of least spread
 * becomes the normal. The general solver works on copies of its input, and the three-equation form
 * is a thin call to it. Most results are reported through a status where zero means success, but
 * h601 also uses 2 for a consistent system without a unique solution.
 */
#include "numerics/lsfit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/vec.h"
#include "numerics/dense.h"
#include "numerics/vec3.h"
#include "point_spread.h"

using namespace Vorn::Math;
using numerics_detail::point_spread;

extern "C" {

// Cyclic Jacobi: each rotation zeroes one off-diagonal entry, and repeated sweeps shrink the rest.
// The matrix a is overwritten. Eigenvectors are the columns of vectors, and the values are in no
// particular order. Running out of sweeps is not reported.
void LSFIT_sym3_eigen(double a[3][3], double values[3], double vectors[3][3], double rel_stop, double abs_stop) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) vectors[i][j] = (i == j) ? 1.0 : 0.0;
  for (int sweep = 0; sweep < 50; ++sweep) {
    const double off = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
    const double diag = a[0][0] * a[0][0] + a[1][1] * a[1][1] + a[2][2] * a[2][2];
    // Both sides are sums of squares, so rel_stop bounds the squared ratio; zero or less leaves
    // abs_stop alone to decide.
    if (off < (rel_stop > 0.0 ? rel_stop * diag : 0.0) + abs_stop) break;
    for (int p = 0; p < 2; ++p) {
      for (int q = p + 1; q < 3; ++q) {
        if (std::fabs(a[p][q]) < 1e-300) continue;
        const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        // The smaller root of t^2 + 2 theta t - 1 = 0, which keeps the rotation within 45 degrees.
        // For diagonal entries 2, 2 and off-diagonal 1, theta = 0 and t = 1, giving eigenvalues 1
        // and 3.
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
        for (int k = 0; k < 3; ++k) {
          const double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        // The row pass must follow the column pass, since it works on the entries that pass has
        // just updated.
        for (int k = 0; k < 3; ++k) {
          const double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        for (int k = 0; k < 3; ++k) {
          const double vkp = vectors[k][p], vkq = vectors[k][q];
          vectors[k][p] = c * vkp - s * vkq;
          vectors[k][q] = s * vkp + c * vkq;
        }
      }
    }
  }
  for (int i = 0; i < 3; ++i) values[i] = a[i][i];
}

}  // extern "C"

namespace numerics_detail {

// Needs n > 0. spread holds sums of squared distances along each axis, not divided by n, in
// descending order; axes holds the matching unit vectors as rows.
void point_spread(const double* points, int n, double centroid[3], double spread[3], double axes[3][3]) {
  double c[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) c[k] += points[3 * i + k];
  scale(c, 1.0 / n, c);
  copy(c, centroid);
  double m[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  for (int i = 0; i < n; ++i) {
    double d[3];
    difference(points + 3 * i, c, d);
    for (int r = 0; r < 3; ++r)
      for (int s = 0; s < 3; ++s) m[r][s] += d[r] * d[s];
  }
  double w[3], v[3][3];
  LSFIT_sym3_eigen(m, w, v, 0.0, 1e-300);
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&](int x, int y) { return w[x] > w[y]; });
  for (int i = 0; i < 3; ++i) {
    // Rounding can make a vanishing eigenvalue slightly negative, and callers take its square
    // root.
    spread[i] = std::max(w[order[i]], 0.0);
    const double a[3] = {v[0][order[i]], v[1][order[i]], v[2][order[i]]};
    unit(a, 0.0, axes[i]);
  }
}

}  // namespace numerics_detail

extern "C" {

// The centroid is written for any non-empty set, even when the fit then fails; normal and
// deviations are written only with status 0.
void LSFIT_plane_to_points(const double* points, int n, double centroid[3], double normal[3], int* status,
                           double deviations[3]) {
  *status = 1;
  if (n <= 0 || !points) return;
  double c[3], w[3], axes[3][3];
  point_spread(points, n, c, w, axes);
  copy(c, centroid);
  if (n < 3) return;
  const double big = w[0], mid = w[1];
  // Refuses coincident points, where big is 0, and collinear ones, whose second extent is at most
  // 1e-9 of the first.
  if (!(big > 0.0) || !(std::sqrt(mid) > 1e-9 * std::sqrt(big))) return;
  double nrm[3];
  copy(axes[2], nrm);
  // Newell's normal of the points as a closed polygon decides the sense.
  double newell[3] = {0.0, 0.0, 0.0};
  for (int i = 0; i < n; ++i) {
    const double* p = points + 3 * i;
    const double* q = points + 3 * ((i + 1) % n);
    // The sum is twice the enclosed area along the normal: the unit square (0,0), (1,0), (1,1),
    // (0,1) gives (0, 0, 2). Reversing the point order therefore flips the normal.
    newell[0] += (p[1] - q[1]) * (p[2] + q[2]);
    newell[1] += (p[2] - q[2]) * (p[0] + q[0]);
    newell[2] += (p[0] - q[0]) * (p[1] + q[1]);
  }
  const double sense = dot(newell, nrm);
  // Both sides scale as length squared, so the test does not depend on the units.
  if (std::fabs(sense) > 1e-12 * big) {
    if (sense < 0.0) scale(nrm, -1.0, nrm);
  } else {
    // No usable winding: make the largest component positive, so that the sign is still
    // determined.
    int k = 0;
    for (int j = 1; j < 3; ++j)
      if (std::fabs(nrm[j]) > std::fabs(nrm[k])) k = j;
    if (nrm[k] < 0.0) scale(nrm, -1.0, nrm);
  }
  double sum = 0.0, worst = 0.0;
  for (int i = 0; i < n; ++i) {
    double d[3];
    difference(points + 3 * i, c, d);
    const double h = std::fabs(dot(d, nrm));
    sum += h;
    worst = std::max(worst, h);
  }
  copy(nrm, normal);
  deviations[0] = worst;
  deviations[1] = worst;
  deviations[2] = sum / n;
  *status = 0;
}

// Averages directions, as each vector is normalised first and zero vectors are skipped. The mean
// itself is not unit length: (1,0,0) and (0,1,0) give (0.5, 0.5, 0) and a deviation of 45 degrees.
int LSFIT_ask_mean_vec(int n, const double* vectors, double mean[3], double* max_deviation) {
  if (n <= 0 || !vectors) return 1;
  double s[3] = {0.0, 0.0, 0.0};
  int used = 0;
  for (int i = 0; i < n; ++i) {
    double u[3];
    if (!unit(vectors + 3 * i, 0.0, u)) continue;
    add_scaled(s, 1.0, u, s);
    ++used;
  }
  if (used == 0) return 1;
  scale(s, 1.0 / used, s);
  double su[3];
  // Directions that cancel have no mean; this returns before any output is written.
  if (!unit(s, 1e-12, su)) return 1;
  double worst = 0.0;
  for (int i = 0; i < n; ++i) {
    if (!(length(vectors + 3 * i) > 0.0)) continue;
    worst = std::max(worst, VEC3_angle_between(su, vectors + 3 * i, nullptr));
  }
  copy(s, mean);
  if (max_deviation) *max_deviation = worst * 180.0 / M_PI;
  return 0;
}

// Exponent 0 gives uniform spacing, 0.5 centripetal and 1 chord length. Values 0, 1, 4 with
// exponent 1 map to 0, 0.25, 1. A closed set writes n + 1 parameters, the last for the return to
// the first point. With a positive exponent, repeated neighbours get equal parameters, which h0914
// refuses.
int BCDF_CALC_parameters(int n, int dim, const double* points, double exponent, bool closed, double* out) {
  if (n < 2 || dim < 1 || !points || !out || !(exponent >= 0.0)) return 1;
  const int m = closed ? n + 1 : n;
  std::vector<double> t(m, 0.0);
  for (int i = 1; i < m; ++i) {
    const double* p = points + dim * (i - 1);
    const double* q = points + dim * (i % n);
    double d2 = 0.0;
    for (int k = 0; k < dim; ++k) d2 += (q[k] - p[k]) * (q[k] - p[k]);
    t[i] = t[i - 1] + (exponent == 0.0 ? 1.0 : std::pow(std::sqrt(d2), exponent));
  }
  const double total = t[m - 1];
  if (!(total > 0.0) || !std::isfinite(total)) return 1;
  for (int i = 0; i < m; ++i) out[i] = t[i] / total;
  out[m - 1] = 1.0;
  return 0;
}

int SOLVE_lu_solver(int n, const double* a, int m, const double* b, double* x) {
  if (n < 1 || m < 1 || !a || !b || !x) return 1;
  const size_t nn = static_cast<size_t>(n);
  const size_t mm = static_cast<size_t>(m);
  // The factorisation overwrites its arguments, so a and b are copied; x is written only on
  // success.
  std::vector<double> lu(a, a + nn * nn), r(b, b + nn * mm);
  if (!lu_solve_system(n, lu.data(), m, r.data(), PivotTolerance{1e-14, 0.0})) return 1;
  std::copy(r.begin(), r.end(), x);
  return 0;
}

int SOLVE_solve_3equations(const double a[9], const double b[3], double x[3]) {
  return SOLVE_lu_solver(3, a, 1, b, x);
}

int h601(const double a[4], const double b[2], double x[2]) {
  const double scale_a = std::max({std::fabs(a[0]), std::fabs(a[1]), std::fabs(a[2]), std::fabs(a[3])});
  const double det = a[0] * a[3] - a[1] * a[2];
  // The determinant is quadratic in the entries, hence the squared scale.
  if (scale_a > 0.0 && std::fabs(det) > 1e-12 * scale_a * scale_a) {
    const double x0 = (b[0] * a[3] - a[1] * b[1]) / det;
    const double x1 = (a[0] * b[1] - b[0] * a[2]) / det;
    x[0] = x0;
    x[1] = x1;
    return 0;
  }
  // Rank below two: consistent when each right-hand side vanishes with its
  // row, and the rows and right-hand sides are proportional.
  const double tol = 1e-12 * std::max({scale_a, std::fabs(b[0]), std::fabs(b[1]), 1e-300});
  const bool row0 = std::fabs(a[0]) > tol || std::fabs(a[1]) > tol;
  const bool row1 = std::fabs(a[2]) > tol || std::fabs(a[3]) > tol;
  if (!row0 && std::fabs(b[0]) > tol) return 1;
  if (!row1 && std::fabs(b[1]) > tol) return 1;
  if (row0 && row1) {
    // Rows are proportional: row1 = k row0; consistent when b1 = k b0.
    const int j = std::fabs(a[0]) >= std::fabs(a[1]) ? 0 : 1;
    // Dividing by the larger entry of row 0 avoids a zero divisor. Rows (1, 2), (2, 4) with b =
    // (3, 6) give k = 2 and are consistent; b = (3, 7) is not.
    const double k = a[2 + j] / a[j];
    if (std::fabs(b[1] - k * b[0]) > tol) return 1;
  }
  // Consistent but not unique: x is left untouched.
  return 2;
}

}  // extern "C"
