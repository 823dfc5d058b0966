#pragma once
// Pieces shared by the geometric utilities of the curve toolkit.

#include <cstring>
#include <vector>

#include "arc_splines/arc_spline_data.h"
#include "curve_samples/common/optcrv_internal.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "reckon/entity.h"

namespace optcrv_utils {

// A new pool array (SM_free) holding the values; null when there are none.
template <class T>
T* pool_copy(const std::vector<T>& v) {
  if (v.empty()) return nullptr;
  auto* p = static_cast<T*>(SM_alloc(sizeof(T) * v.size()));
  std::memcpy(p, v.data(), sizeof(T) * v.size());
  return p;
}

// A curve an operation consumes or drops: a part entity is logged for
// deletion, a free kernel curve (which no update deletes) is deleted.
inline void discard_curve(tag_t curve) {
  if (!curve) return;
  if (RM_is_entity(curve)) UPDATE_log_entity_to_delete(curve);
  else EVM_free_wb_curve(&curve);
}

// A temporary curve: put to sleep and freed.
inline void free_temporary_curve(tag_t* curve) {
  if (!*curve) return;
  RM_set_sleep_state(*curve, true);
  EVM_free_wb_curve(curve);
}

}  // namespace optcrv_utils
