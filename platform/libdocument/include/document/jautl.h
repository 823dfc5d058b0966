#pragma once
// Part services of automation calls: entities of a type walked one step a
// call with the state in the caller's record, and the protection an
// automation call asks for before it creates a feature.

#include "foundry/types.h"

extern "C" {

enum JAUTL_error_e {
  JAUTL_ERR_no_state = 1100010,  // a null tag or state pointer
  JAUTL_ERR_in_update = 1100011, // a creation asked for while the update runs
};

// One step of the part's entities of the type, in creation order: *tag 0
// starts again at the first, else the entity after the one this state gave
// last; *tag is 0 after the last. The state is the caller's record of at
// least two 32-bit fields: the first holds the position, the second and
// the rest are the caller's. Codes: 0; PART_ERR_no_part (*tag 0);
// JAUTL_ERR_no_state.
int JAUTL_PART__type_enumerate(tag_t part, int type, tag_t* tag, void* state);

// Before an automation call creates a feature: an update may run. Raises
// JAUTL_ERR_in_update, naming the operation, while the update is running
// (a feature made from inside the update it would need).
void JAUTL_UPDATE__ensure_update_protected(const char* operation);

}  // extern "C"
