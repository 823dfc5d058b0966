// Post-creation step of new datum and curve entities.

#include "document/es.h"
#include "document/rm.h"

extern "C" {

void es0131(tag_t entity) {
  if (RM_ask_entity_state(entity) == RM_entity_state_needs_post_creation) RM_set_entity_state(entity, 0);
}

}  // extern "C"
