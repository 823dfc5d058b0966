#pragma once
// Pieces shared by the geometric utilities of the curve toolkit.

#include <cstring>
#include <vector>

#include "common/optcrv_internal.h"
#include "foundry/memory.h"

namespace optcrv_utils {

// A new pool array (SM_free) holding the values; null when there are none.
template <class T>
T* pool_copy(const std::vector<T>& v) {
  if (v.empty()) return nullptr;
  auto* p = static_cast<T*>(SM_alloc(sizeof(T) * v.size()));
  std::memcpy(p, v.data(), sizeof(T) * v.size());
  return p;
}

}  // namespace optcrv_utils
