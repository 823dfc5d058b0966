// Watching a face trajectory step by step (turns, periods, closure) and the
// frame of a curve trajectory.

#include <algorithm>
#include <cmath>

#include "ode_tracing/ode_internal.h"

using namespace optcrv;
using namespace Vorn::Math;
using namespace optcrv_ode;

extern "C" {

// Adds the signed turn of this step to start->angle, so it must be called once per step and in
// order. Closure is tested only after a total turn of 360 degrees or nearly a full period in u or
// v. The start point must then project inside the last chord and lie within tols[2] of it: for a
// step from (0,0,0) to (2,0,0) and a start at (1.5,0.01,0), the projection is 1.5 and the offset
// 0.01. closure is 30, plus 1 for u and 2 for v.
void OPTCRV__check_trajectory_closedness(const double tols[6], int dimension, const double sign[3], int surface,
                                         const evalcurv_s* prev_curve, const OPTCRV_ode_domain_point_s* prev_point,
                                         const evalcurv_s* curve, const OPTCRV_ode_domain_point_s* point,
                                         int already_unit, OPTCRV_ode_monitor_start_s* start, int* closure,
                                         int* stop) {
  *closure = 0;
  *stop = 0;
  const int code = VORN_REPORT_AND_CONTINUE({
    bool periodic[2];
    double box[4];
    surface_params(surface, periodic, box);
    const double period[2] = {box[2] - box[0], box[3] - box[1]};
    double theta = 0.0;
    if (dimension == 3) {
      double a[3], b[3];
      copy(prev_curve->d1, a);
      copy(curve->d1, b);
      if (!already_unit && (VEC3_unitize(a, 1e-10, nullptr, a) != 0 || VEC3_unitize(b, 1e-10, nullptr, b) != 0)) {
        *stop = -1;
        OPTCRV_RAISE("Singular point of the trajectory has been encountered.");
      }
      // Rounding can push the dot product of unit vectors just past 1, where acos gives NaN; hence
      // the clamp. The factors convert to degrees.
      theta = std::acos(std::clamp(dot(a, b), -1.0, 1.0)) * 180.0 * 0.3183098861837907;
      double c[3];
      cross(a, b, c);
      if (dot(c, sign) < 0.0) theta = -theta;
    } else {
      double a[2] = {prev_point->deriv[0], prev_point->deriv[1]}, b[2] = {point->deriv[0], point->deriv[1]};
      if (!already_unit &&
          (VEC2_unitize(a, 1e-10, nullptr, a) != 0 || VEC2_unitize(b, 1e-10, nullptr, b) != 0)) {
        *stop = -1;
        OPTCRV_RAISE("Singular point of the trajectory has been encountered.");
      }
      theta = std::acos(std::clamp(a[0] * b[0] + a[1] * b[1], -1.0, 1.0)) * 180.0 * 0.3183098861837907;
      // Counterclockwise in uv is positive: from (1,0) to (0,1) is +90, the reverse -90.
      if (a[0] * b[1] - a[1] * b[0] < 0.0) theta = -theta;
    }
    start->angle += theta;
    const double du = point->deriv[0], dv = point->deriv[1];
    if (std::fabs(theta) >= 89.0 && std::fabs(theta) <= 91.0 &&
        ((std::fabs(dv) < std::fabs(du) && periodic[0]) || (std::fabs(du) < std::fabs(dv) && periodic[1]))) {
      // A turn of about 90 degrees onto a periodic direction makes this point the new start for
      // later closure tests, and the step ends with stop -3.
      start->uv[0] = point->param[0];
      start->uv[1] = point->param[1];
      copy(curve->point, start->point);
      *stop = -3;
      OPTCRV_RAISE("Singular point of the trajectory has been encountered.");
    }
    if (theta >= tols[3]) *stop = -2;
    const bool u_cross = periodic[0] && std::fabs(point->param[0] - start->uv[0]) > period[0] - tols[4];
    const bool v_cross = periodic[1] && std::fabs(point->param[1] - start->uv[1]) > period[1] - tols[5];
    const bool full_turn = std::fabs(start->angle) >= 360.0 || u_cross;
    if (!full_turn && !v_cross) return;
    double chord[3];
    difference(curve->point, prev_curve->point, chord);
    const double length = Vorn::Math::length(chord);
    if (VEC3_unitize(chord, 1e-10, nullptr, chord) != 0) {
      *stop = 1;
      OPTCRV_RAISE("Singular point of the trajectory has been encountered.");
    }
    double w[3];
    difference(start->point, prev_curve->point, w);
    const double s = dot(w, chord);
    double d = 0.0;
    for (int i = 0; i < 3; ++i) d = std::max(d, std::fabs(w[i] - s * chord[i]));
    if (!(d < tols[2] && s > 0.0 && std::fabs(s) < length)) return;
    *closure = 30 + (u_cross ? 1 : 0) + (v_cross ? 2 : 0);
  }) != 0;
  // Keeps a more specific stop value set before the raise and uses 1 for the other failures. A
  // stop of -2, a turn of at least tols[3], is no failure and can accompany a closure.
  if (code != 0 && *stop == 0) *stop = 1;
}

void OPTCRV__ask_curve_trajectory_frame(int type, const Vorn::Math::Vector3* vector, const evalcurv_s* curve,
                                        double side[6]) {
  // The type is only checked for range; 0, 1 and 2 yield the same frame.
  if (type < 0 || type > 2) OPTCRV_RAISE("The trajectory type is not recognizable.");
  // The carried vector is the side vector of the slot it is stored in, its
  // cross product with the tangent the second normal.
  double v[3], s[3];
  VEC3_unitize(xyz(*vector), 1e-10, nullptr, v);
  // For v = (0,-1,0) and tangent (1,0,0) this gives (0,0,1). It is unitized afterwards because d1
  // may have any length.
  cross(v, curve->d1, s);
  VEC3_unitize(s, 1e-10, nullptr, s);
  copy(v, side);
  copy(s, side + 3);
}

}  // extern "C"
