// Trimming a body along its edges: the regions the edges cut it into, one
// kept or removed.

#include <set>

#include "kernel.h"

using namespace vx;

extern "C" {

int VX_BODY_trim(int body, int n_edges, const int* edges, int n_keep, const int* keep_faces, logical keep) {
  VX_WRITE({
    if (n_edges < 1 || !edges || n_keep < 1 || !keep_faces) fail(VX_ERROR_bad_value);
    const Record& b = get(body, Kind::Body);
    const BodyIndex& index = body_index(body);
    std::set<const void*> cuts;
    for (int i = 0; i < n_edges; ++i) {
      const Record& e = get(edges[i], Kind::Edge);
      if (e.body != body) fail(VX_ERROR_bad_value);
      cuts.insert(e.shape.TShape().get());
    }
    // The region of the keep faces: faces met across edges that are no cut.
    std::vector<bool> in(static_cast<size_t>(index.faces.Extent()) + 1, false);
    std::vector<int> queue;
    for (int i = 0; i < n_keep; ++i) {
      const Record& f = get(keep_faces[i], Kind::Face);
      if (f.body != body) fail(VX_ERROR_bad_value);
      queue.push_back(index.faces.FindIndex(f.shape));
    }
    while (!queue.empty()) {
      const int i = queue.back();
      queue.pop_back();
      if (i < 1 || in[i]) continue;
      in[i] = true;
      for (TopExp_Explorer e(index.faces(i), TopAbs_EDGE); e.More(); e.Next()) {
        if (cuts.count(e.Current().TShape().get()) || !index.edge_faces.Contains(e.Current())) continue;
        for (const TopoDS_Shape& f : index.edge_faces.FindFromKey(e.Current())) queue.push_back(index.faces.FindIndex(f));
      }
    }
    std::vector<TopoDS_Face> kept;
    for (int i = 1; i <= index.faces.Extent(); ++i)
      if (in[i] == (keep != 0)) kept.push_back(TopoDS::Face(index.faces(i)));
    if (kept.empty()) fail(VX_ERROR_trim_body_gone);
    if (static_cast<int>(kept.size()) == index.faces.Extent()) fail(VX_ERROR_trim_gaps);
    (void)b;
    rebuild_body(body, sheet_of_faces(kept), nullptr);
  });
}

}  // extern "C"
