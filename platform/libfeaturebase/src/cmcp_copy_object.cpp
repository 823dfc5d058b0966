// Copy of one model object through a copy closure: the entity is duplicated
// into the work part with its definition, whose references follow the
// closure's map, and the map learns the pair.

#include "document/part.h"
#include "document/rm.h"
#include "document/so.h"
#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "foundry/containers.h"
#include "foundry/om.h"

extern "C" {

int CMCP_copy_object(Vorn::CMCP_closure* closure, tag_t object, tag_t* copy) {
  if (copy) *copy = 0;
  if (closure == nullptr || copy == nullptr) return FEATBASE_ERR_bad_argument;
  Vorn::OM_tag_map* map = closure->TagMap();
  if (const tag_t mapped = OM_lookup_in_tag_map(map, object)) {
    *copy = mapped;
    return 0;
  }
  if (!RM_is_entity(object)) return FEATBASE_ERR_bad_argument;
  OM_object_t* part = TAG_ask_pointer_of_tag(CONTEXT_ask_work_part());
  if (part == nullptr) return FEATBASE_ERR_bad_argument;
  OM_object_t* duplicate = OM_deep_copy_object(TAG_ask_pointer_of_tag(object), part);
  const tag_t made = duplicate ? OM_ask_object_tag(duplicate) : 0;
  if (made == 0) return FEATBASE_ERR_bad_argument;
  if (OM_object_t* parms = SO_ask_parms(made)) CMCP_replace_parents(parms, map);
  OM_insert_into_tag_map(map, object, made);
  *copy = made;
  return 0;
}

}  // extern "C"
