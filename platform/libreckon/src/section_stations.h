#pragma once
// Station work shared by the section makers: where a control curve crosses
// a station plane, the host's laws at a station, and the sweep of a
// maker's sections with the output area filled.

#include <Geom_BSplineCurve.hxx>

#include "face_set.h"
#include "reckon/law_fit.h"
#include "reckon/section_sweep.h"
#include "section_forms.h"

#pragma GCC visibility push(hidden)

namespace reckon_detail {

const EVC_law_services_s& law_services();

// The point of a control curve at a station: where it crosses the station
// plane (the crossing nearest to the previous one; the first nearest to the
// spine point), or with by_parameter set the curve's point at the station's
// normalised parameter.
class Crossing {
 public:
  Crossing() = default;
  // Returns false for a curve without a range.
  bool init(const OZ_CURVE_struct_s* curve, bool by_parameter);
  bool valid() const { return m_curve != nullptr; }
  // 0, or 3 when the plane misses the curve.
  int at(const Vorn::Sweep::Station& station, sections::V& point);
  // The curve's unit tangent at the last point found.
  sections::V tangent() const { return m_tangent; }

 private:
  // Newton steps from t to the crossing. first (may be null) holds the
  // curve's point and derivative at t, evaluated before; at a crossing the
  // last evaluation (at the t returned) goes to last when it is given.
  bool newton(const Vorn::Sweep::Station& st, double& t, const double* first = nullptr,
              double* last = nullptr) const;
  // A straight curve's crossing in closed form; false when the plane misses it.
  bool line_crossing(const Vorn::Sweep::Station& st, double& t) const;
  bool search(const Vorn::Sweep::Station& st, double& t) const;
  const OZ_CURVE_struct_s* m_curve = nullptr;
  bool m_by_parameter = false;
  bool m_line = false;
  double m_lo = 0.0, m_hi = 1.0;
  double m_t = 0.0;
  bool m_has = false;
  sections::V m_last{0, 0, 0};
  sections::V m_tangent{0, 0, 0};
  // The point and derivative at m_t, when the last crossing evaluated them.
  double m_d[6] = {0, 0, 0, 0, 0, 0};
  bool m_has_d = false;
  Handle(Geom_BSplineCurve) m_spline;
};

// Value of a run-time law at the normalised parameter s; false when the
// host's services cannot give it.
bool law_at(int id, double s, double& value);

// Sweeps the source and fills the maker's outputs: the status (0 or 7 with a
// surface), the surface and the output area (12 doubles, may be null).
BSURF_DATA* sweep_and_report(const Vorn::Sweep::Stations& stations, Vorn::Sweep::SectionSource& source,
                             double tolerance, int* status, double* area);

// Extreme section values a source records for the output area.
struct SectionRecord {
  double radius[2] = {0.0, 0.0};
  double rho[2] = {0.0, 0.0};
  bool has_radius = false;
  bool has_rho = false;
  void radius_seen(double r);
  void rho_seen(double r);
};

}  // namespace reckon_detail

#pragma GCC visibility pop
