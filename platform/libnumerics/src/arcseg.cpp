// Single arc-spline segments: makers, evaluators, lengths and distances.

#include "numerics/arcseg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "numerics/vec3.h"

namespace {

constexpr double kArcSegPi = 3.14159265358979323846;
constexpr double kArcSegToRad = kArcSegPi / 180.0;
constexpr double kArcSegToDeg = 180.0 / kArcSegPi;

double norm2d(const double* v) { return std::hypot(v[0], v[1]); }

// Degrees in [0, 360).
double wrap360(double a) {
  // fmod keeps the sign of its first argument, so negative angles need the shift by 360.
  a = std::fmod(a, 360.0);
  if (a < 0.0) a += 360.0;
  // Adding 360 to a tiny negative such as -1e-20 rounds to exactly 360; this brings it back to 0
  // and keeps the range half open.
  if (a >= 360.0) a -= 360.0;
  return a;
}

// Guards the divisions by the radius and the use of orientation as a sign factor in the
// evaluators.
bool is_arc(const ARC_SPLINE_1_seg_2d_s* seg) {
  return seg && seg->type == 1 && seg->radius_or_length > 1e-10 && (seg->orientation == 1 || seg->orientation == -1);
}

// A straight is accepted on its type alone, so a freshly zeroed segment passes as a straight of
// length 0.
bool is_segment(const ARC_SPLINE_1_seg_2d_s* seg) { return seg && (seg->type == 0 || is_arc(seg)); }

double central_angle(const ARC_SPLINE_1_seg_2d_s* seg) {
  // The callee rewrites the end angle through the pointer; the copy keeps the segment const.
  double end = seg->end_angle;
  return ARC_SPLINE_ask_central_angle_from_inclination_angles(seg->start_angle, &end, seg->orientation);
}

// radius_or_length holds the length of a straight but the radius of an arc. Radius 2 over 90
// degrees gives 2 * 90 * pi / 180 = 3.14159.
double seg_length(const ARC_SPLINE_1_seg_2d_s* seg) {
  return seg->type == 0 ? seg->radius_or_length : seg->radius_or_length * central_angle(seg) * kArcSegToRad;
}

// Point and tangent of an arc at the inclination angle theta (degrees).
void arc_at(const ARC_SPLINE_1_seg_2d_s* seg, double theta, double* point, double* tangent) {
  // theta is the direction of travel, not the angle of the radius. The point lies a quarter turn
  // to the side of it: for centre (0, 0), radius 1, orientation 1, theta = 90 the tangent is (0,
  // 1) and the point (1, 0).
  const double c = std::cos(theta * kArcSegToRad), s = std::sin(theta * kArcSegToRad);
  const double r = seg->radius_or_length, o = seg->orientation;
  if (point) {
    point[0] = seg->center[0] + r * o * s;
    point[1] = seg->center[1] - r * o * c;
  }
  if (tangent) {
    tangent[0] = c;
    tangent[1] = s;
  }
}

}  // namespace

extern "C" {

// All zero bits also mean type 0, a straight with neither length nor direction.
void ARC_SPLINE_init_1_seg_2d(ARC_SPLINE_1_seg_2d_s* seg) {
  if (seg) std::memset(seg, 0, sizeof *seg);
}

// memcpy must not be given overlapping ranges, so copying a segment onto itself is skipped.
void ARC_SPLINE_copy_1_seg_2d_pre_allocated(const ARC_SPLINE_1_seg_2d_s* source, ARC_SPLINE_1_seg_2d_s* destination) {
  if (source && destination && source != destination) std::memcpy(destination, source, sizeof *source);
}

int ARC_SPLINE_cre_strt_seg_2d(const double start[2], const double end[2], const double direction[2],
                               ARC_SPLINE_1_seg_2d_s* seg) {
  if (!seg || !start || !end) return 1;
  ARC_SPLINE_init_1_seg_2d(seg);
  const double chord[2] = {end[0] - start[0], end[1] - start[1]};
  double d[2] = {1.0, 0.0};
  // A usable given direction wins over the chord, which matters for straights of zero length,
  // where the chord has none. If both are too short, d stays (1, 0).
  const double* given = direction && norm2d(direction) > 1e-10 ? direction : chord;
  const double len = norm2d(given);
  if (len > 1e-10) {
    d[0] = given[0] / len;
    d[1] = given[1] / len;
  }
  seg->type = 0;
  seg->orientation = 0;
  seg->start_pt[0] = start[0];
  seg->start_pt[1] = start[1];
  seg->direction[0] = d[0];
  seg->direction[1] = d[1];
  seg->start_angle = seg->end_angle = ARC_SPLINE_ask_inclination_angle_from_tan_2d(d);
  // A straight uses the centre field for its chord's midpoint.
  seg->center[0] = 0.5 * (start[0] + end[0]);
  seg->center[1] = 0.5 * (start[1] + end[1]);
  // The length comes from the chord even when the direction was given; evaluation runs from
  // start_pt along direction, so the far end is met only if the two agree.
  seg->radius_or_length = norm2d(chord);
  return 0;
}

int ARC_SPLINE_cre_arc_seg_2d(const double start[2], const double start_tangent[2], double central_angle_deg,
                              double radius, int orientation, ARC_SPLINE_1_seg_2d_s* seg, double end[2],
                              double end_tangent[2]) {
  if (!seg || !start || !start_tangent) return 1;
  // The sweep may miss its range by 1e-9 and is clamped below. Writing the tests negated makes NaN
  // in the radius, sweep or tangent fail too.
  if (!(radius > 1e-10) || (orientation != 1 && orientation != -1) || !(central_angle_deg >= -1e-9) ||
      !(central_angle_deg <= 360.0 + 1e-9) || !(norm2d(start_tangent) > 1e-10))
    return 1;
  const double sweep = std::clamp(central_angle_deg, 0.0, 360.0);
  ARC_SPLINE_init_1_seg_2d(seg);
  seg->type = 1;
  seg->orientation = orientation;
  seg->start_pt[0] = start[0];
  seg->start_pt[1] = start[1];
  seg->start_angle = ARC_SPLINE_ask_inclination_angle_from_tan_2d(start_tangent);
  // Left unwrapped on purpose of the sweep: a full circle from 30 ends at 390, whereas a wrapped
  // end would equal the start and read as no turn.
  seg->end_angle = seg->start_angle + orientation * sweep;
  const double c = std::cos(seg->start_angle * kArcSegToRad), s = std::sin(seg->start_angle * kArcSegToRad);
  // The centre lies one radius to the left of the tangent for orientation 1 and to the right for
  // -1: start (0, 0), tangent (1, 0), radius 2, orientation 1 give (0, 2).
  seg->center[0] = start[0] - radius * orientation * s;
  seg->center[1] = start[1] + radius * orientation * c;
  seg->radius_or_length = radius;
  if (end || end_tangent) arc_at(seg, seg->end_angle, end, end_tangent);
  return 0;
}

// Besides returning the turn in [0, 360], this rewrites *end_angle so that end minus start is
// exactly that turn with its sign. Start 350 and end 10 counter-clockwise give 20 and an end of
// 370.
double ARC_SPLINE_ask_central_angle_from_inclination_angles(double start_angle, double* end_angle, int orientation) {
  const int o = orientation < 0 ? -1 : 1;
  const double raw = o * (*end_angle - start_angle);
  double c = wrap360(raw);
  // A raw turn of a whole number of full circles (but not of none) is a full
  // circle; within 1e-9 of one it counts as one.
  if (raw > 1e-9 && (c < 1e-9 || c > 360.0 - 1e-9)) c = 360.0;
  else if (c > 360.0 - 1e-9) c = 0.0;
  *end_angle = start_angle + o * c;
  return c;
}

// Clockwise is the complement of the counter-clockwise angle: from (1, 0) to (0, 1) it is 90 or
// 270. Equal directions stay 0 instead of becoming 360.
double ARC_SPLINE_ask_central_angle_between_tangents_2d(const double t0[2], const double t1[2], int orientation) {
  const double a = ARC_SPLINE_ask_angle_between_vectors_2d(t0, t1, 1);
  if (orientation >= 0 || a == 0.0) return a;
  return 360.0 - a;
}

// Counter-clockwise angle from d0 to d1 in [0, 360). The vectors need not be unit, as atan2
// depends on the ratio of its arguments.
double ARC_SPLINE_ask_angle_between_vectors_2d(const double d0[2], const double d1[2], int mode) {
  (void)mode;
  const double cr = Vorn::Math::cross2(d0, d1), dt = Vorn::Math::dot2(d0, d1);
  // Both products vanish for a zero vector, which has no direction; 0 is the agreed answer.
  if (cr == 0.0 && dt == 0.0) return 0.0;
  return wrap360(std::atan2(cr, dt) * kArcSegToDeg);
}

double ARC_SPLINE_ask_inclination_angle_from_tan_2d(const double tangent[2]) {
  if (tangent[0] == 0.0 && tangent[1] == 0.0) return 0.0;
  return wrap360(std::atan2(tangent[1], tangent[0]) * kArcSegToDeg);
}

void ARC_SPLINE_ask_tan_2d_from_inclination_angle(double degrees, double tangent[2]) {
  tangent[0] = std::cos(degrees * kArcSegToRad);
  tangent[1] = std::sin(degrees * kArcSegToRad);
}

// Central angle at which an arc's height over its chord reaches tol, from radius * (1 - cos(angle
// / 2)) = tol. Radius 1 and tol 0.5 give 2 * 60 = 120 degrees. A tol of the radius or more is
// capped at a half circle.
double ARC_SPLINE_ask_min_central_angle(double radius, double tol) {
  if (!(radius > 1e-10)) return 0.0;
  if (tol >= radius) return 180.0;
  return 2.0 * std::acos(1.0 - std::max(tol, 0.0) / radius) * kArcSegToDeg;
}

// In mode 1 value is an inclination angle in degrees, in mode 2 an arc length from the start:
// length pi on radius 2 turns 90 degrees. Values beyond the ends are not clamped and continue
// around the circle.
int ARC_SPLINE_evaluate_arc_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg, int mode, double value, double point[2],
                                   double tangent[2]) {
  if (!is_arc(seg)) return 1;
  double theta;
  if (mode == 1)
    theta = value;
  else if (mode == 2)
    theta = seg->start_angle + seg->orientation * value / seg->radius_or_length * kArcSegToDeg;
  else
    return 1;
  arc_at(seg, theta, point, tangent);
  return 0;
}

int ARC_SPLINE_evaluate_1_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg, double parameter, double point[2],
                                 double tangent[2]) {
  if (!is_segment(seg)) return 1;
  // The parameter is the fraction of the length, 0 at the start and 1 at the end; others
  // extrapolate.
  const double s = parameter * seg_length(seg);
  if (seg->type == 0) {
    if (point) {
      point[0] = seg->start_pt[0] + s * seg->direction[0];
      point[1] = seg->start_pt[1] + s * seg->direction[1];
    }
    if (tangent) {
      tangent[0] = seg->direction[0];
      tangent[1] = seg->direction[1];
    }
    return 0;
  }
  return ARC_SPLINE_evaluate_arc_seg_2d(seg, 2, s, point, tangent);
}

int ARC_SPLINE_ask_end_pts_of_1_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg, double start[2], double start_tangent[2],
                                       double end[2], double end_tangent[2]) {
  if (!is_segment(seg)) return 1;
  if (start) {
    start[0] = seg->start_pt[0];
    start[1] = seg->start_pt[1];
  }
  if (start_tangent) {
    if (seg->type == 0) {
      start_tangent[0] = seg->direction[0];
      start_tangent[1] = seg->direction[1];
    } else {
      ARC_SPLINE_ask_tan_2d_from_inclination_angle(seg->start_angle, start_tangent);
    }
  }
  // The end is not stored, so it is evaluated at parameter 1. The status can be ignored because
  // the segment was already accepted above.
  if (end || end_tangent) ARC_SPLINE_evaluate_1_seg_2d(seg, 1.0, end, end_tangent);
  return 0;
}

double ARC_SPLINE_ask_arcl_of_1_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg, int* status) {
  if (status) *status = 0;
  if (!is_segment(seg)) {
    if (status) *status = 1;
    return 0.0;
  }
  return seg_length(seg);
}

// Takes parameters, not lengths, and drops the sign; the next function keeps it, so a negative
// parameter gives a negative length there.
double ARC_SPLINE_ask_arcl_of_trimmed_1_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg, double from, double to) {
  if (!is_segment(seg)) return 0.0;
  return std::fabs(to - from) * seg_length(seg);
}

double ARC_SPLINE_ask_arcl_to_parm_of_1_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg, double parameter) {
  if (!is_segment(seg)) return 0.0;
  return parameter * seg_length(seg);
}

int ARC_SPLINE_ask_parm_at_a_point_2d(const ARC_SPLINE_1_seg_2d_s* seg, const double point[2], double* parameter) {
  if (parameter) *parameter = 0.0;
  if (!is_segment(seg) || !point) return 1;
  const double len = seg_length(seg);
  if (seg->type == 0) {
    if (len <= 1e-12) return 0;
    // Projection onto the direction over the length, left unclamped so that callers can tell a
    // point before the start (below 0) from one past the end (above 1).
    const double t = ((point[0] - seg->start_pt[0]) * seg->direction[0] +
                      (point[1] - seg->start_pt[1]) * seg->direction[1]) / len;
    if (parameter) *parameter = t;
    return 0;
  }
  const double u[2] = {point[0] - seg->center[0], point[1] - seg->center[1]};
  // At the centre all points of the circle are equally near, so no parameter is singled out and 0
  // stays.
  if (norm2d(u) <= 1e-12) return 1;
  const double o = seg->orientation;
  // Inclination angle of the circle's tangent at the point's radius.
  const double theta = std::atan2(o * u[0], -o * u[1]) * kArcSegToDeg;
  const double sweep = central_angle(seg);
  double d = wrap360(o * (theta - seg->start_angle));
  // A point in the gap is measured from the nearer end. With a sweep of 90, d = 350 becomes -10
  // and the parameter -0.11, while d = 100 stays and gives 1.11.
  if (d > sweep && d - sweep > 360.0 - d) d -= 360.0;
  if (parameter) *parameter = sweep > 0.0 ? d / sweep : 0.0;
  return 0;
}

double ARC_SPLINE_ask_radius_of_1_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg) {
  if (!seg || seg->type != 1) return ARC_SPLINE_STRAIGHT_RADIUS;
  return seg->radius_or_length;
}

// For a straight the centre is left untouched and the return value is 1, though the radius still
// gets the straight marker.
int ARC_SPLINE_ask_center_radius_of_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg, double centre[2], double* radius) {
  if (!seg || seg->type != 1) {
    if (radius) *radius = ARC_SPLINE_STRAIGHT_RADIUS;
    return 1;
  }
  if (centre) {
    centre[0] = seg->center[0];
    centre[1] = seg->center[1];
  }
  if (radius) *radius = seg->radius_or_length;
  return 0;
}

double ARC_SPLINE_ask_dist_pt_to_1_seg_2d(const ARC_SPLINE_1_seg_2d_s* seg, const double point[2], int mode,
                                          const double* tols, double foot[2], double* parameter, int* where,
                                          int* status) {
  (void)mode;
  if (status) *status = 0;
  if (where) *where = 1;
  if (parameter) *parameter = 0.0;
  double f[2] = {0.0, 0.0};
  if (foot) foot[0] = foot[1] = 0.0;
  if (!is_segment(seg) || !point) {
    if (status) *status = 1;
    return ARC_SPLINE_STRAIGHT_RADIUS;
  }
  const double tol = tols ? std::max(tols[0], 0.0) : 0.0;
  const double len = seg_length(seg);
  double t = 0.0;
  // For a point at an arc's centre this call fails and leaves t at 0; the start is then as near as
  // any other point, so the distance is still right.
  ARC_SPLINE_ask_parm_at_a_point_2d(seg, point, &t);
  // Turns the length tolerance into a parameter: tol 0.01 on length 2 allows 0.005.
  const double slack = len > 1e-12 ? tol / len : 0.0;
  // Decided before the clamp, which would hide that the point lies beyond an end. 0 means within
  // the segment, 1 beyond it.
  const int w = (t < -slack || t > 1.0 + slack) ? 1 : 0;
  // Parameters in an arc's gap were counted from the nearer end, so clamping puts the foot there.
  t = std::clamp(t, 0.0, 1.0);
  ARC_SPLINE_evaluate_1_seg_2d(seg, t, f, nullptr);
  if (foot) {
    foot[0] = f[0];
    foot[1] = f[1];
  }
  if (parameter) *parameter = t;
  if (where) *where = w;
  return std::hypot(point[0] - f[0], point[1] - f[1]);
}

// Replaces a nearly flat arc by its chord, in place. Status 1 is kept for a malformed arc; leaving
// the segment as it was is a success.
void ARC_SPLINE_ask_is_arc_rather_strt_2d(ARC_SPLINE_1_seg_2d_s* seg, const double tols[3], int* status) {
  *status = 0;
  if (!seg || seg->type == 0) return;
  if (!is_arc(seg)) {
    *status = 1;
    return;
  }
  const double central = central_angle(seg), r = seg->radius_or_length;
  if (central >= 180.0) return;
  // Height of the arc over its chord: radius 100 and 2 degrees give 100 * (1 - cos 1) = 0.015.
  const double sagitta = r * (1.0 - std::cos(0.5 * central * kArcSegToRad));
  // The height must be within tols[0], and besides that either the angle in degrees within tols[1]
  // or the curvature within tols[2].
  if (!(sagitta <= tols[0] && (central <= tols[1] || 1.0 / r <= tols[2]))) return;
  // The ends go into locals because the maker zeroes seg before it fills it.
  double a[2], b[2];
  ARC_SPLINE_ask_end_pts_of_1_seg_2d(seg, a, nullptr, b, nullptr);
  ARC_SPLINE_cre_strt_seg_2d(a, b, nullptr, seg);
}

}  // extern "C"
