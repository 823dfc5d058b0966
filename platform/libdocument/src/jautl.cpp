// Part services of automation calls.

#include "document/jautl.h"

#include <cstring>

#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/errors.h"

extern "C" {

int JAUTL_PART__type_enumerate(tag_t part, int type, tag_t* tag, void* state) {
  if (tag == nullptr || state == nullptr) return JAUTL_ERR_no_state;
  if (PART_ask_cm_part_of_part(part) == 0) {
    *tag = 0;
    return PART_ERR_no_part;
  }
  unsigned position = 0;
  if (*tag != 0) std::memcpy(&position, state, sizeof position);
  const tag_t next = RM_next_entity_of_type(part, type, position);
  std::memcpy(state, &next, sizeof next);
  *tag = next;
  return 0;
}

void JAUTL_UPDATE__ensure_update_protected(const char* operation) {
  if (UPDATE_is_update_in_progress())
    ERROR_raise(__FILE__, __LINE__, JAUTL_ERR_in_update, "cannot %s while the update runs",
                operation != nullptr ? operation : "create a feature");
}

}  // extern "C"
