#pragma once
// Information-window listings of objects.

#include "foundry/types.h"

extern "C" {

// Lists the type information of an object in the information window: one
// line "type <type> subtype <subtype>" per call.
void JAUTL_OBJECT_INFO_list_type_info(tag_t object, int type, int subtype);

}  // extern "C"
