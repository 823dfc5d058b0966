// Face-label table entries: the class, its registration and the table
// operations of feature parameters.

#include "featurebase/fref_label.h"

#include <cstddef>
#include <new>
#include <vector>

#include "featurebase/feature_parms.h"
#include "foundry/memory.h"
#include "foundry/referenced.h"
#include "internal.h"

namespace Vorn {

int FREF_labelClassId = 0;
int& FREF_label::ThisClassId = FREF_labelClassId;
OM::AttributeId FREF_label::referenceAttId, FREF_label::labelAttId, FREF_label::subAttId;

const char* FREF_label::ThisClassName() { return "Vorn::FREF_label"; }

OM::Object* FREF_label::Create(void* memory, int memoryType, void* context) {
  return memory ? ::new (memory) FREF_label(memoryType, context) : nullptr;
}

size_t FREF_label::Size(void*) { return sizeof(FREF_label); }

void FREF_label::set(tag_t reference_in, int label_in, int sub_in) {
  if (reference != reference_in) OM_set_tag(this, referenceAttId, reference_in);
  if (label != label_in) OM_set_int(this, labelAttId, label_in);
  if (sub != sub_in) OM_set_int(this, subAttId, sub_in);
}

namespace fref_label {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
const OM::ClassAttributeStruct kAtts[] = {
    fb::Att(&FREF_labelClassId, &FREF_label::referenceAttId, "reference", 3401, offsetof(FREF_label, reference), 0,
            OM::AttTypeTag, 0),
    fb::Att(&FREF_labelClassId, &FREF_label::labelAttId, "label", 3402, offsetof(FREF_label, label), 0,
            OM::AttTypeInt, 0),
    fb::Att(&FREF_labelClassId, &FREF_label::subAttId, "sub", 3403, offsetof(FREF_label, sub), 0, OM::AttTypeInt, 0),
};
#pragma GCC diagnostic pop

struct Registration {
  OM::ClassRegistrant* registrant = nullptr;
  Registration() {
    const OM::PlatformClass c{"Vorn::FREF_label", &FREF_labelClassId, 3400, OM::ClassFlagSubObject,
                              sizeof kAtts / sizeof kAtts[0], kAtts, "Vorn::OM::SubObject", FREF_label::Create,
                              FREF_label::Size};
    registrant = OM::BuildRegistrant(c, fb::kSchemaNames, fb::kSchemaVersion);
  }
  ~Registration() {
    if (registrant) OM::ClassRegistrant::Destroy(registrant);
  }
};
Registration g_registration;

// Deletes an entry the table no longer holds.
void Drop(OM_object_t* entry) {
  if (entry && OM_valid_pointer(entry)) OM_delete_object(entry);
}

}  // namespace fref_label

int FEATURE_PARMS::GetLabelTableDo(OM::AttributeId table, int* count, OM::Object*** labels) {
  *count = OM_vask_array_length(this, table);
  *labels = *count ? static_cast<OM::Object**>(SM_alloc(*count * sizeof(OM::Object*))) : nullptr;
  for (int i = 0; i < *count; ++i) (*labels)[i] = OM::AskPointerElemAs<FREF_label>(this, table, i);
  return 0;
}

void FEATURE_PARMS::SetLabelTableDo(OM::AttributeId table, int count, OM::Object** labels) {
  std::vector<OM::Object*> kept;
  for (int i = 0; i < count; ++i)
    if (labels && OM::ObjectAs<FREF_label>(labels[i])) kept.push_back(labels[i]);
  std::vector<OM_object_t*> old;
  for (int i = 0; i < OM_vask_array_length(this, table); ++i) old.push_back(OM_ask_pointer_elem(this, table, i));
  OM_set_array_length(this, table, 0);
  OM_set_array_length(this, table, static_cast<int>(kept.size()));
  for (size_t i = 0; i < kept.size(); ++i) OM_set_pointer_elem(this, table, static_cast<int>(i), kept[i]);
  for (OM_object_t* o : old) {
    bool held = false;
    for (OM::Object* k : kept) held = held || k == o;
    if (!held) fref_label::Drop(o);
  }
}

void FEATURE_PARMS::SetOneLabelDo(OM::AttributeId table, int index, OM::Object* label) {
  if (index < 0 || (label && !OM::ObjectAs<FREF_label>(label))) return;
  const int n = OM_vask_array_length(this, table);
  OM_object_t* old = index < n ? OM_ask_pointer_elem(this, table, index) : nullptr;
  if (old == label) return;
  if (index >= n) OM_set_array_length(this, table, index + 1);
  OM_set_pointer_elem(this, table, index, label);
  fref_label::Drop(old);
}

void FEATURE_PARMS::RemoveLabelDo(OM::AttributeId table, int index) {
  if (index < 0 || index >= OM_vask_array_length(this, table)) return;
  OM_object_t* old = OM_ask_pointer_elem(this, table, index);
  OM_remove_elems(this, table, index, 1);
  fref_label::Drop(old);
}

}  // namespace Vorn

extern "C" {

Vorn::FREF_label* FREF_label_create(tag_t reference, int label, int sub) {
  auto* entry = static_cast<Vorn::FREF_label*>(OM_create_object(Vorn::FREF_label::ThisClassId));
  if (entry) entry->set(reference, label, sub);
  return entry;
}

Vorn::FREF_label* FREF_label_find(const OM_object_t* parms, Vorn::OM::AttributeId table, tag_t reference) {
  if (!parms || !reference) return nullptr;
  for (int i = 0; i < OM_vask_array_length(parms, table); ++i)
    if (auto* entry = Vorn::OM::AskPointerElemAs<Vorn::FREF_label>(parms, table, i))
      if (entry->reference == reference) return entry;
  return nullptr;
}

void FREF_label_delete_refd_entry(OM_object_t* parms, Vorn::OM::AttributeId table, const Vorn::OM::Set* deleted) {
  if (!parms || !deleted) return;
  for (int i = OM_vask_array_length(parms, table) - 1; i >= 0; --i) {
    OM_object_t* entry = OM_ask_pointer_elem(parms, table, i);
    if (!entry) continue;
    auto* label = Vorn::OM::ObjectAs<Vorn::FREF_label>(entry);
    const bool gone = OM_is_member_of_set(deleted, OM_ask_object_tag(entry)) ||
                      (label && label->reference && OM_is_member_of_set(deleted, label->reference));
    if (!gone) continue;
    OM_remove_elems(parms, table, i, 1);
    Vorn::fref_label::Drop(entry);
  }
}

}  // extern "C"
