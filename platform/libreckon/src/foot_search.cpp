// Feet of points on curve records.

#include <algorithm>
#include <cmath>

#include "numerics/vec3.h"
#include "reckon/foot_search.h"
#include "straight_curve.h"

using Vorn::Math::dot;

namespace {

// C(t) = a + (t - t0) v for a B-curve of such poles; false for any other.
bool linear_bcurve(const BCURVE_DATA* bc, double a[3], double v[3], double* t0) {
  const int k = bc->order, n = bc->num_poles;
  // k of at least 2 also keeps the division by k - 1 below away from zero.
  if (bc->periodic || k < 2 || n < 2 || !bc->knots || !bc->poles) return false;
  const double* kn = bc->knots;
  const double ts = kn[k - 1], te = kn[n];
  if (!(te > ts)) return false;
  // Clamped ends: the first and last poles are the curve's ends.
  for (int i = 0; i < k; ++i)
    if (kn[i] != ts || kn[n + i] != te) return false;
  const double w = bc->poles[3];
  if (!(w > 0.0)) return false;
  double b[3];
  for (int c = 0; c < 3; ++c) {
    a[c] = bc->poles[c] / w;
    b[c] = bc->poles[4 * (n - 1) + c] / bc->poles[4 * (n - 1) + 3];
  }
  const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double chord = std::sqrt(dot(ab, ab));
  if (!(chord > 0.0) || !std::isfinite(chord)) return false;
  // Relative to the chord, so the test does not depend on the size of the model.
  const double close = 1e-12 * chord;
  for (int i = 0; i < n; ++i) {
    const double* q = bc->poles + 4 * i;
    // Equal weights cancel out of the rational form; unequal ones would make the speed along the
    // line vary.
    if (std::fabs(q[3] - w) > 1e-14 * w) return false;
    double g = 0.0;
    // The mean of the k - 1 knots after knot i is the parameter at which a spline linear in t has
    // its pole i. With order 3 and knots 0 0 0 1 1 1, pole 1 gives (0 + 1) / 2, so it must sit at
    // half the chord. Collinear poles spaced otherwise are refused, because the point would not
    // move evenly with t.
    for (int j = 1; j < k; ++j) g += kn[i + j];
    const double f = (g / (k - 1) - ts) / (te - ts);
    for (int c = 0; c < 3; ++c)
      if (std::fabs(q[c] / q[3] - (a[c] + f * ab[c])) > close) return false;
  }
  for (int c = 0; c < 3; ++c) v[c] = ab[c] / (te - ts);
  *t0 = ts;
  return true;
}

}  // namespace

namespace reckon_detail {

bool straight_curve(const OZ_CURVE_struct_s* curve, StraightCurve* out) {
  if (!curve || !curve->data || EVC_is_callback_curve(curve) || EVC_is_curve_periodic(curve)) return false;
  // Zeroing leaves t0 at 0, which the line branch relies on since it sets only a and v.
  StraightCurve s{};
  if (curve->type == OZ_CURVE_LINE || curve->type == OZ_CURVE_LINE_2) {
    const auto* l = static_cast<const EVC_line_s*>(curve->data);
    for (int c = 0; c < 3; ++c) {
      s.a[c] = l->start[c];
      s.v[c] = l->delta[c];
    }
  } else if (curve->type != OZ_CURVE_BCURVE ||
             !linear_bcurve(static_cast<const BCURVE_DATA*>(curve->data), s.a, s.v, &s.t0)) {
    return false;
  }
  const double vv = dot(s.v, s.v);
  double lim[2];
  // straight_foot divides by this squared length, so a zero or non-finite direction is turned away
  // here.
  if (!(vv > 0.0) || !std::isfinite(vv) || evcrvp(curve, lim) != 0) return false;
  // The limits may come in descending order, while the clamp in straight_foot needs lo <= hi.
  s.lo = std::min(lim[0], lim[1]);
  s.hi = std::max(lim[0], lim[1]);
  *out = s;
  return true;
}

double straight_foot(const StraightCurve& line, const double point[3]) {
  const double d[3] = {point[0] - line.a[0], point[1] - line.a[1], point[2] - line.a[2]};
  // Projects the point onto the line and converts to the curve's parameter. With a at the origin,
  // t0 = 0, v = (2, 0, 0) and point (3, 5, 0), x is 6 / 4 = 1.5; a curve ending at 1 then yields
  // 1.
  const double x = line.t0 + dot(d, line.v) / dot(line.v, line.v);
  return std::clamp(x, line.lo, line.hi);
}

}  // namespace reckon_detail

extern "C" {

// Newton iteration from start on g, the dot product of the curve's tangent with the vector from
// the point to the curve. A return of 0 means only that evaluation worked: status tells whether
// the iteration settled, and t is written in both cases.
int em015a(const OZ_CURVE_struct_s* curve, const double point[3], double start, double* t, double foot[3],
           double tangent[3], int* status) {
  if (status) *status = -1;
  double lim[2];
  if (!curve || !point || !t || !status || evcrvp(curve, lim) != 0) return 1;
  const double lo = std::min(lim[0], lim[1]), hi = std::max(lim[0], lim[1]), period = hi - lo;
  const bool periodic = EVC_is_curve_periodic(curve);
  auto inside = [&](double x) {
    // The inner fmod keeps the sign of its argument, so a period is added before the second one.
    // With lo = 0 and period 4, x = -1 goes to -1, then 3, and stays 3.
    if (periodic && period > 0.0) return lo + std::fmod(std::fmod(x - lo, period) + period, period);
    return std::clamp(x, lo, hi);
  };
  double x = inside(start);
  double e[9];
  bool settled = false;
  for (int it = 0; it < 50; ++it) {
    if (evcrve(curve, 2, x, e) != 0) return 1;
    const double d[3] = {e[0] - point[0], e[1] - point[1], e[2] - point[2]};
    // e holds the point, first and second derivative at offsets 0, 3 and 6; gp is the derivative
    // of g.
    const double g = dot(d, e + 3), gp = dot(e + 3, e + 3) + dot(d, e + 6);
    // A foot is a root of g, nearest or farthest alike.
    if (g == 0.0) {
      settled = true;
      break;
    }
    if (!(std::fabs(gp) > 0.0)) break;
    const double next = inside(x - g / gp);
    const double step = std::fabs(next - x);
    x = next;
    // At an end of an open curve the foot may lie beyond it: the end is the answer.
    if (step <= 1e-14 * (1.0 + std::fabs(x)) || (!periodic && (x == lo || x == hi) && step == 0.0)) {
      settled = true;
      break;
    }
  }
  // Evaluated again because e may still belong to the parameter before the last step.
  if (evcrve(curve, 1, x, e) != 0) return 1;
  *t = x;
  for (int i = 0; i < 3; ++i) {
    if (foot) foot[i] = e[i];
    if (tangent) tangent[i] = e[3 + i];
  }
  *status = settled ? 1 : -1;
  return 0;
}

int em015c(const OZ_CURVE_struct_s* curve, const double point[3], double result[7]) {
  if (!curve || !point || !result) return 1;
  double t = 0.0, e[6];
  reckon_detail::StraightCurve line;
  const bool straight = reckon_detail::straight_curve(curve, &line);
  if (straight) t = reckon_detail::straight_foot(line, point);
  // The clamp lets a NaN through, so a straight curve without a finite answer also goes to the
  // general search.
  if ((!straight || !std::isfinite(t)) && EVC_ask_closest_point(curve, point, 0, &t, nullptr) != 0) return 1;
  if (evcrve(curve, 1, t, e) != 0) return 1;
  result[0] = t;
  for (int i = 0; i < 6; ++i) result[1 + i] = e[i];
  return 0;
}

}  // extern "C"
