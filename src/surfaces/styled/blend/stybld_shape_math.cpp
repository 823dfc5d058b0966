// Differential geometry and B-spline services of the styled blend.

#include "surfaces/styled/blend/stybld_shape_math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "numerics/dense.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve_sampling.h"
#include "reckon/foot_search.h"
#include "reckon/loft.h"
#include "reckon/rho_sections.h"
#include "surfaces/section/secsrf_internal.h"
#include "surfaces/styled/blend/stybld_laws.h"
#include "surfaces/styled/network/styled_surf.h"
#include "vxengine/vx.h"

namespace stybld_shape {

using namespace Vorn::Math;

// Lengths, speeds and denominators below this count as zero in the functions here. The threshold
// is absolute, so how strict it is depends on the size of the vectors passed in.
constexpr double kSmall = 1e-10;

// Solves a x + b y = e, c x + d y = f; false unless |det| 1e10 exceeds the
// numerators.
bool Solve2(double a, double b, double c, double d, double e, double f, double* x, double* y) {
  // Cramer's rule. For x + y = 3 and x - y = 1, det is -2, nx is -4 and ny is -2, which gives x =
  // 2 and y = 1.
  const double det = a * d - b * c, nx = e * d - b * f, ny = a * f - e * c;
  const double limit = std::fabs(det) * 1e10;
  // Written as negated comparisons so that a NaN also fails. A zero determinant makes limit 0,
  // which exceeds nothing, so singular systems are refused even with zero numerators. On failure x
  // and y are left as they were.
  if (!(limit > std::fabs(nx)) || !(limit > std::fabs(ny))) return false;
  *x = nx / det;
  *y = ny / det;
  return true;
}

// (alpha, beta) with alpha Pa + beta Pb the tangent part of v, by the 2x2
// normal equations.
bool TangentCoords(const double* pa, const double* pb, const double* v, double* alpha, double* beta) {
  // The matrix is symmetric, hence dot(pa, pb) twice. The part of v normal to both partials drops
  // out of the right-hand side. With pa = (1,0,0), pb = (0,2,0) and v = (3,4,5) the system is x =
  // 3, 4y = 8, so alpha = 3 and beta = 2. Parallel or vanishing partials make Solve2 return false.
  return Solve2(dot(pa, pa), dot(pa, pb), dot(pa, pb), dot(pb, pb), dot(pa, v), dot(pb, v), alpha, beta);
}

// Second derivative of a surface along the parameter direction (a, b), without the part due to a
// and b themselves changing. The mixed partial counts twice because it arises from both orders of
// differentiation.
void Combine2(const double* paa, const double* pab, const double* pbb, double a, double b, double* out) {
  for (int i = 0; i < 3; ++i) out[i] = paa[i] * a * a + 2.0 * pab[i] * a * b + pbb[i] * b * b;
}

}  // namespace stybld_shape

namespace Vorn::ModlSurface::Styled {

// Builds two unit vectors perpendicular to direction and to each other, with e2 = e1 x direction.
// Returns false when direction is shorter than kSmall; e1 and e2 are written once both are ready,
// so a failure leaves them alone.
bool SectionFrame(const double* direction, double* e1, double* e2) {
  using namespace stybld_shape;
  double d[3];
  if (!unit(direction, kSmall, d)) return false;
  double f[3];
  const double ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
  // The branches divide by the component of largest magnitude, which for a unit vector is at least
  // 0.577. For d = (0,0,1) the last branch gives f = (1,0,0) and then s = (0,-1,0). The frame
  // jumps where the largest component changes along a rail, which is what SectionRotation makes up
  // for.
  if (ax >= ay && ax >= az) {
    f[0] = -d[1] / d[0], f[1] = 1.0, f[2] = 0.0;
  } else if (ay > az) {
    f[0] = 0.0, f[1] = -d[2] / d[1], f[2] = 1.0;
  } else {
    f[0] = 1.0, f[1] = 0.0, f[2] = -d[0] / d[2];
  }
  double s[3];
  // One component of f is exactly 1, so its length is at least 1 before it is normalised.
  if (!unit(f, kSmall, f)) return false;
  cross(f, d, s);
  if (!unit(s, kSmall, s)) return false;
  copy(f, e1);
  copy(s, e2);
  return true;
}

// Chooses where on the circle about centre a section starts, so that the start lies close to the
// previous section's start and the lofted rows do not twist. The start point is centre + r (cosine
// e1 + sine e2). Without a previous start the angle is zero, on e1.
void SectionRotation(const double* centre, const double* e1, const double* e2, double r, const double* previous,
                     double* cosine, double* sine) {
  using namespace stybld_shape;
  *cosine = 1.0;
  *sine = 0.0;
  if (!previous) return;
  double pq[3];
  difference(centre, previous, pq);
  const double c = dot(pq, e1);
  // The arctangent below divides by c, so when the step from previous to centre has no e1 part the
  // start is put on e2 directly.
  if (std::fabs(c) < kSmall) {
    *cosine = 0.0;
    *sine = 1.0;
    return;
  }
  // The arctangent of a ratio fixes a line through the centre but not which side of it, so phi and
  // phi + pi are both candidates.
  const double phi = std::atan(dot(pq, e2) / c);
  auto start = [&](double angle, double* p) {
    for (int i = 0; i < 3; ++i) p[i] = centre[i] + r * (std::cos(angle) * e1[i] + std::sin(angle) * e2[i]);
  };
  double a[3], b[3];
  start(phi, a);
  start(phi + M_PI, b);
  // The nearer candidate wins. With the centre at the origin, e1 = x, r = 1 and previous =
  // (-1,0,0), phi is 0: the start at phi is 2 away, the one at phi + pi coincides with previous,
  // and pi is taken.
  const double angle = distance(a, previous) < distance(b, previous) ? phi : phi + M_PI;
  *cosine = std::cos(angle);
  *sine = std::sin(angle);
}

}  // namespace Vorn::ModlSurface::Styled

extern "C" {

// Turns a curve record of point and parameter derivatives, packed as triples, into point, unit
// tangent, curvature vector and the arc-length derivative of that curvature vector. The order is
// clamped to 0..3, and record must hold order + 1 triples. Returns -2 when the speed is below
// kSmall.
int STYBLD_unit_tangent_derivs(const double* record, int order, double* out) {
  using namespace stybld_shape;
  const int k = std::clamp(order, 0, 3);
  // Results gather in a local buffer, so out may be the same array as record and stays untouched
  // when the function returns -2.
  double res[12] = {};
  copy(record, res);
  if (k >= 1) {
    const double* d1 = record + 3;
    const double s = length(d1);
    if (!(s >= kSmall)) return -2;
    scale(d1, 1.0 / s, res + 3);
    if (k >= 2) {
      const double* d2 = record + 6;
      const double s4 = s * s * s * s;
      double c[3], w[3];
      // (D1 x D2) x D1 is the part of D2 across the curve times |D1| squared, and the division by
      // |D1|^4 makes it a curvature vector. On a circle of radius 2 with D1 = (0,2,0) and D2 =
      // (-2,0,0), w is (-8,0,0) and the result (-0.5,0,0): length 1/2, pointing to the centre.
      cross(d1, d2, c);
      cross(c, d1, w);
      scale(w, 1.0 / s4, res + 6);
      if (k == 3) {
        // d/dt of W / |D1|^4 with W = (D1 x D2) x D1: W' = (D1 x D3) x D1 +
        // (D1 x D2) x D2.
        const double* d3 = record + 9;
        double c3[3], w1[3], w2[3], dw[3];
        cross(d1, d3, c3);
        cross(c3, d1, w1);
        cross(c, d2, w2);
        sum(w1, w2, dw);
        double dk[3];
        scale(dw, 1.0 / s4, dk);
        // The quotient rule's other term: the derivative of |D1|^-4 is -4 (D1 . D2) / |D1|^6. The
        // last scaling by 1/|D1| turns the parameter derivative into one by arc length.
        add_scaled(dk, -4.0 * dot(d1, d2) / (s4 * s * s), w, dk);
        scale(dk, 1.0 / s, res + 9);
      }
    }
  }
  std::memcpy(out, res, sizeof(double) * 3 * static_cast<size_t>(k + 1));
  return 0;
}

// Arc-length derivatives, at a wall point, of the curve in which the plane through that point cuts
// the wall: point, unit tangent, curvature vector and third derivative, up to the order clamped to
// 0..3. The wall's partials are read as Pa, Pb, Paa, Pab, Pbb, Paaa, Paab, Pabb, Pbbb. Returns -2,
// with out untouched, when the section is not defined.
int STYBLD_section_derivs(const STYBLD_wall_point_s* wall, const double* normal_or_null, double* plane_normal,
                          int order, double* out) {
  using namespace stybld_shape;
  const int k = std::clamp(order, 0, 3);
  // Normalised in place, so the caller's plane_normal comes back as a unit vector. A supplied wall
  // normal is used as given and must already be unit.
  if (!unit(plane_normal, kSmall, plane_normal)) return -2;
  const double* d = wall->derivs;
  const double *pa = d, *pb = d + 3, *paa = d + 6, *pab = d + 9, *pbb = d + 12;
  double n[3];
  if (normal_or_null) {
    copy(normal_or_null, n);
  } else {
    cross(pa, pb, n);
    if (!unit(n, kSmall, n)) return -2;
  }
  double res[12] = {};
  copy(wall->point, res);
  double t[3];
  cross(n, plane_normal, t);
  // The section runs along both the wall and the plane, hence along the cross product of their
  // normals. If those are parallel the plane is tangent to the wall and no direction exists; at
  // order 0 that does not matter, as only the point is copied out.
  if (k >= 1 && !unit(t, kSmall, t)) return -2;
  copy(t, res + 3);
  if (k >= 2) {
    // c is the cosine of the angle between wall normal and plane normal and q its squared sine. It
    // divides the curvature below, so a near-tangent plane is refused.
    const double c = dot(n, plane_normal), q = 1.0 - c * c;
    if (std::fabs(q) < kSmall) return -2;
    double alpha = 0, beta = 0;
    if (!TangentCoords(pa, pb, t, &alpha, &beta)) return -2;
    double second[3];
    Combine2(paa, pab, pbb, alpha, beta, second);
    // The wall's normal curvature along the tangent. K must lie in the plane and have this as its
    // component on n: n - c * plane_normal lies in the plane and has the component q on n, hence
    // the factor ii / q. With ii = 0.5 and c = 0.6, q is 0.64 and |K| = 0.5 * 0.8 / 0.64 = 0.625,
    // the curvature of a radius 1.6 circle cut from a sphere of radius 2.
    const double ii = dot(n, second);
    double kv[3];
    add_scaled(n, -c, plane_normal, kv);
    scale(kv, ii / q, kv);
    copy(kv, res + 6);
    if (k == 3) {
      // The section C(s) = S(a(s), b(s)): C'' = a' Pa + b' Pb + (second form
      // terms); C''' = a'' Pa + b'' Pb + R, with a'', b'' from C''' . n_p = 0
      // and C''' . T = -|K|^2.
      double rest[3];
      // What remains of K after the second-form terms is tangent to the wall, so its coordinates
      // on Pa and Pb are the rates of change da and db of alpha and beta.
      difference(kv, second, rest);
      double da = 0, db = 0;
      if (!TangentCoords(pa, pb, rest, &da, &db)) return -2;
      const double *paaa = d + 15, *paab = d + 18, *pabb = d + 21, *pbbb = d + 24;
      double r[3];
      // The terms of C''' that do not hold the unknown second rates: the chain rule's mixed terms
      // with factor 3 and the cubic form in the third partials.
      for (int i = 0; i < 3; ++i)
        r[i] = 3.0 * (alpha * da * paa[i] + (da * beta + alpha * db) * pab[i] + beta * db * pbb[i]) +
               alpha * alpha * alpha * paaa[i] + 3.0 * alpha * alpha * beta * paab[i] +
               3.0 * alpha * beta * beta * pabb[i] + beta * beta * beta * pbbb[i];
      double dda = 0, ddb = 0;
      // The first equation keeps C''' in the section plane. The second comes from differentiating
      // T . K = 0 along the curve, which gives T . C''' + K . K = 0.
      if (!Solve2(dot(pa, plane_normal), dot(pb, plane_normal), dot(pa, t), dot(pb, t), -dot(r, plane_normal),
                  -dot(kv, kv) - dot(r, t), &dda, &ddb))
        return -2;
      for (int i = 0; i < 3; ++i) res[9 + i] = dda * pa[i] + ddb * pb[i] + r[i];
    }
  }
  std::memcpy(out, res, sizeof(double) * 3 * static_cast<size_t>(k + 1));
  return 0;
}

// First and second derivative, by the fraction of the rail's arc length, of the distance from one
// rail end to the boundary point. boundary holds point, unit tangent and curvature vector as
// triples, the layout STYBLD_section_derivs writes; wall_normal must be unit. out[0] and out[1]
// are the results, and -2 marks a degenerate rail or configuration.
int STYBLD_radius_derivs_along_curve(const OZ_CURVE_struct_s* rail, const double* wall_normal, double kappa,
                                     int at_start, const double* boundary, double* out) {
  using namespace stybld_shape;
  double lim[2], c[12] = {};
  if (evcrvp(rail, lim) != 0) return -2;
  double length_l = 0.0;
  if (ev_crv_length(rail, lim, &length_l) != 0 || !(length_l >= kSmall)) return -2;
  if (evcrve(rail, 3, at_start ? lim[0] : lim[1], c) != 0) return -2;
  const double *c1 = c + 3, *c2 = c + 6;
  const double speed = length(c1);
  if (!(speed >= kSmall)) return -2;
  const double *q0 = boundary, *tb = boundary + 3, *kb = boundary + 6;
  double dvec[3];
  difference(q0, c, dvec);
  const double dist = length(dvec);
  if (!(dist >= kSmall)) return -2;
  double u[3], t[3], w[3];
  scale(dvec, 1.0 / dist, u);
  scale(c1, 1.0 / speed, t);
  cross(t, u, w);
  double wc[3], wu[3];
  cross(w, c1, wc);
  cross(w, u, wu);
  const double denom = dot(tb, wu);
  if (std::fabs(dist * denom) < kSmall) return -2;
  // The boundary point moves with C' + A u, and A is chosen so that this velocity is perpendicular
  // to tb x w, that is, so that within the plane of t and u it follows the boundary tangent.
  const double a = -dot(tb, wc) / denom;
  // Converts from the rail parameter to the fraction of its length: with A = 2, speed 4 and length
  // 10 the result is 5. The second derivative is set to zero first because one exit below returns
  // success without computing it.
  out[0] = a * length_l / speed;
  out[1] = 0.0;
  // Once more along the rail: u is carried without turning about the rail
  // (u' along t), w = t x u, the boundary tangent turns with the boundary's
  // curvature whose normal part is the wall's kappa, at the boundary's speed
  // |C' + A u|.
  double dt[3];
  // Derivative of the unit tangent: the part of C'' across the rail divided by the speed. du then
  // keeps u . t constant, since u' . t = -u . t'.
  add_scaled(c2, -dot(c2, t), t, dt);
  scale(dt, 1.0 / speed, dt);
  double du[3], dw[3];
  scale(t, -dot(u, dt), du);
  cross(dt, u, dw);
  double q1[3];
  add_scaled(c1, a, u, q1);
  const double qspeed = length(q1);
  if (!(qspeed >= kSmall)) return -2;
  double kt[3];
  // Removes the normal part of the boundary's curvature vector and puts kappa in its place,
  // keeping the part that lies in the wall's tangent plane.
  add_scaled(kb, -dot(kb, wall_normal), wall_normal, kt);
  add_scaled(kt, kappa, wall_normal, kt);
  double dtb[3];
  scale(kt, qspeed, dtb);
  double m[3], dm[3], x1[3], x2[3];
  cross(tb, w, m);
  cross(dtb, w, x1);
  cross(tb, dw, x2);
  sum(x1, x2, dm);
  const double um = dot(u, m);
  if (std::fabs(um) < kSmall) return 0;
  double lhs[3];
  add_scaled(c2, a, du, lhs);
  // Differentiates (C' + A u) . m = 0 with m = tb x w: (C'' + A' u + A u') . m + (C' + A u) . m' =
  // 0, solved for A'. The scaling on the next line is the square of the factor used for out[0].
  const double da = -(dot(lhs, m) + dot(q1, dm)) / um;
  out[1] = da * length_l * length_l / (speed * speed);
  return 0;
}

// Nearest point of a wall to the given point, with normal and partial derivatives, either from a
// wall body or from a kernel surface. The output pointers may be null. out_derivs needs room for
// 27 values, and a surface delivers first derivatives whatever order is asked.
void STYBLD_closest_wall_point(int use_surface, const double* point, uint32_t body_or_surface, int order,
                               double* out_point, double* out_normal, double* out_derivs, int* failed) {
  using namespace stybld_shape;
  VORN_WITH_SITE({
    if (failed) *failed = 0;
    double record[30] = {}, normal[3] = {0, 0, 0};
    bool bad = false;
    if (!use_surface) {
      curvenet_eval_wall(point, static_cast<int>(body_or_surface), order, record, normal, nullptr, &bad);
    } else {
      // pxsfac[0] takes lengths into the kernel's units and pxsfac[1] brings them back.
      const double kp[3] = {point[0] * pxsfac[0], point[1] * pxsfac[0], point[2] * pxsfac[0]};
      secsrf::TagList nearest, params, tokens;
      double foot[3], dist = 0.0, uv[2] = {0.0, 0.0};
      // A non-zero kernel code is raised as an error offset by 820000, so code 5 becomes 820005,
      // and the remaining steps are not reached.
      auto kernel = [](int line, int code) {
        if (code != 0) ERROR_raise(__FILE__, line, 820000 + code, "styled blend: kernel error %d", code);
      };
      kernel(__LINE__, Vorn::Error::KernelCode([&] {
               return KI_clpten(static_cast<int>(body_or_surface), kp, 0, nullptr, nullptr, foot, &dist,
                                &nearest.list, &params.list, &tokens.list);
             }));
      // The search supplies the surface parameters; the point that is returned comes from
      // evaluating the surface there, together with its first derivatives.
      if (params.list) KI_gtrlli(params.list, 1, 2, uv);
      VX_VECTOR_s results[4] = {};
      VX_VECTOR_s kn{};
      kernel(__LINE__, Vorn::Error::KernelCode([&] {
               return VX_SURF_eval_with_normal(static_cast<int>(body_or_surface), VX_UV_s{uv[0], uv[1]}, 1, 1, 1,
                                               results, &kn);
             }));
      // The derivatives are lengths per unit of parameter, so they take the same factor as the
      // point.
      const double f = pxsfac[1];
      const VX_VECTOR_s* entries[3] = {&results[0], &results[1], &results[2]};
      for (int e = 0; e < 3; ++e) {
        record[3 * e] = entries[e]->x * f;
        record[3 * e + 1] = entries[e]->y * f;
        record[3 * e + 2] = entries[e]->z * f;
      }
      // The kernel's normal is reversed before it is handed out. A normal too short to normalise
      // sets the failed flag rather than raising.
      const double n[3] = {-kn.x, -kn.y, -kn.z};
      bad = !unit(n, kSmall, normal);
    }
    if (out_point) copy(record, out_point);
    const int k = use_surface ? 1 : std::clamp(order, 0, 3);
    static const int counts[4] = {0, 2, 5, 9};
    if (out_derivs) {
      // The table counts derivative vectors up to an order: 2 first, 3 second and 4 third. Order 2
      // copies 5 vectors, 15 values, and the other 12 stay zero.
      std::fill(out_derivs, out_derivs + 27, 0.0);
      std::copy(record + 3, record + 3 + 3 * counts[k], out_derivs);
    }
    if (out_normal) copy(normal, out_normal);
    if (failed && bad) *failed = 1;
  });
}

// Evaluates a B-surface into whichever outputs are not null. d1 takes 6 values, d2 takes 9 and d3
// takes 12. When the evaluation fails nothing is written, and where the partials are parallel the
// normal comes back as zero.
void STYBLD_evaluate_bsurf(const BSURF_DATA* s, double u, double v, int order, double* point, double* normal,
                           double* d1, double* d2, double* d3) {
  using namespace stybld_shape;
  const int k = std::clamp(order, 0, 3);
  // The normal needs first derivatives even at order 0. They are then evaluated but not written to
  // d1, which follows the caller's order.
  const int asked = normal ? std::max(k, 1) : k;
  double r[30] = {};
  if (ev4300(s, u, v, asked, r) != 0) return;
  if (point) copy(r, point);
  if (normal) {
    double n[3];
    cross(r + 3, r + 6, n);
    if (!unit(n, kSmall, normal)) std::fill(normal, normal + 3, 0.0);
  }
  if (d1 && k >= 1) std::copy(r + 3, r + 9, d1);
  if (d2 && k >= 2) {
    // ev4300 gives Suu, Svv, Suv.
    copy(r + 9, d2);
    // Stored as Suu, Suv, Svv, the order in which STYBLD_section_derivs reads its second partials.
    copy(r + 15, d2 + 3);
    copy(r + 12, d2 + 6);
  }
  if (d3 && k == 3) std::copy(r + 18, r + 30, d3);
}

// Finds count parameters that divide the curve into pieces of equal length, the ends being the
// curve's own limits. points may be null or take count triples. Needs a count of at least 2 and a
// parameter range of at least kSmall, otherwise returns -2.
int STYBLD_arc_length_params(const OZ_CURVE_struct_s* curve, int count, double* points, double* params) {
  using namespace stybld_shape;
  double lim[2];
  if (count <= 1 || !params || evcrvp(curve, lim) != 0) return -2;
  const double t0 = lim[0], t1 = lim[1];
  if (t1 - t0 < kSmall) return -2;
  constexpr int kSamples = 1000;
  std::vector<double> s(kSamples, 0.0), t(kSamples);
  double prev[3] = {0, 0, 0};
  for (int i = 0; i < kSamples; ++i) {
    t[static_cast<size_t>(i)] = t0 + (t1 - t0) * i / (kSamples - 1);
    double p[3];
    if (evcrve(curve, 0, t[static_cast<size_t>(i)], p) != 0) return -2;
    // Running sum of chord lengths over 1000 samples, used as the table of arc length against
    // parameter.
    if (i > 0) s[static_cast<size_t>(i)] = s[static_cast<size_t>(i - 1)] + distance(prev, p);
    copy(p, prev);
  }
  const double total = s.back();
  std::vector<double> result(static_cast<size_t>(count));
  result.front() = t0;
  result.back() = t1;
  // The targets grow with j, so each search resumes at the interval the last one ended in. It does
  // not step past it, because several targets can fall in one interval.
  int from = 1;
  for (int j = 1; j < count - 1; ++j) {
    const double target = total * j / (count - 1);
    double value = t1;
    for (int i = from; i < kSamples; ++i) {
      const double a = s[static_cast<size_t>(i - 1)], b = s[static_cast<size_t>(i)];
      // Intervals without length are skipped, which also avoids dividing by b - a = 0. The range
      // is half open, so a target on a sample belongs to the interval that starts there.
      if (b - a < kSmall || target < a || target >= b) continue;
      // Linear interpolation inside the interval: a target of 3 between a = 2 and b = 4 lies
      // halfway between the two sample parameters.
      value = t[static_cast<size_t>(i - 1)] +
              (t[static_cast<size_t>(i)] - t[static_cast<size_t>(i - 1)]) * (target - a) / (b - a);
      from = i;
      break;
    }
    result[static_cast<size_t>(j)] = value;
  }
  if (points)
    for (int j = 0; j < count; ++j)
      if (evcrve(curve, 0, result[static_cast<size_t>(j)], points + 3 * j) != 0) return -2;
  std::copy(result.begin(), result.end(), params);
  return 0;
}

// Least-squares fit of the curve's free poles to the points, keeping fixed_start poles at the
// start and fixed_end at the end. For point i, spans[i] is the first pole that acts on it and
// basis holds its order-many basis values. The curve is changed only when the solve succeeds.
int STYBLD_refit_bcurve(const double* points, int count, int fixed_start, int fixed_end, const double* basis,
                        const int* spans, BCURVE_DATA* curve) {
  using namespace stybld_shape;
  if (!points || !basis || !spans || !curve || count < 1) return -2;
  const int n = curve->num_poles, k = curve->order;
  // With 8 poles, 2 fixed at the start and 1 at the end, the free ones are 2 to 6 and f is 5. At
  // least one pole must be free.
  const int first = fixed_start, last = n - 1 - fixed_end, f = last - first + 1;
  if (first < 0 || f < 1) return -2;
  std::vector<double> poles(static_cast<size_t>(3 * n));
  for (int j = 0; j < n; ++j) {
    const double* h = curve->poles + 4 * j;
    // Poles are stored multiplied by their weight, so the position is the quotient by the fourth
    // value.
    for (int c = 0; c < 3; ++c) poles[static_cast<size_t>(3 * j + c)] = h[c] / h[3];
  }
  std::vector<double> a(static_cast<size_t>(f * f), 0.0), b(static_cast<size_t>(3 * f), 0.0);
  for (int i = 0; i < count; ++i) {
    const int s = spans[i];
    double rest[3];
    copy(points + 3 * i, rest);
    for (int j = 0; j < k; ++j) {
      const int p = s + j;
      // The fixed poles' share is known and is taken off the point, leaving the free poles to fit
      // the remainder. Indices outside the pole array are passed over.
      if (p < 0 || p >= n || (p >= first && p <= last)) continue;
      add_scaled(rest, -basis[k * i + j], &poles[static_cast<size_t>(3 * p)], rest);
    }
    for (int r = 0; r < k; ++r) {
      const int pr = s + r;
      if (pr < first || pr > last) continue;
      const double nr = basis[k * i + r];
      for (int c = 0; c < k; ++c) {
        const int pc = s + c;
        if (pc < first || pc > last) continue;
        // Accumulates the normal equations: the matrix of basis products here and the right-hand
        // side, one column per coordinate, below.
        a[static_cast<size_t>((pr - first) * f + (pc - first))] += nr * basis[k * i + c];
      }
      for (int c = 0; c < 3; ++c) b[static_cast<size_t>(3 * (pr - first) + c)] += nr * rest[c];
    }
  }
  // A free pole that no point influences leaves an empty row and column, which would make the
  // system singular, so it is caught before the solve.
  for (int r = 0; r < f; ++r) {
    bool row = false, col = false;
    for (int c = 0; c < f; ++c) {
      row = row || a[static_cast<size_t>(r * f + c)] != 0.0;
      col = col || a[static_cast<size_t>(c * f + r)] != 0.0;
    }
    if (!row || !col) return -2;
  }
  // The solver overwrites b with the solution, one row of three coordinates per free pole.
  if (!lu_solve_system(f, a.data(), 3, b.data(), PivotTolerance{1e-14, 0.0})) return -2;
  for (int r = 0; r < f; ++r) {
    // The fitted positions go back with weight 1, which makes the stored values the positions
    // themselves.
    double* h = curve->poles + 4 * (first + r);
    for (int c = 0; c < 3; ++c) h[c] = b[static_cast<size_t>(3 * r + c)];
    h[3] = 1.0;
  }
  return 0;
}

// Largest distance from the points to the curve, or infinity when no curve record can be made, so
// that a comparison with a tolerance then fails. Zero points give 0.
double STYBLD_fit_deviation(const BCURVE_DATA* curve, const double* points, int count) {
  using namespace stybld_shape;
  // The record is built on a copy because evcrvf releases the record at the end, and the caller's
  // curve data must survive that.
  BCURVE_DATA* copy_data = BCEV_copy(curve);
  OZ_CURVE_struct_s* record = copy_data ? ev09p1(copy_data) : nullptr;
  if (!record) {
    ev0952(copy_data);
    return INFINITY;
  }
  double worst = 0.0, lim[2] = {0, 0};
  evcrvp(record, lim);
  for (int i = 0; i < count; ++i) {
    // Each foot search starts from the middle of the parameter range, independent of the previous
    // point.
    double t = 0.5 * (lim[0] + lim[1]), foot[3], tangent[3];
    int status = -1;
    em015a(record, points + 3 * i, t, &t, foot, tangent, &status);
    worst = std::max(worst, distance(foot, points + 3 * i));
  }
  evcrvf(record);
  return worst;
}

// Lists the distinct knots from index s on, with b evenly spaced values added inside each span. b
// is raised when needed so that the list has at least c entries. The array comes from SM_alloc and
// is the caller's to free.
int STYBLD_refine_knots(const double* knots, int n_knots, int s, int b, int c, int* count, double** params) {
  using namespace stybld_shape;
  if (!knots || s < 0 || s >= n_knots) return -2;
  const double range = knots[n_knots - 1 - s] - knots[s];
  std::vector<double> distinct;
  for (int i = s; i < n_knots; ++i) {
    // Repeated knots collapse to one, the closeness being relative to the range between the knot s
    // places from each end.
    if (!distinct.empty() && std::fabs(knots[i] - distinct.back()) <= 1e-6 * std::fabs(range)) continue;
    distinct.push_back(knots[i]);
  }
  const int j = static_cast<int>(distinct.size());
  if (j < 2) return -2;
  // With 3 distinct knots, b = 1 and c = 10 there would be 3 + 1 * 2 = 5 values; b becomes 7 / 2 +
  // 1 = 4, which gives 11.
  if (j + b * (j - 1) < c) b = (c - j) / (j - 1) + 1;
  std::vector<double> out;
  for (int i = 0; i + 1 < j; ++i)
    for (int q = 0; q <= b; ++q)
      out.push_back(distinct[static_cast<size_t>(i)] +
                    (distinct[static_cast<size_t>(i + 1)] - distinct[static_cast<size_t>(i)]) * q / (b + 1));
  out.push_back(distinct.back());
  auto* p = static_cast<double*>(SM_alloc(sizeof(double) * out.size()));
  if (!p) return -2;
  std::copy(out.begin(), out.end(), p);
  *count = static_cast<int>(out.size());
  *params = p;
  return 0;
}

// Index of the knot that starts the widest span, the first one on a tie. Knots 0, 0, 1, 3, 3 give
// 2. Returns -2 when no span has positive width.
int STYBLD_largest_span(const double* knots, int n_knots) {
  using namespace stybld_shape;
  int best = -2;
  double width = 0.0;
  for (int i = 0; i + 1 < n_knots; ++i)
    if (knots[i + 1] - knots[i] > width) {
      width = knots[i + 1] - knots[i];
      best = i;
    }
  return best;
}

// Makes a law curve over 0..1 that takes a given value, first and second derivative at each end,
// as {value, first, second}. These six conditions fix the six poles of a quintic: start = {1, 5,
// 0} gives the first three poles 1, 2 and 3. The caller owns the curve.
int STYBLD_end_condition_law_crv(const double* start, const double* end, OZ_CURVE_struct_s** out) {
  using namespace stybld_shape;
  if (!start || !end || !out) return -2;
  const double y[6] = {start[0],
                       start[0] + start[1] / 5.0,
                       start[0] + 2.0 * start[1] / 5.0 + start[2] / 20.0,
                       end[0] - 2.0 * end[1] / 5.0 + end[2] / 20.0,
                       end[0] - end[1] / 5.0,
                       end[0]};
  double poles[6][4];
  for (int i = 0; i < 6; ++i) {
    // The law value is carried in x, where STYBLD_create_tube_by_law reads it. The other two
    // coordinates stay zero.
    poles[i][0] = y[i];
    poles[i][1] = poles[i][2] = 0.0;
    poles[i][3] = 1.0;
  }
  const double knots[12] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1};
  BCURVE_DATA* bc = STYBLD_create_bcurve(6, 12, 0, 0, knots, poles);
  OZ_CURVE_struct_s* curve = bc ? ev09p1(bc) : nullptr;
  if (!curve) {
    ev0952(bc);
    return -2;
  }
  *out = curve;
  return 0;
}

// Lofts a tube through circles set square to the rail, each with the radius the law has at that
// fraction of the rail's length. Returns -2 on failure and writes *out only on success, when the
// surface passes to the caller.
int STYBLD_create_tube_by_law(const OZ_CURVE_struct_s* rail, const OZ_CURVE_struct_s* law, double tolerance,
                              BSURF_DATA** out) {
  using namespace stybld_shape;
  using namespace Vorn::ModlSurface::Styled;
  double lim[2], law_lim[2];
  if (!rail || !law || !out || evcrvp(rail, lim) != 0 || evcrvp(law, law_lim) != 0) return -2;
  double total = 0.0;
  if (ev_crv_length(rail, lim, &total) != 0 || !(total >= kSmall)) return -2;
  std::vector<double> params;
  {
    int count = 0;
    double* sampled = nullptr;
    // The tolerance-driven sampling is used when it gives at least 10 parameters; otherwise 50
    // parameters at equal arc length take its place.
    if (em0152_with_chord_angle_arclen(rail, tolerance, -1.0, -1.0, &count, &sampled) == 0 && count >= 10)
      params.assign(sampled, sampled + count);
    SM_free(sampled);
  }
  if (params.empty()) {
    params.resize(50);
    if (STYBLD_arc_length_params(rail, 50, nullptr, params.data()) != 0) return -2;
  }
  std::vector<BCURVE_DATA*> sections;
  // Frees the section curves on every return, including those in the middle of the loop.
  struct Free {
    std::vector<BCURVE_DATA*>* s;
    ~Free() {
      for (BCURVE_DATA* c : *s) ev0952(c);
    }
  } free_sections{&sections};
  double previous[3];
  const size_t n = params.size();
  for (size_t i = 0; i < n; ++i) {
    double d[9];
    if (evcrve(rail, 2, params[i], d) != 0) return -2;
    double e1[3], e2[3];
    if (!SectionFrame(d + 3, e1, e2)) return -2;
    // The ends take exactly 0 and 1, without measuring length, so the law is read at its own
    // limits there.
    double s = i == 0 ? 0.0 : 1.0;
    if (i > 0 && i + 1 < n) {
      const double part[2] = {lim[0], params[i]};
      double l = 0.0;
      if (ev_crv_length(rail, part, &l) != 0) return -2;
      s = l / total;
    }
    double value[3];
    // The law may have any parameter range; the length fraction is mapped onto it linearly.
    if (evcrve(law, 0, law_lim[0] + s * (law_lim[1] - law_lim[0]), value) != 0) return -2;
    const double r = value[0];
    double cs = 1.0, sn = 0.0;
    // The first section has no predecessor, and previous is not set yet, so null is passed. Later
    // sections align their start with the one before.
    SectionRotation(d, e1, e2, r, i == 0 ? nullptr : previous, &cs, &sn);
    double first[3];
    for (int c = 0; c < 3; ++c) first[c] = d[c] + r * (cs * e1[c] + sn * e2[c]);
    const double radii[2] = {r, r};
    int status = 0;
    BCURVE_DATA* circle = BSRF_crv_by_rho_pts(BSRF_RHO_circle, 1, 0, d + 3, d, first, first, radii, tolerance, &status);
    if (!circle || status != 0) {
      ev0952(circle);
      return -2;
    }
    sections.push_back(circle);
    copy(first, previous);
  }
  const int options[2] = {1, 1};
  // The loft tolerance follows the caller's but is capped at 0.01.
  const double tolerances[1] = {std::min(tolerance, 0.01)};
  BSURF_DATA* surface = nullptr;
  if (BSRF_loft_curves(sections.data(), static_cast<int>(sections.size()), options, tolerances, 5, nullptr, 0, 0,
                       &surface) == -2 ||
      !surface)
    return -2;
  *out = surface;
  return 0;
}

}  // extern "C"
