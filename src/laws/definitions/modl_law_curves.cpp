// Law curves of the laws that need no spine, the frame of a base line, and
// the check every law curve passes before it is registered.

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "laws/definitions/law_curves.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/law_fit.h"
#include "reckon/curve.h"

namespace Vorn::laws {

namespace {

// Builds B-curves for laws, with the abscissa in x and the law value in y, and checks that such a
// curve can serve as a law. law_curve_from_rd chooses a construction by law type and passes the
// bare B-curve to wrap_law_bc, which takes it over. MODL_law_ck_law_bc classifies the run of the
// poles, turns round a curve that runs toward falling x and can refine a spine to go with the law;
// law_curve_check applies it to curves that may first need converting. law_curve_to_base_frame
// rewrites a curve in axes taken from a base line.
constexpr double kEps = 1e-7;

double* alloc_doubles(int n, const char* label) { return static_cast<double*>(evallo(sizeof(double) * n, label)); }

// Cartesian point of pole i.
void pole_point(const BCURVE_DATA* bc, int i, double* p) {
  // Poles are homogeneous, four doubles each, so x, y and z must be divided by the weight, which
  // must not be zero.
  const double* h = bc->poles + 4 * i;
  for (int c = 0; c < 3; ++c) p[c] = h[c] / h[3];
}

// x' keeps one sign along the curve (tested at and between the Greville
// abscissae).
bool x_keeps_sign(BCURVE_DATA* bc) {
  const int n = bc->num_poles, k = bc->order;
  auto greville = [&](int i) {
    // Mean of the k - 1 knots after knot i: for a cubic on 0 0 0 0 1 1 1 1, pole 1 gives (0 + 0 +
    // 1) / 3 = 1/3. Order 1 would divide by zero; the caller asks only above order 2.
    double s = 0;
    for (int j = i + 1; j <= i + k - 1; ++j) s += bc->knots[j];
    return s / (k - 1);
  };
  auto dx = [&](double t) {
    double e[6];
    BCEV_evaluate(bc, 1, t, e);
    return e[3];
  };
  const double ref = dx(greville(0));
  // A start slope of practically zero gives no sign to compare with, so the test fails at once.
  if (std::fabs(ref) <= 1e-11) return false;
  for (int i = 1; i < n; ++i) {
    for (double t : {0.5 * (greville(i - 1) + greville(i)), greville(i)}) {
      const double d = dx(t);
      if ((d > 1e-11 && !(ref > 0)) || (d < -1e-11 && ref > 0) || std::fabs(d) < 1e-11) return false;
    }
  }
  return true;
}

}  // namespace

// Takes over bc whatever happens: it ends up inside the returned curve or is freed when wrapping
// fails. Null passes through, so a failed builder can be nested directly in the call.
OZ_CURVE_struct_s* wrap_law_bc(BCURVE_DATA* bc) {
  if (!bc) return nullptr;
  bc->flag = 1;
  OZ_CURVE_struct_s* c = ev09p1(bc);
  if (!c) ev0952(bc);
  return c;
}

// Kinds 1 to 4 give one cubic segment between two points, kind 0 a polyline through n points.
// Kinds 3 and 4 also read shape values from x[2] and x[3], so x then needs four entries. Status is
// 1 until a curve exists.
BCURVE_DATA* law_bc_simple(int n, int kind, const double* x, const double* y, int* status) {
  *status = 1;
  if (kind >= 1 && kind <= 4) {
    double* knots = alloc_doubles(8, "MODL_law_ev_ini:1");
    double* poles = alloc_doubles(16, "MODL_law_ev_ini:2");
    const double d = (x[1] - x[0]) / 3, e = (y[1] - y[0]) / 3;
    for (int i = 0; i < 8; ++i) knots[i] = i < 4 ? 0.0 : 1.0;
    double px[4], py[4];
    for (int k = 0; k < 4; ++k) {
      px[k] = x[0] + k * d;
      py[k] = y[0] + k * e;
    }
    if (kind == 2 || kind == 3) {
      // Level inner poles give zero slope at both ends: y from 2 to 8 has poles 2, 2, 8, 8 and
      // passes 5 halfway.
      py[1] = y[0];
      py[2] = y[1];
    }
    if (kind == 3) {
      // As sqrt(w) is at most 1, pole 1 stays at or before the fraction p of the span and pole 2
      // at or after it, so x never doubles back. With x from 0 to 3, p = 0.5 and w = 0.25 they lie
      // at 0.75 and 2.25.
      const double p = std::clamp(x[3], 0.1, 0.9), w = std::clamp(x[2], 0.1, 1.0);
      px[1] = x[0] + (x[1] - x[0]) * p * std::sqrt(w);
      px[2] = x[1] - (1 - p) * (x[1] - x[0]) * std::sqrt(w);
    }
    if (kind == 4) {
      // The inner poles are d away from the ends in x, so the end slopes are x[2] / 3 and x[3] /
      // 3. Over an x span of 3 that makes x[2] and x[3] the change of y per whole span.
      py[1] = y[0] + d * x[2] / 3;
      py[2] = y[1] - d * x[3] / 3;
    }
    for (int k = 0; k < 4; ++k) {
      poles[4 * k] = px[k];
      poles[4 * k + 1] = py[k];
      poles[4 * k + 2] = 0.0;
      poles[4 * k + 3] = 1.0;
    }
    const int header[3] = {4, 4, 0};
    BCURVE_DATA* bc = ev091p(header, knots, poles);
    // The arrays are freed here only when no curve was made; otherwise they stay with the curve.
    if (!bc) {
      evfree(knots, "MODL_law_ev_ini:1");
      evfree(poles, "MODL_law_ev_ini:2");
      return nullptr;
    }
    bc->flag = 1;
    *status = 0;
    return bc;
  }
  if (kind != 0 || n < 2 || !(x[n - 1] != x[0])) return nullptr;
  double* poles = alloc_doubles(4 * n, "MODL_law:1");
  double* knots = alloc_doubles(n + 2, "MODL_law:2");
  knots[0] = 0.0;
  knots[n + 1] = 1.0;
  for (int i = 0; i < n; ++i) {
    // Knots follow the abscissae, so x must run one way: x = 0, 2, 8 gives knots 0 0 0.25 1 1.
    // Falling x also gives rising knots, as both differences are negative.
    knots[i + 1] = (x[i] - x[0]) / (x[n - 1] - x[0]);
    poles[4 * i] = x[i];
    poles[4 * i + 1] = y[i];
    poles[4 * i + 2] = 0.0;
    poles[4 * i + 3] = 1.0;
  }
  knots[1] = 0.0;
  knots[n] = 1.0;
  const int header[3] = {n, 2, 0};
  BCURVE_DATA* bc = ev091p(header, knots, poles);
  if (!bc) {
    evfree(poles, "MODL_law:1");
    evfree(knots, "MODL_law:2");
    return nullptr;
  }
  bc->flag = 1;
  *status = 0;
  return bc;
}

BCURVE_DATA* law_bc_conic_3pt(const double* x, const double* y, int* status) {
  const double p0[3] = {x[0], y[0], 0}, pm[3] = {x[1], y[1], 0}, p2[3] = {x[2], y[2], 0};
  const double m[3] = {0.5 * (p0[0] + p2[0]), 0.5 * (p0[1] + p2[1]), 0};
  // The middle control point lies twice as far from the chord's midpoint as pm, which makes a
  // parabola pass through pm: (0,0), (5,4), (10,0) give (5,8), and half of 8 is 4.
  double c[3] = {m[0] + 2 * (pm[0] - m[0]), m[1] + 2 * (pm[1] - m[1]), 0};
  const double inward = 0.05 * std::fabs(x[2] - x[0]);
  const double lo = std::min(x[0], x[2]) + inward, hi = std::max(x[0], x[2]) - inward;
  if ((c[0] < lo || c[0] > hi) && std::fabs(pm[0] - m[0]) > 0) {
    // Slides the control point along its line to 5% inside the end it overshot. For x = 0, 9, 10
    // it would be at 13; k = 4.5 / 4 = 1.125 brings it to 9.5.
    const double k = std::fabs((m[0] - lo) / (pm[0] - m[0]));
    for (int i = 0; i < 2; ++i) c[i] = m[i] + k * (pm[i] - m[i]);
  }
  BCURVE_DATA* bc = conic_bcurv(p0, c, p2, 1, 4, 1, 0.5, 0.5, 1e-4, status);
  if (bc) bc->flag = 1;
  return bc;
}

// On error the caller's curve is left as it was; on success it is freed and replaced. The new y
// axis points to the sampled point farthest from the base line.
void law_curve_to_base_frame(OZ_CURVE_struct_s** curve, int, const double* b, const double* d_in, int* error) {
  *error = 0;
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, minus_b[3] = {-b[0], -b[1], -b[2]};
  const double len = Vorn::Math::length(d_in);
  if (len < 1e-8) {
    *error = 1;
    return;
  }
  const double d[3] = {d_in[0] / len, d_in[1] / len, d_in[2] / len};
  const CurveRecord moved(evcrvx(*curve, identity, minus_b));
  if (!moved) {
    *error = 1;
    return;
  }
  double lim[2] = {0, 1};
  evcrvp(*curve, lim);
  double w[3] = {0, 0, 0}, longest = 1e-8;
  for (int i = 0; i < 20; ++i) {
    double e[12];
    if (evcrve(*curve, 0, lim[0] + (lim[1] - lim[0]) * 0.05 * i, e) != 0) continue;
    double v[3];
    Vorn::Math::difference(e, b, v);
    const double along = Vorn::Math::dot(v, d);
    // Removing the part along d leaves the offset square to the base line, which is why d had to
    // be made a unit vector first.
    for (int c = 0; c < 3; ++c) v[c] -= along * d[c];
    const double l = Vorn::Math::length(v);
    if (l > longest) {
      longest = l;
      std::copy_n(v, 3, w);
    }
  }
  if (longest <= 1e-8) {
    // On the base line: a perpendicular in the plane of D's two largest components.
    int i = 0;
    for (int c = 1; c < 3; ++c)
      if (std::fabs(d[c]) > std::fabs(d[i])) i = c;
    int j = i == 0 ? 1 : 0;
    for (int c = 0; c < 3; ++c)
      if (c != i && std::fabs(d[c]) > std::fabs(d[j])) j = c;
    w[0] = w[1] = w[2] = 0;
    w[j] = -d[i];
    w[i] = d[j];
  }
  const double wl = Vorn::Math::length(w);
  const double y[3] = {w[0] / wl, w[1] / wl, w[2] / wl};
  // The frame of the base line: rows d, y and z = d x y; the curve takes
  // its transpose.
  Vorn::Math::Orientation frame;
  Vorn::Math::copy(d, frame.x());
  Vorn::Math::copy(y, frame.y());
  Vorn::Math::cross(d, y, frame.z());
  const Vorn::Math::Orientation m = frame.transposed();
  const double none[3] = {0, 0, 0};
  OZ_CURVE_struct_s* framed = evcrvx(moved.get(), m.m, none);
  if (!framed) {
    *error = 1;
    return;
  }
  evcrvf(*curve);
  *curve = framed;
}

// Returns the status of MODL_law_ck_law_bc, or 6 when no usable B-curve can be had. A B-curve is
// checked on its own data, so a reversal happens in place.
int law_curve_check(OZ_CURVE_struct_s** curve) {
  const bool own = (*curve)->type == OZ_CURVE_BCURVE;
  int error = 0;
  BCURVE_DATA* bc = own ? static_cast<BCURVE_DATA*>((*curve)->data) : em0960(*curve, 1, &error);
  if (!bc || error || bc->num_poles < 1) {
    if (!own) ev0952(bc);
    return 6;
  }
  double bound = 0.0;
  int status = 0;
  MODL_law_ck_law_bc(bc, nullptr, &bound, &status);
  if (!own) {
    // The check reversed the converted copy, not the caller's curve, so the copy must take the
    // curve's place.
    if (status == 1) {
      evcrvf(*curve);
      *curve = wrap_law_bc(bc);
    } else {
      ev0952(bc);
    }
  }
  return status;
}

// Missing points or values for a known type give null and status 1, while an unlisted type gives
// null with status 0, so callers must test the pointer too.
OZ_CURVE_struct_s* law_curve_from_rd(const MODL_law_r_data* r, const double* tolerances, int* status) {
  *status = 0;
  const int n = r->n_points;
  const double* t = r->params;
  const double* v = r->values;
  switch (r->type) {
    case 1:
    case 2:
    case 3: {
      if (n < 1 || !v) break;
      const double x[2] = {0, 3}, y[2] = {v[0], r->type == 1 || n < 2 ? v[0] : v[1]};
      return wrap_law_bc(law_bc_simple(2, r->type == 3 ? 2 : 1, x, y, status));
    }
    case 12:
    case 13: {
      if (n < 2 || !v || !t) break;
      // With three points the middle one carries the two shape values, v[1] and t[1], and the end
      // value moves to v[2]; with two points both come from the parameters.
      const double a = n >= 3 ? v[1] : t[0], b = n >= 3 ? t[1] : t[1];
      const double x[4] = {0, 3, a, b}, y[2] = {v[0], n >= 3 ? v[2] : v[1]};
      return wrap_law_bc(law_bc_simple(2, r->type == 12 ? 3 : 4, x, y, status));
    }
    case 11: {
      if (n < 3 || !v || !t) break;
      double x[3] = {t[0], std::clamp(t[1], 0.1, 0.9), t[2]};
      const double m = std::max({1.0, std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
      // Stretches the abscissa with the size of the values: values 2, -5, 3 give m = 5, so
      // parameters 0, 0.5, 1 become 0, 25, 50. The clamp above works on the unscaled parameter.
      for (double& p : x) p *= 10 * m;
      return wrap_law_bc(law_bc_conic_3pt(x, v, status));
    }
    case 5: {
      if (n < 2 || !t) break;
      void* exps[4] = {r->equation_exp, nullptr, nullptr, r->param_exp};
      const double range[2] = {t[0], t[1]};
      MODL_law_register_evaluator_services();
      BCURVE_DATA* bc = bc_by_equation(-1, exps, range, tolerances, status);
      if (!bc || *status != 0) {
        ev0952(bc);
        *status = -1;
        return nullptr;
      }
      return wrap_law_bc(bc);
    }
    case 4:
    case 6:
    case 8:
    case 9:
      return law_curve_along_spine(r, status);
    default:
      return nullptr;
  }
  *status = 1;
  return nullptr;
}

}  // namespace Vorn::laws

using namespace Vorn::laws;

extern "C" {

// Status 0 and 1 are usable, 1 meaning x fell; 2 is a vertical pole step above order 2, 3
// coincident poles, 4 no single direction in x or a vertical polyline step, 5 a y range over the
// bound. Above 2 nothing is modified.
int MODL_law_ck_law_bc(BCURVE_DATA* bc, OZ_CURVE_struct_s** spine, double* bound, int* status) {
  const int n = bc->num_poles;
  bool inc = false, dec = false, coincident = false, vertical = false;
  double ylo = 0, yhi = 0, p[3], q[3];
  pole_point(bc, 0, p);
  ylo = yhi = p[1];
  for (int i = 1; i < n; ++i) {
    pole_point(bc, i, q);
    const double dx = q[0] - p[0];
    if (dx > kEps)
      inc = true;
    else if (dx < -kEps)
      dec = true;
    else if (std::fabs(q[1] - p[1]) < kEps)
      coincident = true;
    else
      vertical = true;
    ylo = std::min(ylo, q[1]);
    yhi = std::max(yhi, q[1]);
    std::copy_n(q, 3, p);
  }
  int s = 0;
  if (n == 1 || (inc && dec) || (!inc && !dec))
    s = 4;
  else if (coincident)
    s = 3;
  else if (vertical)
    s = bc->order == 2 ? 4 : 2;
  else if (!inc)
    s = 1;
  // Poles may double back while the curve itself does not, so a higher-order curve gets a second
  // chance on its x derivative.
  if (s == 4 && bc->order > 2 && n > 1 && x_keeps_sign(bc)) s = 0;
  const double b = bound ? *bound : 0.0;
  if (b != 0 && b < yhi - ylo) {
    *status = 5;
    return 5;
  }
  *status = s;
  if (s > 2) return s;
  if (!inc) bc_rev_dir(bc);
  if (spine && *spine) {
    int error = 0;
    BCURVE_DATA* sp = em0960(*spine, 1, &error);
    if (!sp) return s;
    BCURVE_DATA* law = bc;
    BCURVE_DATA* raised = nullptr;
    // The lower order of the two is raised to the higher. A law of lower order is raised as a
    // copy, which is freed below.
    if (sp->order < bc->order) {
      BCURVE_DATA* r = nullptr;
      if (em0950(sp, bc->order, &r) == 0) {
        ev0952(sp);
        sp = r;
      }
    } else if (bc->order < sp->order && em0950(bc, sp->order, &raised) == 0) {
      law = raised;
    }
    BCURVE_DATA* both[2] = {law, sp};
    em4322(both, 2);
    if (b != 0) {
      // The bound test has passed, so b is at least the y range and want is at most 16: range 2
      // with b = 4 asks for 8 poles. Halving the longest knot span each time spreads them.
      const double want = (yhi - ylo) * 16 / b;
      while (sp->num_poles < want) {
        int at = sp->order - 1;
        for (int i = sp->order - 1; i < sp->num_poles; ++i)
          if (sp->knots[i + 1] - sp->knots[i] > sp->knots[at + 1] - sp->knots[at]) at = i;
        if (bc_add_m_knot(sp, 0.5 * (sp->knots[at] + sp->knots[at + 1]), 1) != 0) break;
      }
    }
    ev0952(raised);
    OZ_CURVE_struct_s* wrapped = ev09p1(sp);
    // The old spine is freed only once its replacement exists.
    if (wrapped) {
      evcrvf(*spine);
      *spine = wrapped;
    } else {
      ev0952(sp);
    }
  }
  return s;
}

}  // extern "C"
