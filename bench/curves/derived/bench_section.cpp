// The section curves' lookup matching at 200, 400 and 800 curves: every
// curve of an entry moved by a plane (none coincides), each old curve
// taking the geometry of the nearest new one, against replacing the old
// curves' geometry by the new ones in order (the floor of the matching).

#include <benchmark/benchmark.h>

#include <vector>

#include "curves/derived/section/section_curve.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"
#include "foundry/work_lists.h"
#include "numerics/scale.h"
#include "vorn/INTSEC_lookup_table.h"
#include "vorn/INTSEC_parallel_parms.h"

namespace {

using Vorn::FEATURE_RECORD;

// A millimetre part with a section record holding one entry of n curves,
// lines at heights 0, 1, ...; the record and curves go at the end.
struct Entry {
  tag_t part = 0, object = 0;
  FEATURE_RECORD* record = nullptr;
  Vorn::INTSEC_parms* parms = nullptr;
  std::vector<tag_t> curves;
  explicit Entry(int n) {
    PART_create("bench section", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    pxsfac_set_part_units(PART_units_millimetres);
    const double axis[6] = {0, -5, -1, 0, -5, n + 1.0};
    ES_create_line_in_part(part, axis, &object);
    CM_create_frec(Vorn::INTSEC_parallel_parms::ThisClassId, &record);
    parms = static_cast<Vorn::INTSEC_parms*>(FREC_ask_parms_of_frec(record));
    curves = Lines(n, 0.0);
    const int list = Results(curves);
    Vorn::INTSEC_lookup_table* entry = nullptr;
    int error = 0;
    INTSEC_create_lookup_entry(record, parms, INTSEC_parallel_planes, list, n, object, object, object, 1, &entry,
                               &error);
    CloseResults(list);
  }
  ~Entry() {
    for (tag_t c : curves) UPDATE_log_entity_to_delete(c);
    CM_delete_frec(record);
    UPDATE_log_entity_to_delete(object);
    UPDATE_do_delete_no_update();
  }
  // Lines 10 mm long at heights i + dz, written in a shuffled order.
  std::vector<tag_t> Lines(int n, double dz) const {
    std::vector<tag_t> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      const int at = (i * 7919) % n;
      const double ends[6] = {0, 0, at + dz, 10, 0, at + dz};
      ES_create_line_in_part(part, ends, &out[static_cast<size_t>(i)]);
    }
    return out;
  }
  int Results(const std::vector<tag_t>& made) const {
    int list = 0;
    wf100("CSDATA", 4, 5);
    wf120("CSDATA", &list);
    int number = 0;
    for (tag_t c : made) {
      const int ints[INTSEC_result_ints] = {++number, static_cast<int>(object), INTSEC_result_kind_curve, 1,
                                            static_cast<int>(c)};
      const double reals[INTSEC_result_reals] = {};
      wf222(list, INTSEC_result_ints, ints);
      wf223(list, INTSEC_result_reals, reals);
    }
    return list;
  }
  static void CloseResults(int list) {
    wf130(list);
    wf110("CSDATA");
  }
};

bool g_flip = false;

void BM_SectionLookupMatch_ours(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Entry entry(n);
  INTSEC_data_s data;
  data.plane_type = INTSEC_parallel_planes;
  for (auto _ : state) {
    state.PauseTiming();
    g_flip = !g_flip;
    const std::vector<tag_t> moved = entry.Lines(n, g_flip ? 0.3 : 0.0);
    data.result_list = entry.Results(moved);
    state.ResumeTiming();
    int error = 0;
    INTSEC_update_lookup_entry(entry.record, entry.parms, &data, n, entry.object, entry.object, entry.object, 1,
                               &error);
    benchmark::DoNotOptimize(error);
    state.PauseTiming();
    Entry::CloseResults(data.result_list);
    UPDATE_do_delete_no_update();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SectionLookupMatch_ours)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

void BM_SectionLookupMatch_positional(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Entry entry(n);
  for (auto _ : state) {
    state.PauseTiming();
    g_flip = !g_flip;
    const std::vector<tag_t> moved = entry.Lines(n, g_flip ? 0.3 : 0.0);
    state.ResumeTiming();
    const std::vector<tag_t>& old_curves = entry.curves;
    benchmark::DoNotOptimize(old_curves.data());
    for (size_t i = 0; i < old_curves.size(); ++i) RM_replace_object_data(old_curves[i], moved[i]);
    state.PauseTiming();
    UPDATE_do_delete_no_update();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SectionLookupMatch_positional)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond);

}  // namespace
