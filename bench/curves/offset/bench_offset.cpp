// The offset of a closed chain of 10, 100 and 1000 line segments through the
// machining module's engine (curve entities in, curve entities out)
// against BRepOffsetAPI_MakeOffset on the polygon's wire.

#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <TopoDS_Wire.hxx>

#include <cmath>
#include <vector>

#include "document/es.h"
#include "document/module_roots.h"
#include "document/part.h"
#include "document/update.h"
#include "numerics/scale.h"
#include "reckon/entity.h"

namespace {

// The corners of a regular polygon of n sides, radius 100.
std::vector<gp_Pnt> polygon(int n) {
  std::vector<gp_Pnt> p;
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * M_PI * i / n;
    p.emplace_back(100.0 * std::cos(a), 100.0 * std::sin(a), 0.0);
  }
  return p;
}

void BM_OffsetChain_ours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  tag_t part = 0;
  PART_create("bench offset", PART_units_millimetres, &part);
  CONTEXT_set_work_part(part);
  pxsfac_set_part_units(PART_units_millimetres);
  PART_register_cam_module_root(true);
  const std::vector<gp_Pnt> p = polygon(n);
  std::vector<tag_t> lines(n);
  for (int i = 0; i < n; ++i) {
    const gp_Pnt& a = p[i];
    const gp_Pnt& b = p[(i + 1) % n];
    const double ends[6] = {a.X(), a.Y(), 0, b.X(), b.Y(), 0};
    ES_create_line_in_part(part, ends, &lines[i]);
  }
  const double normal[3] = {0, 0, 1}, tols[3] = {0.01, 0.5, 10.0}, start[3] = {100, 0, 0}, along[3] = {0, 1, 0};
  Vorn::Cam::ModuleRoot* root = PART_ask_cam_module_root(part);
  for (auto _ : state) {
    int count = 0;
    tag_t* result = nullptr;
    // The whole chain outward by 5 (it runs counter-clockwise about the
    // normal), corners extended or cut to meet.
    if (root->RoughOffset(n, lines.data(), start, along, normal, 5.0, -1, 0, 1, tols, 2000, &count, &result) != 0) {
      state.SkipWithError("the offset failed");
      break;
    }
    EVM_free_wb_curves(count, &result);
  }
  for (tag_t line : lines) UPDATE_log_entity_to_delete(line);
  UPDATE_do_delete_no_update();
  PART_register_cam_module_root(false);
}
BENCHMARK(BM_OffsetChain_ours)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_OffsetChain_occt(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<gp_Pnt> p = polygon(n);
  BRepBuilderAPI_MakePolygon poly;
  for (const gp_Pnt& q : p) poly.Add(gp_Pnt(q.X() * 1e-3, q.Y() * 1e-3, 0));
  poly.Close();
  const TopoDS_Wire wire = poly.Wire();
  for (auto _ : state) {
    BRepOffsetAPI_MakeOffset offset(wire, GeomAbs_Intersection, false);
    offset.Perform(5e-3);
    benchmark::DoNotOptimize(offset.Shape());
  }
}
BENCHMARK(BM_OffsetChain_occt)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
