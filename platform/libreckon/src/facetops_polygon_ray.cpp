// First crossing of a ray with a polygon in the plane.

#include <cmath>

#include "reckon/facetops.h"

extern "C" {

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
    if (std::fabs(det) <= 1e-300) continue;
    const double rx = ax - start[0], ry = ay - start[1];
    const double s = (rx * (-ey) - ry * (-ex)) / det;
    const double w = (direction[0] * ry - direction[1] * rx) / det;
    if (s < -tol_s || w < -tol_e || w > 1.0 + tol_e || s >= best) continue;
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
