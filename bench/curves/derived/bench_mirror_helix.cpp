// Costs of helices and mirror curves: the helix builder (3 turns, radius
// 20 mm, pitch 10 mm, 0.001 mm) against sampling the same closed form as
// densely as the builder ends and fitting it once with GeomAPI_PointsToBSpline; the mirrored copy of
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

#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/derived/mirror/mirror_crv.h"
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

// The closed form sampled as densely as the builder ends (its starting
// spacing for the tolerance, doubled until the fit is made and within the
// tolerance at the midpoints) and fitted once.
Handle(Geom_BSplineCurve) FitHelix(double radius, double pitch, double turns, int m) {
  TColgp_Array1OfPnt points(1, m + 1);
  TColStd_Array1OfReal params(1, m + 1);
  for (int i = 0; i <= m; ++i) {
    const double s = static_cast<double>(i) / m, t = kTwoPi * turns * s;
    points.SetValue(i + 1, gp_Pnt(radius * std::cos(t), radius * std::sin(t), turns * pitch * s));
    params.SetValue(i + 1, s);
  }
  try {
    GeomAPI_PointsToBSpline fit(points, params, 3, 3, GeomAbs_C2, 1e-9);
    if (fit.IsDone()) return fit.Curve();
  } catch (const Standard_Failure&) {
  }
  return nullptr;
}

int FinalDensity(double radius, double pitch, double turns, double tolerance) {
  const double spacing = std::pow(0.25 * tolerance * 384.0 / 5.0 * radius * radius * radius, 0.25);
  const int start = std::max(8, static_cast<int>(std::ceil(std::clamp(kTwoPi * radius / spacing, 16.0, 4096.0) * turns)));
  for (int m = start;; m *= 2) {
    const Handle(Geom_BSplineCurve) curve = FitHelix(radius, pitch, turns, m);
    if (curve.IsNull()) continue;
    double worst = 0.0;
    for (int i = 0; i < m; ++i) {
      const double s = (i + 0.5) / m, t = kTwoPi * turns * s;
      worst = std::max(worst, curve->Value(s).Distance(gp_Pnt(radius * std::cos(t), radius * std::sin(t), turns * pitch * s)));
    }
    if (worst <= tolerance || m >= 16 * start) return m;
  }
}

void BM_Helix_sampled(benchmark::State& state) {
  // The inputs as one array, which DoNotOptimize keeps in memory (a lone
  // double may be handed to it in a general register and come back changed).
  double in[4] = {kRadius, kPitch, kTurns, kTolerance};
  benchmark::DoNotOptimize(in);
  const double radius = in[0], pitch = in[1], turns = in[2];
  const int m = FinalDensity(radius, pitch, turns, in[3]);
  for (auto _ : state) {
    Handle(Geom_BSplineCurve) curve = FitHelix(radius, pitch, turns, m);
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
  // The copies are deleted 256 at a time, outside the timing, so pausing the
  // clock does not weigh on each copy.
  std::vector<tag_t> made;
  made.reserve(256);
  const auto remove = [&made] {
    for (const tag_t t : made) UPDATE_log_entity_to_delete(t);
    UPDATE_do_delete_no_update();
    made.clear();
  };
  for (auto _ : state) {
    tag_t mirrored = 0;
    MIRROR_CRV_create_curves(spline.entity, matrix, &mirrored);
    benchmark::DoNotOptimize(mirrored);
    made.push_back(mirrored);
    if (made.size() == 256) {
      state.PauseTiming();
      remove();
      state.ResumeTiming();
    }
  }
  remove();
}
BENCHMARK(BM_Mirror_ours);

void BM_Mirror_trsf(benchmark::State& state) {
  const Spline spline;
  double in[2] = {100.0, 0.0};
  benchmark::DoNotOptimize(in);
  const double x = in[0];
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
