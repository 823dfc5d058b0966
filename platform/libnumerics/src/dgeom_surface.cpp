// Normal curvature of a surface along a direction of its tangent plane.

#include "numerics/dgeom_surface.h"

#include <cmath>

#include "numerics/vec3.h"

using namespace Vorn::Math;

extern "C" int DGEOM_srf_normal_curvature(const double su[3], const double sv[3], const double suu[3],
                                          const double suv[3], const double svv[3], const double normal[3],
                                          const double plane_normal[3], double* curvature) {
  if (!su || !sv || !suu || !suv || !svv || !normal || !plane_normal || !curvature) return 1;
  double t[3];
  cross(normal, plane_normal, t);
  const double tl = length(t);
  if (!(tl > 1e-12 * length(normal) * length(plane_normal)) || !(tl > 0)) return 1;
  // The tangent as a Su + b Sv: the 2 x 2 system of the first fundamental form.
  const double e = dot(su, su), f = dot(su, sv), g = dot(sv, sv);
  const double det = e * g - f * f;
  if (!(det > 1e-24 * e * g) || !(det > 0)) return 1;
  const double r1 = dot(su, t), r2 = dot(sv, t);
  const double a = (r1 * g - r2 * f) / det, b = (e * r2 - f * r1) / det;
  double n[3];
  if (!unit(normal, 0.0, n)) return 1;
  const double first = e * a * a + 2 * f * a * b + g * b * b;
  if (!(first > 0)) return 1;
  const double second = dot(suu, n) * a * a + 2 * dot(suv, n) * a * b + dot(svv, n) * b * b;
  *curvature = second / first;
  return 0;
}
