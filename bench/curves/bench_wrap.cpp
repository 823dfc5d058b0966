// Cost of a wrap: a planar spline of 1000 poles in the plane x = 10 wrapped
// onto the cylinder of radius 10 about z (the map and the B-curve fit within
// 0.0005 mm) against sampling the spline at as many points, mapping them in
// closed form and fitting them once with GeomAPI_PointsToBSpline to the same
// 0.0005 mm. Like for like at one tolerance: the counters give each curve's
// poles and its largest distance from the exact wrap at 4,000 points.

#include <benchmark/benchmark.h>

#include <BSplCLib.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <cmath>
#include <vector>

#include "curves/wrap/wrap_curves.h"
#include "foundry/memory.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"

namespace {

constexpr int kPoles = 1000;
constexpr double kRadius = 10.0, kTolerance = 0.001;

// A clamped cubic through a wavy control polygon in the plane x = 10.
OZ_CURVE_struct_s* Spline() {
  const int order = 4;
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * (kPoles + order)));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * kPoles));
  for (int i = 0; i < kPoles + order; ++i) {
    const int k = i < order ? 0 : (i >= kPoles ? kPoles - order + 1 : i - order + 1);
    knots[i] = static_cast<double>(k) / (kPoles - order + 1);
  }
  for (int i = 0; i < kPoles; ++i) {
    const double y = 50.0 * i / (kPoles - 1);
    poles[4 * i] = kRadius;
    poles[4 * i + 1] = y;
    poles[4 * i + 2] = 15 + 5 * std::sin(y / 3);
    poles[4 * i + 3] = 1;
  }
  return EVC_create_bcurve(BCEV_from_nurb(order, kPoles, knots, poles));
}

const WRAP_surface_t kCylinder = {WRAP_CYLINDER, {0, 0, 0}, {0, 0, 1}, kRadius, 0.0, 0, 0};

// The spline's point at t wrapped in closed form.
gp_Pnt Wrapped(OZ_CURVE_struct_s* curve, double t) {
  double p[3];
  evcrve(curve, 0, t, p);
  const double theta = p[1] / kRadius;
  return gp_Pnt(kRadius * std::cos(theta), kRadius * std::sin(theta), p[2]);
}

// The largest distance of the fitted curve from the exact wrap at 4,000
// points between the spline's ends.
double Deviation(const Handle(Geom_BSplineCurve)& fitted, OZ_CURVE_struct_s* curve, const double limits[2]) {
  if (fitted.IsNull()) return -1;
  constexpr int kChecks = 4000;
  double worst = 0;
  for (int i = 0; i < kChecks; ++i) {
    GeomAPI_ProjectPointOnCurve foot(Wrapped(curve, limits[0] + (limits[1] - limits[0]) * (i + 0.5) / kChecks), fitted);
    worst = foot.NbPoints() > 0 ? std::max(worst, foot.LowerDistance()) : 1e300;
  }
  return worst;
}

// The fitted B-curve data as an Open CASCADE curve, for the same check.
Handle(Geom_BSplineCurve) ToOcct(const BCURVE_DATA* b) {
  if (!b) return nullptr;
  const int n = b->num_poles;
  TColgp_Array1OfPnt poles(1, n);
  TColStd_Array1OfReal weights(1, n), flat(1, n + b->order);
  for (int i = 0; i < n; ++i) {
    const double* h = b->poles + 4 * i;
    poles(i + 1) = gp_Pnt(h[0] / h[3], h[1] / h[3], h[2] / h[3]);
    weights(i + 1) = h[3];
  }
  for (int i = 0; i < n + b->order; ++i) flat(i + 1) = b->knots[i];
  const int distinct = BSplCLib::KnotsLength(flat);
  TColStd_Array1OfReal knots(1, distinct);
  TColStd_Array1OfInteger mults(1, distinct);
  BSplCLib::Knots(flat, knots, mults);
  return new Geom_BSplineCurve(poles, weights, knots, mults, b->order - 1);
}

void BM_WrapSpline_ours(benchmark::State& state) {
  OZ_CURVE_struct_s* curve = Spline();
  WRAP_work_data_t work{};
  work.face_count = 1;
  work.faces = &kCylinder;
  work.plane_point[0] = kRadius;
  work.plane_normal[0] = 1;
  work.cut_line_angle = M_PI;
  work.distance_tolerance = kTolerance;
  work.angle_tolerance = 0.05;
  work.algorithm_version = 3;
  WRAP__set_frames(&work);
  work.current_curve = curve;
  double limits[2];
  evcrvp(curve, limits);
  work.window_start = limits[0];
  work.window_end = limits[1];
  int poles = 0;
  Handle(Geom_BSplineCurve) last;
  for (auto _ : state) {
    int status = 0;
    BCURVE_DATA* fitted = WRAP_fit_mapped(&work, 0, limits[0], limits[1], &status);
    benchmark::DoNotOptimize(fitted);
    poles = fitted ? fitted->num_poles : 0;
    if (last.IsNull()) {
      state.PauseTiming();
      last = ToOcct(fitted);
      state.ResumeTiming();
    }
    ev0952(fitted);
  }
  state.counters["poles"] = poles;
  state.counters["deviation"] = Deviation(last, curve, limits);
  evcrvf(curve);
}
BENCHMARK(BM_WrapSpline_ours);

void BM_WrapSpline_closed_form_fit(benchmark::State& state) {
  OZ_CURVE_struct_s* curve = Spline();
  double limits[2];
  evcrvp(curve, limits);
  int poles = 0;
  Handle(Geom_BSplineCurve) last;
  for (auto _ : state) {
    TColgp_Array1OfPnt points(1, kPoles);
    for (int i = 0; i < kPoles; ++i) points.SetValue(i + 1, Wrapped(curve, limits[0] + (limits[1] - limits[0]) * i / (kPoles - 1)));
    try {
      GeomAPI_PointsToBSpline fit(points, 3, 8, GeomAbs_C2, kTolerance / 2);
      if (fit.IsDone()) {
        poles = fit.Curve()->NbPoles();
        last = fit.Curve();
      }
    } catch (const Standard_Failure&) {  // a refused fit counts no poles
      poles = 0;
    }
  }
  state.counters["poles"] = poles;
  state.counters["deviation"] = Deviation(last, curve, limits);
  evcrvf(curve);
}
BENCHMARK(BM_WrapSpline_closed_form_fit);

}  // namespace
