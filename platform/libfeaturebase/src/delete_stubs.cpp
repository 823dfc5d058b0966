// Delete-stub parameters and the parameter base's curve and stub queries.

#include "featurebase/delete_stubs.h"

#include "document/update.h"
#include "featurebase/feature_parms.h"
#include "foundry/containers.h"

extern "C" Vorn::CM_STUB_PARMS* DELETE_CM_ask_delete_stub_parms_from_obj(OM_object_t*) { return nullptr; }

extern "C" void DELETE_CM_add_objs_to_delete_from_apply(Vorn::FEATURE_RECORD*, int count, OM_object_t** objects,
                                                        Vorn::OM::Set* set) {
  for (int i = 0; i < count; ++i) {
    if (!objects || !objects[i]) continue;
    if (set) OM_insert_into_set(set, objects[i]);
    UPDATE_log_object_to_delete(objects[i]);
  }
}

namespace Vorn {

bool FEATURE_PARMS::is_curve_frec() { return false; }
bool FEATURE_PARMS::ask_distance_tolerance_if_exists(double*) { return false; }
bool FEATURE_PARMS::update_distance_tolerance(double) { return false; }
bool FEATURE_PARMS::is_a_meta_feature() { return false; }
int FEATURE_PARMS::ask_tool_brefs_of_meta_frec(BREF*** brefs) {
  if (brefs) *brefs = nullptr;
  return 0;
}
bool FEATURE_PARMS::remove_tool_brefs_of_meta(int, BREF**) { return false; }
bool FEATURE_PARMS::has_deleted_parents(CM_STUB_PARMS* stub) { return stub && stub->HasDeletedParents(); }

}  // namespace Vorn
