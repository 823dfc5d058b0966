// Parallelism tests and the line where two planes meet.

#include "numerics/plane_meet.h"

#include <cmath>

#include "numerics/vec3.h"

using namespace Vorn::Math;

namespace {

bool finite3(const double* a) { return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]); }

}  // namespace

extern "C" {

// The cross product of two unit vectors is as long as the sine of their angle, so opposite normals
// also give 1. A normal that unit rejects gives 1 too.
void h090(const double n1[3], const double n2[3], int* flag) {
  double a[3], b[3], c[3];
  if (!unit(n1, 0.0, a) || !unit(n2, 0.0, b)) {
    *flag = 1;
    return;
  }
  cross(a, b, c);
  *flag = length(c) <= 1e-9 ? 1 : 0;
}

// A direction is parallel to a plane when it is perpendicular to the normal, hence the dot product
// here where h090 uses the cross product.
void h091(const double n[3], const double d[3], int* flag) {
  double a[3], b[3];
  if (!unit(n, 0.0, a) || !unit(d, 0.0, b)) {
    *flag = 1;
    return;
  }
  *flag = std::fabs(dot(a, b)) <= 1e-9 ? 1 : 0;
}

void h634(const double p1[3], const double n1[3], const double p2[3], const double n2[3], int* status,
          double point[3], double direction[3]) {
  double a[3], b[3];
  if (!finite3(p1) || !finite3(p2) || !unit(n1, 0.0, a) || !unit(n2, 0.0, b)) {
    *status = 0;
    return;
  }
  double d[3];
  cross(a, b, d);
  const double s = length(d);
  // Parallel planes: the gap along a decides between coincident (1) and apart (3). The limit grows
  // with the points' distance from the origin, and point and direction stay unwritten.
  if (s <= 1e-9) {
    double w[3];
    difference(p2, p1, w);
    const double scale = 1.0 + length(p1) + length(p2);
    *status = std::fabs(dot(w, a)) <= 1e-9 * scale ? 1 : 3;
    return;
  }
  // The point x = p1 + alpha a + beta b on both planes nearest to p1.
  const double h1 = 0.0, h2 = dot(b, p2) - dot(b, p1);
  const double c = dot(a, b), det = 1.0 - c * c;
  // Solves alpha + c beta = h1 and c alpha + beta = h2. For perpendicular planes c is 0, so alpha
  // = 0 and beta = h2.
  const double alpha = (h1 - c * h2) / det, beta = (h2 - c * h1) / det;
  for (int i = 0; i < 3; ++i) {
    point[i] = p1[i] + alpha * a[i] + beta * b[i];
    direction[i] = d[i] / s;
  }
  *status = 2;
}

}  // extern "C"
