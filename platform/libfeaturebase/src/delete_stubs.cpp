// Delete-stub parameters and the parameter base's curve and stub queries.

#include "featurebase/delete_stubs.h"

#include "featurebase/feature_parms.h"

extern "C" Vorn::CM_STUB_PARMS* DELETE_CM_ask_delete_stub_parms_from_obj(OM_object_t*) { return nullptr; }

namespace Vorn {

bool FEATURE_PARMS::is_curve_frec() { return false; }
bool FEATURE_PARMS::has_deleted_parents(CM_STUB_PARMS* stub) { return stub && stub->HasDeletedParents(); }

}  // namespace Vorn
