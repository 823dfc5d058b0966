// The time-stamp checks of a feature's update: every parent feature, and the
// feature of every parent entity, comes before the feature in the history;
// and one parent feature against the record.

#include "docshape/modl.h"

#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"

extern "C" logical MODL_REDEF_check_frec_timestamp(Vorn::FEATURE_RECORD* record) {
  if (!record) return false;
  const int stamp = FREC_ask_time_stamp(record);
  Vorn::TagSetHolder parents;
  FMI_invoke_ask_parents(record, 0, parents.get());
  int count = 0;
  Vorn::PoolArray<OM_object_t*> objects;
  OM_flatten_set(parents.get(), &count, objects.out());
  for (int i = 0; i < count; ++i) {
    OM_object_t* o = objects[i];
    if (!o) continue;
    Vorn::FEATURE_RECORD* parent = OM_is_subclass(o->GetClassId(), Vorn::FEATURE_RECORD::ThisClassId)
                                       ? static_cast<Vorn::FEATURE_RECORD*>(o)
                                       : MODL_ask_feature_of_rm_entity(o->GetTag());
    if (!parent || parent == record) continue;
    if (FREC_search_greater_time_stamp(parent, stamp)) return false;
  }
  return true;
}

extern "C" logical MODL_check_eid_time_stamp(Vorn::FEATURE_RECORD* record, Vorn::FEATURE_RECORD* parent, int option) {
  (void)option;
  if (!record) return false;
  return !parent || FREC_sort_frecs(parent, record) <= 0;
}
