// Plane intersections of bodies as curve entities.

#include "intsec.h"

#include <cmath>
#include <vector>

#include "docutil/px.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_entity.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace {

// B-curve data of a kernel curve in part units; null when it has none.
BCURVE_DATA* intsec_data_of(int kernel_curve) {
  OZ_CURVE_struct_s* c = evcrvu(static_cast<tag_t>(kernel_curve));
  if (!c) return nullptr;
  int error = 0;
  BCURVE_DATA* d = em0960(c, 1, &error);
  evcrvf(c);
  return d;
}

// Entities of the data in the set; the data are freed.
int intsec_emit(std::vector<BCURVE_DATA*>& data, Vorn::OM::Set* set) {
  int made = 0;
  for (BCURVE_DATA* d : data) {
    const tag_t t = BC_generate_eid(nullptr, d, 0);
    ev0952(d);
    if (!t) continue;
    OM_insert_into_tag_set(set, t);
    ++made;
  }
  data.clear();
  return made;
}

// B-curve data freed at scope exit unless handed on.
struct IntsecData {
  std::vector<BCURVE_DATA*> items;
  ~IntsecData() {
    for (BCURVE_DATA* d : items) ev0952(d);
  }
};

// A kernel mark gone back to (and deleted) at scope exit, also when an
// error passes.
struct IntsecMark {
  int mark = 0;
  IntsecMark() { VX_MARK_create(&mark); }
  ~IntsecMark() {
    if (!mark) return;
    VX_MARK_goto(mark);
    VX_MARK_delete(mark);
  }
};

}  // namespace

extern "C" {

int INTSEC_output_curves(int n, int results, double tol, int limits, const double* p1, const double* p2,
                         const double* p3, Vorn::OM::Set* set, int* count) {
  (void)tol, (void)p1, (void)p2, (void)p3;
  *count = 0;
  if (limits != 0 || !set) return 1;
  std::vector<int> curves(n > 0 ? n : 0);
  if (n > 0 && KI_gttgli(results, 1, n, curves.data()) != 0) return 1;
  IntsecData data;
  for (int c : curves)
    if (BCURVE_DATA* d = intsec_data_of(c)) data.items.push_back(d);
  *count = intsec_emit(data.items, set);
  return 0;
}

int INTSEC_body_plane(int face_refs, int body, const double point[3], const double normal[3], int transform_flag,
                      const double* transform, double kv_tol, double tol, int output_kind, Vorn::OM::Set* set,
                      int* count) {
  (void)kv_tol, (void)tol, (void)transform;
  *count = 0;
  if (face_refs != 0 || transform_flag != 0 || output_kind != 0 || !set) return 1;
  if (!(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2] > 0.0)) return 1;
  int n_faces = 0, *faces = nullptr;
  if (VX_BODY_ask_faces(body, &n_faces, &faces) != 0 || n_faces < 1) {
    SM_free(faces);
    return 1;
  }
  Vorn::PoolArray<int> face_array(faces);
  // The cut happens inside a mark that is rolled back; the curves are kept
  // as data and become entities afterwards.
  IntsecData data;
  {
  IntsecMark mark;
  const double part_point[3] = {point[0] * pxsfac[1], point[1] * pxsfac[1], point[2] * pxsfac[1]};
  int surface = 0;
  if (pxplsu(part_point, normal, &surface) == 0 && surface) {
    for (int i = 0; i < n_faces; ++i) {
      int n_points = 0, points = 0, n_results = 0, results = 0, kinds = 0;
      if (KI_insufa(surface, faces[i], 0, nullptr, nullptr, &n_points, &points, &n_results, &results, &kinds) != 0)
        continue;
      std::vector<int> curves(n_results > 0 ? n_results : 0);
      if (n_results > 0) KI_gttgli(results, 1, n_results, curves.data());
      for (int c : curves)
        if (BCURVE_DATA* d = intsec_data_of(c)) data.items.push_back(d);
      KI_delist(points);
      KI_delist(results);
      KI_delist(kinds);
    }
  }
  }
  *count = intsec_emit(data.items, set);
  return 0;
}

}  // extern "C"
