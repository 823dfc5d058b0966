// The feature record behind an entity: of the records that reference it,
// and whether a record made it.

#include "document/part.h"
#include "featurebase/feature_parms.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/holders.h"
#include "foundry/om.h"
#include "internal.h"

using Vorn::FEATURE_RECORD;

bool Vorn::fb::MadeEntity(FEATURE_RECORD* record, tag_t entity) {
  if (!Record(record) || !entity) return false;
  if (record->body_eid == entity) return true;
  if (AnswersEntityChildren(record)) {
    Vorn::OM::Set* children = nullptr;
    const int code = FMI_invoke_ask_rm_children(record, &children);
    const bool made = code == 0 && children && OM_is_member_of_set(children, entity);
    if (children) OM_delete_object(children);
    return made;
  }
  Vorn::FEATURE_PARMS* parms = FREC_ask_parms(record);
  if (!parms || !parms->is_curve_frec()) return false;
  for (const Slot& s : ReferenceSlots(parms))
    if (s.holder == parms && s.value == entity) return true;
  return false;
}

FEATURE_RECORD* FREC_ask_first_frec_of_entity(tag_t entity, bool (*accept)(FEATURE_RECORD* record, tag_t entity)) {
  OM_object_t* object = entity ? TAG_ask_pointer_of_tag(entity) : nullptr;
  if (!object || !accept) return nullptr;
  int n = 0;
  Vorn::PoolArray<OM_object_t*> tops;
  OM_ask_referencing_top_objects(object, FEATURE_RECORD::ThisClassId, &n, tops.out());
  const tag_t part = PART_ask_part_of_object(entity);
  FEATURE_RECORD* first = nullptr;
  for (int i = 0; i < n; ++i) {
    auto* r = static_cast<FEATURE_RECORD*>(tops[i]);
    if (PART_ask_part_of_object(r->GetTag()) != part || !accept(r, entity)) continue;
    if (!first || FREC_sort_frecs(r, first) == -1) first = r;
  }
  return first;
}
