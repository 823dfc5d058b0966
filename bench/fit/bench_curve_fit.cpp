// Cost of a least-squares refit of a kernel curve against Open CASCADE's
// approximation of the same curve to the same tolerance, and of the cached
// surface closest point against a fresh projection per point (both count
// the points they miss).

#include <benchmark/benchmark.h>

#include <GeomAPI_Interpolate.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <gp_Ax3.hxx>
#include <TColgp_HArray1OfPnt.hxx>

#include <cmath>
#include <cstdint>
#include <vector>

#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "curves/fit/obb_srf_refinement_adapter.h"
#include "curves/fit/vx_curve_fitter.h"
#include "vxengine/vx.h"

namespace {

constexpr int kPoints = 40;
constexpr double kTolerance = 1e-6;  // metres

VX_VECTOR_s WavePoint(int i) {
  const double x = 0.1 * i / (kPoints - 1);
  return {x, 0.01 * std::sin(40 * x), 0.005 * std::cos(25 * x)};
}

void BM_LsqRefitOfAKernelCurve(benchmark::State& state) {
  tag_t part = 0;
  PART_create("bench fit", PART_units_millimetres, &part);
  CONTEXT_set_work_part(part);
  std::vector<VX_VECTOR_s> points;
  for (int i = 0; i < kPoints; ++i) points.push_back(WavePoint(i));
  int curve = 0, fault = 0;
  const VX_BCURVE_create_spline_o_s options = VX_BCURVE_create_spline_o_m;
  VX_BCURVE_create_spline(kPoints, points.data(), nullptr, &options, &curve, &fault);
  Vorn::ModlCurve::LsqVxCurveFitter fitter(3, 5, 64, false, Vorn::Brenfold::CurveFitParms::Method3);
  for (auto _ : state) {
    const tag_t fitted = static_cast<tag_t>(fitter.ApproximateCurve(curve, kTolerance));
    benchmark::DoNotOptimize(fitted);
    state.PauseTiming();
    if (const Vorn::RM_entity* e = RM_ask_entity_of_tag(fitted, 0)) {
      int kernel = static_cast<int>(e->kernelTag);
      VX_ENTITY_delete(1, &kernel);
    }
    UPDATE_log_entity_to_delete(fitted);
    UPDATE_do_delete_no_update();
    state.ResumeTiming();
  }
  VX_ENTITY_delete(1, &curve);
}
BENCHMARK(BM_LsqRefitOfAKernelCurve)->Unit(benchmark::kMillisecond);

void BM_OcctApproximationOfTheSameCurve(benchmark::State& state) {
  Handle(TColgp_HArray1OfPnt) points = new TColgp_HArray1OfPnt(1, kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const VX_VECTOR_s p = WavePoint(i);
    points->SetValue(i + 1, gp_Pnt(p.x, p.y, p.z));
  }
  GeomAPI_Interpolate interpolate(points, false, 1e-9);
  interpolate.Perform();
  const Handle(Geom_BSplineCurve) curve = interpolate.Curve();
  for (auto _ : state) {
    GeomConvert_ApproxCurve approx(curve, kTolerance, GeomAbs_C2, 64, 5);
    benchmark::DoNotOptimize(approx.HasResult());
  }
}
BENCHMARK(BM_OcctApproximationOfTheSameCurve)->Unit(benchmark::kMillisecond);

constexpr double kCallerTolerance = 0.002;  // metres

// Points around a cylinder of radius 5 mm, each up to 1 mm off its side.
VX_VECTOR_s NearCylinder(int i) {
  const double a = 0.37 * i, r = 0.005 + 0.001 * std::sin(0.7 * i);
  return {r * std::cos(a), r * std::sin(a), 0.001 * (i % 9)};
}

void BM_CachedSurfaceClosestPoint(benchmark::State& state) {
  int body = 0, n = 0, *faces = nullptr;
  const VX_AXIS2_sf_s basis{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  VX_BODY_create_solid_cyl(0.005, 0.01, &basis, &body);
  VX_BODY_ask_faces(body, &n, &faces);
  int surface = 0;
  for (int i = 0; i < n && !surface; ++i) {
    int s = 0, cls = 0;
    if (VX_FACE_ask_surf(faces[i], &s) == 0 && VX_ENTITY_ask_class(s, &cls) == 0 && cls == VX_CLASS_cyl) surface = s;
  }
  VX_MEMORY_free(faces);
  // Seeded as a caller walking a chain of points is: each point starts from
  // the parameters found for the one before (the first from 0, 0), with a
  // caller's tolerance of 2 mm, twice the farthest point's distance from the
  // side, so that a miss is the refiner not finding the point. The misses
  // are counted (as a rate) beside the time.
  Vorn::ModlFacet::ObbSrfRefinementAdapter adapter;
  int i = 0;
  double u = 0, v = 0;
  int64_t misses = 0;
  for (auto _ : state) {
    const VX_VECTOR_s p = NearCylinder(i++);
    double su = u, sv = v, distance = 0;
    Vorn::Math::Point3 closest;
    Vorn::Math::Vector3 normal;
    const int found = adapter.GetClosestPnt(p, surface, kCallerTolerance, su, sv, distance, closest, normal);
    benchmark::DoNotOptimize(found);
    if (found == 0)
      u = su, v = sv;
    else
      ++misses;
  }
  state.counters["misses"] = benchmark::Counter(static_cast<double>(misses), benchmark::Counter::kAvgIterations);
  VX_ENTITY_delete(1, &body);
}
BENCHMARK(BM_CachedSurfaceClosestPoint);

void BM_ProjectPointOnSurfPerCall(benchmark::State& state) {
  const Handle(Geom_CylindricalSurface) surface = new Geom_CylindricalSurface(gp_Ax3(), 0.005);
  int i = 0;
  int64_t misses = 0;
  for (auto _ : state) {
    const VX_VECTOR_s p = NearCylinder(i++);
    GeomAPI_ProjectPointOnSurf projection(gp_Pnt(p.x, p.y, p.z), surface, 0, 2 * M_PI, -1, 1);
    benchmark::DoNotOptimize(projection.NbPoints());
    if (projection.NbPoints() == 0 || projection.LowerDistance() >= kCallerTolerance) ++misses;
  }
  state.counters["misses"] = benchmark::Counter(static_cast<double>(misses), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProjectPointOnSurfPerCall);

}  // namespace
