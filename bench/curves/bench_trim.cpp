// Cost of the trim services on a cubic spline of the part: an arc-length
// cut (the string copied, measured and cut at 60% of its length) and a trim
// to a plane (the crossing searched, the string cut there), each against
// the plain kernel computation on the same B-curve (GCPnts_AbscissaPoint
// or GeomAPI_IntCS, then a copy segmented at the parameter found).

#include <benchmark/benchmark.h>

#include <GCPnts_AbscissaPoint.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Plane.hxx>
#include <GeomAPI_IntCS.hxx>
#include <GeomAdaptor_Curve.hxx>

#include <vector>

#include "cubic_bench_support.h"
#include "curves/trim/trim_curves.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/memory.h"

namespace {

using cubic_bench::kPoles;

// The share of the cubic's length (96.28 mm) kept, and the plane's x.
constexpr const char* kKeptLength = "57.768";
constexpr double kKept = 0.6;
constexpr double kPlaneX = 60.0;

struct Part {
  tag_t part = 0, spline = 0, plane = 0;
  Part() {
    PART_create("bench", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    spline = cubic_bench::SplineEntity();
    const double origin[3] = {kPlaneX, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    ES_create_plane(part, origin, frame, &plane);
  }
  ~Part() {
    UPDATE_log_entity_to_delete(spline);
    UPDATE_log_entity_to_delete(plane);
    UPDATE_do_delete_no_update();
  }
};

// One string of a copy of the spline, in pool arrays as the cuts take them.
struct String {
  int count = 1;
  tag_t* curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
  int* reversed = static_cast<int*>(SM_calloc(1, sizeof(int)));
  explicit String(tag_t curve) { curves[0] = TRCRV_curve_copy(curve); }
  ~String() {
    for (int i = 0; i < count; ++i)
      if (curves[i]) UPDATE_log_entity_to_delete(curves[i]);
    SM_free(curves);
    SM_free(reversed);
    UPDATE_do_delete_no_update();
  }
};

using cubic_bench::KernelCubic;

void TrimArcLength_ours(benchmark::State& state) {
  Part p;
  for (auto _ : state) {
    String s(p.spline);
    TRCRV_trim_by_arc_length(1, 1, TRCRV_EXT_natural, kKeptLength, 0.01, s.count, s.curves, s.reversed);
    benchmark::DoNotOptimize(s.curves[0]);
  }
}
BENCHMARK(TrimArcLength_ours)->Unit(benchmark::kMicrosecond);

// The poles are read through memory the optimiser cannot see into.
void TrimArcLength_baseline(benchmark::State& state) {
  std::vector<double> poles(&kPoles[0][0], &kPoles[0][0] + 12);
  for (auto _ : state) {
    benchmark::DoNotOptimize(poles.data());
    benchmark::DoNotOptimize(cubic_bench::KernelArcLengthCut(poles, kKept));
  }
}
BENCHMARK(TrimArcLength_baseline)->Unit(benchmark::kMicrosecond);

void TrimToPlane_ours(benchmark::State& state) {
  Part p;
  TRCRV_s record;
  TRCRV_init_trcrv_appl_data(&record);
  record.bound1_object = p.plane;
  record.distance_tol = 0.01;
  for (auto _ : state) {
    String s(p.spline);
    TRCRV_trim_by_bounds(&record, &s.count, &s.curves, &s.reversed);
    record.has_bound1_help_point = 0;
    benchmark::DoNotOptimize(s.curves[0]);
  }
  TRCRV_free_trcrv_appl_data(&record);
}
BENCHMARK(TrimToPlane_ours)->Unit(benchmark::kMicrosecond);

void TrimToPlane_baseline(benchmark::State& state) {
  std::vector<double> poles(&kPoles[0][0], &kPoles[0][0] + 12);
  for (auto _ : state) {
    benchmark::DoNotOptimize(poles.data());
    Handle(Geom_BSplineCurve) curve = KernelCubic(poles);
    Handle(Geom_Plane) plane = new Geom_Plane(gp_Pnt(kPlaneX, 0, 0), gp_Dir(1, 0, 0));
    GeomAPI_IntCS crossing(curve, plane);
    if (!crossing.IsDone() || crossing.NbPoints() < 1) continue;
    double u = 0.0, v = 0.0, w = 0.0;
    crossing.Parameters(1, u, v, w);
    Handle(Geom_BSplineCurve) copy = Handle(Geom_BSplineCurve)::DownCast(curve->Copy());
    copy->Segment(w, 1.0);
    benchmark::DoNotOptimize(copy->StartPoint());
  }
}
BENCHMARK(TrimToPlane_baseline)->Unit(benchmark::kMicrosecond);

}  // namespace
