// Face geometry detached and attached again, merging, mending and checking
// through the kernel interface.

#include <algorithm>
#include <vector>

#include "ledger/ki_geometry.h"
#include "ledger_internal.h"
#include "lists.h"
#include "vxengine/vx.h"
#include "vxengine/vx_check.h"
#include "vxengine/vx_delete_redundant.h"
#include "vxengine/vx_face_geometry.h"
#include "vxengine/vx_owners.h"

namespace ledger_face_geometry {

// Counts faces plus edges. A kernel failure comes back as the negated code, so the sign has to be
// tested before the number is used as a count.
int EntityCount(int body) {
  int n_faces = 0, n_edges = 0;
  Vorn::KernelArray<int> faces, edges;
  if (const int c = VX_BODY_ask_faces(body, &n_faces, faces.out())) return -c;
  if (const int c = VX_BODY_ask_edges(body, &n_edges, edges.out())) return -c;
  return n_faces + n_edges;
}

// Stops at the first detached face or the first failure. The answer is false on failure too, so
// the caller must read *code before trusting a false.
bool AnyDetached(int body, int* code) {
  int n = 0;
  Vorn::KernelArray<int> faces;
  *code = VX_BODY_ask_faces(body, &n, faces.out());
  bool any = false;
  for (int i = 0; *code == 0 && i < n && !any; ++i) {
    logical d = false;
    *code = VX_FACE_is_detached(faces.get()[i], &d);
    any = d;
  }
  return any;
}

int CodeOf(const VX_check_fault_s& f) {
  switch (f.state) {
    case VX_check_fault_orientation_c: {
      int cls = 0;
      // An orientation fault is told apart by the class of its entity: a face gives the face code,
      // and anything else, a failed class query included, gives the body code.
      return VX_ENTITY_ask_class(f.entity_1, &cls) == 0 && cls == VX_CLASS_face ? KI_CHECK_face_sense_c
                                                                                  : KI_CHECK_body_sense_c;
    }
    case VX_check_fault_invalid_c: return KI_CHECK_invalid_c;
    case VX_check_fault_curve_off_c: return KI_CHECK_curve_off_c;
    case VX_check_fault_not_closed_c: return KI_CHECK_not_closed_c;
    case VX_check_fault_self_int_c: return KI_CHECK_self_int_c;
    case VX_check_fault_vertex_off_c: return KI_CHECK_vertex_off_c;
    default: return KI_CHECK_other_c;
  }
}

}  // namespace ledger_face_geometry

extern "C" {

int KI_detgeo(int face) {
  ledger::KiCall call;
  return VX_FACE_detach_geom(face);
}

int KI_attgeo(int face, int surface, int reversed) {
  ledger::KiCall call;
  return VX_FACE_attach_geom(face, surface, reversed != 0);
}

// Works in one of two ways: a body with a detached face has its detached faces merged, and any
// other body has its redundant topology removed. The code is returned and, when error is given,
// also stored there.
int mergen(int body, int* error) {
  ledger::KiCall call;
  int code = 0;
  if (ledger_face_geometry::AnyDetached(body, &code)) {
    int removed = 0;
    code = VX_BODY_merge_detached(body, &removed);
    if (code == 0 && removed == 0) code = KI_MERGE_nothing_c;
  } else if (code == 0) {
    const int before = ledger_face_geometry::EntityCount(body);
    code = before < 0 ? -before : VX_TOPOL_delete_redundant(body);
    // An unchanged count means nothing was merged. A block with one face split across by an edge
    // has 7 faces and 15 edges, 22 in all; merging brings it to 6 and 12, so 18 differs from 22
    // and the code stays 0.
    if (code == 0 && ledger_face_geometry::EntityCount(body) == before) code = KI_MERGE_nothing_c;
  }
  if (error) *error = code;
  return code;
}

int KI_menden(int body, int option, int lists[2]) {
  ledger::KiCall call;
  if (lists) lists[0] = lists[1] = 0;
  if (option != 1 || !lists) return KI_ERROR_wrong_type;
  int n = 0;
  Vorn::KernelArray<int> edges;
  if (const int c = VX_BODY_mend_geom(body, &n, edges.out())) return c;
  // The edge tags are copied out of the kernel's array, and both lists are made only after every
  // face query has succeeded, so a failure leaves the two handles 0.
  std::vector<int> made(edges.get(), edges.get() + n), faces;
  for (int e : made) {
    int m = 0;
    Vorn::KernelArray<int> f;
    if (const int c = VX_EDGE_ask_faces(e, &m, f.out())) return c;
    // Neighbouring edges share faces, so a face is added only once, in the order first met: edges
    // with faces 5, 6 and 6, 7 give 5, 6, 7.
    for (int k = 0; k < m; ++k)
      if (std::find(faces.begin(), faces.end(), f.get()[k]) == faces.end()) faces.push_back(f.get()[k]);
  }
  lists[0] = ledger::new_ints(KI_list_tag_c, made);
  lists[1] = ledger::new_ints(KI_list_tag_c, faces);
  return 0;
}

int KI_chcken(int body, int level, int* n_faults, int* codes, int* entities) {
  ledger::KiCall call;
  if (n_faults) *n_faults = 0;
  if (codes) *codes = 0;
  if (entities) *entities = 0;
  if ((level != 2 && level != 3) || !n_faults || !codes || !entities) return KI_ERROR_wrong_type;
  const VX_TOPOL_check_o_s options = VX_TOPOL_check_o_m;
  int n = 0;
  Vorn::KernelArray<VX_check_fault_s> found;
  if (const int c = VX_BODY_check(body, &options, &n, found.out())) return c;
  // Copied before the level 3 step, because the face check below writes its own count into n.
  std::vector<VX_check_fault_s> faults(found.get(), found.get() + n);
  if (level == 3) {
    int n_faces = 0;
    Vorn::KernelArray<int> faces;
    Vorn::KernelArray<VX_check_fault_s> own;
    if (const int c = VX_BODY_ask_faces(body, &n_faces, faces.out())) return c;
    if (const int c = VX_FACE_check(n_faces, faces.get(), &options, &n, own.out())) return c;
    for (int i = 0; i < n; ++i) {
      const VX_check_fault_s& g = own.get()[i];
      // The body check may have reported the same fault already. Two faults count as the same when
      // state and first entity agree; the search also covers face faults added earlier in this
      // loop.
      const bool seen = std::any_of(faults.begin(), faults.end(), [&](const VX_check_fault_s& f) {
        return f.state == g.state && f.entity_1 == g.entity_1;
      });
      if (!seen) faults.push_back(g);
    }
  }
  // A body without faults gets no lists: the count and both handles stay 0. Otherwise the k-th
  // code belongs to the k-th entity.
  if (faults.empty()) return 0;
  std::vector<int> fault_codes, at;
  for (const VX_check_fault_s& f : faults) {
    fault_codes.push_back(ledger_face_geometry::CodeOf(f));
    at.push_back(f.entity_1);
  }
  *n_faults = static_cast<int>(faults.size());
  *codes = ledger::new_ints(KI_list_int_c, fault_codes);
  *entities = ledger::new_ints(KI_list_tag_c, at);
  return 0;
}

}  // extern "C"
