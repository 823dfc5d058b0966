// Circles of arc-spline constructions: circles through a point, relations
// of points and circles, tangent circles and common tangents, and the
// convexity analysis of Hermite data.

#include <algorithm>
#include <cmath>

#include "numerics/arcseg.h"
#include "numerics/vec3.h"

namespace {

using Vorn::Math::cross2;
using Vorn::Math::dot2;

constexpr double kCirclesPi = 3.14159265358979323846;

// Centre and radius without orientation or ends, so an open arc stands for its whole circle.
struct CircleV {
  double c[2];
  double r;
};

bool circles_of(const ARC_SPLINE_1_seg_2d_s* s, CircleV* out) {
  if (!s || s->type != 1 || !(s->radius_or_length > 1e-10)) return false;
  out->c[0] = s->center[0];
  out->c[1] = s->center[1];
  out->r = s->radius_or_length;
  return true;
}

// On failure out is not written. v and out may be the same array, since the length is taken before
// the first write.
bool circles_unit(const double* v, double* out) {
  const double l = std::hypot(v[0], v[1]);
  if (!(l > 1e-12)) return false;
  out[0] = v[0] / l;
  out[1] = v[1] / l;
  return true;
}

// Sign of x with a dead band.
int circles_sign(double x, double band) { return x > band ? 1 : (x < -band ? -1 : 0); }

void circles_straight(const double* a, const double* b, const double* d, ARC_SPLINE_1_seg_2d_s* s) {
  ARC_SPLINE_cre_strt_seg_2d(a, b, d, s);
}

}  // namespace

extern "C" {

// The circle is an arc of 360 degrees that starts and ends at the point. Its centre is to the left
// of the tangent for orientation 1, to the right for -1.
int ARC_SPLINE_cre_circle_from_point_tangent_radius_2d(const double point[2], const double tangent[2], double radius,
                                                       int orientation, ARC_SPLINE_1_seg_2d_s* circle) {
  return ARC_SPLINE_cre_arc_seg_2d(point, tangent, 360.0, radius, orientation, circle, nullptr, nullptr);
}

void ARC_SPLINE_cre_circle_thru_3_points_2d(const double p1[2], const double p2[2], const double p3[2],
                                            const double* tols, ARC_SPLINE_1_seg_2d_s* circle, int* status) {
  *status = 1;
  // Cleared before the checks, so a failure leaves a zeroed segment together with status 1.
  if (circle) ARC_SPLINE_init_1_seg_2d(circle);
  if (!p1 || !p2 || !p3 || !circle) return;
  // tols[0] is a distance and tols[1] an angle in degrees; without tols both are 0 and just the
  // built-in limits apply.
  const double dist_tol = tols ? tols[0] : 0.0, angle_tol = tols ? tols[1] : 0.0;
  const double a[2] = {p2[0] - p1[0], p2[1] - p1[1]}, b[2] = {p3[0] - p2[0], p3[1] - p2[1]};
  const double c[2] = {p3[0] - p1[0], p3[1] - p1[1]};
  const double la = std::hypot(a[0], a[1]), lb = std::hypot(b[0], b[1]), lc = std::hypot(c[0], c[1]);
  if (std::min({la, lb, lc}) <= std::max(dist_tol, 1e-12)) return;
  const double area2 = cross2(a, b);  // twice the signed area
  // The quotient is the distance of p2 from the line p1 p3; a smaller one counts as collinear.
  if (std::fabs(cross2(a, c)) / lc <= dist_tol) return;
  // The change of direction at p2, in degrees.
  const double turn = std::atan2(std::fabs(area2), dot2(a, b)) * 180.0 / kCirclesPi;
  if (turn <= angle_tol || std::fabs(area2) <= 1e-20 * la * lb) return;
  // Centre from the perpendicular bisectors of p1 p2 and p1 p3.
  const double aa = dot2(a, a), cc = dot2(c, c), d = 2.0 * cross2(a, c);
  const double centre[2] = {p1[0] + (c[1] * aa - a[1] * cc) / d, p1[1] + (a[0] * cc - c[0] * aa) / d};
  const double radius = std::hypot(p1[0] - centre[0], p1[1] - centre[1]);
  // Chosen so that the circle passes p1, p2, p3 in this order; the sample points turn right and
  // give -1.
  const int orientation = area2 > 0.0 ? 1 : -1;
  // The radius to p1 turned a quarter in the running sense, which is (0, 1) for the sample points.
  const double tangent[2] = {-orientation * (p1[1] - centre[1]), orientation * (p1[0] - centre[0])};
  if (ARC_SPLINE_cre_arc_seg_2d(p1, tangent, 360.0, radius, orientation, circle, nullptr, nullptr) != 0) return;
  *status = 0;
}

void ARC_SPLINE_cre_circle_thru_2_points_tangent_to_line(const double p[2], const double q[2],
                                                         const double line_point[2], const double direction[2],
                                                         const double* tols, int* count,
                                                         ARC_SPLINE_1_seg_2d_s circles[2], int* status) {
  *count = 0;
  *status = 1;
  if (!p || !q || !line_point || !direction || !circles) return;
  ARC_SPLINE_init_1_seg_2d(&circles[0]);
  ARC_SPLINE_init_1_seg_2d(&circles[1]);
  double d[2];
  if (!circles_unit(direction, d)) return;
  // Never zero, so that the tests for points on the line keep a band even without tols.
  const double tol = std::max(tols ? tols[0] : 0.0, 1e-12);
  if (std::hypot(q[0] - p[0], q[1] - p[1]) <= tol) return;
  const double m[2] = {-d[1], d[0]};  // left normal of the line
  // Coordinate of x from line_point along the unit axis e.
  auto coord = [&](const double* x, const double* e) {
    return (x[0] - line_point[0]) * e[0] + (x[1] - line_point[1]) * e[1];
  };
  const double hp = coord(p, m), hq = coord(q, m);
  const bool p_on = std::fabs(hp) <= tol, q_on = std::fabs(hq) <= tol;
  // A circle touching the line stays on one side of it, so points on opposite sides are refused
  // with status 1.
  if (!p_on && !q_on && hp * hq < 0.0) return;
  *status = 0;
  // A tangent circle meets the line once and cannot hold two distinct points of it: success with
  // no circles.
  if (p_on && q_on) return;
  // Touching points T on the line: |T - p| and |T - q| equal the distance of
  // the centre from the line, the centre lying above T on the points' side.
  const double side = (p_on ? hq : hp) > 0.0 ? 1.0 : -1.0;
  double along[2];
  int n = 0;
  auto foot = [&](const double* x) { return coord(x, d); };
  if (p_on || q_on) {
    // A given point on the line has to be the touching point itself.
    along[n++] = foot(p_on ? p : q);
  } else {
    // Power of the line's crossing with the line p q: |X - T|^2 = |X - p| |X - q|.
    const double sp = foot(p), sq = foot(q);
    // With p q parallel to the line there is no crossing to divide by; by symmetry the single
    // touching point is midway.
    if (std::fabs(hp - hq) <= 1e-12 * std::max(std::fabs(hp), std::fabs(hq))) {
      along[n++] = 0.5 * (sp + sq);
    } else {
      const double x = sp + (sq - sp) * hp / (hp - hq);  // where the line p q meets the line
      // For the x axis with p = (0, 1) and q = (0, 4) the crossing is x = 0 and r = sqrt(1 * 4) =
      // 2, so the circles touch at -2 and 2.
      const double r = std::sqrt(std::hypot(sp - x, hp) * std::hypot(sq - x, hq));
      along[n++] = x - r;
      along[n++] = x + r;
    }
  }
  struct Found {
    double t[2], radius;
  } found[2];
  int k = 0;
  for (int i = 0; i < n; ++i) {
    const double t[2] = {line_point[0] + along[i] * d[0], line_point[1] + along[i] * d[1]};
    // Uses a point off the line, because its height hx divides below.
    const double* x = p_on ? q : p;
    const double hx = p_on ? hq : hp;
    const double dx[2] = {x[0] - t[0], x[1] - t[1]};
    // Centre t + side r m with |centre - x| = r.
    const double radius = dot2(dx, dx) / (2.0 * side * hx);
    if (!(radius > 1e-12) || !std::isfinite(radius)) continue;
    found[k].t[0] = t[0];
    found[k].t[1] = t[1];
    found[k].radius = std::fabs(radius);
    ++k;
  }
  // The smaller circle comes first.
  if (k == 2 && found[1].radius < found[0].radius) std::swap(found[0], found[1]);
  // Makes the circles run along the line's direction where they touch it.
  const int orientation = side > 0.0 ? 1 : -1;
  for (int i = 0; i < k; ++i) {
    if (ARC_SPLINE_cre_arc_seg_2d(found[i].t, d, 360.0, found[i].radius, orientation, &circles[*count], nullptr,
                                  nullptr) == 0)
      ++*count;
  }
}

// 1 is outside, -1 inside, 0 on the circle within a tolerance that grows with radii above 1, and
// -2 marks a missing point or an unusable circle.
int ARC_SPLINE_ask_where_is_pt_wrt_circle_2d(const double point[2], const ARC_SPLINE_1_seg_2d_s* circle) {
  CircleV c;
  if (!point || !circles_of(circle, &c)) return -2;
  const double d = std::hypot(point[0] - c.c[0], point[1] - c.c[1]);
  if (std::fabs(d - c.r) <= 1e-10 * std::max(1.0, c.r)) return 0;
  return d > c.r ? 1 : -1;
}

// 0 touching or coincident, 1 apart, 2 crossing, 3 the first inside the second, 4 the second
// inside the first, 5 concentric with different radii, -2 unusable input.
int ARC_SPLINE_ask_where_is_circle_wrt_circle_2d(const ARC_SPLINE_1_seg_2d_s* c1, const ARC_SPLINE_1_seg_2d_s* c2) {
  CircleV a, b;
  if (!circles_of(c1, &a) || !circles_of(c2, &b)) return -2;
  const double d = std::hypot(a.c[0] - b.c[0], a.c[1] - b.c[1]);
  const double tol = 1e-10 * std::max({1.0, a.r, b.r});
  if (d <= tol) return std::fabs(a.r - b.r) <= tol ? 0 : 5;
  // Touching has to be tested before the inequalities, which would otherwise sort near contacts
  // into apart, crossing or inside.
  if (std::fabs(d - (a.r + b.r)) <= tol || std::fabs(d - std::fabs(a.r - b.r)) <= tol) return 0;
  if (d > a.r + b.r) return 1;
  // Radii 1 and 5 at distance 2: 2 < 4 and the first is smaller, so 3.
  if (d < std::fabs(a.r - b.r)) return a.r < b.r ? 3 : 4;
  return 2;
}

int ARC_SPLINE_cre_circle_tangent_to_circle_and_line_at_pt_2d(const ARC_SPLINE_1_seg_2d_s* circle,
                                                              const double point[2], const double direction[2],
                                                              int mode, int* count, double touch[2],
                                                              ARC_SPLINE_1_seg_2d_s circles[2], int* kind) {
  *count = 0;
  *kind = 1;
  CircleV c;
  double d[2];
  if (!point || !circles || !circles_of(circle, &c) || !circles_unit(direction, d) || (mode != 1 && mode != 2))
    return 1;
  const double n[2] = {-d[1], d[0]};
  const double dd[2] = {point[0] - c.c[0], point[1] - c.c[1]};
  const double a = dot2(n, dd), q2 = dot2(dd, dd);
  const double scale = std::max({1.0, c.r, std::sqrt(q2)});
  struct Sol {
    double rho;
    int side;
  } arcs[2];
  int n_arcs = 0;
  bool straight = false;
  for (int side : {1, -1}) {
    // The new centre is point + side * rho * n. Setting its distance from the given centre to rho
    // + r (mode 2) or |rho - r| (mode 1) cancels rho squared and leaves this linear equation. Unit
    // circle at the origin, point (0, -3), direction (1, 0), side 1: mode 2 gives -8 / -8 = 1,
    // mode 1 gives -8 / -4 = 2.
    const double den = 2.0 * (mode == 2 ? side * a - c.r : side * a + c.r);
    const double num = c.r * c.r - q2;
    if (std::fabs(den) <= 1e-12 * scale) {
      // A vanishing denominator with a nonzero numerator is an infinite radius: the line itself
      // touches the circle.
      if (std::fabs(num) > 1e-12 * scale * scale) straight = true;
      continue;
    }
    const double rho = num / den;
    // A negative rho belongs to the other side, which the loop tries separately.
    if (rho > 1e-10) arcs[n_arcs++] = {rho, side};
  }
  // Ordered by radius, as the touching point and kind below rely on arcs[0] being the smaller.
  if (n_arcs == 2 && arcs[1].rho < arcs[0].rho) std::swap(arcs[0], arcs[1]);
  for (int k = 0; k < n_arcs; ++k)
    ARC_SPLINE_cre_circle_from_point_tangent_radius_2d(point, d, arcs[k].rho, arcs[k].side, &circles[k]);
  *count = n_arcs;
  // The straight goes after the arcs and only if a slot is free, since circles holds two.
  if (straight && n_arcs < 2) {
    const double far[2] = {point[0] + d[0], point[1] + d[1]};
    circles_straight(point, far, d, &circles[n_arcs]);
    ++*count;
  }
  *kind = 1;
  // Kind 0 means two arcs of different radii, 2 two of equal radius, and 1 any other outcome,
  // including none.
  if (n_arcs == 2) *kind = std::fabs(arcs[0].rho - arcs[1].rho) <= 1e-10 * std::max(1.0, arcs[1].rho) ? 2 : 0;
  if (touch && *count > 0) {
    if (n_arcs > 0) {
      const double q[2] = {point[0] + arcs[0].side * arcs[0].rho * n[0], point[1] + arcs[0].side * arcs[0].rho * n[1]};
      double u[2] = {q[0] - c.c[0], q[1] - c.c[1]};
      // When the new circle encloses the given one, they touch on the side away from the new
      // centre. In the mode 1 example the centre (0, -1) with radius 2 touches at (0, 1).
      if (mode == 1 && arcs[0].rho >= c.r) u[0] = -u[0], u[1] = -u[1];
      // Coinciding centres give no direction, so an arbitrary one is taken.
      if (!circles_unit(u, u)) u[0] = 1, u[1] = 0;
      touch[0] = c.c[0] + c.r * u[0];
      touch[1] = c.c[1] + c.r * u[1];
    } else {
      // The line itself touches the circle: the foot of the centre.
      const double t = dot2(d, dd);
      touch[0] = point[0] - t * d[0];
      touch[1] = point[1] - t * d[1];
    }
  }
  return 0;
}

int ARC_SPLINE_cre_circle_tangent_to_line_and_line_at_pt_2d(const double p1[2], const double t1[2],
                                                            const double p2[2], const double t2[2], char side,
                                                            ARC_SPLINE_1_seg_2d_s* circle) {
  double a[2], b[2];
  if (!circle || !circles_unit(t1, a) || !circles_unit(t2, b) || (side != 'l' && side != 'r')) return 1;
  const double s = side == 'l' ? 1.0 : -1.0;
  const double n[2] = {-s * a[1], s * a[0]};
  const double w[2] = {p1[0] - p2[0], p1[1] - p2[1]};
  // The centre p1 + rho * n must have signed distance s * rho from the second line, which gives
  // rho = cross(b, w) / (s - k). The x axis and the line y = 4 run backwards, side 'l': k = -1, 4
  // / 2 = 2.
  const double k = cross2(b, n), den = s - k;
  // Happens when both lines run in the same direction, where no radius solves the equation in
  // general.
  if (std::fabs(den) <= 1e-12) return 1;
  const double rho = cross2(b, w) / den;
  // A negative rho would put the circle on the side that was not asked for.
  if (!(rho > 1e-10)) return 1;
  return ARC_SPLINE_cre_circle_from_point_tangent_radius_2d(p1, a, rho, side == 'l' ? 1 : -1, circle);
}

int ARC_SPLINE_ask_tangents_exterior_to_circles_2d(const ARC_SPLINE_1_seg_2d_s* c0, const ARC_SPLINE_1_seg_2d_s* c1,
                                                   int* count, ARC_SPLINE_1_seg_2d_s straights[2], double measures[2]) {
  *count = 0;
  CircleV a, b;
  if (!straights || !circles_of(c0, &a) || !circles_of(c1, &b)) return 1;
  const double D[2] = {b.c[0] - a.c[0], b.c[1] - a.c[1]};
  const double delta = std::hypot(D[0], D[1]);
  const double tol = 1e-10 * std::max({1.0, a.r, b.r});
  // Concentric circles, or one strictly inside the other, have no common tangent.
  if (!(delta > tol) || delta < std::fabs(a.r - b.r) - tol) return 1;
  const double u[2] = {D[0] / delta, D[1] / delta};
  const int o = c0->orientation;
  if (delta <= std::fabs(a.r - b.r) + tol) {
    // Touching from inside: a straight of zero length at the touching point.
    const double sg = a.r >= b.r ? 1.0 : -1.0;
    const double t[2] = {a.c[0] + sg * a.r * u[0], a.c[1] + sg * a.r * u[1]};
    const double d[2] = {-o * sg * u[1], o * sg * u[0]};
    circles_straight(t, t, d, &straights[0]);
    if (measures) measures[0] = 0.0;
    *count = 1;
    return 0;
  }
  for (int k = 0; k < 2; ++k) {
    // The first straight leaves c0 in its own running sense, the second against it. c0's
    // orientation must be 1 or -1, as it signs the offsets.
    const int sg = k == 0 ? o : -o;
    // Sine of the tilt against the line of centres: radii 3 and 1 at distance 4 give 0.5, or 30
    // degrees. The max keeps rounding from feeding sqrt a negative.
    const double sn = sg * (a.r - b.r) / delta, cs = std::sqrt(std::max(0.0, 1.0 - sn * sn));
    const double d[2] = {cs * u[0] - sn * u[1], sn * u[0] + cs * u[1]};
    const double n[2] = {-d[1], d[0]};
    // Both contacts are offset to the same side of the straight, which makes the tangent an
    // exterior one.
    const double t0[2] = {a.c[0] - sg * a.r * n[0], a.c[1] - sg * a.r * n[1]};
    const double t1[2] = {b.c[0] - sg * b.r * n[0], b.c[1] - sg * b.r * n[1]};
    circles_straight(t0, t1, d, &straights[k]);
    if (measures) measures[k] = k;
  }
  *count = 2;
  return 0;
}

// Of the two crossing tangents this returns the one that leaves c0 in its running sense; swapping
// that orientation selects the other.
int ARC_SPLINE_ask_tangents_interior_to_circles_2d(const ARC_SPLINE_1_seg_2d_s* c0, const ARC_SPLINE_1_seg_2d_s* c1,
                                                   int* count, ARC_SPLINE_1_seg_2d_s straights[2]) {
  *count = 0;
  CircleV a, b;
  if (!straights || !circles_of(c0, &a) || !circles_of(c1, &b)) return 1;
  const double D[2] = {b.c[0] - a.c[0], b.c[1] - a.c[1]};
  const double delta = std::hypot(D[0], D[1]);
  const double tol = 1e-10 * std::max({1.0, a.r, b.r});
  // Overlapping or nested circles have no interior tangent.
  if (delta < a.r + b.r - tol || !(delta > 0.0)) return 1;
  const double u[2] = {D[0] / delta, D[1] / delta};
  const int o = c0->orientation;
  // Circles touching from outside share one tangent at the contact, returned as a straight of zero
  // length that still carries c0's direction.
  if (delta <= a.r + b.r + tol) {
    const double t[2] = {a.c[0] + a.r * u[0], a.c[1] + a.r * u[1]};
    const double d[2] = {-o * u[1], o * u[0]};
    circles_straight(t, t, d, &straights[0]);
    *count = 1;
    return 0;
  }
  // The radii add here because the straight crosses between the circles: 1 and 1 at distance 4
  // give a tilt of 30 degrees.
  const double sn = o * (a.r + b.r) / delta, cs = std::sqrt(std::max(0.0, 1.0 - sn * sn));
  const double d[2] = {cs * u[0] - sn * u[1], sn * u[0] + cs * u[1]};
  const double n[2] = {-d[1], d[0]};
  const double t0[2] = {a.c[0] - o * a.r * n[0], a.c[1] - o * a.r * n[1]};
  // The opposite sign to t0 puts the two centres on different sides of the straight.
  const double t1[2] = {b.c[0] + o * b.r * n[0], b.c[1] + o * b.r * n[1]};
  circles_straight(t0, t1, d, &straights[0]);
  *count = 1;
  return 0;
}

int ARC_SPLINE_ask_convexities_of_tri_arc_2d(const double tols[2], const double p0[2], const double t0[2],
                                             const double p1[2], const double t1[2], int mode, int* case_code,
                                             int* s0, int* s1, double uv[2], double X[2], double B[2], double C[2],
                                             char* side) {
  (void)mode;
  *case_code = 0;
  *s0 = *s1 = -2;
  *side = 'n';
  uv[0] = uv[1] = 0.0;
  for (int i = 0; i < 2; ++i) X[i] = B[i] = p0[i], C[i] = p1[i];
  const double tol = tols ? tols[0] : 0.0;
  // The angle tolerance becomes a sine so that it can be compared with cross products, which are
  // sines only if t0 and t1 are unit vectors.
  const double band = std::sin((tols ? tols[1] : 0.0) * kCirclesPi / 180.0);
  const double c[2] = {p1[0] - p0[0], p1[1] - p0[1]};
  const double len = std::hypot(c[0], c[1]);
  // Without a chord the signs stay at -2, meaning not determined. This and the later exits all
  // return 0; the outcome is in the codes.
  if (!(len > tol)) return 0;
  *s0 = circles_sign(cross2(t0, c) / len, band);
  *s1 = circles_sign(cross2(c, t1) / len, band);
  const double cr = cross2(t0, t1);
  if (std::fabs(cr) <= band || std::fabs(cr) <= 1e-12) {
    // Parallel tangents never meet in one point: case 2 is the same direction, case 1 a reversal.
    if (dot2(t0, t1) > 0.0) {
      *case_code = 2;
      return 0;
    }
    *case_code = 1;
    const double along = dot2(c, t0);
    // The foot of p1 on the start tangent. With p0 = (0, 0), t0 = (1, 0), p1 = (2, 2), t1 = (-1,
    // 0) it is (2, 0), from where a half circle reaches p1.
    for (int i = 0; i < 2; ++i) B[i] = X[i] = p0[i] + along * t0[i];
    *side = along > tol ? 'r' : 'e';
    return 0;
  }
  // Solves u * t0 + v * t1 = c, so the end tangents meet at p0 + u * t0 = p1 - v * t1. For p0 =
  // (0, 0), t0 = (1, 0), p1 = (4, 2), t1 = (0, 1): u = 4, v = 2, X = (4, 0).
  const double u = cross2(c, t1) / cr, v = cross2(t0, c) / cr;
  uv[0] = u;
  uv[1] = v;
  for (int i = 0; i < 2; ++i) X[i] = p0[i] + u * t0[i];
  // Different turns at the ends mean an inflection, and a zero means an end tangent along the
  // chord. uv and X are already filled, while side stays 'n'.
  if (*s0 == 0 || *s1 == 0 || *s0 != *s1) return 0;
  // The meeting point must lie ahead of p0 and behind p1, otherwise the signs are withdrawn.
  if (!(u > tol) || !(v > tol)) {
    *s0 = *s1 = -2;
    return 0;
  }
  if (std::fabs(u - v) <= tol) {
    *side = 'e';
  } else if (u < v) {
    *side = 'l';
    // The start leg is shorter: C moves along the end tangent until both legs from X measure u, as
    // an arc tangent to both lines requires.
    for (int i = 0; i < 2; ++i) C[i] = X[i] + u * t1[i];
  } else {
    *side = 'r';
    // The end leg is shorter, so B moves instead: in the example to (4, 0) - 2 * (1, 0) = (2, 0),
    // from where an arc of radius 2 reaches p1.
    for (int i = 0; i < 2; ++i) B[i] = X[i] - v * t0[i];
  }
  return 0;
}

}  // extern "C"
