// Face sets of a body: regions of faces that the dividing edges separate.

#include <vector>

#include "kernel.h"
#include "vxengine/vx_facesets.h"

// Flood-fills a body's faces into sets, passing from face to face over shared edges but not over
// the dividing ones. Sets are ordered by their lowest-indexed face, and with no dividing edges
// they are the body's connected components. A cube divided by the four edges round its top gives
// two sets, of one face and five. VX_BODY_find_facesets_r_f releases the arrays.
extern "C" int VX_BODY_find_facesets(int body, int n_edges, const int* edges, const VX_BODY_find_facesets_o_s*,
                                     VX_BODY_find_facesets_r_s* result) {
  VX_READ({
    using namespace vx;
    need(result);
    *result = VX_BODY_find_facesets_r_s{0, nullptr};
    if (n_edges < 0 || (n_edges > 0 && !edges)) fail(VX_ERROR_bad_value);
    get(body, Kind::Body);
    const BodyIndex& index = body_index(body);
    TopTools_MapOfShape dividing;
    for (int i = 0; i < n_edges; ++i) {
      const Record& e = get(edges[i], Kind::Edge);
      if (e.body != body) fail(VX_ERROR_wrong_class);
      dividing.Add(e.shape);
    }
    const TopTools_IndexedMapOfShape& faces = index.faces();
    std::vector<int> set_of(faces.Extent() + 1, -1);
    std::vector<std::vector<int>> sets;
    for (int start = 1; start <= faces.Extent(); ++start) {
      if (set_of[start] >= 0) continue;
      const int s = static_cast<int>(sets.size());
      sets.emplace_back();
      std::vector<int> stack{start};
      set_of[start] = s;
      while (!stack.empty()) {
        const int f = stack.back();
        stack.pop_back();
        for (TopExp_Explorer x(faces(f), TopAbs_EDGE); x.More(); x.Next()) {
          // The second test keeps FindFromKey from throwing on an edge the index does not hold.
          if (dividing.Contains(x.Current()) || !index.edge_faces().Contains(x.Current())) continue;
          for (const TopoDS_Shape& g : index.edge_faces().FindFromKey(x.Current())) {
            const int k = faces.FindIndex(g);
            if (k > 0 && set_of[k] < 0) {
              // Marked when pushed, not when popped, so a face reached over several edges is
              // stacked once.
              set_of[k] = s;
              stack.push_back(k);
            }
          }
        }
      }
    }
    for (int f = 1; f <= faces.Extent(); ++f) sets[set_of[f]].push_back(tag_of_shape(faces(f)));
    VX_TOPOL_array_s* out = alloc_array<VX_TOPOL_array_s>(sets.size());
    for (size_t i = 0; i < sets.size(); ++i) out[i] = VX_TOPOL_array_s{static_cast<int>(sets[i].size()), copy_array(sets[i])};
    *result = VX_BODY_find_facesets_r_s{static_cast<int>(sets.size()), out};
  });
}

// Frees the tag arrays before the array that holds their pointers, then resets the result to
// empty; a null result is ignored.
extern "C" void VX_BODY_find_facesets_r_f(VX_BODY_find_facesets_r_s* result) {
  if (!result) return;
  for (int i = 0; i < result->n_sets && result->sets; ++i) VX_MEMORY_free(result->sets[i].topols);
  VX_MEMORY_free(result->sets);
  *result = VX_BODY_find_facesets_r_s{0, nullptr};
}
