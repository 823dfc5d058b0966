// The common perpendicular of two straight lines.

#include "reckon/facetops_lines.h"

#include "numerics/vec3.h"

using namespace Vorn::Math;

extern "C" {

double FACETOPS_ask_dist_of_two_straight_lines(const double p1[3], const double d1[3], const double p2[3],
                                               const double d2[3], const double* tolerances, double foot1[3],
                                               double* t1, double foot2[3], double* t2, bool* parallel,
                                               bool* coincident) {
  // Finds the s and t at which the joining vector is perpendicular to both directions. From the
  // origin along x, and from (2, 3, 1) along y, s = 2 and t = -3, the feet are (2, 0, 0) and (2,
  // 0, 1), and the distance is 1.
  double c[3], w[3];
  cross(d1, d2, c);
  difference(p1, p2, w);
  const double a = dot(d1, d1), b = dot(d1, d2), cc = dot(d2, d2), d = dot(d1, w), e = dot(d2, w);
  const bool flat = length(c) <= 1e-10;
  double s = 0.0, t = 0.0;
  // Parallel lines have no single pair of feet, so the first stays at p1 and is projected onto the
  // second line. The general solution would divide by a vanishing den.
  if (flat) {
    t = cc > 0.0 ? e / cc : 0.0;
  } else {
    const double den = a * cc - b * b;
    s = (b * e - cc * d) / den;
    t = (a * e - b * d) / den;
  }
  double f1[3], f2[3];
  add_scaled(p1, s, d1, f1);
  add_scaled(p2, t, d2, f2);
  const double dist = distance(f1, f2);
  if (foot1) copy(f1, foot1);
  if (foot2) copy(f2, foot2);
  // Both parameters count in multiples of the direction vectors as given, and are lengths only for
  // unit directions.
  if (t1) *t1 = s;
  if (t2) *t2 = t;
  if (parallel) *parallel = flat;
  if (coincident) *coincident = flat && dist <= (tolerances ? tolerances[0] : 0.0);
  return dist;
}

}  // extern "C"
