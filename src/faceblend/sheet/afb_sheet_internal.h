#pragma once
// Small kernel queries shared by the blend-sheet modules.

#include <algorithm>
#include <vector>

#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath::afb_sheet {

// The kernel's list as a vector; empty when the call fails (ok false).
inline std::vector<int> Listed(int (*ask)(int, int*, int**), int tag, bool* ok = nullptr) {
  int n = 0;
  KernelArray<int> items;
  const bool fine = tag && ask(tag, &n, items.out()) == 0;
  if (ok) *ok = fine;
  if (!fine || !items.get()) return {};
  return std::vector<int>(items.get(), items.get() + n);
}

inline bool Has(const std::vector<int>& list, int tag) {
  return tag && std::find(list.begin(), list.end(), tag) != list.end();
}

inline bool Alive(int tag) {
  logical is = false;
  return tag && VX_ENTITY_is(tag, &is) == 0 && is;
}

inline int KindOf(int entity) {
  int kind = 0;
  if (!entity || VX_ENTITY_ask_class(entity, &kind) != 0) return 0;
  return kind;
}

inline bool IsEdge(int entity) { return KindOf(entity) == VX_CLASS_edge; }

inline int SurfaceOf(int face) {
  int surface = 0;
  if (!Alive(face) || VX_FACE_ask_surf(face, &surface) != 0) return 0;
  return surface;
}

inline double Distance2(const VX_VECTOR_s& a, const VX_VECTOR_s& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace Vorn::ModlMath::afb_sheet
