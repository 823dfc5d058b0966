// Registration of the component measurement callbacks.
//
// No distance measures between components exist yet, so there is nothing to
// log for update: the callbacks take their events and change nothing.

#include "measure/measure_component_callbacks.h"

#include "foundry/callback.h"

namespace {

void MEASURE__on_part_occ_changed(void*, void*) {}
void MEASURE__on_entity_modified(void*, void*) {}
void MEASURE__on_part_opened(void*, void*) {}
void MEASURE__on_display_status(void*, void*) {}
void MEASURE__on_representation_change(void*, void*) {}

void add_callback(const char* reason, CALLBACK_function_t function) {
  CALLBACK_add_function(CALLBACK_add_reason(reason), function, nullptr);
}

}  // namespace

extern "C" void MEASURE_register_component_callbacks(void) {
  add_callback(MEASURE_REASON_OCC_DELETED, MEASURE__on_part_occ_changed);
  add_callback(MEASURE_REASON_OCC_UNSUPPRESSED, MEASURE__on_part_occ_changed);
  add_callback(MEASURE_REASON_ENTITY_MODIFIED, MEASURE__on_entity_modified);
  add_callback(MEASURE_REASON_PART_OPENED, MEASURE__on_part_opened);
  add_callback(MEASURE_REASON_DISPLAY_STATUS, MEASURE__on_display_status);
  add_callback(MEASURE_REASON_CHANGE_REPRESENTATION, MEASURE__on_representation_change);
}
