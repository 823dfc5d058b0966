/*
 * Vector and angle helpers with a C interface, working in degrees outside and radians inside. A
 * vector can be projected onto a plane, or turned about an axis by a matrix, and then made unit
 * length on request. Other routines turn a sine and cosine into an angle in a chosen range,
 * measure a 2D point against a segment, and classify the corner between two directions. No state
 * is kept between calls; results go to the caller's arrays or the return value.
 */
#include "numerics/arcvec.h"

#include <cmath>

#include "numerics/mtx3.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"

using namespace Vorn::Math;

namespace {
constexpr double kDeg = 180.0 / M_PI;
}

extern "C" {

void ARC_SPLINE_proj_vec_to_pln(const double vec[3], const double normal[3], double out[3]) {
  double n[3];
  if (!unit(normal, 0.0, n)) {
    copy(vec, out);
    return;
  }
  // Removes the part of vec along the unit normal: (1, 2, 3) with normal (0, 0, 5) has a dot
  // product of 3 and becomes (1, 2, 0). ARC_SPLINE_adjust_vec_on_pln passes one array as both vec
  // and out.
  add_scaled(vec, -dot(vec, n), n, out);
}

int ARC_SPLINE_adjust_vec_on_pln(int unitize, const double normal[3], double vec[3]) {
  ARC_SPLINE_proj_vec_to_pln(vec, normal, vec);
  if (!unitize) return 0;
  return VEC3_unitize(vec, 1e-10, nullptr, vec);
}

int ARC_SPLINE_rotate_vector_around_axis(const double vec[3], const double axis[3], double angle, int unitize,
                                         double out[3]) {
  double m[9];
  if (MTX3_rot_about_axis(angle / kDeg, axis, m) != 0) {
    copy(vec, out);
    return 1;
  }
  h100(vec, m, out);
  if (unitize) VEC3_unitize(out, 1e-10, nullptr, out);
  return 0;
}

// For sine -1 and cosine 0, range 180 gives -90, range 90 folds the angle to 90, and other range
// values give 270.
double ARC_SPLINE_ask_angle_from_tan(double sine, double cosine, int range) {
  if (sine == 0.0 && cosine == 0.0) return 0.0;
  double a = std::atan2(sine, cosine) * kDeg;  // (-180, 180]
  if (range == 180) return a;
  if (range == 90) {
    a = std::fabs(a);
    return a > 90.0 ? 180.0 - a : a;
  }
  if (a < 0.0) a += 360.0;
  // Adding 360 to a tiny negative angle can round to exactly 360, which is folded back to 0.
  return a >= 360.0 ? 0.0 : a;
}

int ARC_SPLINE_ask_sign_of_var(double value, double tol) {
  if (std::fabs(value) <= tol) return 0;
  return value > 0.0 ? 1 : -1;
}

double ARC_SPLINE_ask_dist_pt_to_line_seg_2d(const double point[2], const double a[2], const double b[2],
                                             double tol, int mode, int* side, double* foot) {
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  const double px = point[0] - a[0], py = point[1] - a[1];
  const double ll = dx * dx + dy * dy;
  if (!(ll > 0.0)) {
    if (side) *side = 0;
    if (mode == 1 && foot) *foot = 0.0;
    return std::hypot(px, py);
  }
  double t = (px * dx + py * dy) / ll;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  if (side) {
    // Signed distance from the unbounded line, positive to the left of a to b. It ignores the
    // clamping of t, so side is also set for points beyond the ends.
    const double line_dist = (dx * py - dy * px) / std::sqrt(ll);
    *side = ARC_SPLINE_ask_sign_of_var(line_dist, tol);
  }
  // The foot is stored as a length from a, not as a fraction of the segment.
  if (mode == 1 && foot) *foot = t * std::sqrt(ll);
  return std::hypot(px - t * dx, py - t * dy);
}

int ARC_SPLINE_ask_inscribed_angle_and_type(const double left[3], const double right[3], const double normal[3],
                                            int mode, double angle_tol, double* angle) {
  (void)mode;
  if (!(length(left) > 0.0) || !(length(right) > 0.0)) {
    *angle = 180.0;
    return -1;
  }
  // Reversing left makes both vectors start at the corner, so a straight run measures 180. For
  // left (1, 0, 0), right (0, 1, 0) and normal (0, 0, 1) the angle is 90 and the result is 1.
  const double back[3] = {-left[0], -left[1], -left[2]};
  const double inscribed = VEC3_angle_between(back, right, nullptr) * kDeg;
  *angle = inscribed;
  if (180.0 - inscribed <= angle_tol) return -1;
  if (!normal || !(length(normal) > 0.0)) return 2;
  double c[3];
  cross(left, right, c);
  return dot(c, normal) > 0.0 ? 1 : 0;
}

}  // extern "C"
