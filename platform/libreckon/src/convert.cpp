// Records converted to B-curves over their own parameter range.

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "kernel_util.h"
#include "numerics/vec3.h"

using Vorn::Math::dot;
using Vorn::Math::length;

using namespace reckon_detail;

namespace {

BCURVE_DATA* from_vectors(int order, const std::vector<double>& knots, const std::vector<double>& poles) {
  const int n = static_cast<int>(poles.size() / 4);
  auto* k = static_cast<double*>(SM_alloc(sizeof(double) * knots.size()));
  auto* p = static_cast<double*>(SM_alloc(sizeof(double) * poles.size()));
  if (!k || !p) {
    SM_free(k);
    SM_free(p);
    return nullptr;
  }
  for (size_t i = 0; i < knots.size(); ++i) k[i] = knots[i];
  for (size_t i = 0; i < poles.size(); ++i) p[i] = poles[i];
  BCURVE_DATA* d = BCEV_from_nurb(order, n, k, p);
  if (!d) {
    SM_free(k);
    SM_free(p);
  }
  return d;
}

// Piecewise rational quadratic through the conic arc [t0, t1] split into m
// pieces. Each piece has its end points, the meet of the end tangents as
// middle pole, and the weight that puts the piece's middle on the parameter
// middle (the affine symmetry of circles, ellipses and hyperbolas).
BCURVE_DATA* conic_pieces(const OZ_CURVE_struct_s* c, double t0, double t1, int m) {
  std::vector<double> knots = {t0, t0, t0}, poles;
  for (int j = 0; j < m; ++j) {
    const double a = t0 + (t1 - t0) * j / m, b = t0 + (t1 - t0) * (j + 1) / m, h = 0.5 * (a + b);
    double ea[6], eb[6], s[3];
    if (evcrve(c, 1, a, ea) != 0 || evcrve(c, 1, b, eb) != 0 || evcrve(c, 0, h, s) != 0) return nullptr;
    // P0 + x T0 = P2 + y T2 in the least-squares sense.
    const double* T0 = ea + 3;
    const double* T2 = eb + 3;
    double d[3];
    for (int i = 0; i < 3; ++i) d[i] = eb[i] - ea[i];
    const double a11 = dot(T0, T0), a12 = -dot(T0, T2), a22 = dot(T2, T2);
    const double b1 = dot(T0, d), b2 = -dot(T2, d), det = a11 * a22 - a12 * a12;
    if (!(std::fabs(det) > 1e-300)) return nullptr;
    const double x = (b1 * a22 - a12 * b2) / det;
    double P1[3], q[3];
    for (int i = 0; i < 3; ++i) {
      P1[i] = ea[i] + x * T0[i];
      q[i] = 0.5 * (ea[i] + eb[i]);
    }
    double sq[3], p1s[3];
    for (int i = 0; i < 3; ++i) {
      sq[i] = s[i] - q[i];
      p1s[i] = P1[i] - s[i];
    }
    const double w = length(sq) / length(p1s);
    if (!(w > 0.0) || !std::isfinite(w)) return nullptr;
    if (j == 0) poles.insert(poles.end(), {ea[0], ea[1], ea[2], 1.0});
    poles.insert(poles.end(), {w * P1[0], w * P1[1], w * P1[2], w, eb[0], eb[1], eb[2], 1.0});
    if (j + 1 < m) knots.insert(knots.end(), {b, b});
  }
  knots.insert(knots.end(), {t1, t1, t1});
  return from_vectors(3, knots, poles);
}

}  // namespace

namespace reckon_detail {

OZ_CURVE_struct_s* record_as_bcurve(const OZ_CURVE_struct_s* c) {
  double l[2];
  if (!c || EVC_is_callback_curve(c) || evcrvp(c, l) != 0 || !(l[1] > l[0])) return nullptr;
  const double t0 = l[0], t1 = l[1];
  BCURVE_DATA* d = nullptr;
  // Free-form records are told apart by their kind, the others by their shape.
  const int shape = EVC_ask_curve_type(c);
  if (c->type == OZ_CURVE_BCURVE || c->type == OZ_CURVE_ISO) {
    const BCURVE_DATA* data = c->type == OZ_CURVE_BCURVE ? static_cast<const BCURVE_DATA*>(c->data)
                                                         : static_cast<const EVC_iso_curve_s*>(c->data)->curve;
    d = BCEV_copy(data);
    OZ_CURVE_struct_s* r = EVC_create_bcurve(d);
    if (!r) {
      ev0952(d);
      return nullptr;
    }
    r->range[0] = c->range[0];
    r->range[1] = c->range[1];
    if (c->type == OZ_CURVE_BCURVE) r->flag = c->flag;
    return r;
  }
  switch (shape) {
    case EVC_TYPE_LINE: {  // exact in the line's own parameter
      double a[3], b[3];
      if (evcrve(c, 0, t0, a) != 0 || evcrve(c, 0, t1, b) != 0) return nullptr;
      d = from_vectors(2, {t0, t0, t1, t1}, {a[0], a[1], a[2], 1, b[0], b[1], b[2], 1});
      break;
    }
    case EVC_TYPE_ARC:
    case EVC_TYPE_ELLIPSE:
      d = conic_pieces(c, t0, t1, std::max(1, static_cast<int>(std::ceil((t1 - t0) / (M_PI / 2) - 1e-9))));
      break;
    case EVC_TYPE_HYPERBOLA:
      d = conic_pieces(c, t0, t1, std::max(1, static_cast<int>(std::ceil((t1 - t0) / 0.5 - 1e-9))));
      break;
    case EVC_TYPE_PARABOLA: {  // a parabola is polynomial in its parameter: one Bezier piece
      double e[6], b[3];
      if (evcrve(c, 1, t0, e) != 0 || evcrve(c, 0, t1, b) != 0) return nullptr;
      const double h = 0.5 * (t1 - t0);
      d = from_vectors(3, {t0, t0, t0, t1, t1, t1},
                       {e[0], e[1], e[2], 1, e[0] + h * e[3], e[1] + h * e[4], e[2] + h * e[5], 1, b[0], b[1], b[2],
                        1});
      break;
    }
    case EVC_TYPE_KERNEL:
      d = kernel_bcurve(static_cast<const EVC_kernel_curve_s*>(c->data)->curve, t0, t1, 1.0);
      break;
    default:
      return nullptr;
  }
  OZ_CURVE_struct_s* r = EVC_create_bcurve(d);
  if (!r) ev0952(d);
  return r;
}

}  // namespace reckon_detail
