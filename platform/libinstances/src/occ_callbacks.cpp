// Occurrence events on the callback registry, and the single part's
// assembly structure.

#include "instances/occ_callbacks.h"

#include "instances/occ_kinds.h"

namespace {
// Ties occurrence events to the callback registry: a reason name is turned into a reason through
// CALLBACK_add_reason, and the function and its data are added under that. The structure queries
// ignore their tag and give the fixed answers of a part without an assembly, such as no parent and
// an empty occurrence list.
CALLBACK_registered_fn_t* Add(const char* reason, CALLBACK_function_t fn, void* data) {
  return CALLBACK_add_function(CALLBACK_add_reason(reason), fn, data);
}
}  // namespace

extern "C" {

CALLBACK_registered_fn_t* OCC_add_delete_part_occ_cb(CALLBACK_function_t fn, void* data) {
  return Add(OCC_REASON_DELETE_PART_OCC, fn, data);
}
CALLBACK_registered_fn_t* OCC_add_unsuppress_part_occ_cb(CALLBACK_function_t fn, void* data) {
  return Add(OCC_REASON_UNSUPPRESS_PART_OCC, fn, data);
}
CALLBACK_registered_fn_t* OCC_add_dspy_status_cb(CALLBACK_function_t fn, void* data) {
  return Add(OCC_REASON_DISPLAY_STATUS, fn, data);
}
int OCC_change_representation_reason(void) { return CALLBACK_add_reason(OCC_REASON_CHANGE_REPRESENTATION); }

tag_t OCC_ask_parent_part_occ(tag_t) { return 0; }
logical OCC_is_shadow_occurrence(tag_t) { return false; }
// Both outputs are written unconditionally, so neither pointer may be null.
void OCC_ask_part_occs_of_occ_part(tag_t, int* count, tag_t** occurrences) {
  *count = 0;
  *occurrences = nullptr;
}
logical OCC_is_loaded_ref_set_diff_from_saved(tag_t) { return false; }

}  // extern "C"
