// Curves carried onto surfaces by arc length, iso curves with their arc
// lengths, and curves swept along a tilted vector.

#include "reckon/map_on_surface.h"

#include <cmath>

#include "reckon/rebuild.h"

namespace {

// Turns a point-by-point definition of a curve into a fitted B-curve. The exported functions check
// their input, fill a source derived from MapPointSource, limits first, and hand it to
// FitMapSource. The fit calls back through EvaluateMapSource into the source's Point, which
// evaluates the surface or the base curve. Distances on a surface come from IsoLength, which
// integrates speed, and IsoParamAtArc, which inverts it. A point that cannot be made sets the
// source's failed flag, and the fit is then discarded.
constexpr double kMapTwoPi = 6.28318530717958647692;
constexpr double kMapTiny = 1e-12;

double MapNorm(const double a[3]) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// Speed of the surface along direction 1 (u) or 2 (v) at parameter p, the
// other parameter fixed; negative when the evaluation fails.
double IsoSpeed(const SURF* s, int dir, double fixed, double p) {
  EVM_surf_eval_data_s e{};
  const double u = dir == 1 ? p : fixed, v = dir == 1 ? fixed : p;
  if (evsrfe(s, u, v, 1, &e) != 0) return -1.0;
  return MapNorm(dir == 1 ? e.du : e.dv);
}

// Parameter span of a direction used to size integration pieces (0 when the
// record has no range and the direction is not periodic).
double IsoSpan(const SURF* s, int dir) {
  const double* r = dir == 1 ? s->u_range : s->v_range;
  if (r[1] > r[0]) return r[1] - r[0];
  return s->periodic[dir - 1] ? kMapTwoPi : 0.0;
}

// Signed arc length along the iso direction from a to b (five-point Gauss
// over pieces); false when an evaluation fails.
bool IsoLength(const SURF* s, int dir, double fixed, double a, double b, double* length) {
  static const double x[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                              0.9061798459386640};
  static const double w[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                              0.2369268850561891};
  const double span = IsoSpan(s, dir);
  // Pieces grow with the share of the span covered: a quarter of the span gives 4 + 16 = 20
  // pieces. Without a span there is nothing to scale by, so 16 are used.
  const int pieces = span > 0.0 ? 4 + static_cast<int>(std::ceil(std::fabs(b - a) / span * 64.0)) : 16;
  // h keeps the sign of b - a, which is what makes the length negative when b lies before a.
  const double h = (b - a) / pieces;
  double sum = 0.0;
  for (int k = 0; k < pieces; ++k) {
    const double mid = a + (k + 0.5) * h;
    for (int i = 0; i < 5; ++i) {
      const double sp = IsoSpeed(s, dir, fixed, mid + 0.5 * h * x[i]);
      if (sp < 0.0) return false;
      // The weights add up to 2, the width of the Gauss interval, so the final factor 0.5 * h
      // turns the sum into a length.
      sum += w[i] * sp;
    }
  }
  *length = 0.5 * h * sum;
  return true;
}

// The parameter reached from p0 by the signed arc length arc along the iso
// direction (Newton on the length); false at a degenerate point or when the
// search does not settle.
bool IsoParamAtArc(const SURF* s, int dir, double fixed, double p0, double arc, double* p) {
  *p = p0;
  // A zero arc succeeds before the speed is looked at, so a start on a degenerate point is
  // accepted when there is nowhere to go.
  if (arc == 0.0) return true;
  double sp = IsoSpeed(s, dir, fixed, p0);
  // Written as a negated comparison so that a NaN speed is refused along with zero and the -1 of a
  // failed evaluation.
  if (!(sp > kMapTiny)) return false;
  // The first guess takes the speed as constant: from p0 = 1 with speed 2, an arc of 3 starts the
  // search at 2.5.
  double q = p0 + arc / sp;
  for (int it = 0; it < 60; ++it) {
    double len = 0.0;
    if (!IsoLength(s, dir, fixed, p0, q, &len)) return false;
    sp = IsoSpeed(s, dir, fixed, q);
    if (!(sp > kMapTiny)) return false;
    // The derivative of the length with respect to q is the speed at q, so the length error
    // divided by it is the Newton step. A length of 3.2 against an arc of 3 at speed 2 moves q
    // back by 0.1.
    const double step = (len - arc) / sp;
    q -= step;
    if (std::fabs(step) <= 1e-13 * (1.0 + std::fabs(q))) {
      *p = q;
      return true;
    }
  }
  return false;
}

// Periodic directions and those without a range accept any parameter. Otherwise a slack of 1e-9 of
// the range absorbs rounding at the edges: a range of 0 to 10 admits 10.00000001.
bool IsoInRange(const SURF* s, int dir, double p) {
  const double* r = dir == 1 ? s->u_range : s->v_range;
  if (!(r[1] > r[0]) || s->periodic[dir - 1]) return true;
  const double slack = 1e-9 * (r[1] - r[0]);
  return p >= r[0] - slack && p <= r[1] + slack;
}

// A curve defined point by point, fitted as a B-curve over [0, 1]; the point
// function returns false when a point cannot be made.
struct MapPointSource {
  // The limits must be set before fitting, since they bound both the callback curve and the
  // difference step. Once set, failed is not cleared, so a source serves one fit.
  virtual ~MapPointSource() = default;
  virtual bool Point(double t, double out[3]) = 0;
  const OZ_CURVE_struct_s* curve = nullptr;
  double lim[2] = {0, 0};
  bool failed = false;
};

void EvaluateMapSource(void* object, const double* t, void*, int order, double point[3], double derivative[3]) {
  auto* src = static_cast<MapPointSource*>(object);
  if (!src->Point(*t, point)) {
    // The callback has no return value to report with, so the failure is latched here and a zero
    // point stands in until FitMapSource rejects the result.
    src->failed = true;
    point[0] = point[1] = point[2] = 0.0;
  }
  if (order > 0 && derivative) {
    const double h = 1e-6 * (src->lim[1] - src->lim[0]);
    // The difference is central inside the limits and one-sided at the ends, because Point must
    // not be asked beyond them. With limits 0 to 2 the step is 2e-6, and at t = 0 the interval is
    // 0 to 2e-6; hence the division by b - a and not by 2h.
    const double a = std::fmax(src->lim[0], *t - h), b = std::fmin(src->lim[1], *t + h);
    double pa[3], pb[3];
    if (!src->Point(a, pa) || !src->Point(b, pb)) src->failed = true;
    for (int i = 0; i < 3; ++i) derivative[i] = (pb[i] - pa[i]) / (b - a);
  }
}

// 0 with the fitted data, 2 when a point failed, 3 when the fit missed the
// tolerance.
int FitMapSource(MapPointSource& src, double tolerance, BCURVE_DATA** out) {
  *out = nullptr;
  OZ_CURVE_struct_s* record = EVC_create_callback_curve(&src, EvaluateMapSource, src.lim[0], src.lim[1], 0);
  if (!record) return 2;
  BC_rebuild_s rec{1, 1, 0, 0, 1};
  BCURVE_DATA* data = bc_rebuild_a_curve(record, 5, 48, tolerance, 0.0, &rec);
  // The callback record is needed only while the fit runs, so it is released here for success and
  // failure alike.
  evcrvf(record);
  if (src.failed || !data || rec.status != 0) {
    if (data) ev0952(data);
    return src.failed ? 2 : 3;
  }
  *out = data;
  return 0;
}

// Reads the base curve's x and y offsets from origin as arc lengths along u and v; z is not used.
// sx and sy are 1 or -1 and choose the sense of travel.
struct MapMappedCurve : MapPointSource {
  const SURF* surface = nullptr;
  double origin[3] = {0, 0, 0};
  double u0 = 0, v0 = 0, sx = 1, sy = 1;
  int option = 1;

  // The second leg runs along the iso line reached by the first, so on a curved surface the two
  // orders can end at different parameters. That is why the order is an option.
  bool Carry(bool u_first, double x, double y, double* u, double* v) const {
    if (u_first)
      return IsoParamAtArc(surface, 1, v0, u0, sx * x, u) && IsoParamAtArc(surface, 2, *u, v0, sy * y, v);
    return IsoParamAtArc(surface, 2, u0, v0, sy * y, v) && IsoParamAtArc(surface, 1, *v, u0, sx * x, u);
  }

  bool Point(double t, double out[3]) override {
    double p[3];
    if (evcrve(curve, 0, t, p) != 0) return false;
    const double x = p[0] - origin[0], y = p[1] - origin[1];
    double u = 0, v = 0;
    // Options 3 and 4 walk both orders and average the parameters, so u values of 1.0 and 1.2 give
    // 1.1. Option 2 goes along v first, and every other value along u first.
    if (option == 3 || option == 4) {
      double u2 = 0, v2 = 0;
      if (!Carry(true, x, y, &u, &v) || !Carry(false, x, y, &u2, &v2)) return false;
      u = 0.5 * (u + u2);
      v = 0.5 * (v + v2);
    } else if (!Carry(option != 2, x, y, &u, &v)) {
      return false;
    }
    // One point beyond a bounded, non-periodic direction fails the whole mapping; the curve is not
    // trimmed to the surface.
    if (!IsoInRange(surface, 1, u) || !IsoInRange(surface, 2, v)) return false;
    EVM_surf_eval_data_s e{};
    if (evsrfe(surface, u, v, 0, &e) != 0) return false;
    for (int i = 0; i < 3; ++i) out[i] = e.point[i];
    return true;
  }
};

struct MapIsoCurve : MapPointSource {
  const SURF* surface = nullptr;
  int dir = 1;
  double fixed = 0;
  bool Point(double t, double out[3]) override {
    EVM_surf_eval_data_s e{};
    if (evsrfe(surface, dir == 1 ? t : fixed, dir == 1 ? fixed : t, 0, &e) != 0) return false;
    for (int i = 0; i < 3; ++i) out[i] = e.point[i];
    return true;
  }
};

struct AngvecCurve : MapPointSource {
  double v[3] = {0, 0, 0};
  double c = 1, s = 0, d = 0;
  bool Point(double t, double out[3]) override {
    double pd[6];
    if (evcrve(curve, 1, t, pd) != 0) return false;
    double w[3] = {0, 0, 0};
    // With a zero sine the side direction is not needed, so a tangent parallel to v is accepted.
    // An angle of pi still needs it, since its computed sine is not exactly zero.
    if (s != 0.0) {
      const double* tan = pd + 3;
      w[0] = tan[1] * v[2] - tan[2] * v[1];
      w[1] = tan[2] * v[0] - tan[0] * v[2];
      w[2] = tan[0] * v[1] - tan[1] * v[0];
      const double n = MapNorm(w);
      // v has unit length, so n over the tangent's length is the sine of the angle between them.
      // Nearly parallel or vanishing tangents leave no side direction and are refused.
      if (!(n > 1e-10 * MapNorm(tan)) || !(n > kMapTiny)) return false;
      for (double& x : w) x /= n;
    }
    for (int i = 0; i < 3; ++i) out[i] = pd[i] + d * (c * v[i] + s * w[i]);
    return true;
  }
};

}  // namespace

extern "C" {

BCURVE_DATA* BSRF_map_cv_on_sf(const OZ_CURVE_struct_s* curve, const SURF* surface, const double origin[3],
                               const double uv[2], const int orientation[2], int option, const double tolerances[2],
                               int version, int* status) {
  if (status) *status = BSRF_MAP_bad_input;
  MapMappedCurve src;
  // evcrvp fills the source's limits inside this condition, so the comparison after it must stay
  // second.
  if (!curve || !surface || !origin || !uv || !orientation || evcrvp(curve, src.lim) != 0 ||
      !(src.lim[1] > src.lim[0]))
    return nullptr;
  if ((orientation[0] != 1 && orientation[0] != -1) || (orientation[1] != 2 && orientation[1] != -2)) return nullptr;
  if (version != 1 && version != 2 && version != 80) return nullptr;
  src.curve = curve;
  src.surface = surface;
  for (int i = 0; i < 3; ++i) src.origin[i] = origin[i];
  src.u0 = uv[0];
  src.v0 = uv[1];
  src.sx = orientation[0] > 0 ? 1.0 : -1.0;
  src.sy = orientation[1] > 0 ? 1.0 : -1.0;
  src.option = option;
  const double tol = tolerances && tolerances[0] > 0.0 ? tolerances[0] : 1e-6;
  BCURVE_DATA* data = nullptr;
  const int code = FitMapSource(src, tol, &data);
  if (status) *status = code;
  return data;
}

int BSRF_get_map_iso_cv(const SURF* surface, const double uv[2], int direction, OZ_CURVE_struct_s** iso,
                        EV_arclrepar_s* repar, double arc_range[2]) {
  if (iso) *iso = nullptr;
  if (repar) *repar = EV_arclrepar_s{};
  if (arc_range) arc_range[0] = arc_range[1] = 0.0;
  if (!surface || !uv || !iso || !repar || !arc_range || (direction != 1 && direction != 2)) return 1;
  MapIsoCurve src;
  src.surface = surface;
  src.dir = direction;
  src.fixed = direction == 1 ? uv[1] : uv[0];
  const double* r = direction == 1 ? surface->u_range : surface->v_range;
  if (r[1] > r[0]) {
    src.lim[0] = r[0];
    src.lim[1] = r[1];
  } else if (surface->periodic[direction - 1]) {
    src.lim[0] = 0.0;
    src.lim[1] = kMapTwoPi;
  } else {
    return 1;
  }
  // The fit's tolerance follows the size of the curve.
  double chord = 0.0, before = 0.0;
  // Both lengths are measured on the surface before fitting: the full one sizes the tolerance, and
  // the one up to uv places arc zero at that point.
  if (!IsoLength(surface, direction, src.fixed, src.lim[0], src.lim[1], &chord) ||
      !IsoLength(surface, direction, src.fixed, src.lim[0], direction == 1 ? uv[0] : uv[1], &before))
    return 1;
  BCURVE_DATA* data = nullptr;
  if (FitMapSource(src, 1e-7 * std::fmax(chord, 1.0), &data) != 0) return 1;
  OZ_CURVE_struct_s* record = EVC_create_bcurve(data);
  // Until a record has been made from it, the fitted data is still ours to release.
  if (!record) {
    ev0952(data);
    return 1;
  }
  double lim[2];
  evcrvp(record, lim);
  if (ev_fill_arclrepar(record, lim[0], lim[1] - lim[0], repar) != 0) {
    evcrvf(record);
    return 1;
  }
  *iso = record;
  // The range is signed about uv: with 4 before the point and a total of 10 it runs from -4 to 6.
  arc_range[0] = -before;
  arc_range[1] = repar->total - before;
  return 0;
}

BCURVE_DATA* bc_angvec(const OZ_CURVE_struct_s* curve, const double vector[3], double angle, double distance,
                       const double tolerances[2], int* flag) {
  if (flag) *flag = 1;
  AngvecCurve src;
  if (!curve || !vector || evcrvp(curve, src.lim) != 0 || !(src.lim[1] > src.lim[0])) return nullptr;
  const double n = MapNorm(vector);
  if (!(n > kMapTiny)) return nullptr;
  // With v at unit length and w square to it, the offset in AngvecCurve has exactly the length of
  // distance at any angle.
  for (int i = 0; i < 3; ++i) src.v[i] = vector[i] / n;
  src.curve = curve;
  src.c = std::cos(angle);
  src.s = std::sin(angle);
  src.d = distance;
  const double tol = tolerances && tolerances[0] > 0.0 ? tolerances[0] : 1e-6;
  BCURVE_DATA* data = nullptr;
  if (FitMapSource(src, tol, &data) != 0) return nullptr;
  if (flag) *flag = 0;
  return data;
}

}  // extern "C"
