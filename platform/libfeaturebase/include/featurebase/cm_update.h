#pragma once
// Feature-core objects (transforms) in the part's update: their own update,
// whether a change of a referenced object concerns them, and the logging of
// their dependants.

#include "foundry/om.h"

extern "C" {

// Update of the object with its application data (UPDATE_ask_app_data): its
// dependants are logged as changed. Codes: 0; FEATBASE_ERR_bad_argument for a
// null or dead object.
int CM_update_do_update(OM_object_t* object, void* app_data);
// True when a change of the referenced object need not be logged against the
// object: the referenced object is null, dead, or one of the object's own
// sub-objects.
logical CM_update_skip_bpm_log(OM_object_t* referenced, OM_object_t* object);
// Logs the object as changed, so that its dependants are recomputed.
void CM_update_log_dependents(OM_object_t* object);

}  // extern "C"
