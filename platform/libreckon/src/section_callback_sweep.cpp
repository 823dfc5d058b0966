// The section-surface makers whose sections come from the caller: at every
// station the caller's callback turns the station (and the points of the
// section curves there) into a section B-curve; the sections are brought to
// one layout and swept by the sectional-sweep engine.

#include <BSplCLib.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <gp.hxx>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "face_set.h"
#include "geom_bspline.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_iso.h"
#include "reckon/bsurface_ops.h"
#include "reckon/section_surface.h"
#include "reckon/section_sweep.h"
#include "reckon/spine_limits.h"
#include "section_stations.h"

namespace callback_sweep {
namespace {

using Vorn::Sweep::SectionLayout;
using Vorn::Sweep::Station;

struct DataOwner {
  BCURVE_DATA* data = nullptr;
  ~DataOwner() { ev0952(data); }
};

// A section as a spline over [0, 1]; null for data the geometry library
// refuses.
Handle(Geom_BSplineCurve) unit_spline(const BCURVE_DATA* data) {
  if (!data) return nullptr;
  try {
    return reckon_detail::spline_of_data(*data, true);
  } catch (const Standard_Failure&) {  // unusable data: no spline, the caller's status 4
    return nullptr;
  }
}

// The distinct knots of a layout and their multiplicities.
struct KnotSet {
  std::vector<double> knots;
  std::vector<int> mults;
  // Takes the larger multiplicity at a knot both hold.
  void merge(const std::vector<double>& k, const std::vector<int>& m) {
    for (size_t i = 0; i < k.size(); ++i) {
      size_t j = 0;
      while (j < knots.size() && std::fabs(knots[j] - k[i]) > 1e-9) ++j;
      if (j == knots.size()) {
        knots.push_back(k[i]);
        mults.push_back(m[i]);
      } else {
        mults[j] = std::max(mults[j], m[i]);
      }
    }
    std::vector<size_t> order(knots.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return knots[a] < knots[b]; });
    std::vector<double> k2;
    std::vector<int> m2;
    for (size_t i : order) {
      k2.push_back(knots[i]);
      m2.push_back(mults[i]);
    }
    knots.swap(k2);
    mults.swap(m2);
  }
};

void knots_of(const Handle(Geom_BSplineCurve)& c, std::vector<double>& k, std::vector<int>& m) {
  k.resize(size_t(c->NbKnots()));
  m.resize(size_t(c->NbKnots()));
  for (int i = 1; i <= c->NbKnots(); ++i) {
    k[size_t(i - 1)] = c->Knot(i);
    m[size_t(i - 1)] = c->Multiplicity(i);
  }
}

// A section the callback gave in the survey: its station, its spline and
// its data.
struct Given {
  double s;
  Handle(Geom_BSplineCurve) spline;
  Vorn::BCurveData data;
};

// The caller's sections at the stations, brought to one layout.
class CallbackSource : public Vorn::Sweep::SectionSource {
 public:
  CallbackSource(void* record, BSRF_section_callback_f callback, int count, const OZ_CURVE_struct_s* const* curves,
                 double full_first, double full_last)
      : m_record(record), m_callback(callback), m_first(full_first), m_last(full_last) {
    m_crossings.resize(size_t(count));
    for (int i = 0; i < count; ++i) m_ok = m_ok && m_crossings[size_t(i)].init(curves[i], false);
  }

  bool ready() const { return m_ok; }

  // The caller's section data at the station: 0, or the status.
  int data_at(const Station& st, DataOwner& section) {
    std::vector<double> points(3 * std::max<size_t>(m_crossings.size(), 1));
    for (size_t i = 0; i < m_crossings.size(); ++i) {
      reckon_detail::sections::V p;
      if (m_crossings[i].at(st, p) != 0) return 3;
      reckon_detail::sections::put(p, points.data() + 3 * i);
    }
    const double x = (st.s - m_first) / (m_last - m_first);
    int error = 0;
    section.data = m_callback(m_record, x, st.origin, st.normal, int(m_crossings.size()), points.data(), &error);
    if (error > 8) return error;
    if (error != 0) return 5;
    return 0;
  }

  // The poles and weights of section data that has the layout already: its
  // degree, its knots over [0, 1] with their multiplicities, each inner knot
  // of full multiplicity (no knot to insert). They are the spline's (the
  // Cartesian poles, unit weights when all are equal). False for data of any
  // other layout or that the spline would refuse (the spline decides).
  bool direct_section(const BCURVE_DATA* data, double* poles, double* weights) const {
    if (!data || data->order - 1 != m_degree || data->num_poles != m_layout.poles || !data->knots || !data->poles)
      return false;
    const int n = data->num_poles, count = n + data->order;
    std::vector<KNOT_DATA> distinct(static_cast<size_t>(count));
    int m = 0;
    if (e0922(count, data->knots, distinct.data(), &m) != 0 || m != int(m_layout.knots.size())) return false;
    const double first = distinct[0].value, span = distinct[size_t(m - 1)].value - first;
    if (!(span > 0.0)) return false;
    for (int i = 0; i < m; ++i) {
      const double at = (distinct[size_t(i)].value - first) / span;
      if (i > 0 && !(distinct[size_t(i)].value > distinct[size_t(i - 1)].value)) return false;
      if (std::fabs(at - m_layout.knots[size_t(i)]) > 1e-9 || distinct[size_t(i)].multiplicity != m_layout.mults[size_t(i)])
        return false;
      if (i > 0 && i < m - 1 && distinct[size_t(i)].multiplicity != m_degree) return false;
    }
    bool rational = false;
    for (int i = 0; i < n; ++i) {
      const double w = data->poles[4 * i + 3];
      if (!(w > 0.0) || !std::isfinite(w)) return false;
      if (i > 0 && std::fabs(w - data->poles[4 * (i - 1) + 3]) > gp::Resolution()) rational = true;
    }
    for (int i = 0; i < n; ++i) {
      const double* p = data->poles + 4 * i;
      poles[3 * i] = p[0] / p[3];
      poles[3 * i + 1] = p[1] / p[3];
      poles[3 * i + 2] = p[2] / p[3];
      weights[i] = rational ? p[3] : 1.0;
    }
    return true;
  }

  // The common layout from the sections at the given stations.
  int survey(const Vorn::Sweep::Stations& stations, const std::vector<double>& at) {
    KnotSet set;
    for (double s : at) {
      Station st;
      if (stations.at(s, st) != 0) return 1;
      DataOwner section;
      if (const int rc = data_at(st, section)) return rc;
      Handle(Geom_BSplineCurve) c = unit_spline(section.data);
      if (c.IsNull()) return 4;
      m_given.push_back(Given{st.s, Handle(Geom_BSplineCurve)::DownCast(c->Copy()), Vorn::BCurveData(section.data)});
      section.data = nullptr;
      m_degree = std::max(m_degree, c->Degree());
      m_rational = m_rational || c->IsRational();
      m_samples.push_back(c);
    }
    try {
      for (auto& c : m_samples) {
        if (c->Degree() < m_degree) c->IncreaseDegree(m_degree);
        std::vector<double> k;
        std::vector<int> m;
        knots_of(c, k, m);
        set.merge(k, m);
      }
    } catch (const Standard_Failure&) {  // a section the geometry library cannot raise in degree: status 4
      return 4;
    }
    m_layout.degree = m_degree;
    m_layout.knots = set.knots;
    m_layout.mults = set.mults;
    m_layout.rational = m_rational;
    int sum = 0;
    for (int v : set.mults) sum += v;
    m_layout.poles = sum - m_degree - 1;
    return m_layout.poles >= 2 ? 0 : 4;
  }

  SectionLayout layout() const override { return m_layout; }

  // The section the callback gave at the station s in the survey (the
  // sweep's own survey asks for the same stations again); null when the
  // survey had none there.
  const Given* given_at(double s) const {
    for (const Given& g : m_given)
      if (g.s == s) return &g;
    return nullptr;
  }

  int section(const Station& st, double* poles, double* weights) override {
    Handle(Geom_BSplineCurve) c;
    if (const Given* given = given_at(st.s)) {
      if (direct_section(given->data.get(), poles, weights)) return 0;
      c = Handle(Geom_BSplineCurve)::DownCast(given->spline->Copy());
      if (c.IsNull()) return 4;
    } else {
      DataOwner section;
      if (const int rc = data_at(st, section)) return rc;
      if (direct_section(section.data, poles, weights)) return 0;
      c = unit_spline(section.data);
      if (c.IsNull()) return 4;
    }
    if (c->Degree() > m_degree) return 4;
    try {
      if (c->Degree() < m_degree) c->IncreaseDegree(m_degree);
      for (size_t i = 0; i < m_layout.knots.size(); ++i) c->InsertKnot(m_layout.knots[i], m_layout.mults[i], 1e-9);
    } catch (const Standard_Failure&) {  // a section that does not fit the layout: status 4
      return 4;
    }
    // A knot of its own the other sections lack: no common layout.
    if (c->NbPoles() != m_layout.poles) return 4;
    for (int i = 1; i <= c->NbPoles(); ++i) {
      const gp_Pnt p = c->Pole(i);
      poles[3 * (i - 1)] = p.X();
      poles[3 * (i - 1) + 1] = p.Y();
      poles[3 * (i - 1) + 2] = p.Z();
      weights[i - 1] = c->Weight(i);
    }
    return 0;
  }

 private:
  void* m_record;
  BSRF_section_callback_f m_callback;
  double m_first, m_last;
  std::vector<reckon_detail::Crossing> m_crossings;
  bool m_ok = true;
  int m_degree = 1;
  bool m_rational = false;
  std::vector<Handle(Geom_BSplineCurve)> m_samples;
  std::vector<Given> m_given;
  SectionLayout m_layout;
};

// The interior knots of the spine (a B-curve spine only), where the sweep
// may break.
std::vector<double> spine_breaks(const OZ_CURVE_struct_s* spine) {
  std::vector<double> out;
  int error = 0;
  DataOwner bc;
  bc.data = em0960(spine, 1, &error);
  if (!bc.data || error != 0) return out;
  const int n = bc.data->num_poles + bc.data->order;
  const double lo = bc.data->knots[bc.data->order - 1], hi = bc.data->knots[bc.data->num_poles];
  for (int i = 0; i < n; ++i) {
    const double k = bc.data->knots[i];
    if (k > lo && k < hi && (out.empty() || k > out.back() + 1e-12)) out.push_back(k);
  }
  return out;
}

BSURF_DATA* make(bool cut, int degree, void* record, BSRF_section_callback_f callback, const OZ_CURVE_struct_s* spine,
                 int count, const OZ_CURVE_struct_s* const* curves, const double tolerances[3], double range[2],
                 int* status) {
  int ignored = 0;
  int* st = status ? status : &ignored;
  *st = 2;
  if (!callback || !spine || count < 0 || (count > 0 && !curves) || !tolerances || !(tolerances[0] > 0.0))
    return nullptr;
  for (int i = 0; i < count; ++i)
    if (!curves[i]) return nullptr;
  *st = 1;
  double limits[2];
  if (evcrvp(spine, limits) != 0 || !(limits[1] > limits[0])) return nullptr;
  Vorn::Sweep::Stations probe;
  if (probe.init(spine, nullptr) != 0) return nullptr;
  // The part of the spine every section curve covers.
  double lo = limits[0], hi = limits[1];
  for (int i = 0; i < count; ++i) {
    double r[2];
    const OZ_CURVE_struct_s* one[1] = {curves[i]};
    if (spine_limits_1(1, one, spine, 2, r) != 0) {
      *st = 3;
      return nullptr;
    }
    lo = std::max(lo, std::min(r[0], r[1]));
    hi = std::min(hi, std::max(r[0], r[1]));
  }
  if (!(hi - lo > 1e-9 * (limits[1] - limits[0]))) {
    *st = 3;
    return nullptr;
  }
  Vorn::Sweep::Stations stations;
  if (stations.init(spine, lo, hi) != 0) return nullptr;
  // The callback's faces do not change during the sweep: each is read once.
  reckon_detail::FaceReads reads;
  CallbackSource source(record, callback, count, curves, limits[0], limits[1]);
  if (!source.ready()) {
    *st = 2;
    return nullptr;
  }
  Vorn::Sweep::SweepOptions options;
  options.tolerance = tolerances[0];
  // A capped degree carries only the continuity its segments can join with.
  if (degree > 0) {
    options.max_degree = degree;
    options.continuity = std::min(options.continuity, (degree - 1) / 2);
  }
  std::vector<double> at;
  for (int k = 0; k <= 8; ++k) at.push_back(lo + (hi - lo) * k / 8.0);
  if (cut) {
    options.breaks = spine_breaks(spine);
    for (double b : options.breaks)
      if (b > lo && b < hi) at.push_back(b);
  }
  if (const int rc = source.survey(stations, at)) {
    *st = rc;
    return nullptr;
  }
  BSURF_DATA* swept = nullptr;
  double deviation = 0.0;
  int rc = Vorn::Sweep::sweep(stations, source, options, &swept, &deviation);
  // The engine's statuses: 7 tolerance missed (surface kept), 8 no surface.
  if (rc == 7) rc = 6;
  else if (rc == 8) rc = 7;
  if (!swept) {
    *st = rc == 0 ? 7 : rc;
    return nullptr;
  }
  // Along the spine by the spine's normalised parameter, then the section
  // first.
  const double u_range[2] = {(lo - limits[0]) / (limits[1] - limits[0]), (hi - limits[0]) / (limits[1] - limits[0])};
  const double v_range[2] = {0.0, 1.0};
  BSURF_DATA* out = nullptr;
  if (BSRF_scale_knots(swept, u_range, v_range) == 0) out = bs_rev_dir(swept, 3);
  ev4350(swept);
  if (!out) {
    *st = 7;
    return nullptr;
  }
  if (range) {
    range[0] = lo;
    range[1] = hi;
  }
  *st = rc;
  return out;
}

}  // namespace
}  // namespace callback_sweep

extern "C" {

BSURF_DATA* BSRF_cre_sec_bsurf(void* record, BSRF_section_callback_f callback, const OZ_CURVE_struct_s* spine,
                               int count, const OZ_CURVE_struct_s* const* curves, const double tolerances[3],
                               const BSRF_sec_options_t* options, const int pair[2], double range[2], int* status) {
  (void)options;
  return callback_sweep::make(false, pair ? pair[0] : 0, record, callback, spine, count, curves, tolerances, range,
                              status);
}

BSURF_DATA* BSRF_cre_m_sec_bsurf(void* record, BSRF_section_callback_f callback, const OZ_CURVE_struct_s* spine,
                                 int count, const OZ_CURVE_struct_s* const* curves, const double tolerances[3],
                                 const BSRF_sec_options_t* options, const int pair[2], double range[2], int* status) {
  (void)options;
  return callback_sweep::make(true, pair ? pair[0] : 0, record, callback, spine, count, curves, tolerances, range,
                              status);
}

}  // extern "C"
