// First crossing of a ray with a polygon in the plane.

#include <cmath>
#include <vector>

#include "reckon/facetops.h"

extern "C" {

// Solves each edge as start + s * direction = a + w * e by Cramer's rule and keeps the smallest
// accepted s. From (0, 0) along (2, 0), the edge (3, -1) to (3, 1) gives s = 1.5 and w = 0.5, so s
// counts in multiples of the direction.
void FACETOPS_polygon_ray_1_intersec(int n, const double* pts, const double start[2], const double direction[2],
                                     const double tols[3], int* found, int* edge, int* position, double* parameter,
                                     double crossing[2]) {
  *found = 0;
  *edge = -1;
  *position = -1;
  *parameter = 0.0;
  crossing[0] = crossing[1] = 0.0;
  if (!pts || n < 2 || !start || !direction) return;
  const double tol_s = tols ? tols[0] : 1e-10, tol_e = tols ? tols[1] : 1e-10;
  double best = 1e300;
  for (int i = 0; i + 1 < n; ++i) {
    const double ax = pts[2 * i], ay = pts[2 * i + 1];
    const double ex = pts[2 * i + 2] - ax, ey = pts[2 * i + 3] - ay;
    // start + s d = a + w e
    const double det = direction[0] * (-ey) - direction[1] * (-ex);
    // An edge parallel to the ray is passed over, even one lying on it; its neighbours may still
    // report the shared vertex.
    if (std::fabs(det) <= 1e-300) continue;
    const double rx = ax - start[0], ry = ay - start[1];
    const double s = (rx * (-ey) - ry * (-ex)) / det;
    const double w = (direction[0] * ry - direction[1] * rx) / det;
    // tol_s lets the hit lie slightly behind the start, and tol_e is a fraction of the edge, not a
    // length. On equal s the earlier edge stays.
    if (s < -tol_s || w < -tol_e || w > 1.0 + tol_e || s >= best) continue;
    // The position is 1 at the edge's first vertex, 2 at its second and 0 between them.
    best = s;
    *found = 1;
    *edge = i;
    *position = w <= tol_e ? 1 : w >= 1.0 - tol_e ? 2 : 0;
    *parameter = s;
    crossing[0] = start[0] + s * direction[0];
    crossing[1] = start[1] + s * direction[1];
  }
}

}  // extern "C"

extern "C" {

// Takes s as vertex index plus fraction, the form FACETOPS_pt_polygon_dist_xy gives. Values beyond
// either end yield the end point.
int FACETOPS_eval_polygon(int n, const double* pts, double s, double point[3]) {
  if (!pts || n < 1 || !point) return 1;
  if (n == 1 || s <= 0.0) {
    for (int k = 0; k < 3; ++k) point[k] = pts[k];
    return 0;
  }
  if (s >= n - 1) {
    for (int k = 0; k < 3; ++k) point[k] = pts[3 * (n - 1) + k];
    return 0;
  }
  // Here s lies strictly between 0 and n - 1, so truncation rounds down and vertex i + 1 exists.
  const int i = static_cast<int>(s);
  const double f = s - i;
  for (int k = 0; k < 3; ++k) point[k] = pts[3 * i + k] + f * (pts[3 * (i + 1) + k] - pts[3 * i + k]);
  return 0;
}

void FACETOPS_polygon_ray_1_intersec_xy(int n, const double* pts, const double start[3], const double direction[3],
                                        const double tols[3], int* found, int* edge, int* position,
                                        double* parameter, double crossing[3]) {
  crossing[0] = crossing[1] = crossing[2] = 0.0;
  if (!pts || n < 2) {
    *found = 0, *edge = -1, *position = -1, *parameter = 0.0;
    return;
  }
  // The planar routine reads packed x, y pairs, so the heights are dropped here and restored from
  // the edge that was hit.
  std::vector<double> xy(2 * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) xy[2 * i] = pts[3 * i], xy[2 * i + 1] = pts[3 * i + 1];
  double hit[2];
  FACETOPS_polygon_ray_1_intersec(n, xy.data(), start, direction, tols, found, edge, position, parameter, hit);
  if (!*found) return;
  // The polygon's own point at the crossing, its height interpolated.
  const double* a = pts + 3 * *edge;
  const double* b = a + 3;
  const double ex = b[0] - a[0], ey = b[1] - a[1], len2 = ex * ex + ey * ey;
  // The fraction is found again by projecting the hit onto the edge. It is not clamped, so a hit
  // accepted just past a vertex is extrapolated by that small amount.
  const double w = len2 > 0 ? ((hit[0] - a[0]) * ex + (hit[1] - a[1]) * ey) / len2 : 0.0;
  for (int k = 0; k < 3; ++k) crossing[k] = a[k] + w * (b[k] - a[k]);
}

}  // extern "C"
