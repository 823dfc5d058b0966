// Where the line through two points meets a plane.

#include "numerics/line_plane.h"

#include <cmath>

#include "numerics/vec3.h"

extern "C" void h633(const double a[3], const double b[3], const double plane_point[3], const double normal[3],
                     int* status, double point[3], double* t) {
  namespace M = Vorn::Math;
  // Without a status pointer nothing is computed; point and t are written only when the line meets
  // the plane.
  if (!status) return;
  *status = H633_bad_input;
  if (!a || !b || !plane_point || !normal) return;
  double d[3], w[3];
  M::difference(b, a, d);
  M::difference(plane_point, a, w);
  const double dd = M::length(d), nn = M::length(normal);
  if (!(dd > 0.0) || !(nn > 0.0) || !std::isfinite(dd) || !std::isfinite(nn)) return;
  const double dn = M::dot(d, normal);
  // Relative to both lengths, so scaling does not matter; a line lying in the plane also counts as
  // parallel.
  if (!(std::fabs(dn) > 1e-12 * dd * nn)) {
    *status = H633_parallel;
    return;
  }
  // Fraction of the way from a to b, not limited to 0..1.
  const double s = M::dot(w, normal) / dn;
  if (point) M::add_scaled(a, s, d, point);
  if (t) *t = s;
  *status = H633_meets;
}
