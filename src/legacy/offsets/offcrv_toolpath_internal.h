#pragma once
// What the older offsets share.

#include "document/rm.h"
#include "document/update.h"
#include "foundry/types.h"

namespace offcrv_toolpath {

inline constexpr int kNoOffset = 1395038;

// Retiring: asleep now, deleted at the end of the update.
inline void Retire(tag_t t) {
  RM_set_sleep_state(t, true);
  UPDATE_log_entity_to_delete(t);
}

}  // namespace offcrv_toolpath
