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

// The kernel B-curve of a law record (0 for an empty record or a refusal);
// the record's arrays stay where they are.
inline int LawCurveOf(const VX_LAW_sf_s& law) {
  VX_BCURVE_sf_s sf{};
  sf.degree = law.degree;
  sf.n_vertices = law.n_vertices;
  sf.vertex_dim = law.vertex_dim;
  sf.is_rational = law.is_rational != 0;
  sf.vertex = law.vertex;
  sf.form = VX_BCURVE_form_unset_c;
  sf.n_knots = law.n_knots;
  sf.knot_mult = law.knot_mult;
  sf.knot = law.knot;
  sf.knot_type = law.knot_type;
  sf.is_periodic = law.is_periodic;
  sf.is_closed = law.is_closed;
  sf.self_intersecting = VX_self_int_unset_c;
  int curve = 0;
  if (law.n_vertices > 0 && VX_BCURVE_create(&sf, &curve) == 0) return curve;
  return 0;
}

}  // namespace Vorn::ModlMath::afb_sheet
