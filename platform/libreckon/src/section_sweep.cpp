// The sectional-sweep engine: stations along a spine, sections of one
// layout, and the approximation of the sweep by one B-surface.

#include "reckon/section_sweep.h"

#include <Approx_SweepApproximation.hxx>
#include <Approx_SweepFunction.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array1OfVec.hxx>
#include <TColgp_Array1OfVec2d.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <exception>

#include "geom_bspline.h"
#include "numerics/vec3.h"
#include "reckon/bsurface_ops.h"

namespace Vorn {
namespace Sweep {

// Turns sections placed along a spine into one B-surface. The sweep function wraps the stations
// and the section source in a Function, surveys it for size and weights, then lets
// Approx_SweepApproximation call back for poles, weights and their derivatives. Function latches
// the first status or raised error, so that it can be reported once the approximation has
// returned. The stations must be initialised beforehand, and they and the source must outlive the
// call, because Function holds both by reference.
SectionSource::~SectionSource() = default;

// The spine wins when both curves are given; the guide serves only in its absence. Status 2 covers
// a missing curve, an empty range and a curve that fails at a probe.
int Stations::init(const OZ_CURVE_struct_s* spine, const OZ_CURVE_struct_s* guide) {
  m_curve = spine ? spine : guide;
  if (!m_curve) return 2;
  double limits[2];
  if (evcrvp(m_curve, limits) != 0 || !(limits[1] > limits[0])) return 2;
  m_first = limits[0];
  m_last = limits[1];
  Station probe;
  // Five probes at the quarter points, ends included: a range of 2 to 10 is tried at 2, 4, 6, 8
  // and 10. A curve without a usable tangent at one of them is refused before a section is made.
  for (int i = 0; i <= 4; ++i)
    if (at(m_first + (m_last - m_first) * i / 4.0, probe) != 0) return 2;
  return 0;
}

// Here the caller sets the range and the curve's own limits are not asked. Stations stay inside
// this range even where the curve runs on, since at() clamps to it.
int Stations::init(const OZ_CURVE_struct_s* spine, double first, double last) {
  m_curve = spine;
  if (!m_curve || !(last > first)) return 2;
  m_first = first;
  m_last = last;
  Station probe;
  for (int i = 0; i <= 4; ++i)
    if (at(m_first + (m_last - m_first) * i / 4.0, probe) != 0) return 2;
  return 0;
}

int Stations::at(double s, Station& out) const {
  // A parameter beyond the range yields the end station, which also keeps the normalised value
  // within 0 and 1.
  s = std::clamp(s, m_first, m_last);
  double d[6];
  if (evcrve(m_curve, 1, s, d) != 0) return 2;
  out.s = s;
  // The division relies on init having refused an empty range. With a range of 2 to 10, s = 4
  // gives 0.25.
  out.normalised = (s - m_first) / (m_last - m_first);
  Math::copy(d, out.origin);
  // The derivative follows the point in d, and its direction becomes the normal of the station
  // plane. A vanishing derivative leaves no plane, hence status 2.
  if (!Math::unit(d + 3, 1e-12, out.normal)) return 2;
  return 0;
}

namespace {

// The sweep as the approximation sees it: the poles and weights of the
// section at a parameter, with derivatives by central differences.
class Function : public Approx_SweepFunction {
 public:
  Function(const Stations& stations, SectionSource& source, const std::vector<double>& breaks)
      : m_stations(stations), m_source(source), m_layout(source.layout()) {
    // The difference step scales with the spine's range: a range of 100 gives h = 0.001.
    m_h = (stations.last() - stations.first()) * 1e-5;
    m_lo = stations.first();
    m_hi = stations.last();
    // Breaks within 4h of an end are dropped, because the interval between them and the end would
    // leave little or no room for the 2h that three() spans.
    for (double b : breaks)
      if (b > m_lo + 4 * m_h && b < m_hi - 4 * m_h) m_breaks.push_back(b);
    // Intervals() hands the breaks out in this order, and its values have to ascend.
    std::sort(m_breaks.begin(), m_breaks.end());
    const size_t n = size_t(m_layout.poles);
    m_p.resize(3 * n);
    m_w.resize(n);
  }

  int status() const { return m_status; }
  std::exception_ptr error() const { return m_error; }
  const SectionLayout& layout() const { return m_layout; }

  // Section at s into the arrays; false (status noted) when the source fails.
  bool at(double s, double* p, double* w) {
    // After a failure the source is not called again, so the first status or error is the one that
    // survives.
    if (m_status != 0 || m_error) return false;
    try {
      Station st;
      int rc = m_stations.at(s, st);
      if (rc == 0) {
        // Weights start at one, so a source with a polynomial section may leave them alone.
        std::fill(w, w + m_layout.poles, 1.0);
        rc = m_source.section(st, p, w);
      }
      if (rc != 0) m_status = rc;
    } catch (...) {
      // A raised error (kernel failure, abort) leaves the approximation and is
      // raised again once the approximation has returned.
      m_error = std::current_exception();
    }
    return m_status == 0 && !m_error;
  }

  Standard_Boolean D0(const Standard_Real param, const Standard_Real, const Standard_Real, TColgp_Array1OfPnt& poles,
                      TColgp_Array1OfPnt2d&, TColStd_Array1OfReal& weights) override {
    if (!at(param, m_p.data(), m_w.data())) return Standard_False;
    store(m_p.data(), m_w.data(), poles, weights);
    return Standard_True;
  }

  Standard_Boolean D1(const Standard_Real param, const Standard_Real first, const Standard_Real last,
                      TColgp_Array1OfPnt& poles, TColgp_Array1OfVec& dpoles, TColgp_Array1OfPnt2d& p2d,
                      TColgp_Array1OfVec2d&, TColStd_Array1OfReal& weights, TColStd_Array1OfReal& dweights) override {
    (void)first;
    (void)last;
    (void)p2d;
    // Three sections, at the middle station and one step to each side, supply the first
    // derivatives here and stay in the members for D2.
    double s[3], h;
    if (!three(param, s, h)) return Standard_False;
    // The point itself: the middle of the three when it is the parameter.
    if (s[1] == param) {
      store(m_pc.data(), m_wc.data(), poles, weights);
    } else {
      // Near an end of the interval the middle station has been shifted, but the poles returned
      // must still belong to param, so a further section is made there.
      if (!at(param, m_p.data(), m_w.data())) return Standard_False;
      store(m_p.data(), m_w.data(), poles, weights);
    }
    // Central differences of the stored side sections. Where the stations were shifted, the slope
    // is that of the shifted middle, at most one step from param.
    for (int i = 0; i < m_layout.poles; ++i) {
      dpoles.SetValue(i + 1, gp_Vec((m_pp[3 * i] - m_pm[3 * i]) / (2 * h), (m_pp[3 * i + 1] - m_pm[3 * i + 1]) / (2 * h),
                                    (m_pp[3 * i + 2] - m_pm[3 * i + 2]) / (2 * h)));
      dweights.SetValue(i + 1, (m_wp[size_t(i)] - m_wm[size_t(i)]) / (2 * h));
    }
    // Derivatives of the Cartesian poles are asked: d(P)/ds.
    return Standard_True;
  }

  Standard_Boolean D2(const Standard_Real param, const Standard_Real first, const Standard_Real last,
                      TColgp_Array1OfPnt& poles, TColgp_Array1OfVec& dpoles, TColgp_Array1OfVec& d2poles,
                      TColgp_Array1OfPnt2d& p2d, TColgp_Array1OfVec2d& dp2d, TColgp_Array1OfVec2d&,
                      TColStd_Array1OfReal& weights, TColStd_Array1OfReal& dweights,
                      TColStd_Array1OfReal& d2weights) override {
    // D1 must run first: it fills the three sections and the step that the second differences
    // below read.
    if (!D1(param, first, last, poles, dpoles, p2d, dp2d, weights, dweights)) return Standard_False;
    const double h = m_hs;
    for (int i = 0; i < m_layout.poles; ++i) {
      double c[3];
      // Second difference per coordinate: values 0, 1 and 4 at step 1 give 4 - 2 + 0 = 2, the
      // second derivative of s squared.
      for (int k = 0; k < 3; ++k) c[k] = (m_pp[3 * i + k] - 2 * m_pc[3 * i + k] + m_pm[3 * i + k]) / (h * h);
      d2poles.SetValue(i + 1, gp_Vec(c[0], c[1], c[2]));
      d2weights.SetValue(i + 1, (m_wp[size_t(i)] - 2 * m_wc[size_t(i)] + m_wm[size_t(i)]) / (h * h));
    }
    return Standard_True;
  }

  // With no 2D curves announced, the 2D arrays passed to D0, D1 and D2 are left untouched.
  Standard_Integer Nb2dCurves() const override { return 0; }
  void SectionShape(Standard_Integer& nb_poles, Standard_Integer& nb_knots, Standard_Integer& degree) const override {
    nb_poles = m_layout.poles;
    nb_knots = Standard_Integer(m_layout.knots.size());
    degree = m_layout.degree;
  }
  void Knots(TColStd_Array1OfReal& knots) const override {
    for (size_t i = 0; i < m_layout.knots.size(); ++i) knots.SetValue(knots.Lower() + int(i), m_layout.knots[i]);
  }
  void Mults(TColStd_Array1OfInteger& mults) const override {
    for (size_t i = 0; i < m_layout.mults.size(); ++i) mults.SetValue(mults.Lower() + int(i), m_layout.mults[i]);
  }
  Standard_Boolean IsRational() const override { return m_layout.rational; }
  // The sweep is smooth between the breaks and C0 across them.
  Standard_Integer NbIntervals(const GeomAbs_Shape shape) const override {
    // Two breaks make three intervals for any shape above C0. Intervals() must use the same test,
    // since it writes one value more than the count given here.
    return shape == GeomAbs_C0 ? 1 : 1 + Standard_Integer(m_breaks.size());
  }
  void Intervals(TColStd_Array1OfReal& t, const GeomAbs_Shape shape) const override {
    int i = t.Lower();
    t.SetValue(i++, m_stations.first());
    if (shape != GeomAbs_C0)
      for (double b : m_breaks) t.SetValue(i++, b);
    t.SetValue(i, m_stations.last());
  }
  // Narrows the range that three() keeps its stations in, so differences next to a break use
  // sections from one side of it only.
  void SetInterval(const Standard_Real first, const Standard_Real last) override {
    m_lo = first;
    m_hi = last;
  }
  void GetTolerance(const Standard_Real, const Standard_Real surf_tol, const Standard_Real,
                    TColStd_Array1OfReal& tol3d) const override {
    // The homogeneous approximation needs tighter tolerances where weights are small.
    const double f = m_layout.rational ? std::min(1.0, m_min_weight) / std::max(1.0, m_max_section) : 1.0;
    // Weight errors move points in proportion to the section's size, so that size divides the
    // tolerance as well. A least weight of 0.5 and a section of 20 give f = 0.025, and 0.01
    // becomes 0.00025. The floor of 1e-9 keeps the request reachable. Both figures come from
    // survey(), which has to run before the approximation.
    for (int i = tol3d.Lower(); i <= tol3d.Upper(); ++i) tol3d.SetValue(i, std::max(surf_tol * f, 1e-9));
  }
  // Ignored, as the difference step depends on the spine's range alone.
  void SetTolerance(const Standard_Real, const Standard_Real) override {}
  gp_Pnt BarycentreOfSurf() const override { return m_barycentre; }
  Standard_Real MaximalSection() const override { return m_max_section; }
  void GetMinimalWeight(TColStd_Array1OfReal& weights) const override {
    for (int i = weights.Lower(); i <= weights.Upper(); ++i) weights.SetValue(i, m_min_weight);
  }

  // Samples the sweep before the approximation: every station must give a
  // section; the samples give the barycentre, section size and weights.
  int survey(int count) {
    gp_XYZ sum(0, 0, 0);
    int n = 0;
    m_max_section = 0.0;
    m_min_weight = 1e300;
    for (int k = 0; k <= count; ++k) {
      const double s = m_stations.first() + (m_stations.last() - m_stations.first()) * k / count;
      // When the source raised an error rather than returning a status, m_status is still 0 here.
      // The caller therefore has to look at error() before it trusts the result.
      if (!at(s, m_p.data(), m_w.data())) return m_status;
      double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
      for (int i = 0; i < m_layout.poles; ++i) {
        for (int c = 0; c < 3; ++c) {
          lo[c] = std::min(lo[c], m_p[size_t(3 * i + c)]);
          hi[c] = std::max(hi[c], m_p[size_t(3 * i + c)]);
        }
        sum += gp_XYZ(m_p[size_t(3 * i)], m_p[size_t(3 * i + 1)], m_p[size_t(3 * i + 2)]);
        ++n;
        m_min_weight = std::min(m_min_weight, m_w[size_t(i)]);
      }
      // The section's size is the diagonal of the box around its poles; the largest over the
      // samples is kept.
      m_max_section = std::max(m_max_section, std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) +
                                                        (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                                        (hi[2] - lo[2]) * (hi[2] - lo[2])));
    }
    // A plain mean of the poles of all samples, with the weights left out.
    m_barycentre = gp_Pnt(sum / n);
    // A rational section divides by its weights, so a zero or negative one at a sample refuses the
    // sweep with status 4.
    if (!(m_min_weight > 0.0)) return 4;
    return 0;
  }

 private:
  // The poles go over in Cartesian form, not multiplied by their weights.
  void store(const double* p, const double* w, TColgp_Array1OfPnt& poles, TColStd_Array1OfReal& weights) const {
    for (int i = 0; i < m_layout.poles; ++i) {
      poles.SetValue(poles.Lower() + i, gp_Pnt(p[3 * i], p[3 * i + 1], p[3 * i + 2]));
      weights.SetValue(weights.Lower() + i, w[i]);
    }
  }

  // Sections at s - h, s, s + h (shifted inside the range at its ends).
  bool three(double param, double* s, double& h) {
    h = m_h;
    double c = param;
    // Differences stay inside the interval being approximated.
    c = std::clamp(c, m_lo + h, m_hi - h);
    s[0] = c - h;
    s[1] = c;
    s[2] = c + h;
    m_hs = h;
    const size_t n = size_t(m_layout.poles);
    m_pm.resize(3 * n);
    m_pc.resize(3 * n);
    m_pp.resize(3 * n);
    m_wm.resize(n);
    m_wc.resize(n);
    m_wp.resize(n);
    return at(s[0], m_pm.data(), m_wm.data()) && at(s[1], m_pc.data(), m_wc.data()) &&
           at(s[2], m_pp.data(), m_wp.data());
  }

  const Stations& m_stations;
  SectionSource& m_source;
  // Taken once at construction: the number of poles, the knots and the degree hold for the whole
  // sweep, and the buffers are sized from them.
  SectionLayout m_layout;
  double m_h = 1e-5;
  double m_hs = 1e-5;
  double m_lo = 0.0, m_hi = 1.0;
  std::vector<double> m_breaks;
  std::vector<double> m_p, m_w, m_pm, m_pc, m_pp, m_wm, m_wc, m_wp;
  int m_status = 0;
  std::exception_ptr m_error;
  gp_Pnt m_barycentre;
  double m_max_section = 1.0;
  double m_min_weight = 1.0;
};

// B-surface data of the approximation with u along the stations.
BSURF_DATA* surface_of(const Approx_SweepApproximation& approx) {
  int ud = 0, vd = 0, nu = 0, nv = 0, nku = 0, nkv = 0;
  approx.SurfShape(ud, vd, nu, nv, nku, nkv);
  // The approximation's u runs across the sections, its v along the sweep.
  TColgp_Array2OfPnt poles(1, nu, 1, nv);
  TColStd_Array2OfReal weights(1, nu, 1, nv);
  TColStd_Array1OfReal uk(1, nku), vk(1, nkv);
  TColStd_Array1OfInteger um(1, nku), vm(1, nkv);
  approx.Surface(poles, weights, uk, vk, um, vm);
  // Ours: u = the sweep (approximation v), v = the section (approximation u).
  using reckon_detail::KnotRow;
  // Each row carries degree plus one. The v knots go first because the sweep direction becomes the
  // new u.
  return reckon_detail::data_of_pole_grid(poles, weights, KnotRow{vk, vm, vd + 1}, KnotRow{uk, um, ud + 1}, true);
}

}  // namespace

// Returns 0 for a surface within tolerance, 7 for one beyond it and 8 when none could be made;
// other codes come from the stations, the survey or the source. The output stays null except with
// 0 and 7.
int sweep(const Stations& stations, SectionSource& source, const SweepOptions& options, BSURF_DATA** out,
          double* deviation) {
  *out = nullptr;
  if (deviation) *deviation = 0.0;
  Handle(Function) f = new Function(stations, source, options.breaks);
  int rc = f->survey(8);
  // Tested before rc, which is 0 when the source raised an error instead of returning a status.
  if (f->error()) std::rethrow_exception(f->error());
  if (rc != 0) return rc;
  Approx_SweepApproximation approx(f);
  const GeomAbs_Shape cont = options.continuity >= 2 ? GeomAbs_C2 : options.continuity == 1 ? GeomAbs_C1 : GeomAbs_C0;
  bool refused = false;
  try {
    // One tolerance serves the surface, its boundaries and the 2D curves, of which there are none;
    // 1e-3 is the angular tolerance.
    approx.Perform(stations.first(), stations.last(), options.tolerance, options.tolerance, options.tolerance, 1e-3,
                   cont, options.max_degree, options.max_segments);
  } catch (const Standard_Failure&) {  // the approximation gives up on the sweep: no surface (status 8)
    refused = true;
  }
  // Failures latched in Function are looked at before the refusal, since a failing source can be
  // what stopped the approximation. Its own status then reaches the caller instead of 8.
  if (f->error()) std::rethrow_exception(f->error());
  if (f->status() != 0) return f->status();
  if (refused || !approx.IsDone()) return 8;
  BSURF_DATA* bs = surface_of(approx);
  if (!bs) return 8;
  const double err = approx.MaxErrorOnSurf();
  if (deviation) *deviation = err;
  *out = bs;
  // A tolerance of 0.01 with an error of 0.012 gives 7, and the caller still receives the surface
  // along with its deviation.
  return err > options.tolerance ? 7 : 0;
}

}  // namespace Sweep
}  // namespace Vorn
