// Cost of one section through the display's strategy (a copy of a block
// cut by a plane, its edges into curve entities) against sectioning the
// same box with the plane.

#include <benchmark/benchmark.h>

#include <BRepAlgoAPI_Section.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include "docutil/px.h"
#include "document/part.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "schema/startup.h"
#include "visual/section_cut.h"
#include "vxengine/vx.h"

#include "section_bench_support.h"

namespace {

using section_bench::BlockScene;

// Cuts the scene's block through the strategy interface and times that call alone. The scene and
// strategy are set up once before the loop, and each iteration's curves are removed with the clock
// stopped, so they do not pile up in the part.
void StrategySection_block(benchmark::State& state) {
  BlockScene s;
  LIBBRENFOLD_init_wbufun();
  Vorn::Display::IIntersectionStrategy* strategy = Display_DynamicSectionCut_ask_strategy();
  // A point, then a normal: z = 20 mm is half the block's 40 mm height.
  const double plane[6] = {0, 0, 20, 0, 0, 1};
  for (auto _ : state) {
    int n = 0;
    tag_t* curves = nullptr;
    strategy->SectionBodyToTags(s.body, plane, 0.001, false, &n, &curves);
    state.PauseTiming();
    state.counters["curves"] = n;
    // The tags are read from the array here, so it is freed only afterwards.
    for (int i = 0; i < n; ++i) UPDATE_log_entity_to_delete(curves[i]);
    UPDATE_do_delete_no_update();
    SM_free(curves);
    state.ResumeTiming();
  }
}

void StrategySection_occt(benchmark::State& state) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(0.1, 0.06, 0.04).Shape();
  // This side works in metres, so 0.02 is the same mid-height as the 20 mm above.
  gp_Pln plane(gp_Pnt(0, 0, 0.02), gp_Dir(0, 0, 1));
  for (auto _ : state) {
    benchmark::DoNotOptimize(&box);
    benchmark::DoNotOptimize(&plane);
    BRepAlgoAPI_Section section(box, plane);
    int n = 0;
    for (TopExp_Explorer e(section.Shape(), TopAbs_EDGE); e.More(); e.Next()) {
      double t0 = 0, t1 = 0;
      Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(e.Current()), t0, t1);
      // The edge's curve may run beyond the edge, so it is trimmed to the range t0 to t1; it is
      // not converted to a B-spline.
      Handle(Geom_TrimmedCurve) t = new Geom_TrimmedCurve(c, t0, t1);
      benchmark::DoNotOptimize(t.get());
      ++n;
    }
    state.counters["curves"] = n;
  }
}

}  // namespace

BENCHMARK(StrategySection_block);
BENCHMARK(StrategySection_occt);
BENCHMARK_MAIN();
