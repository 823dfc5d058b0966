// Rigid moves, projections onto planes, powers of points and tangent
// constructions of single arcs.

#include "numerics/arcmove.h"

#include <cmath>

#include "numerics/arc_spline_ode.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"

using namespace Vorn::Math;

namespace {

// The orthonormal frame of the pair (a, b): X along a, Y in their plane;
// false when degenerate.
bool arcmove_frame(const double* a, const double* b, Orientation* f) {
  // The negated comparisons also reject NaN lengths, which a plain la <= 1e-12 test would let
  // through.
  const double la = length(a), lb = length(b);
  if (!(la > 1e-12) || !(lb > 1e-12)) return false;
  scale(a, 1.0 / la, f->x());
  // Gram-Schmidt step: taking out b's part along X leaves the part perpendicular to it.
  add_scaled(b, -dot(b, f->x()), f->x(), f->y());
  const double l2 = length(f->y());
  // The remainder's length over lb is the sine of the angle between a and b, so pairs within about
  // 1e-10 radians of parallel or opposite are refused.
  if (!(l2 > 1e-10 * lb)) return false;
  scale(f->y(), 1.0 / l2, f->y());
  cross(f->x(), f->y(), f->z());
  return true;
}

// In 16 consecutive values the diagonal sits at 0, 5, 10 and 15, the multiples of 5.
void arcmove_identity4(MTX4_s* m) {
  for (int k = 0; k < 16; ++k) m->m[k] = (k % 5 == 0) ? 1.0 : 0.0;
}

}  // namespace

extern "C" {

// The direction of a1 lands on that of b1, while a2 merely fixes the half plane, so the two pairs
// may enclose different angles. Lengths drop out in the frames.
int ARC_SPLINE_cre_mtx3_from_2_vecs_to_2_vecs(const double a1[3], const double a2[3], const double b1[3],
                                              const double b2[3], MTX3_s* rotation) {
  Orientation fa, fb;
  // Stored first so that a degenerate pair leaves the identity behind along with the return value
  // 1.
  Orientation::identity().store(rotation->m);
  if (!arcmove_frame(a1, a2, &fa) || !arcmove_frame(b1, b2, &fb)) return 1;
  // R = Fb^T Fa: a vector's coordinates in the a frame laid out in the b
  // frame. Column j of R is Fb^T applied to column j of Fa.
  const Orientation columns = fa.transposed();
  Orientation rt;
  for (int j = 0; j < 3; ++j) fb.apply_transpose(columns.row(j), rt.row(j));
  // The rows of rt hold the columns of R, hence the transpose before storing.
  rt.transposed().store(rotation->m);
  return 0;
}

// The shift goes into elements 12 to 14, the last row, as row-vector points need it: from (1, 0,
// 0) to (1, 2, 0) sets m[13] = 2.
void ARC_SPLINE_ask_translation_matrix(const double from[3], const double to[3], MTX4_s* translation) {
  arcmove_identity4(translation);
  for (int k = 0; k < 3; ++k) translation->m[12 + k] = to[k] - from[k];
}

void ARC_SPLINE_combine_rotation_translation(const MTX3_s* rotation, const MTX4_s* translation, MTX4_s* motion) {
  // The rotation as a row-vector motion (its block is the transpose).
  double block[12] = {};
  Orientation::of(rotation->m).store(block);
  const RowMotion r = Placement::of_block(block).motion();
  // Collected in a local so that motion may be the same matrix as translation. With row vectors
  // the left factor acts first: rotate, then shift.
  MTX4_s out;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += r.m[4 * i + k] * translation->m[4 * k + j];
      out.m[4 * i + j] = s;
    }
  *motion = out;
}

void ARC_SPLINE_adjust_pt_on_pln(const double point[3], const double plane_point[3], const double normal[3],
                                 double out[3]) {
  // The normal may have any length; a vanishing one defines no plane, and the point is then
  // returned unmoved.
  const double l = length(normal);
  if (!(l > 1e-300)) {
    copy(point, out);
    return;
  }
  double n[3], w[3];
  scale(normal, 1.0 / l, n);
  difference(point, plane_point, w);
  add_scaled(point, -dot(w, n), n, out);
}

// Outside the circle this is the squared tangent length: distance 5 and radius 3 give 16, a
// tangent of length 4. Inside it is negative. A missing or straight segment gives 0, the same
// value as a point on the circle.
double ARC_SPLINE_ask_power_of_a_point_2d(const double point[2], const ARC_SPLINE_1_seg_2d_s* circle) {
  if (!circle || circle->type != 1) return 0.0;
  const double dx = point[0] - circle->center[0], dy = point[1] - circle->center[1];
  const double r = circle->radius_or_length;
  return dx * dx + dy * dy - r * r;
}

// An arc meets its chord at equal angles at both ends, so the end tangent is t reflected in the
// chord. For p = (0, 0), q = (1, 1), t = (1, 0) the result is (0, 1), running counter-clockwise.
// On return value 1 the tangent is not written.
int ARC_SPLINE_compute_tangent_at_other_end_of_chord_2d(const double p[2], const double t[2], const double q[2],
                                                        double tangent[2], ARC_SPLINE_1_seg_2d_s* seg) {
  const double c[2] = {q[0] - p[0], q[1] - p[1]};
  const double len = std::hypot(c[0], c[1]);
  const double tl = std::hypot(t[0], t[1]);
  if (!(len > 1e-12) || !(tl > 1e-12)) return 1;
  const double u[2] = {c[0] / len, c[1] / len}, d[2] = {t[0] / tl, t[1] / tl};
  const double along = dot2(d, u), side = cross2(d, u);
  if (std::fabs(side) <= 1e-12) {
    // A tangent pointing straight away from q cannot be joined to it by an arc.
    if (along < 0) return 1;
    if (seg) ARC_SPLINE_cre_strt_seg_2d(p, q, d, seg);
    tangent[0] = d[0];
    tangent[1] = d[1];
    return 0;
  }
  // The chord's mirror of the tangent.
  const double m[2] = {2 * along * u[0] - d[0], 2 * along * u[1] - d[1]};
  if (seg) {
    double radius = -1.0;
    int status = 0;
    ARC_SPLINE_cre_circle_from_chord_end_data_2d(p, d, q, m, side > 0 ? 1 : -1, &radius, seg, &status);
    if (status != 0) return 1;
  }
  tangent[0] = m[0];
  tangent[1] = m[1];
  return 0;
}

int ARC_SPLINE_ask_tangents_thru_a_point_2d(const double point[2], const ARC_SPLINE_1_seg_2d_s* circle, int* count,
                                            double touch[4]) {
  *count = 0;
  if (!circle || circle->type != 1 || !(circle->radius_or_length > 1e-10)) return 1;
  const double r = circle->radius_or_length;
  const double w[2] = {point[0] - circle->center[0], point[1] - circle->center[1]};
  const double d = std::hypot(w[0], w[1]);
  // A point on the circle is its own single touching point; the band grows with radii above 1.
  if (std::fabs(d - r) <= 1e-10 * std::fmax(1.0, r)) {
    *count = 1;
    touch[0] = point[0];
    touch[1] = point[1];
    return 0;
  }
  // From inside there is no tangent, which counts as success with no points.
  if (d < r) return 0;
  // The touching points lie at angle +-acos(r / d) from the centre's ray to the point.
  const double a = std::acos(r / d), base = std::atan2(w[1], w[0]);
  const int o = circle->orientation >= 0 ? 1 : -1;
  double q[2][2];
  for (int k = 0; k < 2; ++k) {
    const double ang = base + (k == 0 ? -o * a : o * a);
    q[k][0] = circle->center[0] + r * std::cos(ang);
    q[k][1] = circle->center[1] + r * std::sin(ang);
  }
  // Running counter-clockwise (o = 1) the circle heads towards the point at
  // the touching point behind the ray (angle base - a).
  *count = 2;
  touch[0] = q[0][0], touch[1] = q[0][1], touch[2] = q[1][0], touch[3] = q[1][1];
  return 0;
}

}  // extern "C"

namespace {

// The default range starts at 0; code -11 centres it on 0. So 270 stays 270 or becomes -90, and
// 180 stays 180 in both.
double arcmove_into_range(double deg, int range_code) {
  deg = std::fmod(deg, 360.0);
  if (deg < 0) deg += 360.0;
  if (range_code == -11 && deg > 180.0) deg -= 360.0;
  return deg;
}

}  // namespace

// Solves a sin x + b cos x = c as r sin(x + phi) = c with phi = atan2(b, a). For a = 1, b = 0, c =
// 0.5 the roots are 30 and 150 degrees. Having no root is reported through count alone.
extern "C" int ARC_SPLINE_trig_eqt_linear_sin_cos(double a, double b, double c, char mode, int range_code,
                                                  double angle_tol, int* count, double roots[2]) {
  constexpr double kDeg = 180.0 / 3.14159265358979323846;
  *count = 0;
  const double r = std::hypot(a, b);
  if (!(r > 1e-14)) return 0;
  double q = c / r;
  if (std::fabs(q) > 1.0 + 1e-12) return 0;
  // A ratio just above 1 by rounding still counts as a root; without the clamp asin would return
  // NaN.
  q = std::fmax(-1.0, std::fmin(1.0, q));
  const double phi = std::atan2(b, a) * kDeg, base = std::asin(q) * kDeg;
  double x1 = arcmove_into_range(base - phi, range_code), x2 = arcmove_into_range(180.0 - base - phi, range_code);
  double gap = std::fabs(x1 - x2);
  // Measured around the circle, so 359.9 and 0.1 are 0.2 apart.
  gap = std::fmin(gap, 360.0 - gap);
  if (gap <= std::fmax(angle_tol, 1e-12)) {
    // One double root: the mean, taken across the range's seam when needed.
    double mean = 0.5 * (x1 + x2);
    // For 359.9 and 0.1 the plain mean 180 is opposite the root; adding 180 gives 360, which wraps
    // to 0.
    if (std::fabs(x1 - x2) > 180.0) mean += 180.0;
    x1 = arcmove_into_range(mean, range_code);
    *count = 1;
  } else {
    *count = 2;
  }
  // Range and angle_tol are applied in degrees, whatever the output unit.
  const double scale = (mode == 'd') ? 1.0 : 1.0 / kDeg;
  roots[0] = x1 * scale;
  if (*count == 2) roots[1] = x2 * scale;
  return 0;
}

// A positive side means left of the direction. tol affects the side and not the returned distance.
// Without a usable direction the result is the distance to line_point, with side 0.
extern "C" double ARC_SPLINE_ask_dist_pt_to_line_2d(const double point[2], const double line_point[2],
                                                    const double direction[2], double tol, int* side) {
  const double l = std::hypot(direction[0], direction[1]);
  if (side) *side = 0;
  if (!(l > 1e-300)) return std::hypot(point[0] - line_point[0], point[1] - line_point[1]);
  const double c = (direction[0] * (point[1] - line_point[1]) - direction[1] * (point[0] - line_point[0])) / l;
  if (side) *side = c > tol ? 1 : (c < -tol ? -1 : 0);
  return std::fabs(c);
}
