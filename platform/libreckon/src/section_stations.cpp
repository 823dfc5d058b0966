// Crossings of control curves with station planes, laws at stations, and
// the sweep with the makers' report.

#include "section_stations.h"

#include <GeomAPI_IntCS.hxx>
#include <Geom_Plane.hxx>
#include <Standard_Failure.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "geom_bspline.h"
#include "reckon/section_surface.h"

namespace reckon_detail {

using sections::V;
using Vorn::Math::dot;
using Vorn::Math::length;
using Vorn::Sweep::Station;

// Binds the object to one curve and forgets any earlier crossing. The curve is held by pointer, so
// it must outlive the calls to at(). A null curve, a failed range query or an empty range returns
// false with m_curve left null; the negated comparison also turns away NaN limits.
bool Crossing::init(const OZ_CURVE_struct_s* curve, bool by_parameter) {
  m_curve = nullptr;
  double limits[2];
  if (!curve || evcrvp(curve, limits) != 0 || !(limits[1] > limits[0])) return false;
  m_curve = curve;
  m_by_parameter = by_parameter;
  m_lo = limits[0];
  m_hi = limits[1];
  m_has = false;
  // The closed-form route is taken only for plain line records cut by planes; callback curves and
  // by-parameter use go through evcrve.
  m_line = !by_parameter && (curve->type == OZ_CURVE_LINE || curve->type == OZ_CURVE_LINE_2) && curve->data &&
           !EVC_is_callback_curve(curve);
  if (curve->type == OZ_CURVE_BCURVE && curve->data)
    m_spline = spline_of_data(*static_cast<const BCURVE_DATA*>(curve->data), false);
  return true;
}

// Solves f(t) = (p(t) - o)·n = 0 by Newton steps held inside the curve's range. t is both the
// start and the result, and it may have moved even when false is returned. When given, first must
// hold the point and derivative at the incoming t, which saves one evaluation; last receives those
// at the root.
bool Crossing::newton(const Station& st, double& t, const double* first, double* last) const {
  const V o = sections::vec(st.origin), n = sections::vec(st.normal);
  double d[6];
  for (int it = 0; it < 40; ++it) {
    if (it == 0 && first)
      std::copy(first, first + 6, d);
    else if (evcrve(m_curve, 1, t, d) != 0)
      return false;
    const V p = sections::vec(d), dp = sections::vec(d + 3);
    const double f = dot(p - o, n), g = dot(dp, n);
    const double scale = 1.0 + length(p - o);
    if (std::fabs(f) < 1e-12 * scale) {
      if (last) std::copy(d, d + 6, last);
      return true;
    }
    // A tangent almost parallel to the plane would make the step f / g explode.
    if (!(std::fabs(g) > 1e-14 * (1.0 + length(dp)))) return false;
    double next = t - f / g;
    if (next < m_lo) next = m_lo;
    if (next > m_hi) next = m_hi;
    // No movement means the iterate is pinned at a range end or the step is below rounding, so
    // more rounds would change nothing.
    if (next == t) return false;
    t = next;
  }
  return false;
}

// Gathers candidate crossings over the whole range and keeps the one nearest to the last crossing,
// or to the station origin when there is none yet. This keeps a curve that meets the plane several
// times on one branch.
bool Crossing::search(const Station& st, double& t) const {
  const V o = sections::vec(st.origin), n = sections::vec(st.normal);
  const V ref = m_has ? m_last : o;
  bool found = false;
  double best = 1e300;
  auto consider = [&](double cand) {
    double d[3];
    if (evcrve(m_curve, 0, cand, d) != 0) return;
    const double dist = length(sections::vec(d) - ref);
    if (!found || dist < best) {
      found = true;
      best = dist;
      t = cand;
    }
  };
  // A plane through an end of the curve may miss it by rounding: the end is
  // the crossing then.
  const auto ends = [&] {
    for (double end : {m_lo, m_hi}) {
      double d[3];
      if (evcrve(m_curve, 0, end, d) != 0) continue;
      const V p = sections::vec(d);
      if (std::fabs(dot(p - o, n)) <= 1e-7 * (1.0 + length(p - o))) consider(end);
    }
    return found;
  };
  if (!m_spline.IsNull()) {
    try {
      Handle(Geom_Plane) plane = new Geom_Plane(gp_Pln(gp_Pnt(o.x, o.y, o.z), gp_Dir(n.x, n.y, n.z)));
      GeomAPI_IntCS inter(m_spline, plane);
      if (inter.IsDone())
        for (int i = 1; i <= inter.NbPoints(); ++i) {
          double u = 0, v = 0, w = 0;
          inter.Parameters(i, u, v, w);
          // w is the curve parameter; u and v lie on the plane. A root a hair outside the range,
          // such as 1.0000000005 for a limit of 1, is kept and clamped to 1.
          if (w >= m_lo - 1e-9 && w <= m_hi + 1e-9) consider(std::clamp(w, m_lo, m_hi));
        }
    } catch (const Standard_Failure&) {  // a plane or curve the geometry library refuses to cut: no crossing but the ends
    }
    return found || ends();
  }
  // Other records: sign changes on a sample, refined by bisection.
  const int n_samples = 128;
  double prev_t = m_lo, prev_f = 0.0;
  for (int i = 0; i <= n_samples; ++i) {
    const double ti = m_lo + (m_hi - m_lo) * i / n_samples;
    double d[3];
    if (evcrve(m_curve, 0, ti, d) != 0) return false;
    const double fi = dot(sections::vec(d) - o, n);
    // An exact zero gives no negative product with either neighbour, so it is taken here.
    if (fi == 0.0) consider(ti);
    if (i > 0 && prev_f * fi < 0.0) {
      double a = prev_t, b = ti, fa = prev_f;
      // Each round halves a bracket that keeps the sign change between a and b; sixty halvings
      // bring it down to rounding level.
      for (int k = 0; k < 60; ++k) {
        const double m = 0.5 * (a + b);
        if (evcrve(m_curve, 0, m, d) != 0) return false;
        const double fm = dot(sections::vec(d) - o, n);
        if ((fm < 0.0) == (fa < 0.0)) {
          a = m;
          fa = fm;
        } else {
          b = m;
        }
      }
      consider(0.5 * (a + b));
    }
    prev_t = ti;
    prev_f = fi;
  }
  return found || ends();
}

// Solves the line directly. With start z = 0, delta z = 2 and a plane at z = 3, t is 1.5; if m_hi
// is 1, t clamps to 1, the point is at z = 2, and the residual of 1 returns false.
bool Crossing::line_crossing(const Station& st, double& t) const {
  const auto* l = static_cast<const EVC_line_s*>(m_curve->data);
  const V o = sections::vec(st.origin), n = sections::vec(st.normal), a = sections::vec(l->start),
          d = sections::vec(l->delta);
  const double g = dot(d, n);
  if (!(std::fabs(g) > 1e-14 * (1.0 + length(d)))) return false;
  t = std::clamp(dot(o - a, n) / g, m_lo, m_hi);
  const V p = a + d * t;
  // Off the line's range the plane misses it.
  return std::fabs(dot(p - o, n)) < 1e-12 * (1.0 + length(p - o));
}

// Returns 0 with the point, or 3 when no crossing or evaluation is possible. Each success stores
// the parameter, point and tangent that guide the next call, so stations should be visited in
// order along the sweep.
int Crossing::at(const Station& st, V& point) {
  double t = 0.0;
  // A missed or degenerate crossing goes the general way below.
  if (m_line && line_crossing(st, t)) {
    const auto* l = static_cast<const EVC_line_s*>(m_curve->data);
    const V d = sections::vec(l->delta);
    m_t = t;
    m_has = true;
    // m_d is not refreshed on this route, so a later Newton run must not start from it.
    m_has_d = false;
    point = sections::vec(l->start) + d * t;
    m_last = point;
    const double len = length(d);
    m_tangent = len > 0.0 ? d * (1.0 / len) : V{0, 0, 0};
    return 0;
  }
  double d[6];
  bool evaluated = false;  // d holds the point and derivative at t
  if (m_by_parameter) {
    // The plane is ignored here: limits 2 and 6 with normalised 0.25 give t = 3.
    t = m_lo + (m_hi - m_lo) * st.normalised;
  } else {
    bool ok = false;
    if (m_has) {
      // Newton from the last crossing follows it from station to station.
      t = m_t;
      ok = evaluated = newton(st, t, m_has_d ? m_d : nullptr, d);
    }
    if (!ok && !m_has) {
      // A first station: Newton from the ends and the middle, the crossing
      // nearest to the spine point kept.
      const V o = sections::vec(st.origin);
      double best = 1e300;
      for (double start : {m_lo, 0.5 * (m_lo + m_hi), m_hi}) {
        double c = start, q[3];
        if (!newton(st, c) || evcrve(m_curve, 0, c, q) != 0) continue;
        const double dist = length(sections::vec(q) - o);
        if (!ok || dist < best) {
          ok = true;
          best = dist;
          t = c;
        }
      }
      // Crossings elsewhere on a curved control curve are found by the search.
      if (ok && m_curve->type != OZ_CURVE_LINE && m_curve->type != OZ_CURVE_LINE_2) ok = false;
    }
    if (!ok) {
      if (!search(st, t)) return 3;
      newton(st, t);
    }
  }
  // Only a converged run from the last crossing has already filled d.
  if (!evaluated && evcrve(m_curve, 1, t, d) != 0) return 3;
  m_t = t;
  m_has = true;
  std::copy(d, d + 6, m_d);
  m_has_d = true;
  point = sections::vec(d);
  m_last = point;
  const V dp = sections::vec(d + 3);
  const double l = length(dp);
  // A vanishing derivative gives a zero tangent instead of a division by zero.
  m_tangent = l > 0.0 ? dp * (1.0 / l) : V{0, 0, 0};
  return 0;
}

// s is clamped to 0..1 before the law is asked. Use value only when true is returned: a missing
// service, a nonzero status or a non-finite result gives false.
bool law_at(int id, double s, double& value) {
  const EVC_law_services_s& services = law_services();
  if (!services.law_value) return false;
  return services.law_value(id, std::clamp(s, 0.0, 1.0), &value) == 0 && std::isfinite(value);
}

void SectionRecord::radius_seen(double r) {
  // The first value seeds both bounds, so 5, 3, 8 ends as the range 3 to 8.
  if (!has_radius) radius[0] = radius[1] = r;
  radius[0] = std::min(radius[0], r);
  radius[1] = std::max(radius[1], r);
  has_radius = true;
}

void SectionRecord::rho_seen(double r) {
  if (!has_rho) rho[0] = rho[1] = r;
  rho[0] = std::min(rho[0], r);
  rho[1] = std::max(rho[1], r);
  has_rho = true;
}

// Runs the sweep and hands its surface to the caller. status is always written, while area may be
// null and is filled only when a surface came out.
BSURF_DATA* sweep_and_report(const Vorn::Sweep::Stations& stations, Vorn::Sweep::SectionSource& source,
                             double tolerance, int* status, double* area) {
  Vorn::Sweep::SweepOptions options;
  options.tolerance = tolerance;
  BSURF_DATA* out = nullptr;
  double deviation = 0.0;
  const int rc = Vorn::Sweep::sweep(stations, source, options, &out, &deviation);
  *status = rc;
  if (out && area) {
    area[BSRF_AREA_DEVIATION] = deviation;
    area[BSRF_AREA_SPINE_START] = stations.first();
    area[BSRF_AREA_SPINE_END] = stations.last();
    area[BSRF_AREA_STATIONS] = 9;
    double p[4];
    std::memcpy(p, out->poles, sizeof p);
    // The first pole is homogeneous, so its weight is divided out: (2, 4, 6, 2) reports the point
    // (1, 2, 3).
    for (int k = 0; k < 3; ++k) area[BSRF_AREA_START_POINT + k] = p[k] / p[3];
  }
  return out;
}

}  // namespace reckon_detail
