// The face blend's knitting of wall sheets (10, 50 and 200 squares in a row)
// against the modelling library's sewing of the same squares.

#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include <vector>

#include "document/part.h"
#include "faceblend/sheet/afb_helper.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"

namespace {

void Part() {
  static const bool made = [] {
    KI_install_error_handler();
    tag_t p = 0;
    PART_create("bench face blend", PART_units_millimetres, &p);
    CONTEXT_set_work_part(p);
    pxsfac_set_part_units(PART_units_millimetres);
    return true;
  }();
  (void)made;
}

// n squares of 10 mm in a row, each a sheet body of its own.
std::vector<int> Row(int n) {
  std::vector<int> bodies;
  const double s = pxsfac[0];
  const VX_AXIS2_sf_s frame{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  for (int i = 0; i < n; ++i) {
    const VX_VECTOR_s p[4] = {{10 * i * s, 0, 0}, {10 * (i + 1) * s, 0, 0}, {10 * (i + 1) * s, 10 * s, 0},
                              {10 * i * s, 10 * s, 0}};
    int body = 0;
    VX_BODY_create_sheet_planar(4, p, &frame, &body);
    bodies.push_back(body);
  }
  return bodies;
}

void BM_KnitWalls_ours(benchmark::State& state) {
  Part();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<int> bodies = Row(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    if (Vorn::ModlMath::AfbHelper::KnitWalls(bodies, 1e-5) != 0) {
      state.SkipWithError("the knitting failed");
      break;
    }
    state.PauseTiming();
    VX_ENTITY_delete(static_cast<int>(bodies.size()), bodies.data());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_KnitWalls_ours)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_KnitWalls_occt(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<TopoDS_Face> faces;
  for (int i = 0; i < n; ++i)
    faces.push_back(BRepBuilderAPI_MakeFace(gp_Pln(), 0.01 * i, 0.01 * (i + 1), 0.0, 0.01).Face());
  for (auto _ : state) {
    BRepBuilderAPI_Sewing sewing(1e-5);
    for (const TopoDS_Face& f : faces) sewing.Add(f);
    sewing.Perform();
    benchmark::DoNotOptimize(sewing.SewedShape());
  }
}
BENCHMARK(BM_KnitWalls_occt)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
