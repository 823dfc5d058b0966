// Nearest-point selection over 10 to 1000 projected points (ten to an
// input point, half ahead of it and half behind, projecting both ways):
// the cost grows no faster than n log n.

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
  std::vector<tag_t> made;
  std::vector<CPROJ_project_curve_s> list;
  tag_t input = 0;
  for (int i = 0; i < n; ++i) {
    if (i % 10 == 0) {
      const double at[3] = {10.0 * i, 0.0, 0.0};
      ES_create_point_in_part(part, at, &input);
      made.push_back(input);
    }
    const double at[3] = {10.0 * (i - i % 10), 0.0, (i % 2 ? 1.0 : -1.0) * (1 + (i * 7919) % 97)};
    tag_t point = 0;
    ES_create_point_in_part(part, at, &point);
    made.push_back(point);
    list.push_back({static_cast<tag_t>(1000 + i % 3), input, point});
  }
  CPROJ_data_s data;
  CPROJ_init_data(&data);
  data.proj_vec[0] = data.proj_vec[1] = 0.0;
  data.proj_vec[2] = -1.0;
  data.multiplicity = 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.data());
    std::vector<CPROJ_project_curve_s> nearest;
    CPROJ_create_nearest_points(list, &data, nearest);
    benchmark::DoNotOptimize(nearest.data());
    for (const CPROJ_project_curve_s& c : nearest) UPDATE_log_entity_to_delete(c.output_curve);
    UPDATE_do_delete_no_update();
  }
  for (tag_t t : made) UPDATE_log_entity_to_delete(t);
  UPDATE_do_delete_no_update();
}
BENCHMARK(BM_NearestPoints)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

