#pragma once
// Delete-stub parameters: what stays of a deleted feature whose record is
// kept as a stub. This host deletes features whole and keeps no stubs, so
// no object has stub parameters.

#include <algorithm>
#include <vector>

#include "featurebase/types.h"
#include "foundry/om.h"

namespace Vorn {

class CM_STUB_PARMS {
 public:
  bool IsDeleted() const { return deleted; }
  bool HasDeletedParents() const { return deletedParents; }
  // Whether the parent object is one of the parents being deleted.
  bool IsParentDeleted(tag_t parent) const {
    return parent != 0 && std::find(deletedParentTags.begin(), deletedParentTags.end(), parent) !=
                              deletedParentTags.end();
  }
  bool deleted = false;
  bool deletedParents = false;
  std::vector<tag_t> deletedParentTags;
};

}  // namespace Vorn

extern "C" {
// Objects an apply found to be deleted: each joins the set (when given) and
// is logged for deletion.
void DELETE_CM_add_objs_to_delete_from_apply(Vorn::FEATURE_RECORD* record, int count, OM_object_t** objects,
                                             Vorn::OM::Set* set);
// The stub parameters of the record that owns object: none here (null).
Vorn::CM_STUB_PARMS* DELETE_CM_ask_delete_stub_parms_from_obj(OM_object_t* object);
}
