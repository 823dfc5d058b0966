// Nearest-point selection over 10 to 1000 projected points (ten to an
// input point, half ahead of it and half behind, projecting both ways):
// the cost grows no faster than n log n. The projected points are made
// afresh for each run outside the timing (the selection deletes them).

#include <benchmark/benchmark.h>

#include <vector>

#include "curves/projected/cproj_postprocess.h"
#include "document/es.h"
#include "document/part.h"
#include "document/update.h"
#include "numerics/scale.h"

namespace {

void BM_NearestPoints(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  tag_t part = 0;
  PART_create("bench nearest points", PART_units_millimetres, &part);
  CONTEXT_set_work_part(part);
  pxsfac_set_part_units(PART_units_millimetres);
  std::vector<tag_t> inputs;
  for (int i = 0; i < n; i += 10) {
    const double at[3] = {10.0 * i, 0.0, 0.0};
    tag_t input = 0;
    ES_create_point_in_part(part, at, &input);
    inputs.push_back(input);
  }
  CPROJ_data_s data;
  CPROJ_init_data(&data);
  data.proj_vec[0] = data.proj_vec[1] = 0.0;
  data.proj_vec[2] = -1.0;
  data.multiplicity = 2;
  std::vector<CPROJ_project_curve_s> list;
  for (auto _ : state) {
    state.PauseTiming();
    list.clear();
    for (int i = 0; i < n; ++i) {
      const double at[3] = {10.0 * (i - i % 10), 0.0, (i % 2 ? 1.0 : -1.0) * (1 + (i * 7919) % 97)};
      tag_t point = 0;
      ES_create_point_in_part(part, at, &point);
      list.push_back({static_cast<tag_t>(1000 + i % 3), inputs[static_cast<size_t>(i / 10)], point});
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(list.data());
    std::vector<CPROJ_project_curve_s> nearest;
    CPROJ_create_nearest_points(list, &data, nearest);
    benchmark::DoNotOptimize(nearest.data());
    state.PauseTiming();
    for (const CPROJ_project_curve_s& c : nearest) UPDATE_log_entity_to_delete(c.output_curve);
    UPDATE_do_delete_no_update();
    state.ResumeTiming();
  }
  for (tag_t t : inputs) UPDATE_log_entity_to_delete(t);
  UPDATE_do_delete_no_update();
}
BENCHMARK(BM_NearestPoints)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
