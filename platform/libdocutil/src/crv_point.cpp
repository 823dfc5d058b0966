// Point-on-curve and curve-on-curve tests.

#include "docutil/crv.h"

#include <cmath>

#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"

namespace {

using Vorn::Math::dot;

}  // namespace

// Mode 1 tests lines and arcs by formula, against the whole line or circle without regard to the
// curve's limits: (5,0,0) is on the line from (0,0,0) to (1,0,0). Other modes, and other curve
// types, use the closest point.
extern "C" logical CRV_is_point_on_curve(const OZ_CURVE_struct_s* curve, const double point[3], int mode) {
  if (!curve || !point) return false;
  const double tol = TOLER_ask_distance_tol();
  if (mode == 1) {
    double s[3], e[3], d[3];
    if (EVC_ask_line_data(curve, s, e, d) == 0) {
      const double w[3] = {point[0] - s[0], point[1] - s[1], point[2] - s[2]};
      const double k = dot(w, d);
      const double r[3] = {w[0] - k * d[0], w[1] - k * d[1], w[2] - k * d[2]};
      return std::sqrt(dot(r, r)) <= tol;
    }
    EVC_arc_data_s a;
    if (EVC_ask_arc_data(curve, &a) == 0) {
      double n[3];
      Vorn::Math::cross(a.x_axis, a.y_axis, n);
      const double w[3] = {point[0] - a.centre[0], point[1] - a.centre[1], point[2] - a.centre[2]};
      const double h = dot(w, n);
      // Rounding can push the difference just below zero, and fmax keeps the root real. With
      // radius 5, a point 8 out in the plane and 4 above it has radial 3 and distance 5.
      const double radial = std::sqrt(std::fmax(0.0, dot(w, w) - h * h)) - a.radius;
      return std::sqrt(radial * radial + h * h) <= tol;
    }
  }
  double t = 0.0, foot[3];
  if (EVC_ask_closest_point(curve, point, 1, &t, foot) != 0) return false;
  const double d[3] = {point[0] - foot[0], point[1] - foot[1], point[2] - foot[2]};
  return std::sqrt(dot(d, d)) <= tol;
}

// Checks 17 evenly spaced parameters of the first curve against the second, not the reverse. A
// short piece lying on a longer curve passes, while the longer one tested against the piece can
// fail.
extern "C" logical CRV_are_curves_overlap(tag_t first, tag_t second, double tolerance) {
  OZ_CURVE_struct_s* a = evcrvu(first);
  OZ_CURVE_struct_s* b = a ? evcrvu(second) : nullptr;
  bool on = a && b;
  if (on) {
    double lim[2];
    evcrvp(a, lim);
    constexpr int kSamples = 16;
    for (int i = 0; i <= kSamples && on; ++i) {
      double p[3], t = 0.0, foot[3];
      evcrve(a, 0, lim[0] + (lim[1] - lim[0]) * i / kSamples, p);
      on = EVC_ask_closest_point(b, p, 1, &t, foot) == 0 &&
           std::sqrt((p[0] - foot[0]) * (p[0] - foot[0]) + (p[1] - foot[1]) * (p[1] - foot[1]) +
                     (p[2] - foot[2]) * (p[2] - foot[2])) <= tolerance;
    }
  }
  // Both records are released here by hand, so the loop stops through on and never returns early.
  if (a) evcrvf(a);
  if (b) evcrvf(b);
  return on;
}
