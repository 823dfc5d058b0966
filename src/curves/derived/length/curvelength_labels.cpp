// The curve length feature's curve track label table: one target per output
// curve, labelled by the section member it came from, and the conversion of
// the input to output maps older records hold.

#include <memory>
#include <vector>

#include "curves/derived/length/curve_length.h"
#include "curves/derived/length/curvelength_internal.h"
#include "docshape/section.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/track_label.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "foundry/owned.h"
#include "vorn/CURVELENGTH_parms.h"

using Vorn::CURVELENGTH_parms;
using Vorn::FEATURE_RECORD;
using Vorn::TRACK_label_table;

namespace {

// Labels the table afresh (from previous when given) for the record.
void LabelTable(FEATURE_RECORD* record, TRACK_label_table* fresh, TRACK_label_table* previous) {
  Vorn::Owned<OM_object_t, OM_delete_object> matcher(OM_create_object(Vorn::TRACK_match_makerClassId));
  if (previous) previous->PrepareForMatching();
  const std::unique_ptr<Vorn::TRACK_labeling_manager> manager(Vorn::TRACK_labeling_managerFactory::object(
      fresh, previous, static_cast<Vorn::TRACK_match_maker*>(matcher.get())));
  manager->SetExactMatchForOneToOneTarget(true);
  manager->Run(record);
}

void Link(FEATURE_RECORD* record, tag_t output) {
  if (curvelength::Alive(output) && es_dcurve_ask_num_links(output) == 0)
    es_dcurve_create_link_rec(output, record->GetTag());
}

}  // namespace

namespace curvelength {

Entries::Entries(CURVELENGTH_parms* p) {
  if (TRACK_label_table* table = TableOf(p)) {
    for (Vorn::TRACK_target_entity* t : table->Targets()) {
      inputs.push_back(CURVELENGTH_ask_input_object_of_target(t));
      outputs.push_back(t->OutputTag());
    }
  } else if (Vorn::OM_tag_map* map = SlotMapOf(p)) {
    int n = 0;
    Vorn::PoolArray<tag_t> in, out;
    OM_flatten_tag_map(map, &n, in.out(), out.out());
    inputs.assign(in.get(), in.get() + n);
    outputs.assign(out.get(), out.get() + n);
  }
}

TRACK_label_table* TableOfMap(FEATURE_RECORD* record, CURVELENGTH_parms* p, const Vorn::OM_tag_map* map) {
  int n = 0;
  Vorn::PoolArray<tag_t> in, out;
  if (map) OM_flatten_tag_map(map, &n, in.out(), out.out());
  auto* table = static_cast<TRACK_label_table*>(OM_create_object(Vorn::TRACK_label_tableClassId));
  for (int i = 0; i < n; ++i)
    if (Alive(out[i])) CURVELENGTH_append_target_entity(p, in[i], out[i], table);
  LabelTable(record, table, nullptr);
  return table;
}

void ConvertSlotMap(FEATURE_RECORD* record, CURVELENGTH_parms* p) {
  if (Vorn::OM_tag_map* map = SlotMapOf(p)) SetTable(p, TableOfMap(record, p, map));
}

}  // namespace curvelength

extern "C" {

int CURVELENGTH_append_target_entity(CURVELENGTH_parms*, tag_t input, tag_t output, TRACK_label_table* table) {
  if (!table || !output) return 0;
  auto* origination = static_cast<Vorn::TRACK_origination*>(OM_create_object(Vorn::TRACK_originationClassId));
  if (input) origination->AddTagSource(input);
  table->Append(Vorn::TRACK_curve_target_entityFactory::object(output, origination));
  return 0;
}

tag_t CURVELENGTH_ask_input_object_of_target(const Vorn::TRACK_target_entity* target) {
  if (!target || target->OriginationCount() != 1) return 0;
  const std::vector<tag_t> sources = target->Origination(0)->SourceTags();
  return sources.size() == 1 ? sources[0] : 0;
}

int CURVELENGTH_create_curve_label_table(CURVELENGTH_parms* p, FEATURE_RECORD* record, int count,
                                         const tag_t* outputs, TRACK_label_table** table, logical install) {
  *table = nullptr;
  if (!p || !record) return CURVELENGTH_ERR_no_curve;
  std::vector<tag_t> members;
  if (Vorn::SC_section* section = curvelength::SectionOf(p->section)) {
    int n = 0;
    Vorn::PoolArray<tag_t> inputs;
    SC_section_ask_output_curves(section, &n, inputs.out(), nullptr);
    members.assign(inputs.get(), inputs.get() + n);
  }
  Vorn::Owned<OM_object_t, OM_delete_object> made(OM_create_object(Vorn::TRACK_label_tableClassId));
  auto* fresh = static_cast<TRACK_label_table*>(made.get());
  for (int i = 0; i < count && outputs; ++i)
    if (outputs[i])
      CURVELENGTH_append_target_entity(p, i < static_cast<int>(members.size()) ? members[i] : 0, outputs[i], fresh);
  if (install) {
    for (Vorn::TRACK_target_entity* t : fresh->Targets()) Link(record, t->OutputTag());
    LabelTable(record, fresh, nullptr);
    curvelength::SetTable(p, made.release());
  } else {
    made.release();
  }
  *table = fresh;
  return 0;
}

int CURVELENGTH_update_curve_label_table(CURVELENGTH_parms* p, FEATURE_RECORD* record, int, const tag_t*,
                                         TRACK_label_table* table) {
  if (!p || !record || !table) return CURVELENGTH_ERR_no_curve;
  TRACK_label_table* stored = curvelength::TableOf(p);
  if (!stored || stored == table) {
    for (Vorn::TRACK_target_entity* t : table->Targets()) Link(record, t->OutputTag());
    if (!stored) LabelTable(record, table, nullptr);
    curvelength::SetTable(p, table);
    return 0;
  }
  LabelTable(record, table, stored);
  stored->TakeOverLabels(table);
  OM_delete_object(table);
  for (int i = stored->Count() - 1; i >= 0; --i) {
    const tag_t output = stored->Target(i)->OutputTag();
    if (!curvelength::Alive(output)) {
      stored->RemoveTarget(i);
    } else if (RM_ask_sleep_state(output)) {
      curvelength::Unlink(output, false);
      UPDATE_log_entity_to_delete(output);
      stored->RemoveTarget(i);
    } else {
      Link(record, output);
    }
  }
  return 0;
}

}  // extern "C"
