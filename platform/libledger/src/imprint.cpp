// Imprints and plane surfaces of the kernel interface, and deleting items of
// a list.

#include <algorithm>
#include <cmath>
#include <vector>

#include "ledger/ki.h"
#include "ledger/ki_imprint.h"
#include "ledger_internal.h"
#include "lists.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint.h"

namespace ledger {
namespace {

// The faces an imprint argument stands for: a body all its faces, a face
// itself, a tag list each of its items so. Codes: 0 or the kernel's.
int faces_of(int entity, std::vector<int>* faces) {
  // Looks for a list first, since list handles and entity tags share the int argument but never
  // the same value.
  if (const List* list = find_list(entity)) {
    if (list->type != KI_list_tag_c) return KI_ERROR_wrong_type;
    const std::vector<int> items = list->ints;
    for (int item : items) {
      // Zero items and nested lists are passed over, so the recursion goes one level deep and a
      // list that contains itself cannot loop.
      if (item == 0 || find_list(item)) continue;
      if (int code = faces_of(item, faces)) return code;
    }
    return 0;
  }
  int cls = 0;
  if (int code = VX_ENTITY_ask_class(entity, &cls)) return code;
  if (cls == VX_CLASS_face) {
    faces->push_back(entity);
    return 0;
  }
  if (cls != VX_CLASS_body) return KI_ERROR_wrong_type;
  int n = 0;
  int* all = nullptr;
  if (int code = VX_BODY_ask_faces(entity, &n, &all)) return code;
  // Repeats are not removed: a list naming a body and one of its faces yields that face twice. The
  // kernel's array is freed once its tags are copied.
  faces->insert(faces->end(), all, all + n);
  VX_MEMORY_free(all);
  return 0;
}

// The imprint's records, released however the call ends.
struct ImprintRecords {
  // Starts empty, because the destructor hands it to the kernel's release function even when the
  // imprint failed and filled nothing in.
  VX_imprint_r_s result{0, nullptr, 0, nullptr};
  ~ImprintRecords() { VX_imprint_r_f(&result); }
};

}  // namespace
}  // namespace ledger

using namespace ledger;

extern "C" {

int KI_imprnt(int first, int second, int n_options, const int* options, int* n_intersections, int* curves,
              int* edges_1, int* edges_2) {
  KiCall call;
  if (!n_intersections || !curves) return KI_ERROR_bad_position;
  *n_intersections = 0;
  *curves = 0;
  if (edges_1) *edges_1 = 0;
  if (edges_2) *edges_2 = 0;
  if (n_options < 0 || (n_options > 0 && !options)) return KI_ERROR_bad_position;
  // All options are checked before the kernel is called, so an unknown token is refused while the
  // bodies are still untouched.
  bool pairs = false;
  for (int i = 0; i < n_options; ++i) {
    if (options[i] == KI_IMPRINT_edge_pairs_c) pairs = true;
    else if (options[i] != KI_IMPRINT_curves_c) return KI_ERROR_wrong_type;
  }
  std::vector<int> faces_1, faces_2;
  if (int code = faces_of(first, &faces_1)) return code;
  if (int code = faces_of(second, &faces_2)) return code;
  // An argument that yields no face, such as an empty list, is refused here. This differs from
  // faces that do not intersect, which succeed with count 0.
  if (faces_1.empty() || faces_2.empty()) return KI_ERROR_bad_position;
  // One kernel imprint of both sides: atomic, and its edge lists parallel.
  VX_FACE_imprint_faces_o_s o = VX_FACE_imprint_faces_o_m;
  o.imprint_faces_2 = pairs;
  ImprintRecords records;
  const int code = VX_FACE_imprint_faces_2(static_cast<int>(faces_1.size()), faces_1.data(),
                                           static_cast<int>(faces_2.size()), faces_2.data(), &o, &records.result,
                                           nullptr);
  if (code) return code;
  const VX_imprint_r_s& r = records.result;
  // The tags are copied out because the records release their arrays when the function returns,
  // while the lists live on until the caller deletes them.
  const std::vector<int> on_1(r.target_edges, r.target_edges + r.n_target_edges);
  *n_intersections = r.n_target_edges;
  *curves = new_ints(KI_list_tag_c, on_1);
  if (pairs) {
    const std::vector<int> on_2(r.tool_edges, r.tool_edges + r.n_tool_edges);
    // Holds the same edges as curves but in a list of its own, so the caller can delete either
    // without losing the other.
    if (edges_1) *edges_1 = new_ints(KI_list_tag_c, on_1);
    if (edges_2) *edges_2 = new_ints(KI_list_tag_c, on_2);
  }
  return 0;
}

int KI_crplsu(const double point[3], const double normal[3], int* plane) {
  KiCall call;
  if (!plane) return KI_ERROR_bad_position;
  *plane = 0;
  if (!point || !normal) return KI_ERROR_bad_position;
  // The normal is scaled to unit length before it reaches the kernel: (0, 0, 2) has length 2 and
  // factor 0.5, giving the axis (0, 0, 1).
  const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  // A zero normal goes to the kernel as it is, which refuses it.
  const double s = length > 0.0 ? 1.0 / length : 0.0;
  VX_PLANE_sf_s sf{};
  sf.basis_set.location = VX_VECTOR_s{point[0], point[1], point[2]};
  sf.basis_set.axis = VX_VECTOR_s{normal[0] * s, normal[1] * s, normal[2] * s};
  sf.basis_set.ref_direction = VX_VECTOR_s{0.0, 0.0, 0.0};
  return VX_PLANE_create(&sf, plane);
}

int KI_delivl(int list, int position, int n) {
  KiCall call;
  List* l = find_list(list);
  if (!l) return KI_ERROR_not_a_list;
  const int length = l->length();
  // The last item deleted is position + n - 1. In a list of 5, position 4 with n = 2 ends at 5 and
  // passes, while n = 3 ends at 6 and is refused. With n = 0 nothing is deleted, and even position
  // 6 passes.
  if (n < 0 || position < 1 || position + n - 1 > length) return KI_ERROR_bad_position;
  const auto first = static_cast<long>(position - 1);
  // Real lists keep their items in reals and the other types in ints, so the type decides which
  // vector is cut.
  if (l->type == KI_list_real_c) {
    l->reals.erase(l->reals.begin() + first, l->reals.begin() + first + n);
  } else {
    l->ints.erase(l->ints.begin() + first, l->ints.begin() + first + n);
  }
  return 0;
}

}  // extern "C"
