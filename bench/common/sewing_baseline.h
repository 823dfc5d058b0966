#pragma once
// The modelling library's sewing of n unit strips in a row (state.range(0)):
// the baseline of the benchmarks that sew or knit faces.

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <TopoDS_Face.hxx>
#include <benchmark/benchmark.h>
#include <gp_Pln.hxx>

#include <vector>

namespace bench_common {

inline void SewStripsInARow(benchmark::State& state) {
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

}  // namespace bench_common
