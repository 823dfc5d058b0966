// Feature-core objects in the part's update.

#include "featurebase/cm_update.h"
#include "document/update.h"
#include "featurebase/feature_record.h"

extern "C" {

// Passes changed objects on to the update log and decides which references need no logging. An
// invalid object is an error here, while CM_update_log_dependents ignores it silently.
int CM_update_do_update(OM_object_t* object, void*) {
  if (object == nullptr || !OM_valid_pointer(object)) return FEATBASE_ERR_bad_argument;
  UPDATE_log_object_changed(object);
  return 0;
}

logical CM_update_skip_bpm_log(OM_object_t* referenced, OM_object_t* object) {
  if (referenced == nullptr || !OM_valid_pointer(referenced)) return true;
  // An object that refers to itself is not skipped, and neither is a null object.
  return object != nullptr && referenced != object && OM_is_an_owner(object, referenced);
}

void CM_update_log_dependents(OM_object_t* object) {
  if (object && OM_valid_pointer(object)) UPDATE_log_object_changed(object);
}

}  // extern "C"
