// A B-curve fitted to callback points: an approximation where it keeps
// within the tolerances, else an interpolation with the end tangents, on
// ever denser even samples.

#include "shapes/bcurve_fit.h"

#include <GeomAPI_Interpolate.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "reckon/geom_bspline_data.h"

namespace {

constexpr int kFirstSamples = 9;
// Approximations are tried up to this many samples; beyond, their cost
// outgrows an interpolation's.
constexpr int kMostApproximated = 65;

struct Samples {
  std::vector<double> points, middles;
  std::vector<double> params;
};

// Within distance at the samples and between them, and along the tangents.
bool Keeps(const Handle(Geom_BSplineCurve) & c, const Samples& s, double distance, double angle, const double* t0,
           const double* t1) {
  const int n = static_cast<int>(s.params.size());
  for (int i = 0; i < n; ++i) {
    const gp_Pnt q = c->Value(s.params[i]);
    if (q.Distance(gp_Pnt(s.points[3 * i], s.points[3 * i + 1], s.points[3 * i + 2])) > distance) return false;
    if (i + 1 == n) break;
    const gp_Pnt m = c->Value(0.5 * (s.params[i] + s.params[i + 1]));
    if (m.Distance(gp_Pnt(s.middles[3 * i], s.middles[3 * i + 1], s.middles[3 * i + 2])) > distance) return false;
  }
  auto along = [&](double t, const double* want) {
    if (!want) return true;
    const gp_Vec d = c->DN(t, 1);
    if (d.Magnitude() <= 0) return false;
    return d.Angle(gp_Vec(want[0], want[1], want[2])) <= angle;
  };
  return along(s.params.front(), t0) && along(s.params.back(), t1);
}

Handle(Geom_BSplineCurve) Approximation(const Samples& s, double distance) {
  const int n = static_cast<int>(s.params.size());
  TColgp_Array1OfPnt points(1, n);
  TColStd_Array1OfReal params(1, n);
  for (int i = 0; i < n; ++i) {
    points.SetValue(i + 1, gp_Pnt(s.points[3 * i], s.points[3 * i + 1], s.points[3 * i + 2]));
    params.SetValue(i + 1, s.params[i]);
  }
  GeomAPI_PointsToBSpline fit(points, params, 3, 8, GeomAbs_C2, distance);
  return fit.IsDone() ? fit.Curve() : Handle(Geom_BSplineCurve)();
}

// The speed of the samples at an end, to second order from the first (last)
// three: |-3 P0 + 4 P1 - P2| / (2 dt); the end tangent takes it.
void EndSpeed(const Samples& s, bool end, const double* unit, double out[3]) {
  const int n = static_cast<int>(s.params.size());
  const int i0 = end ? n - 1 : 0, i1 = end ? n - 2 : 1, i2 = end ? n - 3 : 2;
  double d[3];
  for (int k = 0; k < 3; ++k) d[k] = -3 * s.points[3 * i0 + k] + 4 * s.points[3 * i1 + k] - s.points[3 * i2 + k];
  const double speed = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) / (2 * std::fabs(s.params[i1] - s.params[i0]));
  for (int k = 0; k < 3; ++k) out[k] = unit[k] * speed;
}

// An interpolation of the samples whose end derivatives are then set to the
// tangents (the second pole from each end moved along them): a clamped
// curve of degree p starts with derivative p (P1 - P0) / (u[p+1] - u[1]).
Handle(Geom_BSplineCurve) Interpolation(const Samples& s, const double* t0, const double* t1) {
  const int n = static_cast<int>(s.params.size());
  Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, n);
  Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, n);
  for (int i = 0; i < n; ++i) {
    points->SetValue(i + 1, gp_Pnt(s.points[3 * i], s.points[3 * i + 1], s.points[3 * i + 2]));
    params->SetValue(i + 1, s.params[i]);
  }
  GeomAPI_Interpolate interpolate(points, params, false, 1e-12);
  interpolate.Perform();
  if (!interpolate.IsDone()) return Handle(Geom_BSplineCurve)();
  Handle(Geom_BSplineCurve) c = interpolate.Curve();
  const int poles = c->NbPoles(), p = c->Degree();
  if (n < 3 || poles < 4 || c->IsRational()) return c;
  TColStd_Array1OfReal u(1, poles + p + 1);
  c->KnotSequence(u);
  auto set_end = [&](bool end, const double* unit) {
    if (!unit) return;
    double v[3];
    EndSpeed(s, end, unit, v);
    // u is 1-based: u[p + 2] - u[2] at the start, u[poles + p] - u[poles] at the end.
    const double step = end ? (u(poles + p) - u(poles)) / p : (u(p + 2) - u(2)) / p;
    const gp_Pnt anchor = c->Pole(end ? poles : 1);
    const double sign = end ? -1.0 : 1.0;
    c->SetPole(end ? poles - 1 : 2,
               gp_Pnt(anchor.X() + sign * step * v[0], anchor.Y() + sign * step * v[1], anchor.Z() + sign * step * v[2]));
  };
  set_end(false, t0);
  set_end(true, t1);
  return c;
}

}  // namespace

extern "C" {

BCURVE_DATA* BCURVE_fit_from_curve(void* record, BSRF_point_callback_f callback, const double window[2],
                                   double distance, double angle, const double start_tangent[3],
                                   const double end_tangent[3], int max_points, int* status) {
  int ignored = 0;
  int* s = status ? status : &ignored;
  *s = 1;
  if (!callback || !window || !(window[1] != window[0]) || !(distance > 0)) return nullptr;
  const double span = window[1] - window[0];
  const double turn = angle > 0 ? angle : 1e-3;
  for (int n = kFirstSamples; n <= std::max(max_points, kFirstSamples); n = 2 * n - 1) {
    Samples samples;
    samples.points.resize(3 * static_cast<size_t>(n));
    samples.middles.resize(3 * static_cast<size_t>(n - 1));
    if (callback(record, window, n, 0, samples.points.data(), nullptr, s) != 0) return nullptr;
    const double half = 0.5 * span / (n - 1);
    const double inner[2] = {window[0] + half, window[1] - half};
    if (callback(record, inner, n - 1, 0, samples.middles.data(), nullptr, s) != 0) return nullptr;
    *s = 1;
    for (int i = 0; i < n; ++i) samples.params.push_back(i == n - 1 ? window[1] : window[0] + span * i / (n - 1));
    try {
      Handle(Geom_BSplineCurve) c;
      if (n <= kMostApproximated) c = Approximation(samples, 0.5 * distance);
      if (c.IsNull() || !Keeps(c, samples, distance, turn, start_tangent, end_tangent))
        c = Interpolation(samples, start_tangent, end_tangent);
      // Tangents the samples do not follow are given up.
      if (c.IsNull() || !Keeps(c, samples, distance, turn, start_tangent, end_tangent))
        c = Interpolation(samples, nullptr, nullptr);
      if (c.IsNull() || !Keeps(c, samples, distance, turn, nullptr, nullptr)) continue;
      BCURVE_DATA* made = RECKON_data_of_spline(c);
      if (made) *s = 0;
      return made;
    } catch (const Standard_Failure&) {  // the geometry library refused these samples: try denser ones
      continue;
    }
  }
  return nullptr;
}

}  // extern "C"
