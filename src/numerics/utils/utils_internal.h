#pragma once
// Pieces shared by the geometric utilities of the curve toolkit.

#include <cstring>
#include <vector>

#include "arc_spline_data.h"
#include "common/optcrv_internal.h"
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

// The right-handed frame at origin with z along the normal and x along
// x_direction made perpendicular to it (any perpendicular when it is zero
// or parallel): the local-to-absolute motion and its inverse.
inline void local_frame(const double origin[3], const double x_direction[3], const double normal[3],
                        double to_absolute[16], double to_local[16]) {
  double n[3], y[3];
  optcrv::unit(normal, n);
  optcrv::cross(n, x_direction, y);
  MTX4_s a, b;
  ARC_SPLINE_cre_local_csys(optcrv::Point3{origin[0], origin[1], origin[2]}, optcrv::Vector3{y[0], y[1], y[2]},
                            optcrv::Vector3{n[0], n[1], n[2]}, &a, &b);
  std::memcpy(to_absolute, a.m, sizeof a.m);
  std::memcpy(to_local, b.m, sizeof b.m);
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
