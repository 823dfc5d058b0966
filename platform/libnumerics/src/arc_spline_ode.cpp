// Plane primitives of conic construction.

#include "numerics/arc_spline_ode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "numerics/vec3.h"

namespace {

// Solves small plane problems: where two lines meet, how three points lie, the arc that leaves a
// point along a tangent and ends at a second point, and the real roots of a quadratic. Each solver
// works from its arguments alone and reports degenerate input through a code. This distance serves
// the two three-point tests.
double aso_dist(const double a[2], const double b[2]) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

}  // namespace

extern "C" {

// Answers 0 for a single crossing, 2 for the same line within tols[0], 1 for separate parallels or
// a zero direction. Unless it answers 0, point is p0 and both parameters are 0. tols[1] is a
// cosine, not an angle.
int ARC_SPLINE_inter_line_line_2d(const double p0[2], const double d0[2], const double p1[2], const double d1[2],
                                  const double tols[2], int mode, double point[2], double params[2]) {
  (void)mode;
  const double l0 = std::hypot(d0[0], d0[1]), l1 = std::hypot(d1[0], d1[1]);
  point[0] = p0[0], point[1] = p0[1];
  params[0] = params[1] = 0.0;
  const double tol = tols ? tols[0] : 1e-10, cos_parallel = tols ? tols[1] : 1.0 - 1e-12;
  if (!(l0 > 0.0 && l1 > 0.0)) return 1;
  const double c = std::fabs(Vorn::Math::dot2(d0, d1)) / (l0 * l1);
  const double w[2] = {p1[0] - p0[0], p1[1] - p0[1]};
  if (c >= cos_parallel) return std::fabs(Vorn::Math::cross2(d0, w)) / l0 <= tol ? 2 : 1;
  const double det = Vorn::Math::cross2(d0, d1);
  // Parameters count in lengths of d0 and d1. Lines (0,0) + s (2,0) and (4,-1) + t (0,1) have det
  // 2, s = 4 / 2 = 2, t = 2 / 2 = 1, and meet at (4,0).
  params[0] = Vorn::Math::cross2(w, d1) / det;
  params[1] = Vorn::Math::cross2(w, d0) / det;
  point[0] = p0[0] + params[0] * d0[0];
  point[1] = p0[1] + params[0] * d0[1];
  return 0;
}

int ARC_SPLINE_ask_3pts_collinearity_2d(const double A[2], const double B[2], const double C[2], int mode,
                                        const double* tols, int* side) {
  if (side) *side = 0;
  const double tol = tols ? tols[0] : 1e-10;
  if (aso_dist(A, B) <= tol || aso_dist(B, C) <= tol || aso_dist(A, C) <= tol) return 2;
  // Distance of the middle point from the line through the farthest pair.
  const double* p[3] = {A, B, C};
  const double ab = aso_dist(A, B), bc = aso_dist(B, C), ac = aso_dist(A, C);
  int i = 0, j = 2, k = 1;
  if (ab >= bc && ab >= ac) i = 0, j = 1, k = 2;
  else if (bc >= ab && bc >= ac) i = 1, j = 2, k = 0;
  const double e[2] = {p[j][0] - p[i][0], p[j][1] - p[i][1]}, f[2] = {p[k][0] - p[i][0], p[k][1] - p[i][1]};
  const bool collinear = std::fabs(Vorn::Math::cross2(e, f)) / std::hypot(e[0], e[1]) <= tol;
  // The side follows the path A, B, C: 1 for a left turn at B, -1 for a right turn. Collinear
  // points leave it 0.
  if (mode == 2 && side && !collinear) {
    const double u[2] = {B[0] - A[0], B[1] - A[1]}, v[2] = {C[0] - B[0], C[1] - B[1]};
    *side = Vorn::Math::cross2(u, v) > 0.0 ? 1 : -1;
  }
  return collinear ? 1 : 0;
}

// Tells which point lies between the other two, opposite the longest chord: 1 for C, 2 for A, 3
// for B. Note the argument order A, C, B.
int ARC_SPLINE_re_order_3pts_2d(const double A[2], const double C[2], const double B[2], double tol) {
  (void)tol;
  const double ab = aso_dist(A, B), bc = aso_dist(B, C), ac = aso_dist(A, C);
  if (ab >= bc && ab >= ac) return 1;
  if (bc >= ab && bc >= ac) return 2;
  return 3;
}

void ARC_SPLINE_cre_circle_from_chord_end_data_2d(const double p0[2], const double t0[2], const double p1[2],
                                                  const double t1[2], int orientation, double* radius,
                                                  ARC_SPLINE_1_seg_2d_s* seg, int* status) {
  (void)t1;
  (void)orientation;
  *status = 1;
  std::memset(seg, 0, sizeof(*seg));
  const double lt = std::hypot(t0[0], t0[1]);
  if (!(lt > 0.0)) return;
  const double t[2] = {t0[0] / lt, t0[1] / lt}, n[2] = {-t[1], t[0]};
  const double w[2] = {p1[0] - p0[0], p1[1] - p0[1]};
  const double wn = Vorn::Math::dot2(w, n);
  // With p1 on the tangent line, or equal to p0, no finite circle exists; status stays 1 and
  // radius is not written.
  if (std::fabs(wn) <= 1e-14 * std::hypot(w[0], w[1])) return;
  // Follows from |w - r n| = |r|. For p0 (0,0), tangent (1,0), p1 (1,1): r = 2 / 2 = 1, centre
  // (0,1), sweep 90 degrees.
  const double r = Vorn::Math::dot2(w, w) / (2.0 * wn);  // signed: positive turns left
  const int sense = r > 0.0 ? 1 : -1;
  const double c[2] = {p0[0] + r * n[0], p0[1] + r * n[1]};
  const double a0 = std::atan2(p0[1] - c[1], p0[0] - c[0]), a1 = std::atan2(p1[1] - c[1], p1[0] - c[0]);
  // atan2 jumps at 180 degrees, so the difference is brought into (0, 360] along the turning
  // sense.
  double sweep = sense * (a1 - a0);
  while (sweep <= 0.0) sweep += 2.0 * M_PI;
  while (sweep > 2.0 * M_PI) sweep -= 2.0 * M_PI;
  const double deg = 180.0 / M_PI;
  seg->type = 1;
  seg->orientation = sense;
  seg->start_pt[0] = p0[0], seg->start_pt[1] = p0[1];
  // Both angles are tangent headings, not polar angles about the centre; the end may pass 180 or
  // -180.
  seg->start_angle = std::atan2(t[1], t[0]) * deg;
  seg->end_angle = seg->start_angle + sense * sweep * deg;
  seg->center[0] = c[0], seg->center[1] = c[1];
  seg->direction[0] = t[0], seg->direction[1] = t[1];
  seg->radius_or_length = std::fabs(r);
  if (radius) *radius = std::fabs(r);
  *status = 0;
}

// Answers 1 only when all coefficients are zero; no real root is 0 with count 0. Two roots come in
// ascending order.
int ARC_SPLINE_solve_quadratic_eqt(double a, double b, double c, int* count, double roots[2]) {
  *count = 0;
  roots[0] = roots[1] = 0.0;
  const double scale = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
  if (scale == 0.0) return 1;
  if (std::fabs(a) <= 1e-14 * scale) {
    if (std::fabs(b) <= 1e-14 * scale) return 0;
    roots[0] = -c / b;
    *count = 1;
    return 0;
  }
  const double disc = b * b - 4.0 * a * c;
  if (disc < -1e-14 * b * b) return 0;
  if (disc <= 1e-14 * b * b) {
    roots[0] = -b / (2.0 * a);
    *count = 1;
    return 0;
  }
  // The stable form of the two roots.
  const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
  // q adds numbers of like sign, avoiding cancellation, and the other root follows from the
  // product c / a. For 1, -3, 2: q = 2, roots 2 and 1, then swapped.
  roots[0] = q / a;
  roots[1] = c / q;
  if (roots[0] > roots[1]) std::swap(roots[0], roots[1]);
  *count = 2;
  return 0;
}

}  // extern "C"
