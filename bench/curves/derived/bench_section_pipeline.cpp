// Cost of a sectioning run: a 100 x 60 x 40 mm block cut by 100 parallel
// planes through the pipeline (plane generation, the body cuts, curve
// entities and their result records) against a loop of plane sections of the
// same box, each edge converted to a B-spline.

#include <benchmark/benchmark.h>

#include <BRepAlgoAPI_Section.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include "curves/derived/section/intsec.h"
#include "docutil/plane_sections.h"
#include "docutil/px.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/work_lists.h"
#include "numerics/scale.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

#include "section_bench_support.h"

namespace {

constexpr int kPlanes = 100;
constexpr double kStep = 0.39;  // mm: planes at z = 0.39 ... 39.0

using section_bench::BlockScene;

// One run as its owner makes it; the results are counted and deleted
// outside the timing.
void section(const BlockScene& s, benchmark::State& state) {
  INTSEC_data_s data;
  data.associative = 0;
  data.tol = 0.01;
  data.plane_type = INTSEC_parallel_planes;
  data.base_plane_record[3] = data.base_plane_record[7] = data.base_plane_record[11] = 1.0;
  data.step_dist = kStep;
  data.start_dist = kStep;
  data.end_dist = kStep * kPlanes;
  tag_t objects[1] = {s.body};
  data.objects = objects;
  data.num_objects = 1;
  data.object_list = wf103("ENTTYS", 1, 0);
  data.plane_list = wf103("PLANES", 12, 0);
  data.result_list = wf103("CSDATA", 0, 0);
  int n = 0, failure = 0, count = 0;
  INTSEC_planes(&data, false, &n, &failure);
  data.num_plane_records = n;
  INTSEC_curves(&data, &count);
  state.PauseTiming();
  state.counters["planes"] = n;
  state.counters["curves"] = count;
  wf243(data.result_list);
  for (int i = 0; i < count; ++i) {
    PS_result_t r{};
    if (ps018(data.result_list, &r) != 0) break;
    EVM_free_wb_curve(&r.result);
  }
  for (const char* name : {"ENTTYS", "PLANES", "CSDATA"}) wf110(name);
  state.ResumeTiming();
}

void HundredPlanes_pipeline(benchmark::State& state) {
  const BlockScene s;
  for (auto _ : state) section(s, state);
}

void HundredPlanes_section_loop(benchmark::State& state) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(0.1, 0.06, 0.04).Shape();
  for (auto _ : state) {
    benchmark::DoNotOptimize(&box);
    int n = 0;
    for (int k = 1; k <= kPlanes; ++k) {
      gp_Pln plane(gp_Pnt(0, 0, 0.001 * kStep * k), gp_Dir(0, 0, 1));
      benchmark::DoNotOptimize(&plane);
      n += section_bench::SectionToBCurves(box, plane);
    }
    state.counters["curves"] = n;
  }
}

}  // namespace

BENCHMARK(HundredPlanes_pipeline)->Unit(benchmark::kMillisecond);
BENCHMARK(HundredPlanes_section_loop)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
