// Curve samples against the kernel's own tools on the same geometry: the
// sampler against a tangential-deflection discretisation of 10, 100 and
// 1000-span B-curves, the reduction of 4000 points against a plain
// Douglas-Peucker loop, the fit of 1000 slots against a points-to-B-spline
// approximation at the same tolerance, and the closest point against a point
// projection. Each pair is <name>_toolkit and <name>_direct; counters give
// point counts, poles and deviations. Measured figures: docs/performance.md.

#include <benchmark/benchmark.h>

#include <GCPnts_TangentialDeflection.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "document/part.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_data_reduction.h"
#include "curve_samples/optcrv_fit.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_tols.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace {

using Vorn::Math::Point3;

// A millimetre work part for the toolkit's unit rules.
struct Part {
  Part() {
    KI_install_error_handler();
    tag_t part = 0;
    if (PART_create("bench", PART_units_millimetres, &part) != 0 || CONTEXT_set_work_part(part) != 0 ||
        pxsfac_set_part_units(PART_units_millimetres) != 0)
      std::abort();
  }
};

void ensure_part() { static Part part; }

// The tolerance vector of a base tolerance (0.05 mm: a 1000-span wave stays
// within the sampler's 4000 slots) and half a degree.
struct Tols {
  double t[5] = {0.05, 0.5};
  Tols() { OPTCRV_ask_tols(5, t); }
};

// A cubic wave of n spans (n + 3 poles) on clamped uniform knots, as a
// toolkit record and as a kernel curve.
struct Wave {
  OZ_CURVE_struct_s* record = nullptr;
  Handle(Geom_BSplineCurve) occ;
  explicit Wave(int spans) {
    const int n = spans + 3;
    TColgp_Array1OfPnt poles(1, n);
    auto* p = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
    for (int i = 0; i < n; ++i) {
      const gp_Pnt q(5.0 * i, 8.0 * std::sin(0.7 * i), 2.0 * std::cos(0.3 * i));
      poles(i + 1) = q;
      p[4 * i] = q.X();
      p[4 * i + 1] = q.Y();
      p[4 * i + 2] = q.Z();
      p[4 * i + 3] = 1.0;
    }
    auto* k = static_cast<double*>(SM_alloc(sizeof(double) * (n + 4)));
    TColStd_Array1OfReal knots(1, spans + 1);
    TColStd_Array1OfInteger mults(1, spans + 1);
    for (int i = 0; i < n + 4; ++i) k[i] = std::clamp(i - 3, 0, spans);
    for (int i = 0; i <= spans; ++i) {
      knots(i + 1) = i;
      mults(i + 1) = i == 0 || i == spans ? 4 : 1;
    }
    occ = new Geom_BSplineCurve(poles, knots, mults, 3);
    record = EVC_create_bcurve(BCEV_from_nurb(4, n, k, p));
  }
  ~Wave() { evcrvf(record); }
};

// Largest distance of the curve at the middle of each step from its chord.
double chord_deviation(const Handle(Geom_BSplineCurve)& c, const std::vector<double>& params) {
  double worst = 0.0;
  for (size_t i = 0; i + 1 < params.size(); ++i) {
    const gp_Pnt a = c->Value(params[i]), b = c->Value(params[i + 1]), m = c->Value(0.5 * (params[i] + params[i + 1]));
    const gp_Vec ab(a, b), am(a, m);
    const double l = ab.Magnitude();
    const double d = l > 0 ? ab.Crossed(am).Magnitude() / l : am.Magnitude();
    worst = std::max(worst, d);
  }
  return worst;
}

void Sampling_toolkit(benchmark::State& st) {
  ensure_part();
  const Tols tols;
  Wave w(static_cast<int>(st.range(0)));
  curvsamp_s* s = nullptr;
  for (auto _ : st) {
    st.PauseTiming();
    OPTCRV_curvsamp_free(s, 0);
    s = nullptr;
    st.ResumeTiming();
    OPTCRV_ask_discrete_curv_with_post_process(w.record, 0, 1, -1, 0, 0, tols.t, &s);
    benchmark::DoNotOptimize(s);
  }
  std::vector<double> params(s->parms, s->parms + s->last + 1);
  st.counters["points"] = s->last + 1;
  st.counters["deviation"] = chord_deviation(w.occ, params);
  OPTCRV_curvsamp_free(s, 0);
}

void Sampling_direct(benchmark::State& st) {
  ensure_part();
  const Tols tols;
  Wave w(static_cast<int>(st.range(0)));
  GeomAdaptor_Curve adaptor(w.occ);
  std::vector<double> params;
  for (auto _ : st) {
    GCPnts_TangentialDeflection d(adaptor, 178.0 * M_PI / 180, tols.t[4]);
    benchmark::DoNotOptimize(d.NbPoints());
    st.PauseTiming();
    params.clear();
    for (int i = 1; i <= d.NbPoints(); ++i) params.push_back(d.Parameter(i));
    st.ResumeTiming();
  }
  st.counters["points"] = static_cast<double>(params.size());
  st.counters["deviation"] = chord_deviation(w.occ, params);
}

// 4000 points of a noisy wave.
std::vector<Point3> wave_points() {
  std::vector<Point3> pts;
  for (int i = 0; i < 4000; ++i) {
    const double x = 0.05 * i;
    pts.push_back({x, 3 * std::sin(0.2 * x) + 0.002 * std::sin(37.0 * i), 0});
  }
  return pts;
}

// Douglas-Peucker in space: the farthest point from the chord's line.
void dp(const std::vector<Point3>& p, int a, int b, double tol, std::vector<char>& keep) {
  if (b <= a + 1) return;
  const double ux = p[b].x - p[a].x, uy = p[b].y - p[a].y, uz = p[b].z - p[a].z;
  const double l2 = ux * ux + uy * uy + uz * uz;
  int far = -1;
  double worst = tol * tol * l2;
  for (int i = a + 1; i < b; ++i) {
    const double vx = p[i].x - p[a].x, vy = p[i].y - p[a].y, vz = p[i].z - p[a].z;
    const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    const double d = cx * cx + cy * cy + cz * cz;
    if (d > worst) {
      worst = d;
      far = i;
    }
  }
  if (far < 0) return;
  keep[far] = 1;
  dp(p, a, far, tol, keep);
  dp(p, far, b, tol, keep);
}

void Reduction_toolkit(benchmark::State& st) {
  ensure_part();
  const std::vector<Point3> pts = wave_points();
  std::vector<double> parms(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) parms[i] = 0.05 * i;
  const samplmts_s limits{178.0, 0.06, 1000.0};
  int kept = 0;
  for (auto _ : st) {
    Point3* out = nullptr;
    double *tout = nullptr, *iout = nullptr;
    OPTCRV_reduce_curv_sample(&limits, 2 * 4000, 4000, 0, pts.data(), parms.data(), &kept, &out, &tout, &iout);
    benchmark::DoNotOptimize(out);
    SM_free(out);
    SM_free(tout);
    SM_free(iout);
  }
  st.counters["kept"] = kept;
}

void Reduction_direct(benchmark::State& st) {
  const std::vector<Point3> pts = wave_points();
  int kept = 0;
  for (auto _ : st) {
    std::vector<char> keep(pts.size(), 0);
    keep.front() = keep.back() = 1;
    dp(pts, 0, static_cast<int>(pts.size()) - 1, 0.06, keep);
    kept = 0;
    for (char k : keep) kept += k;
    benchmark::DoNotOptimize(kept);
  }
  st.counters["kept"] = kept;
}

// 1000 slots of a wave with unit tangents.
curvsamp_s* thousand_slots() {
  curvsamp_s* s = nullptr;
  OPTCRV_curvsamp_init(1, 0, &s);
  OPTCRV_curvsamp_allo(1000, 1, 0, 0, s);
  for (int i = 0; i < 1000; ++i) {
    const double x = 0.5 * i, dy = 0.6 * std::cos(0.2 * x), l = std::sqrt(1 + dy * dy);
    s->points[i] = {x, 3 * std::sin(0.2 * x), 0};
    s->d1[i] = {1 / l, dy / l, 0};
    s->parms[i] = x;
    s->breaks[i] = i == 0 || i == 999 ? 0 : 2;
  }
  s->last = 999;
  return s;
}

// Like work at the same tolerance: the toolkit's fit of the 1000 slots and
// the library's approximation of the same points, both to the base distance
// tolerance; the counters give each curve's poles and its largest distance
// from the 1000 points.
void Fit_toolkit(benchmark::State& st) {
  ensure_part();
  const Tols tols;
  curvsamp_s* s = thousand_slots();
  int poles = 0;
  double deviation = 0;
  for (auto _ : st) {
    tag_t curve = 0;
    OPTCRV_curvsamp_fit_bcurve(s, tols.t, 3, &curve);
    benchmark::DoNotOptimize(curve);
    st.PauseTiming();
    OZ_CURVE_struct_s* c = evcrvu(curve);
    poles = c ? static_cast<const BCURVE_DATA*>(c->data)->num_poles : 0;
    if (deviation == 0 && c != nullptr)
      for (int i = 0; i <= s->last; ++i) {
        const double q[3] = {s->points[i].x, s->points[i].y, s->points[i].z};
        double t = 0, foot[3];
        deviation = std::max(deviation, OPTCRV_ask_dist_pt_to_curve_geom(c, nullptr, q, 0, 1e19, &t, foot));
      }
    evcrvf(c);
    EVM_free_wb_curve(&curve);
    st.ResumeTiming();
  }
  st.counters["poles"] = poles;
  st.counters["deviation"] = deviation;
  OPTCRV_curvsamp_free(s, 0);
}

void Fit_direct(benchmark::State& st) {
  const Tols tols;
  TColgp_Array1OfPnt pts(1, 1000);
  for (int i = 0; i < 1000; ++i) {
    const double x = 0.5 * i;
    pts(i + 1) = gp_Pnt(x, 3 * std::sin(0.2 * x), 0);
  }
  int poles = 0;
  Handle(Geom_BSplineCurve) curve;
  for (auto _ : st) {
    GeomAPI_PointsToBSpline fit(pts, 3, 3, GeomAbs_C2, tols.t[0]);
    benchmark::DoNotOptimize(fit.IsDone());
    if (fit.IsDone()) curve = fit.Curve();
  }
  poles = curve.IsNull() ? 0 : curve->NbPoles();
  double deviation = 0;
  for (int i = 1; i <= 1000 && !curve.IsNull(); ++i) {
    GeomAPI_ProjectPointOnCurve p(pts(i), curve);
    if (p.NbPoints() > 0) deviation = std::max(deviation, p.LowerDistance());
  }
  st.counters["poles"] = poles;
  st.counters["deviation"] = deviation;
}

void Closest_toolkit(benchmark::State& st) {
  ensure_part();
  Wave w(100);
  double q[3] = {0, 0, 0}, t = 0, c[3];
  int i = 0;
  for (auto _ : st) {
    q[0] = 0.37 * (i++ % 1000);
    q[1] = 2.0;
    benchmark::DoNotOptimize(OPTCRV_ask_dist_pt_to_curve_geom(w.record, nullptr, q, 0, 1e19, &t, c));
  }
}

void Closest_direct(benchmark::State& st) {
  ensure_part();
  Wave w(100);
  int i = 0;
  for (auto _ : st) {
    GeomAPI_ProjectPointOnCurve p(gp_Pnt(0.37 * (i++ % 1000), 2.0, 0), w.occ);
    benchmark::DoNotOptimize(p.NbPoints() > 0 ? p.LowerDistance() : 0.0);
  }
}

}  // namespace

BENCHMARK(Sampling_toolkit)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Sampling_direct)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(Reduction_toolkit)->Unit(benchmark::kMicrosecond);
BENCHMARK(Reduction_direct)->Unit(benchmark::kMicrosecond);
BENCHMARK(Fit_toolkit)->Unit(benchmark::kMillisecond);
BENCHMARK(Fit_direct)->Unit(benchmark::kMillisecond);
BENCHMARK(Closest_toolkit)->Unit(benchmark::kMicrosecond);
BENCHMARK(Closest_direct)->Unit(benchmark::kMicrosecond);
