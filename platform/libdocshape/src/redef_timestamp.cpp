// The time-stamp check of a record against its parents.
#include "docshape/redef.h"

#include "featurebase/es_dcurve.h"
#include "featurebase/fmi.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/om.h"

using Vorn::FEATURE_RECORD;

extern "C" {

// Tells whether a record is stamped later than its parents, taking the owning feature where a
// parent is an entity. Parents that resolve to no feature, or to the record itself, are ignored. A
// null or invalid record fails.
logical MODL_REDEF_check_frec_timestamp(FEATURE_RECORD* record) {
  if (!record || !OM_valid_pointer(record)) return false;
  const int stamp = FREC_ask_time_stamp(record);
  Vorn::TagSetHolder parents;
  FMI_invoke_ask_parents(record, 0, parents.get());
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  OM_flatten_tag_set(parents.get(), &n, tags.out());
  for (int i = 0; i < n; ++i) {
    OM_object_t* object = TAG_ask_pointer_of_tag(tags[i]);
    if (!object) continue;
    FEATURE_RECORD* parent = OM_is_subclass(OM_ask_object_class(object), FEATURE_RECORD::ThisClassId)
                                 ? static_cast<FEATURE_RECORD*>(object)
                                 : MODL_ask_feature_of_rm_entity(tags[i]);
    // Equal stamps fail too: for a record stamped 7, a parent at 6 passes and one at 7 does not.
    if (parent && parent != record && FREC_ask_time_stamp(parent) >= stamp) return false;
  }
  return true;
}

}  // extern "C"
