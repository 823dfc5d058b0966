// A new in-place sketch builder's settings written 1 000 times through its
// property owner (journaled, by name) against its setters called directly.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "automation/SketchInPlaceBuilder_Interface.h"
#include "datums/datum_csys.h"
#include "document/part.h"
#include "foundry/om.h"
#include "foundry/property.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "scribe/jam_journal.h"
#include "scribe/property_mapper.h"
#include "vorn/SketchJA/SketchInPlaceBuilder.h"

namespace bench_automation_sketch {

constexpr int kWrites = 1000;

// A millimetre work part and a new in-place sketch builder of it.
struct Scene {
  tag_t part = 0;
  Vorn::SketchJA::SketchInPlaceBuilder* builder = nullptr;
  Scene() {
    KI_install_error_handler();
    if (PART_create("bench sketch builders", PART_units_millimetres, &part) != 0 || CONTEXT_set_work_part(part) != 0 ||
        pxsfac_set_part_units(PART_units_millimetres) != 0)
      std::abort();
    DATUM_CSYS_init_method();
    // Needs the work part set above, because the builder is created in whatever part is current.
    builder = Vorn::SketchJA::SketchInPlaceBuilderFactory::Create(CONTEXT_ask_work_part_p(), nullptr);
    if (builder == nullptr) std::abort();
  }
  // The scene owns the builder and deletes it when the static scene is destroyed at exit, so a
  // benchmark must not delete it.
  ~Scene() { OM_delete_object(builder); }
};

// Both benchmarks write to this one builder. They call this before their loops, so creating it is
// not timed.
Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_SketchWrites_owner(benchmark::State& state) {
  Scene& s = TheScene();
  // Looked up once outside the loop; finding the property by its name still happens in each timed
  // write.
  Vorn::Property::Owner* owner = Vorn::JAM::PropertyMapper::OwnerOf("SketchInPlaceBuilder");
  Vorn::Property::Logical on, off;
  on.SetValue(true);
  off.SetValue(false);
  for (auto _ : state) {
    // Even i writes off and odd i writes on, so a pass ends on at i = 999 and the next begins with
    // off: successive writes always differ.
    for (int i = 0; i < kWrites; ++i) owner->SetOneProperty(s.builder, "ReverseAxis", i % 2 ? on : off);
    // The journal is emptied with the clock stopped, so the figure covers writing the entries but
    // not discarding them.
    state.PauseTiming();
    JAMX_journal_clear();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(s.builder->GetReverseAxis());
}
BENCHMARK(BM_SketchWrites_owner)->Unit(benchmark::kMicrosecond);

void BM_SketchWrites_direct(benchmark::State& state) {
  Scene& s = TheScene();
  // Same off and on sequence as the owner loop, so both store the same values.
  for (auto _ : state)
    for (int i = 0; i < kWrites; ++i) s.builder->SetReverseAxis(i % 2 != 0);
  benchmark::DoNotOptimize(s.builder->GetReverseAxis());
}
BENCHMARK(BM_SketchWrites_direct)->Unit(benchmark::kMicrosecond);

}  // namespace bench_automation_sketch
