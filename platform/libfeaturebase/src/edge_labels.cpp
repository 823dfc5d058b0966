// Edge labels beside the kernel and integer handles of objects.

#include "featurebase/edge_labels.h"

#include <map>

#include "vxengine/vx.h"

namespace {

// A function-local static, built on first use and shared by every label function here. Labels sit
// beside the kernel, keyed by edge handle, so an entry can outlast its edge until a query or a
// delete erases it.
std::map<int, EREF_edge_label_s_t>& Labels() {
  static std::map<int, EREF_edge_label_s_t> labels;
  return labels;
}

bool IsEdge(int edge) {
  int cls = 0;
  return edge != 0 && VX_ENTITY_ask_class(edge, &cls) == 0 && cls == VX_CLASS_edge;
}

}  // namespace

extern "C" {

int EREF_ask_edge_label_of_edge(int edge, EREF_edge_label_s_t* label) {
  // Cleared before any test, so a caller that gets 1 back holds an empty label and not old data.
  if (label) *label = EREF_edge_label_s_t{};
  auto it = Labels().find(edge);
  if (it == Labels().end()) return 1;
  // The handle no longer names an edge, so the stale entry is dropped here and the answer is the
  // same as for an unlabelled edge.
  if (!IsEdge(edge)) {
    Labels().erase(it);
    return 1;
  }
  if (label) *label = it->second;
  return 0;
}

int EREF_set_edge_label_of_edge(int edge, const EREF_edge_label_s_t* label) {
  if (!label || !IsEdge(edge)) return 1;
  Labels()[edge] = *label;
  return 0;
}

void EREF_delete_edge_labels_of_edge(int edge) { Labels().erase(edge); }

int EREF_label_set_label_of_edge(int edge, Vorn::FEATURE_RECORD* feature, int kind, tag_t tag) {
  // The tag is stored negated: tag 42 becomes -42.
  const EREF_edge_label_s_t label{feature, nullptr, kind, -static_cast<int>(tag), 0};
  return EREF_set_edge_label_of_edge(edge, &label);
}

void strip_wb_body(int body) {
  int n = 0;
  int* edges = nullptr;
  if (VX_BODY_ask_edges(body, &n, &edges) != 0) return;
  for (int i = 0; i < n; ++i) Labels().erase(edges[i]);
  VX_MEMORY_free(edges);
}

int CM_convert_ptr_to_int(const void* pointer) {
  if (!pointer) return 0;
  // A live object answers with its own tag. A zero tag falls through to the handle table below.
  if (OM_valid_pointer(pointer))
    if (const tag_t tag = OM_ask_object_tag(static_cast<const OM_object_t*>(pointer))) return static_cast<int>(tag);
  static std::map<const void*, int> handles;
  static int next = 0x7f000000;
  auto [it, added] = handles.try_emplace(pointer, 0);
  // Handles count up from 0x7f000000: the first pointer gets that value, the next 0x7f000001, and
  // a repeated pointer gets its earlier number.
  if (added) it->second = next++;
  return it->second;
}

}  // extern "C"
