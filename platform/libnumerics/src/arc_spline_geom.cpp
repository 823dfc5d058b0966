// Corner geometry of the arc-spline helpers: collinearity of three points,
// the bisecting plane of a corner and directions through a motion.

#include <algorithm>
#include <cmath>

#include "numerics/arcvec.h"
#include "numerics/layouts.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"

using namespace Vorn::Math;

namespace {
// Classifies three points as coincident, straight or bent, finds the plane that halves a corner,
// and carries a direction through a 4x4 motion. The entry points share no state. Angles are passed
// and returned in degrees, so atan2 results are multiplied by this factor.
constexpr double kDegrees = 180.0 / M_PI;
}  // namespace

extern "C" {

// Answers 2 when two points coincide within tol[0], 1 when straight, 0 when bent. Passing either
// the offset test or the turn test (tol[1], degrees) is enough; a null tol makes both limits zero.
int ARC_SPLINE_ask_3pts_collinearity_3d(const double p1[3], const double p2[3], const double p3[3],
                                        const double tol[2], int* which) {
  const double* p[3] = {p1, p2, p3};
  const double d01 = distance(p1, p2), d12 = distance(p2, p3), d02 = distance(p1, p3);
  // The middle point is opposite the longest chord.
  int mid = 1;
  if (d01 >= d12 && d01 >= d02)
    mid = 2;
  else if (d12 >= d01 && d12 >= d02)
    mid = 0;
  const double* a = p[(mid + 1) % 3];
  const double* b = p[(mid + 2) % 3];
  const double* m = p[mid];
  if (which) *which = mid;
  const double dist_tol = tol ? tol[0] : 0.0, angle_tol = tol ? tol[1] : 0.0;
  if (std::min({d01, d12, d02}) <= dist_tol) return 2;
  double ab[3], am[3], mb[3], c[3];
  difference(b, a, ab);
  difference(m, a, am);
  difference(b, m, mb);
  cross(ab, am, c);
  // Height of m over the chord: a (0,0,0), b (10,0,0), m (5,0.1,0) give 1 / 10 = 0.1.
  const double off = length(c) / length(ab);
  double u1[3], u2[3];
  bool straight = off <= dist_tol;
  if (!straight && unit(am, 0.0, u1) && unit(mb, 0.0, u2)) {
    double x[3];
    cross(u1, u2, x);
    const double turn = std::atan2(length(x), dot(u1, u2)) * kDegrees;
    straight = turn <= angle_tol;
  }
  return straight ? 1 : 0;
}

int ARC_SPLINE_ask_bisector_of_inscribed_angle(const double left[3], const double right[3], const double point[3],
                                               const double normal[3], double tol, double plane[6], double* angle) {
  if (angle) *angle = 0.0;
  if (plane) {
    for (int i = 0; i < 3; ++i) plane[i] = point ? point[i] : 0.0;
    for (int i = 3; i < 6; ++i) plane[i] = 0.0;
  }
  double l[3], r[3], n[3];
  if (!unit(left, 1e-10, l) || !unit(right, 1e-10, r)) return 1;
  // Without a usable normal the plane of the two directions serves; parallel ones span none, so
  // any perpendicular to l is taken.
  if (!normal || !unit(normal, 1e-10, n)) {
    double c[3];
    cross(l, r, c);
    if (!unit(c, 1e-10, n)) {
      double p[3];
      VEC3_ask_perpendicular(l, p);
      copy(p, n);
    }
  }
  // Both tangents in the plane normal to n.
  add_scaled(l, -dot(l, n), n, l);
  add_scaled(r, -dot(r, n), n, r);
  if (!unit(l, 1e-10, l) || !unit(r, 1e-10, r)) return 1;
  double c[3];
  cross(l, r, c);
  const double phi = std::atan2(dot(c, n), dot(l, r)) * kDegrees;  // (-180, 180]
  if (angle) *angle = std::fabs(phi);
  if (plane) {
    // b = l rotated about n by 90 + phi / 2 degrees; the plane normal n x b.
    const double beta = (90.0 + 0.5 * phi) / kDegrees;
    double nl[3], b[3], pn[3];
    cross(n, l, nl);
    for (int i = 0; i < 3; ++i) b[i] = std::cos(beta) * l[i] + std::sin(beta) * nl[i];
    // This is the reverse of the direction halfway between l and r: for l = (1,0,0), r = (0,1,0),
    // n = (0,0,1), phi is 90 and the normal (-0.707,-0.707,0).
    cross(n, b, pn);
    if (unit(pn, 1e-10, pn))
      for (int i = 0; i < 3; ++i) plane[3 + i] = pn[i];
  }
  return std::fabs(phi) <= tol ? -1 : 1;
}

void ARC_SPLINE_transform_vec_3d(const double vec[3], const double matrix[16], int unitize, double out[3]) {
  Vorn::Math::RowMotion::of(matrix).apply_vector(vec, out);
  // A result no longer than 1e-10 becomes the zero vector.
  if (unitize) VEC3_unitize(out, 1e-10, nullptr, out);
}

}  // extern "C"
