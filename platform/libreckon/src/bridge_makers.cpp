// The bridge makers: soft (depth and skew, or a template's shape),
// symmetric and minimum-radius bridges, each one Hermite Bezier segment;
// and the end geometry they take from a surface's cross-section or from a
// curve's derivatives.

#include <cmath>
#include <limits>

#include "bridge_segment.h"
#include "numerics/dense.h"
#include "numerics/dgeom_curve.h"
#include "numerics/vec3.h"
#include "reckon/bridge_makers.h"

namespace {

using namespace Vorn::Math;

constexpr double kShort = 1e-12;

// The smallest radius made since the report started; infinity for none.
double g_report = std::numeric_limits<double>::infinity();

// An end as the bridge meets it: the point, the unit tangent in the
// bridge's direction, the curvature vector and the arc-length derivative of
// the curvature vector (in the bridge's direction).
struct End {
  double p[3] = {0, 0, 0};
  double t[3] = {0, 0, 0};
  double k[3] = {0, 0, 0};
  double r[3] = {0, 0, 0};
};

bool end_of(const double* e, int sense, int curvature_form, End* out) {
  copy(e, out->p);
  const double* d1 = e + 3;
  const double v = length(d1);
  if (!(v > kShort)) return false;
  double t[3];
  scale(d1, 1.0 / v, t);
  double w[3];
  if (curvature_form) {
    double n[3] = {e[6], e[7], e[8]};
    if (!unit(n, 0.0, n)) n[0] = n[1] = n[2] = 0;
    add_scaled(n, -dot(n, t), t, n);
    scale(n, e[12], out->k);
    scale(e + 9, 1.0 / (v * v * v), w);
  } else {
    // c' = v T, c'' = v' T + v^2 K, c''' = v'' T + 3 v v' K + v^3 K_s.
    const double* d2 = e + 6;
    const double dv = dot(d2, t);
    add_scaled(d2, -dv, t, out->k);
    scale(out->k, 1.0 / (v * v), out->k);
    add_scaled(e + 9, -3.0 * v * dv, out->k, w);
    scale(w, 1.0 / (v * v * v), w);
  }
  // K_s is w without its part along T, plus -|K|^2 T (T.K = 0 throughout).
  add_scaled(w, -dot(w, t), t, out->r);
  add_scaled(out->r, -dot(out->k, out->k), t, out->r);
  const double s = sense < 0 ? -1.0 : 1.0;
  scale(t, s, out->t);
  scale(out->r, s, out->r);
  return true;
}

int degree_of(int continuity) { return continuity >= 3 ? 7 : continuity == 2 ? 5 : 3; }

// The Hermite segment between two ends with tangent lengths ma and mb.
BCURVE_DATA* hermite(const End& a, const End& b, double ma, double mb, int degree) {
  double da[12], db[12];
  copy(a.p, da);
  copy(b.p, db);
  scale(a.t, ma, da + 3);
  scale(b.t, mb, db + 3);
  scale(a.k, ma * ma, da + 6);
  scale(b.k, mb * mb, db + 6);
  scale(a.r, ma * ma * ma, da + 9);
  scale(b.r, mb * mb * mb, db + 9);
  return bridge_segment::bezier(da, db, degree);
}

void add_to_report(const BCURVE_DATA* data) {
  double r = 0;
  if (data && bc_ask_min_radius(data, &r, nullptr) == 0 && r < g_report) g_report = r;
}

BCURVE_DATA* done(BCURVE_DATA* data, int* status, int failure) {
  if (status) *status = data ? 0 : failure;
  add_to_report(data);
  return data;
}

// Tangent lengths of a template relative to its chord; false when it has
// coincident ends or a zero end tangent.
bool template_ratios(const OZ_CURVE_struct_s* curve, double* alpha, double* beta) {
  double lim[2], a[6], b[6];
  if (evcrvp(curve, lim) != 0 || evcrve(curve, 1, lim[0], a) != 0 || evcrve(curve, 1, lim[1], b) != 0) return false;
  const double chord = distance(a, b), span = lim[1] - lim[0];
  if (!(chord > kShort) || !(span > 0)) return false;
  *alpha = length(a + 3) * span / chord;
  *beta = length(b + 3) * span / chord;
  return *alpha > kShort && *beta > kShort;
}

// Tangent lengths in chords from depth and skew (a depth of 0.01 at least).
// Tangent continuity: the shorter tangent is F(depth) chords, F(x) = 4 (x -
// 0.5) + 1 from 0.5 on and 2 x below; a skew below 0.5 lengthens the start
// tangent by 1 + 2 (0.5 - skew), above 0.5 the end tangent by 1 + 2 (skew -
// 0.5). Curvature continuity: 4 depth^2 / (skew + 0.5)^2 and 4 depth^2 /
// (1.5 - skew)^2 times the soft magnitudes (bc_soft_magnitude), the skew kept
// inside (-0.49, 1.49).
void shape_ratios(const double* shape, int continuity, double* alpha, double* beta) {
  const double depth = std::fmax(shape[0], 0.01);
  if (continuity >= 2) {
    const double skew = std::fmin(std::fmax(shape[1], -0.49), 1.49), d2 = 4.0 * depth * depth;
    *alpha = d2 / ((skew + 0.5) * (skew + 0.5));
    *beta = d2 / ((1.5 - skew) * (1.5 - skew));
    return;
  }
  const double skew = std::fmin(shape[1], 0.99);
  const double m = depth >= 0.5 ? 4.0 * (depth - 0.5) + 1.0 : 2.0 * depth;
  *alpha = skew < 0.5 ? m * (1.0 + 2.0 * (0.5 - skew)) : m;
  *beta = skew > 0.5 ? m * (1.0 + 2.0 * (skew - 0.5)) : m;
}

bool ends_of(const double* start, const double* end, const int senses[2], const int options[4], End* a, End* b) {
  const int form = options[2] == 2;
  return end_of(start, senses[0], form, a) && end_of(end, senses[1], form, b);
}

}  // namespace

extern "C" {

BCURVE_DATA* bc_soft_bridge(const double* start, const double* end, const int senses[2], const int options[4],
                            const double shape[6], const OZ_CURVE_struct_s* shape_curve, int* status) {
  if (status) *status = 1;
  End a, b;
  if (!start || !end || !senses || !options || !shape || !ends_of(start, end, senses, options, &a, &b)) return nullptr;
  const double chord = distance(a.p, b.p);
  if (!(chord > kShort)) return nullptr;
  double alpha = 1, beta = 1;
  if (shape_curve) {
    if (!template_ratios(shape_curve, &alpha, &beta)) {
      if (status) *status = 4;
      return nullptr;
    }
  } else {
    shape_ratios(shape, options[0], &alpha, &beta);
  }
  return done(hermite(a, b, alpha * chord, beta * chord, degree_of(options[0])), status, 1);
}

BCURVE_DATA* bc_symmetric_bridge(const double* start, const double* end, const int senses[2], const int options[4],
                                 const double shape[6], const OZ_CURVE_struct_s* shape_curve, int* status) {
  if (status) *status = 1;
  if (!start || !end || !senses || !options || !shape) return nullptr;
  End a, mirror;
  if (!ends_of(start, end, senses, options, &a, &mirror)) return nullptr;
  const int kind = options[3];
  if (kind != 1 && kind != 2) {
    if (status) *status = 3;
    return nullptr;
  }
  // The mirror's linear part L and its image of a point.
  const double* n = mirror.t;
  auto linear = [&](const double* v, double* out) {
    if (kind == 2) add_scaled(v, -2.0 * dot(v, n), n, out);
    else {
      double w[3];
      scale(n, 2.0 * dot(v, n), w);
      difference(w, v, out);
    }
  };
  End b;
  double rel[3];
  difference(a.p, mirror.p, rel);
  linear(rel, rel);
  sum(mirror.p, rel, b.p);
  // The image of the curve run backwards: c'(1) = -L c'(0), c''(1) = L c''(0),
  // c'''(1) = -L c'''(0).
  linear(a.t, b.t);
  scale(b.t, -1.0, b.t);
  linear(a.k, b.k);
  linear(a.r, b.r);
  scale(b.r, -1.0, b.r);
  const double chord = distance(a.p, b.p);
  if (!(chord > kShort)) {
    if (status) *status = 3;
    return nullptr;
  }
  double alpha = 2.0 * std::fmax(shape[0], 0.01), beta = 0;
  if (shape_curve && !template_ratios(shape_curve, &alpha, &beta)) {
    if (status) *status = 4;
    return nullptr;
  }
  return done(hermite(a, b, alpha * chord, alpha * chord, degree_of(options[0])), status, 1);
}

BCURVE_DATA* bc_min_radius_bridge(const double* start, const double* end, const int senses[2], const int options[4],
                                  const double shape[6], const OZ_CURVE_struct_s* shape_curve, int* status) {
  (void)shape_curve;  // the radius search sets both tangent lengths: a template ratio has no say
  if (status) *status = 1;
  End a, b;
  if (!start || !end || !senses || !options || !shape || !ends_of(start, end, senses, options, &a, &b)) return nullptr;
  const double chord = distance(a.p, b.p), wanted = shape[5];
  if (!(chord > kShort)) return nullptr;
  const int degree = degree_of(options[0]);
  auto radius = [&](double f, double g) {
    BCURVE_DATA* c = hermite(a, b, f * chord, g * chord, degree);
    double r = 0;
    if (!c || bc_ask_min_radius(c, &r, nullptr) != 0) r = 0;
    ev0952(c);
    return r;
  };
  const bool apart = options[1] == 1;
  // Tangent lengths from a twentieth to twenty chords, on a ratio grid.
  const int steps = apart ? 25 : 81;
  auto ratio = [&](int i) { return std::exp(std::log(0.05) + (std::log(20.0) - std::log(0.05)) * i / (steps - 1)); };
  double best_f = 0, best_g = 0, best_cost = std::numeric_limits<double>::infinity();
  for (int i = 0; i < steps; ++i)
    for (int j = 0; j < (apart ? steps : 1); ++j) {
      const double f = ratio(i), g = apart ? ratio(j) : f;
      const double cost = std::fabs(std::log(f)) + std::fabs(std::log(g));
      if (cost < best_cost && radius(f, g) >= wanted) {
        best_cost = cost;
        best_f = f;
        best_g = g;
      }
    }
  if (!(best_f > 0)) {
    if (status) *status = 2;
    return nullptr;
  }
  // Closer to the chord along the line towards ratio 1 while the radius holds.
  double lo = 0, hi = 1;  // fraction of the way from the grid point to 1
  for (int it = 0; it < 40; ++it) {
    const double m = 0.5 * (lo + hi);
    const double f = std::exp(std::log(best_f) * (1 - m)), g = std::exp(std::log(best_g) * (1 - m));
    (radius(f, g) >= wanted ? lo : hi) = m;
  }
  const double f = std::exp(std::log(best_f) * (1 - lo)), g = std::exp(std::log(best_g) * (1 - lo));
  return done(hermite(a, b, f * chord, g * chord, degree), status, 1);
}

int bc_soft_magnitude(const double* start, const double* end, int continuity, int sense0, int sense1, double* m0,
                      double* m1, int* status) {
  (void)continuity;  // the soft curve's natural tangents are chord-long at every continuity
  int dummy = 0;
  int* st = status ? status : &dummy;
  *st = 1;
  if (!start || !end || !m0 || !m1) return 1;
  (void)sense0;  // the senses turn the tangents, not their lengths
  (void)sense1;
  // Only the points and first derivatives are read: records of nine
  // doubles (no third derivative) are enough.
  const double chord = distance(start, end);
  if (!(chord > kShort) || !(length(start + 3) > kShort) || !(length(end + 3) > kShort)) return 1;
  *m0 = *m1 = chord;
  *st = 0;
  return 0;
}

int bc_soft_section(const double* partials, const double direction[3], double section[12]) {
  if (!partials || !direction || !section) return 1;
  // Triangular order of the third-order evaluation.
  const double *S = partials, *Su = partials + 3, *Suu = partials + 6, *Suuu = partials + 9, *Sv = partials + 12,
               *Suv = partials + 15, *Suuv = partials + 18, *Svv = partials + 21, *Suvv = partials + 24,
               *Svvv = partials + 27;
  double n[3], normal[3], t[3];
  if (!unit(direction, 0.0, n)) return 1;
  cross(Su, Sv, normal);
  if (!unit(normal, 0.0, normal)) return 1;
  // The plane meets the tangent plane along t; a plane parallel to the
  // tangent plane has no section curve.
  cross(normal, n, t);
  if (!(length(t) > 1e-9) || !unit(t, 0.0, t)) return 1;
  // The section (u(s), v(s)) keeps n . c(s) constant and |c'(s)| = 1, so
  // each order's (u^(k), v^(k)) solves one system: n . (Su u^(k) + Sv v^(k))
  // and t . (Su u^(k) + Sv v^(k)) are set by the lower orders. Its
  // determinant is |normal x n|, not below 1e-9.
  double a[4] = {dot(n, Su), dot(n, Sv), dot(t, Su), dot(t, Sv)};
  int piv[2];
  if (!lu_factor(2, a, piv, PivotTolerance{0.0, 1e-300})) return 1;
  auto tangent_part = [&](const double w[2], double out[3]) {
    scale(Su, w[0], out);
    add_scaled(out, w[1], Sv, out);
  };
  double w1[2] = {0.0, 1.0};
  lu_solve(2, a, piv, 1, w1);
  const double u1 = w1[0], v1 = w1[1];
  double c1[3], c2[3], c3[3];
  tangent_part(w1, c1);
  // c'' = Suu u'^2 + 2 Suv u' v' + Svv v'^2 + Su u'' + Sv v''.
  double a2[3];
  scale(Suu, u1 * u1, a2);
  add_scaled(a2, 2.0 * u1 * v1, Suv, a2);
  add_scaled(a2, v1 * v1, Svv, a2);
  double w2[2] = {-dot(n, a2), -dot(c1, a2)};
  lu_solve(2, a, piv, 1, w2);
  const double u2 = w2[0], v2 = w2[1];
  tangent_part(w2, c2);
  add_scaled(c2, 1.0, a2, c2);
  // c''' = Suuu u'^3 + 3 Suuv u'^2 v' + 3 Suvv u' v'^2 + Svvv v'^3
  //      + 3 (Suu u' u'' + Suv (u' v'' + u'' v') + Svv v' v'') + Su u''' + Sv v''',
  // with n . c''' = 0 and c' . c''' = -|c''|^2 (arc length).
  double a3[3];
  scale(Suuu, u1 * u1 * u1, a3);
  add_scaled(a3, 3.0 * u1 * u1 * v1, Suuv, a3);
  add_scaled(a3, 3.0 * u1 * v1 * v1, Suvv, a3);
  add_scaled(a3, v1 * v1 * v1, Svvv, a3);
  add_scaled(a3, 3.0 * u1 * u2, Suu, a3);
  add_scaled(a3, 3.0 * (u1 * v2 + u2 * v1), Suv, a3);
  add_scaled(a3, 3.0 * v1 * v2, Svv, a3);
  double w3[2] = {-dot(n, a3), -dot(c2, c2) - dot(c1, a3)};
  lu_solve(2, a, piv, 1, w3);
  tangent_part(w3, c3);
  add_scaled(c3, 1.0, a3, c3);
  copy(S, section);
  copy(c1, section + 3);
  copy(c2, section + 6);
  copy(c3, section + 9);
  return 0;
}

int bc_soft_geometry(const double* derivatives, double geometry[13]) {
  if (!derivatives || !geometry) return 1;
  const double *d1 = derivatives + 3, *d2 = derivatives + 6, *d3 = derivatives + 9;
  const double v = length(d1);
  if (!(v > kShort)) return 1;
  // c' = v T, c'' = v' T + v^2 K, c''' = v'' T + 3 v v' K + v^3 K_s, and
  // T . K_s = -|K|^2 since T . K = 0.
  double t[3], k[3], w[3], ks[3];
  scale(d1, 1.0 / v, t);
  const double dv = dot(d2, t);
  add_scaled(d2, -dv, t, k);
  scale(k, 1.0 / (v * v), k);
  add_scaled(d3, -3.0 * v * dv, k, w);
  scale(w, 1.0 / (v * v * v), w);
  add_scaled(w, -dot(w, t), t, ks);
  add_scaled(ks, -dot(k, k), t, ks);
  const double curvature = length(k);
  copy(derivatives, geometry);
  copy(t, geometry + 3);
  if (curvature > kShort)
    scale(k, 1.0 / curvature, geometry + 6);
  else
    geometry[6] = geometry[7] = geometry[8] = 0.0;
  copy(ks, geometry + 9);
  geometry[12] = curvature > kShort ? curvature : 0.0;
  return 0;
}

void bc_min_radius_init_report(void) { g_report = std::numeric_limits<double>::infinity(); }

int bc_min_radius_ask_report(double* radius) {
  if (!radius || std::isinf(g_report)) return 1;
  *radius = g_report;
  return 0;
}

}  // extern "C"
