// Costs of helices and mirror curves: the helix builder (3 turns, radius
// 20 mm, pitch 10 mm, 0.001 mm) against sampling the same closed form as
// densely and fitting it with GeomAPI_PointsToBSpline; the mirrored copy of
// a spline entity against copying a B-spline and transforming it with a
// gp_Trsf mirror.

#include <benchmark/benchmark.h>

#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

#include "curves/derived/mirror_crv.h"
#include "docutil/curve_entity.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/entity.h"
#include "reckon/helix.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRadius = 20.0, kPitch = 10.0, kTurns = 3.0, kTolerance = 0.001;

struct Part {
  tag_t part = 0;
  Part() {
    PART_create("bench mirror helix", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    pxsfac_set_part_units(PART_units_millimetres);
  }
};

void BM_Helix_ours(benchmark::State& state) {
  const Part part;
  const double base[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double radii[3] = {kRadius, kRadius, 0}, tolerances[2] = {kTolerance, 0};
  const int direction = 0;
  for (auto _ : state) {
    tag_t curve = 0;
    int error = 0;
    bc_helix(base, frame, &kTurns, &kPitch, nullptr, radii, tolerances, &direction, &curve, &error);
    benchmark::DoNotOptimize(curve);
    state.PauseTiming();
    EVM_free_wb_curve(&curve);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Helix_ours);

// The closed form sampled as densely as the builder starts (its spacing for
// the tolerance) and fitted once.
void BM_Helix_sampled(benchmark::State& state) {
  double radius = kRadius, pitch = kPitch, turns = kTurns, tolerance = kTolerance;
  benchmark::DoNotOptimize(radius);
  benchmark::DoNotOptimize(pitch);
  benchmark::DoNotOptimize(turns);
  benchmark::DoNotOptimize(tolerance);
  const double spacing = std::pow(0.25 * tolerance * 384.0 / 5.0 * radius * radius * radius, 0.25);
  const int m = static_cast<int>(std::ceil(std::max(kTwoPi * radius / spacing, 16.0) * turns));
  for (auto _ : state) {
    TColgp_Array1OfPnt points(1, m + 1);
    TColStd_Array1OfReal params(1, m + 1);
    for (int i = 0; i <= m; ++i) {
      const double s = static_cast<double>(i) / m, t = kTwoPi * turns * s;
      points.SetValue(i + 1, gp_Pnt(radius * std::cos(t), radius * std::sin(t), turns * pitch * s));
      params.SetValue(i + 1, s);
    }
    GeomAPI_PointsToBSpline fit(points, params, 3, 3, GeomAbs_C2, 1e-9);
    Handle(Geom_BSplineCurve) curve = fit.Curve();
    benchmark::DoNotOptimize(curve);
  }
}
BENCHMARK(BM_Helix_sampled);

// A cubic spline entity of 8 poles and its B-spline.
struct Spline {
  const Part part;
  tag_t entity = 0;
  Handle(Geom_BSplineCurve) geom;
  Spline() {
    const int n = 8, order = 4;
    auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * (n + order)));
    auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
    TColgp_Array1OfPnt p(1, n);
    for (int i = 0; i < n + order; ++i) knots[i] = i < order ? 0.0 : i >= n ? 1.0 : (i - order + 1.0) / (n - order + 1);
    for (int i = 0; i < n; ++i) {
      const double x = 10.0 * i, y = 5.0 * std::sin(i), z = 2.0 * i;
      poles[4 * i] = x, poles[4 * i + 1] = y, poles[4 * i + 2] = z, poles[4 * i + 3] = 1.0;
      p.SetValue(i + 1, gp_Pnt(x, y, z));
    }
    BCURVE_DATA* data = BCEV_from_nurb(order, n, knots, poles);
    entity = k09evb(data);
    ev0952(data);
    TColStd_Array1OfReal k(1, 6);
    TColStd_Array1OfInteger mult(1, 6);
    for (int i = 1; i <= 6; ++i) k.SetValue(i, (i - 1) / 5.0), mult.SetValue(i, i == 1 || i == 6 ? 4 : 1);
    geom = new Geom_BSplineCurve(p, k, mult, 3);
  }
  ~Spline() {
    UPDATE_log_entity_to_delete(entity);
    UPDATE_do_delete_no_update();
  }
};

void BM_Mirror_ours(benchmark::State& state) {
  const Spline spline;
  // The plane x = 100.
  const double matrix[16] = {-1, 0, 0, 200, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (auto _ : state) {
    tag_t mirrored = 0;
    MIRROR_CRV_create_curves(spline.entity, matrix, &mirrored);
    benchmark::DoNotOptimize(mirrored);
    state.PauseTiming();
    UPDATE_log_entity_to_delete(mirrored);
    UPDATE_do_delete_no_update();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Mirror_ours);

void BM_Mirror_trsf(benchmark::State& state) {
  const Spline spline;
  double x = 100.0;
  benchmark::DoNotOptimize(x);
  gp_Trsf mirror;
  mirror.SetMirror(gp_Ax2(gp_Pnt(x, 0, 0), gp_Dir(1, 0, 0)));
  for (auto _ : state) {
    Handle(Geom_BSplineCurve) copy = Handle(Geom_BSplineCurve)::DownCast(spline.geom->Copy());
    copy->Transform(mirror);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_Mirror_trsf);

}  // namespace
