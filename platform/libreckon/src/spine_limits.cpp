// Curves against a spine: covered ranges, plane cuts, parameter steps.

#include "reckon/spine_limits.h"

#include <GeomAPI_IntCS.hxx>
#include <Geom_Plane.hxx>
#include <Standard_Failure.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>

#include "geom_bspline.h"
#include "reckon/bcurve_ops.h"
#include "reckon/law_fit.h"
#include "straight_curve.h"

namespace {

double Dist(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The spine parameter of the point's foot: the nearest of 64 samples
// refined; on a straight spine the projection, where the refinement ends.
bool Foot(const OZ_CURVE_struct_s* spine, const double point[3], double* t) {
  reckon_detail::StraightCurve line;
  if (reckon_detail::straight_curve(spine, &line)) {
    *t = reckon_detail::straight_foot(line, point);
    if (std::isfinite(*t)) return true;
  }
  double r[2];
  if (evcrvp(spine, r) != 0) return false;
  double best = 0.0, bt = r[0];
  for (int i = 0; i <= 64; ++i) {
    const double s = r[0] + (r[1] - r[0]) * i / 64.0;
    double p[3];
    if (evcrve(spine, 0, s, p) != 0) return false;
    const double d = Dist(p, point);
    if (i == 0 || d < best) best = d, bt = s;
  }
  double foot[3];
  int found = 0;
  if (em0157(spine, point, bt, t, foot, &found) != 0) return false;
  return found == 1;
}

// The signed distance of the curve's point at w from the plane {n, d}, and
// its rate when rate is given.
bool PlaneDistance(const OZ_CURVE_struct_s* curve, const double n[3], double d, double w, double* f,
                   double* rate = nullptr) {
  double e[6];
  if (evcrve(curve, rate ? 1 : 0, w, e) != 0) return false;
  *f = n[0] * e[0] + n[1] * e[1] + n[2] * e[2] - d;
  if (rate) *rate = n[0] * e[3] + n[1] * e[4] + n[2] * e[5];
  return true;
}

// The one root of the distance between a and b, whose values fa and fb
// differ in sign: Newton steps kept inside the bracket, else halvings.
bool BracketedRoot(const OZ_CURVE_struct_s* curve, const double n[3], double d, double a, double fa, double b,
                   double* w) {
  double x = 0.5 * (a + b);
  for (int it = 0; it < 100; ++it) {
    double f = 0.0, g = 0.0;
    if (!PlaneDistance(curve, n, d, x, &f, &g)) return false;
    if (f == 0.0) break;
    if ((f < 0.0) == (fa < 0.0))
      a = x, fa = f;
    else
      b = x;
    const double newton = std::fabs(g) > 0.0 ? x - f / g : a;
    const double next = newton > std::min(a, b) && newton < std::max(a, b) ? newton : 0.5 * (a + b);
    const double close = 1e-15 * (1.0 + std::fabs(x));
    const bool done = std::fabs(next - x) <= close || std::fabs(b - a) <= close;
    x = next;
    if (done) break;
  }
  *w = x;
  return true;
}

// The first crossing at or after start found span by span. A span crosses
// the plane at most as often as the signed distances of its poles change
// sign (weights are positive): spans without a change are passed over, and
// one with a single change crosses once where its ends' distances differ in
// sign, at the root between them, and nowhere else. A weight that is not
// positive leaves the count unbounded: the intersector decides.
// Returns 1 with the crossing, 0 when there is none, -1 when a span has more
// changes or a pole on the plane (the caller's intersector decides) or an
// evaluation fails.
int SpanCut(const OZ_CURVE_struct_s* curve, const BCURVE_DATA& data, const double n[3], double d, double start,
            double* w) {
  const int k = data.order;
  if (k < 2 || data.num_poles < k) return -1;
  for (int i = k - 1; i < data.num_poles; ++i) {
    const double t0 = data.knots[i], t1 = data.knots[i + 1];
    if (!(t1 > t0) || t1 < start - 1e-10) continue;
    int changes = 0;
    double previous = 0.0;
    for (int j = i - k + 1; j <= i; ++j) {
      const double* p = data.poles + 4 * j;
      const double c = n[0] * p[0] + n[1] * p[1] + n[2] * p[2] - d * p[3];
      if (c == 0.0 || !std::isfinite(c) || !(p[3] > 0.0)) return -1;
      if (j > i - k + 1 && (c < 0.0) != (previous < 0.0)) ++changes;
      previous = c;
    }
    if (changes == 0) continue;
    if (changes > 1) return -1;
    double f0 = 0.0, f1 = 0.0, root = 0.0;
    if (!PlaneDistance(curve, n, d, t0, &f0) || !PlaneDistance(curve, n, d, t1, &f1)) return -1;
    if (f0 == 0.0)
      root = t0;
    else if (f1 == 0.0)
      root = t1;
    else if ((f0 < 0.0) == (f1 < 0.0))
      continue;  // an even count of crossings, at most one: none
    else if (!BracketedRoot(curve, n, d, t0, f0, t1, &root))
      return -1;
    if (root >= start - 1e-10) {
      *w = root;
      return 1;
    }
  }
  return 0;
}

// The cut of a straight B-curve in closed form, where the plane crosses it
// well inside its domain and clear of start: what the span cut finds there.
// False elsewhere (the general way decides).
bool StraightCut(const OZ_CURVE_struct_s* curve, const double n[3], double d, double start, double result[4]) {
  reckon_detail::StraightCurve line;
  if (curve->type != OZ_CURVE_BCURVE || !reckon_detail::straight_curve(curve, &line)) return false;
  const auto* data = static_cast<const BCURVE_DATA*>(curve->data);
  const double ts = data->knots[data->order - 1], te = data->knots[data->num_poles];
  const double rate = n[0] * line.v[0] + n[1] * line.v[1] + n[2] * line.v[2];
  const double speed = std::sqrt(line.v[0] * line.v[0] + line.v[1] * line.v[1] + line.v[2] * line.v[2]);
  if (!(std::fabs(rate) > 1e-6 * speed)) return false;
  const double off = n[0] * line.a[0] + n[1] * line.a[1] + n[2] * line.a[2] - d;
  const double w = line.t0 - off / rate;
  const double margin = 1e-9 * (te - ts);
  if (!(w > ts + margin && w < te - margin) || std::fabs(w - start) <= margin + 1e-10) return false;
  if (w < start) return false;
  double p[3];
  if (evcrve(curve, 0, w, p) != 0) return false;
  result[0] = w;
  std::copy(p, p + 3, result + 1);
  return true;
}

}  // namespace

extern "C" {

int spine_limits_1(int count, const OZ_CURVE_struct_s* const* curves, const OZ_CURVE_struct_s* spine, int /*option*/,
                   double range[2]) {
  if (count < 1 || !curves || !spine || !range || !curves[0] || !curves[count - 1]) return 1;
  double a[2], b[2], p0[3], p1[3];
  if (evcrvp(curves[0], a) != 0 || evcrvp(curves[count - 1], b) != 0 || evcrve(curves[0], 0, a[0], p0) != 0 ||
      evcrve(curves[count - 1], 0, b[1], p1) != 0)
    return 1;
  if (!Foot(spine, p0, &range[0]) || !Foot(spine, p1, &range[1])) return 2;
  return 0;
}

int em7011(const OZ_CURVE_struct_s* curve, const double plane[4], double start, double result[4]) {
  if (!curve || !plane || !result) return 1;
  const double nn = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
  if (!(nn > 1e-10)) return 1;
  const double unit[3] = {plane[0] / nn, plane[1] / nn, plane[2] / nn};
  if (StraightCut(curve, unit, plane[3] / nn, start, result)) return 0;
  int error = 0;
  BCURVE_DATA* data = em0960(curve, 1, &error);
  if (!data) return 1;
  double w = 0.0;
  const int spans = SpanCut(curve, *data, unit, plane[3] / nn, start, &w);
  if (spans >= 0) {
    ev0952(data);
    if (spans == 0) return 2;
    result[0] = w;
    double p[3];
    if (evcrve(curve, 0, w, p) != 0) return 2;
    std::copy(p, p + 3, result + 1);
    return 0;
  }
  Handle(Geom_BSplineCurve) spline = reckon_detail::spline_of_data(*data, false);
  ev0952(data);
  if (spline.IsNull()) return 1;
  try {
    const gp_Dir n(unit[0], unit[1], unit[2]);
    const double d = plane[3] / nn;
    Handle(Geom_Plane) surface = new Geom_Plane(gp_Pln(gp_Pnt(n.X() * d, n.Y() * d, n.Z() * d), n));
    GeomAPI_IntCS cut(spline, surface);
    if (!cut.IsDone()) return 2;
    bool found = false;
    double best = 0.0;
    for (int i = 1; i <= cut.NbPoints(); ++i) {
      double u = 0, v = 0, w = 0;
      cut.Parameters(i, u, v, w);
      if (w < start - 1e-10) continue;
      if (!found || w < best) best = w, found = true;
    }
    if (!found) return 2;
    result[0] = best;
    double p[3];
    if (evcrve(curve, 0, best, p) != 0) return 2;
    std::copy(p, p + 3, result + 1);
    return 0;
  } catch (const Standard_Failure&) {
    return 2;
  }
}

int EVM_ask_curve_parametric_tol(const OZ_CURVE_struct_s* curve, double distance, int /*mode*/, double /*value*/,
                                 double* tolerance) {
  if (!curve || !tolerance || !(distance > 0.0)) return 1;
  double r[2];
  if (evcrvp(curve, r) != 0) return 1;
  double speed = 0.0;
  for (int i = 0; i <= 32; ++i) {
    double d[6];
    if (evcrve(curve, 1, r[0] + (r[1] - r[0]) * i / 32.0, d) != 0) return 1;
    speed = std::max(speed, std::sqrt(d[3] * d[3] + d[4] * d[4] + d[5] * d[5]));
  }
  if (!(speed > 1e-12)) return 1;
  *tolerance = distance / speed;
  return 0;
}

}  // extern "C"
