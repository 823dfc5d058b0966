// Closed-form sections and the projective constructions of conics.

#include "section_forms.h"

#include <cmath>

namespace reckon_detail {
namespace sections {

using Vorn::Math::cross;
using Vorn::Math::dot;
using Vorn::Math::length;
using Vorn::Sweep::SectionLayout;

namespace {

void set(double* poles, double* weights, int i, const V& p, double w) {
  put(p, poles + 3 * i);
  weights[i] = w;
}

// Homogeneous plane coordinates (x, y, 1) of a point in the frame (o; e1, e2).
struct Plane2 {
  V o, e1, e2;
  Plane2(const V& origin, const V& n) : o(origin) {
    const V nn = unit_of(n);
    // The trial axis must not run along the normal, or the cross product below would vanish. A
    // unit normal with |x| under 0.7 is well away from the x axis, and one with a larger |x| has
    // |y| of at most about 0.71, so the y axis serves.
    const V trial = std::fabs(nn.x) < 0.7 ? V{1, 0, 0} : V{0, 1, 0};
    e1 = unit_of(cross(nn, trial));
    e2 = cross(nn, e1);
  }
  V h(const V& p) const { return V{dot(p - o, e1), dot(p - o, e2), 1.0}; }
  // A direction gets 0 as its last coordinate, a point at infinity, so that joining it to a point
  // gives the line through that point along the direction.
  V dir(const V& d) const { return V{dot(d, e1), dot(d, e2), 0.0}; }
  // Cartesian point of a finite homogeneous point.
  bool point(const V& h, V& out, double scale) const {
    // Parallel lines meet at z = 0 and have no Cartesian point. The test is written negated so
    // that a NaN is refused as well.
    if (!(std::fabs(h.z) > 1e-12 * scale)) return false;
    out = o + e1 * (h.x / h.z) + e2 * (h.y / h.z);
    return true;
  }
};

// Scale of a homogeneous point or line for the tests of zero.
double hsize(const V& a) { return std::fabs(a.x) + std::fabs(a.y) + std::fabs(a.z); }

// In homogeneous plane coordinates the cross product of two points is their line and that of two
// lines is their common point, which is why the conic constructions below also call cross directly
// on lines.
V join(const V& a, const V& b) { return cross(a, b); }

}  // namespace

SectionLayout shoulder_layout(int form) {
  if (form == 1) return hermite_layout(3);
  if (form == 2) return hermite_layout(5);
  SectionLayout l;
  l.degree = 2;
  l.poles = 3;
  l.knots = {0.0, 1.0};
  l.mults = {3, 3};
  l.rational = true;
  return l;
}

// Two quadratic spans for an open arc and four for the circle. The poles follow from the
// multiplicities less degree + 1: 3 + 2 + 3 - 3 = 5, and 3 + 2 + 2 + 2 + 3 - 3 = 9. arc_section
// must fill the same number.
SectionLayout arc_layout(bool full) {
  SectionLayout l;
  l.degree = 2;
  l.rational = true;
  if (full) {
    l.poles = 9;
    l.knots = {0.0, 0.25, 0.5, 0.75, 1.0};
    l.mults = {3, 2, 2, 2, 3};
  } else {
    l.poles = 5;
    l.knots = {0.0, 0.5, 1.0};
    l.mults = {3, 2, 3};
  }
  return l;
}

SectionLayout hermite_layout(int degree) {
  SectionLayout l;
  l.degree = degree;
  l.poles = degree + 1;
  l.knots = {0.0, 1.0};
  l.mults = {degree + 1, degree + 1};
  l.rational = false;
  return l;
}

SectionLayout line_layout() { return hermite_layout(1); }

int shoulder_section(int form, const V& p0, const V& apex, const V& p2, double rho, double* poles, double* weights) {
  // At rho 0.75 the cubic's factor l reaches 1 and both inner poles meet in the apex; a larger rho
  // would carry them past it. The small allowance admits 0.75 with rounding error.
  if (!(rho > 0.0) || !(form == 0 ? rho < 1.0 : rho <= 0.75 + 1e-12)) return 5;
  if (form == 1) {
    // At the middle parameter the cubic lies at mid + 3/4 l (apex - mid), so l = 4 rho / 3 puts
    // the shoulder at rho. For rho 0.5, l is 2/3.
    const double l = 4.0 * rho / 3.0;
    set(poles, weights, 0, p0, 1.0);
    set(poles, weights, 1, p0 + (apex - p0) * l, 1.0);
    set(poles, weights, 2, p2 + (apex - p2) * l, 1.0);
    set(poles, weights, 3, p2, 1.0);
    return 0;
  }
  if (form == 2) {
    // The middle of the quintic is mid + 25/16 a (apex - mid), which gives a. With b = 2a the
    // first three poles are evenly spaced on the end tangent, so the second derivative, and with
    // it the curvature, is zero at both ends.
    const double a = 16.0 * rho / 25.0, b = 2.0 * a;
    set(poles, weights, 0, p0, 1.0);
    set(poles, weights, 1, p0 + (apex - p0) * a, 1.0);
    set(poles, weights, 2, p0 + (apex - p0) * b, 1.0);
    set(poles, weights, 3, p2 + (apex - p2) * b, 1.0);
    set(poles, weights, 4, p2 + (apex - p2) * a, 1.0);
    set(poles, weights, 5, p2, 1.0);
    return 0;
  }
  set(poles, weights, 0, p0, 1.0);
  set(poles, weights, 1, apex, rho / (1.0 - rho));
  set(poles, weights, 2, p2, 1.0);
  return 0;
}

int arc_section(const V& c, const V& x, const V& y, double r, double sweep, bool full, double* poles,
                double* weights) {
  if (!(r > 0.0)) return 4;
  auto at = [&](double a, double scale) { return c + (x * std::cos(a) + y * std::sin(a)) * (r * scale); };
  if (full) {
    // Odd poles are the corners of the square around the circle, at r times the square root of 2,
    // and even ones touch the circle. The sweep argument is not read here.
    const double w = std::sqrt(0.5);
    for (int i = 0; i < 9; ++i) {
      const bool mid = (i % 2) == 1;
      set(poles, weights, i, at(i * kPi / 4.0, mid ? 1.0 / w : 1.0), mid ? w : 1.0);
    }
    return 0;
  }
  if (!(sweep > 1e-9) || !(sweep < 2.0 * kPi - 1e-9)) return 4;
  // Each of the two spans covers half the sweep, so its middle weight is the cosine of a quarter
  // of it. A sweep below a full turn keeps that cosine positive. For 90 degrees q is 22.5, w about
  // 0.924, and the odd poles lie at about 1.082 r.
  const double q = sweep / 4.0, w = std::cos(q);
  for (int i = 0; i < 5; ++i) {
    const bool mid = (i % 2) == 1;
    set(poles, weights, i, at(i * q, mid ? 1.0 / w : 1.0), mid ? w : 1.0);
  }
  return 0;
}

int arc_three_points(const V& p0, const V& p1, const V& p2, double* poles, double* weights) {
  const V a = p1 - p0, b = p2 - p0, k = cross(a, b);
  const double kk = dot(k, k);
  // Relative to the lengths, so the size of the model does not matter; coincident points fail here
  // too.
  if (!(kk > 1e-20 * dot(a, a) * dot(b, b)) || kk == 0.0) return 4;
  const V c = p0 + cross(b * dot(a, a) - a * dot(b, b), k) * (1.0 / (2.0 * kk));
  const V x = unit_of(p0 - c), y = cross(unit_of(k), x);
  const V e = p2 - c;
  double sweep = std::atan2(dot(e, y), dot(e, x));
  // With y taken about k, the turn from p0 to p2 in the positive sense passes p1. atan2 gives a
  // negative angle for a major arc: points at 0, 90 and 270 degrees give -90, which becomes 270.
  if (sweep <= 0.0) sweep += 2.0 * kPi;
  return arc_section(c, x, y, length(p0 - c), sweep, false, poles, weights);
}

int arc_tangent_end(const V& p0, const V& t0, const V& p1, double* poles, double* weights) {
  const V c = p1 - p0, m = c - t0 * dot(c, t0);
  if (!(length(m) > 1e-9 * length(c)) || length(c) == 0.0) return 4;
  const V mu = unit_of(m);
  // The centre lies on the normal mu at p0, and equal distance to p0 and p1 gives r = c.c / (2
  // c.mu). From the origin along (1, 0) to (1, 1) the radius is 1, the centre (0, 1) and the sweep
  // 90 degrees. t0 must be a unit vector.
  const double r = dot(c, c) / (2.0 * dot(c, mu));
  const V centre = p0 + mu * r, x = mu * -1.0, y = t0;
  const V e = p1 - centre;
  double sweep = std::atan2(dot(e, y), dot(e, x));
  if (sweep <= 0.0) sweep += 2.0 * kPi;
  return arc_section(centre, x, y, r, sweep, false, poles, weights);
}

// The end derivative of a cubic Bezier is three times the first pole difference, hence the thirds.
void hermite_cubic(const V& p0, const V& d0, const V& p2, const V& d2, double* poles, double* weights) {
  set(poles, weights, 0, p0, 1.0);
  set(poles, weights, 1, p0 + d0 * (1.0 / 3.0), 1.0);
  set(poles, weights, 2, p2 - d2 * (1.0 / 3.0), 1.0);
  set(poles, weights, 3, p2, 1.0);
}

// From P' = 5 (P1 - P0) and P'' = 20 (P2 - 2 P1 + P0) at the start, and the mirrored relations at
// the end.
void hermite_quintic(const V& p0, const V& d0, const V& a0, const V& p2, const V& d2, const V& a2, double* poles,
                     double* weights) {
  set(poles, weights, 0, p0, 1.0);
  set(poles, weights, 1, p0 + d0 * 0.2, 1.0);
  set(poles, weights, 2, p0 + d0 * 0.4 + a0 * 0.05, 1.0);
  set(poles, weights, 3, p2 - d2 * 0.4 + a2 * 0.05, 1.0);
  set(poles, weights, 4, p2 - d2 * 0.2, 1.0);
  set(poles, weights, 5, p2, 1.0);
}

void line_section(const V& p0, const V& p1, double* poles, double* weights) {
  set(poles, weights, 0, p0, 1.0);
  set(poles, weights, 1, p1, 1.0);
}

bool apex_of(const V& p0, const V& t0, const V& p2, const V& t2, V& apex) {
  // Least squares for p0 + a t0 = p2 + b t2.
  const double a11 = dot(t0, t0), a12 = -dot(t0, t2), a22 = dot(t2, t2);
  const V d = p2 - p0;
  const double r1 = dot(t0, d), r2 = -dot(t2, d);
  const double det = a11 * a22 - a12 * a12;
  if (!(std::fabs(det) > 1e-14 * a11 * a22)) return false;
  // Only the parameter on the first line is solved for, so for lines that miss each other the apex
  // is the point of the first line nearest the second. It may be negative, putting the apex behind
  // p0; the signs of t0 and t2 do not change the result.
  const double a = (r1 * a22 - a12 * r2) / det;
  apex = p0 + t0 * a;
  return std::isfinite(a);
}

bool rho_through(const V& p0, const V& apex, const V& p2, const V& point, double& rho) {
  const V e1 = apex - p0, e2 = p2 - p0, d = point - p0;
  const double g11 = dot(e1, e1), g12 = dot(e1, e2), g22 = dot(e2, e2);
  const double det = g11 * g22 - g12 * g12;
  if (!(det > 1e-14 * g11 * g22)) return false;
  const double r1 = dot(d, e1), r2 = dot(d, e2);
  const double b1 = (r1 * g22 - g12 * r2) / det, b2 = (g11 * r2 - g12 * r1) / det, b0 = 1.0 - b1 - b2;
  if (!(b0 > 0.0 && b1 > 0.0 && b2 > 0.0)) return false;
  // A point off the triangle's plane counts by its projection. For weights b0 = b2 = 0.25 and b1 =
  // 0.5, w is 1 and rho 0.5, the parabola's shoulder.
  const double w = b1 / (2.0 * std::sqrt(b0 * b2));
  rho = w / (1.0 + w);
  return std::isfinite(rho);
}

bool rho_tangent_to(const V& p0, const V& apex, const V& p2, const V& h1, const V& h2, double& rho) {
  const V n = cross(apex - p0, p2 - p0), dir = h2 - h1;
  if (!(length(n) > 0.0) || !(length(dir) > 0.0)) return false;
  // A signed measure of the distance from the line. Along the conic its numerator is l0 (1-t)^2 +
  // 2 w l1 t (1-t) + l2 t^2, and tangency means a double root, w^2 l1^2 = l0 l2. That needs both
  // ends on one side of the line and the apex on the other.
  auto phi = [&](const V& x) { return dot(cross(x - h1, dir), n); };
  const double l0 = phi(p0), l1 = phi(apex), l2 = phi(p2);
  if (!(l0 * l2 > 0.0) || !(l0 * l1 < 0.0)) return false;
  const double w = std::sqrt(l0 * l2) / std::fabs(l1);
  rho = w / (1.0 + w);
  return std::isfinite(rho) && rho > 0.0 && rho < 1.0;
}

namespace {

// Apex and rho of the conic with the end tangent lines t0 (at h0) and t4
// (at h4), through the middle point; every other point must give a
// positive weight too.
bool finish(const Plane2& pl, const V& t0, const V& t4, const V& p0, const V& p4, const V* inner, int n_inner,
            V& apex, double& rho) {
  const V a = cross(t0, t4);
  if (!pl.point(a, apex, hsize(t0) * hsize(t4))) return false;
  double r = 0.0;
  for (int i = 0; i < n_inner; ++i) {
    double ri = 0.0;
    if (!rho_through(p0, apex, p4, inner[i], ri)) return false;
    // Index 1 supplies rho for three inner points and for two alike.
    if (i == n_inner / 2) r = ri;
  }
  rho = r;
  return rho > 0.0 && rho < 1.0;
}

}  // namespace

bool conic_five_points(const V p[5], const V& n, V& apex, double& rho) {
  const Plane2 pl(p[0], n);
  V h[5];
  double scale = 0.0;
  // Dividing by the largest distance from p[0] keeps the coordinates near 1, so the fixed 1e-12
  // limits below do not depend on the model's size.
  for (int i = 0; i < 5; ++i) scale = std::fmax(scale, length(p[i] - p[0]));
  if (!(scale > 0.0)) return false;
  for (int i = 0; i < 5; ++i) {
    h[i] = pl.h(p[i]);
    h[i] = V{h[i].x / scale, h[i].y / scale, 1.0};
  }
  // Pascal on the hexagon h0 h0 h1 h2 h3 h4: the tangent at h0.
  const V y0 = cross(join(h[0], h[1]), join(h[3], h[4]));
  const V z0 = cross(join(h[1], h[2]), join(h[4], h[0]));
  const V x0 = cross(join(y0, z0), join(h[2], h[3]));
  const V t0 = join(h[0], x0);
  // And on h4 h4 h3 h2 h1 h0: the tangent at h4.
  const V y4 = cross(join(h[4], h[3]), join(h[1], h[0]));
  const V z4 = cross(join(h[3], h[2]), join(h[0], h[4]));
  const V x4 = cross(join(y4, z4), join(h[2], h[1]));
  const V t4 = join(h[4], x4);
  if (!(hsize(t0) > 1e-12) || !(hsize(t4) > 1e-12)) return false;
  // The frame's coordinates were divided by scale.
  Plane2 unscaled = pl;
  // The stretched axes turn scaled coordinates back into model points. They are no longer unit
  // vectors, so this copy suits point() but not h() or dir(), and finish calls point() alone.
  unscaled.e1 = pl.e1 * scale;
  unscaled.e2 = pl.e2 * scale;
  const V inner[3] = {p[1], p[2], p[3]};
  return finish(unscaled, t0, t4, p[0], p[4], inner, 3, apex, rho);
}

bool conic_four_points_slope(const V& p0, const V& t0, const V& q1, const V& q2, const V& p4, const V& n, V& apex,
                             double& rho) {
  const Plane2 pl(p0, n);
  const V h0 = pl.h(p0), h1 = pl.h(q1), h2 = pl.h(q2), h4 = pl.h(p4);
  const V tl0 = join(h0, pl.dir(t0));
  // Pascal on h4 h4 q2 q1 h0 h0, the side h0 h0 the given tangent.
  const V y = cross(join(h4, h2), tl0);
  const V z = cross(join(h2, h1), join(h0, h4));
  const V x = cross(join(y, z), join(h1, h0));
  const V tl4 = join(h4, x);
  // The coordinates are not scaled here, so the limit for a vanished line grows with the two
  // points joined.
  if (!(hsize(tl4) > 1e-12 * hsize(h4) * hsize(x))) return false;
  const V inner[2] = {q1, q2};
  return finish(pl, tl0, tl4, p0, p4, inner, 2, apex, rho);
}

}  // namespace sections
}  // namespace reckon_detail
