// The curve length feature's copy, load, conversion and dialog methods:
// its parents for the dialog, the copy of its parameters, the older input
// to output map read from old parts, the entities it labels and the
// mapping to and from the dialog's builder.

#include <cstdio>
#include <vector>

#include "curves/derived/length/curve_length.h"
#include "curves/derived/length/curvelength_internal.h"
#include "datums/common/datum_copy_parms.h"
#include "document/exp.h"
#include "document/part.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "vorn/CURVELENGTH_parms.h"

using Vorn::CURVELENGTH_parms;
using Vorn::FEATURE_RECORD;

namespace {

constexpr auto LengthParmsOf = &curvelength::ParmsOf;

// The map of old parts: input to output.
Vorn::OM_tag_map* LookupTableOf(CURVELENGTH_parms* p) {
  OM_object_t* o = p ? OM_ask_pointer(p, CURVELENGTH_parms::lookup_tableAttId) : nullptr;
  return o && OM_is_subclass(OM_ask_object_class(o), Vorn::OM_tag_mapClassId) ? static_cast<Vorn::OM_tag_map*>(o)
                                                                              : nullptr;
}

struct MapEntries {
  int count = 0;
  Vorn::PoolArray<tag_t> inputs, outputs;
  explicit MapEntries(const Vorn::OM_tag_map* map) {
    if (map) OM_flatten_tag_map(map, &count, inputs.out(), outputs.out());
  }
};

int LengthUiParents(FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  *parents = nullptr;
  *count = 0;
  CURVELENGTH_parms* p = LengthParmsOf(record);
  if (!p || !p->section) return 0;
  auto* e = static_cast<CMCP_parent_select_c*>(SM_alloc(sizeof(CMCP_parent_select_c)));
  CMCP_init_cmcp_parent_select(e);
  CMCP_ask_triple_of_tag(p->section, e);
  e->tag = p->section;
  std::snprintf(e->label, sizeof e->label, "%s", " Section ");
  e->selection[0] = 128, e->selection[1] = 5, e->selection[2] = 239;
  e->partFlag = PART_ask_part_of_object(p->section) != PART_ask_part_of_object(record->GetTag()) ? 3 : 1;
  e->collectorClass = SC_ask_sc_class(p->section);
  e->flag = 1;
  *parents = e;
  *count = 1;
  return 0;
}

// The outputs stay the source's: the table is not copied with the rest,
// and goes back to the source however the copy ends.
class DetachedTable {
 public:
  explicit DetachedTable(CURVELENGTH_parms* p) : m_parms(p), m_table(p ? p->get_curve_track_label_table() : nullptr) {
    if (m_table) m_parms->set_curve_track_label_table(nullptr);
  }
  ~DetachedTable() {
    if (m_table) m_parms->set_curve_track_label_table(m_table);
  }
  DetachedTable(const DetachedTable&) = delete;
  DetachedTable& operator=(const DetachedTable&) = delete;

 private:
  CURVELENGTH_parms* m_parms;
  OM_object_t* m_table;
};

int LengthCopy(FEATURE_RECORD* source, Vorn::CMCP_closure* closure, FEATURE_RECORD* copy) {
  const DetachedTable detached(LengthParmsOf(source));
  return datum_copy::copy_parms(source, closure, copy);
}

// Old parts: map entries whose input left the section lose the output's
// link and leave the map.
int LengthPostLoad(FEATURE_RECORD* record, int) {
  CURVELENGTH_parms* p = LengthParmsOf(record);
  Vorn::OM_tag_map* map = LookupTableOf(p);
  if (!map) return 0;
  std::vector<tag_t> members;
  if (Vorn::SC_section* section = curvelength::SectionOf(p->section)) {
    int n = 0;
    Vorn::PoolArray<tag_t> inputs;
    SC_section_ask_inputs(section, &n, inputs.out());
    members.assign(inputs.get(), inputs.get() + n);
  }
  const MapEntries entries(map);
  for (int i = 0; i < entries.count; ++i) {
    bool kept = false;
    for (tag_t m : members) kept = kept || m == entries.inputs[i];
    if (kept) continue;
    curvelength::Unlink(entries.outputs[i], false);
    OM_delete_from_tag_map(map, entries.inputs[i]);
  }
  return 0;
}

// Old parts: the map becomes the feature's curve track label table (the
// entries whose output still lives), installed in place of what the slot
// held, and the map goes; an input to output map in the table slot itself is
// converted the same way.
int LengthPartConvert(FEATURE_RECORD* record, int) {
  CURVELENGTH_parms* p = LengthParmsOf(record);
  if (!p) return 0;
  curvelength::ConvertSlotMap(record, p);
  Vorn::OM_tag_map* old = LookupTableOf(p);
  if (!old) return 0;
  curvelength::SetTable(p, curvelength::TableOfMap(record, p, old));
  OM_set_pointer(p, CURVELENGTH_parms::lookup_tableAttId, nullptr);
  OM_delete_object(old);
  return 0;
}

// Per target: its output and a new set holding its input.
int LengthLabelingEntities(FEATURE_RECORD* record, int* count, unsigned int** entities, Vorn::OM::Set*** sets) {
  *count = 0;
  *entities = nullptr;
  *sets = nullptr;
  const curvelength::Entries entries(LengthParmsOf(record));
  const int n = entries.count();
  if (n == 0) return 0;
  *entities = static_cast<unsigned int*>(SM_alloc(n * sizeof(unsigned int)));
  *sets = static_cast<Vorn::OM::Set**>(SM_alloc(n * sizeof(Vorn::OM::Set*)));
  for (int i = 0; i < n; ++i) {
    (*entities)[i] = entries.outputs[i];
    (*sets)[i] = OM_create_tag_set();
    OM_insert_into_tag_set((*sets)[i], entries.inputs[i]);
  }
  *count = n;
  return 0;
}

const char* TextOf(EXP_expression_t* exp) { return exp ? EXP_ask_exp_str_of_exp(exp) : nullptr; }

}  // namespace

namespace curvelength {

void RegisterCopyAndLoadMethods(int classId) {
  FMI_set_ui_parents(classId, LengthUiParents);
  FMI_set_copy(classId, LengthCopy);
  FMI_set_post_load(classId, LengthPostLoad);
  FMI_set_part_convert(classId, LengthPartConvert);
  FMI_set_ask_labeling_entites(classId, LengthLabelingEntities);
}

}  // namespace curvelength

extern "C" {

int CURVELENGTH_populate_appl_data(Vorn::CRVLENGTH_BUILDER* builder, CURVELENGTH_s* data) {
  if (!builder || !data) return 0;
  data->frec = builder->EditedFeature();
  data->section = builder->Section();
  if (Vorn::CRVLENGTH_DATA* d = builder->CurveLengthData()) {
    data->start_length = d->StartLength();
    data->end_length = d->EndLength();
    data->total_length = d->TotalLength();
    data->extension_direction = d->Direction();
    data->extension_method = d->IsTotalLength() ? CURVELENGTH_total : CURVELENGTH_increments;
    data->extension_side = d->Side();
  }
  data->associative = builder->Associative();
  data->distance_tol = builder->DistanceTolerance();
  data->input_curve_option = builder->InputCurveOption();
  return 0;
}

int CURVELENGTH_populate_builder(const CURVELENGTH_s* data, Vorn::CRVLENGTH_BUILDER* builder) {
  if (!builder || !data) return 0;
  builder->SetEditedFeature(data->frec);
  builder->SetSection(data->section);
  if (Vorn::CRVLENGTH_DATA* d = builder->CurveLengthData()) {
    if (const char* t = TextOf(data->start_length)) d->SetStartLength(t);
    if (const char* t = TextOf(data->end_length)) d->SetEndLength(t);
    if (const char* t = TextOf(data->total_length)) d->SetTotalLength(t);
    d->SetDirection(data->extension_direction);
    d->SetIsTotalLength(data->extension_method == CURVELENGTH_total);
    d->SetSide(data->extension_side);
  }
  builder->SetAssociative(data->associative);
  builder->SetDistanceTolerance(data->distance_tol);
  builder->SetInputCurveOption(data->input_curve_option);
  return 0;
}

}  // extern "C"
