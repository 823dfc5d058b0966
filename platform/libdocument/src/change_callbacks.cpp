// Part opening events.

#include "document/change_callbacks.h"

extern "C" {

CALLBACK_registered_fn_t* PART_add_open_part_cb(CALLBACK_function_t fn, void* data) {
  return CALLBACK_add_function(CALLBACK_add_reason(PART_REASON_OPENED), fn, data);
}

tag_t PART_ask_occ_part_of_part(tag_t) { return 0; }

}  // extern "C"
