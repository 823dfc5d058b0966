// Through-curves features made from a rule-language instance: n creations
// from one instance of "wb_thru_curve" (three lines 100 mm long, degree 2),
// each run rolled back to its undo mark outside the timing. The time grows
// linearly with n.

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "docshape/klink_skin_links.h"
#include "document/es.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "kelp/klink.h"
#include "kelp/klink_feature_links.h"
#include "ledger/ki.h"
#include "ledger/undo.h"
#include "numerics/scale.h"
#include "surfaces/freeform/skin.h"
#include "surfaces/freeform/skin_constr.h"
#include "surfaces/freeform/skin_rules.h"

namespace {

using Vorn::IM::InstanceValue;

// A string value: its flow, then one object value per curve.
InstanceValue* String(tag_t curve) {
  auto* list = Vorn::IM::ListInstanceValue::Create();
  list->Append(Vorn::IM::NameInstanceValue::Create("Forward"));
  list->Append(Vorn::IM::ObjectInstanceValue::Create(1, &curve));
  return list;
}

// The part, its three lines and the instance's link, made once.
Vorn::KLINK_thru_curve_feat* Link() {
  static Vorn::KLINK_thru_curve_feat* link = [] {
    KI_install_error_handler();
    tag_t part = 0;
    PART_create("bench skin rules", PART_units_millimetres, &part);
    CONTEXT_set_work_part(part);
    pxsfac_set_part_units(PART_units_millimetres);
    SKIN_init_method();
    SKIN_CONSTR_init_method();
    auto* sections = Vorn::IM::ListInstanceValue::Create();
    for (int i = 0; i < 3; ++i) {
      const double ends[6] = {0, 30.0 * i, 10.0 * i, 100, 30.0 * i, 10.0 * i};
      tag_t line = 0;
      ES_create_line_in_part(part, ends, &line);
      sections->Append(String(line));
    }
    auto* tolerances = Vorn::IM::ListInstanceValue::Create();
    for (double t : {0.01, 0.5, 0.01}) tolerances->Append(Vorn::IM::NumberInstanceValue::Create(t));
    Vorn::IM::Instance* instance = Vorn::IM::Instance::Create("wb_thru_curve");
    instance->SetRuleValue("Section", sections);
    instance->SetRuleValue("Alignment", Vorn::IM::NameInstanceValue::Create("Parameter"));
    instance->SetRuleValue("Patch", Vorn::IM::NameInstanceValue::Create("Multiple"));
    instance->SetRuleValue("Degree", Vorn::IM::IntegerInstanceValue::Create(2));
    instance->SetRuleValue("Status", Vorn::IM::NameInstanceValue::Create("Open"));
    instance->SetRuleValue("Tolerances", tolerances);
    instance->SetRuleValue("Body_Type", Vorn::IM::NameInstanceValue::Create("Sheet"));
    return Vorn::KLINK_thru_curve_featFactory::klink_thru_curve_feat(instance, nullptr);
  }();
  return link;
}

void BM_SkinRuleCreations(benchmark::State& state) {
  Vorn::KLINK_thru_curve_feat* link = Link();
  for (auto _ : state) {
    std::optional<Vorn::UndoMark<UNDO_WB_invisible>> mark;
    state.PauseTiming();
    mark.emplace("Rule creations");
    state.ResumeTiming();
    for (int64_t i = 0; i < state.range(0); ++i)
      benchmark::DoNotOptimize(FF_THRU_CURVE_PARMS_cre_klink_feat(1, nullptr, link));
    state.PauseTiming();
    mark.reset();  // rolled back
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SkinRuleCreations)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
