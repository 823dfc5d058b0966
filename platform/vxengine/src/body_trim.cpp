// Trimming a body along its edges: the regions the edges cut it into, one
// kept or removed; the open ends of trim edges that cut no region.

#include <BRepExtrema_DistShapeShape.hxx>

#include <algorithm>
#include <set>
#include <vector>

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
    std::vector<bool> in(static_cast<size_t>(index.faces().Extent()) + 1, false);
    std::vector<int> queue;
    for (int i = 0; i < n_keep; ++i) {
      const Record& f = get(keep_faces[i], Kind::Face);
      if (f.body != body) fail(VX_ERROR_bad_value);
      queue.push_back(index.faces().FindIndex(f.shape));
    }
    while (!queue.empty()) {
      const int i = queue.back();
      queue.pop_back();
      if (i < 1 || in[i]) continue;
      in[i] = true;
      for (TopExp_Explorer e(index.faces()(i), TopAbs_EDGE); e.More(); e.Next()) {
        if (cuts.count(e.Current().TShape().get()) || !index.edge_faces().Contains(e.Current())) continue;
        for (const TopoDS_Shape& f : index.edge_faces().FindFromKey(e.Current())) queue.push_back(index.faces().FindIndex(f));
      }
    }
    std::vector<TopoDS_Face> kept;
    for (int i = 1; i <= index.faces().Extent(); ++i)
      if (in[i] == (keep != 0)) kept.push_back(TopoDS::Face(index.faces()(i)));
    if (kept.empty()) fail(VX_ERROR_trim_body_gone);
    if (static_cast<int>(kept.size()) == index.faces().Extent()) fail(VX_ERROR_trim_gaps);
    (void)b;
    rebuild_body(body, sheet_of_faces(kept), nullptr);
  });
}

}  // extern "C"

extern "C" {

int VX_BODY_trim_gap_analysis(int body, int n_edges, const int* edges, double gap_tolerance, int* n_gaps,
                              int** gaps) {
  VX_READ({
    need(n_gaps);
    need(gaps);
    *n_gaps = 0;
    *gaps = nullptr;
    if (n_edges < 1 || !edges || !(gap_tolerance >= 0.0)) fail(VX_ERROR_bad_value);
    get(body, Kind::Body);
    const BodyIndex& index = body_index(body);
    std::vector<TopoDS_Shape> trims;
    std::set<const void*> cuts;
    for (int i = 0; i < n_edges; ++i) {
      const Record& e = get(edges[i], Kind::Edge);
      if (e.body != body) fail(VX_ERROR_bad_value);
      if (cuts.insert(e.shape.TShape().get()).second) trims.push_back(e.shape);
    }
    // What an end of a trim edge may meet: the body's boundary (edges of one
    // face) that is no trim edge.
    TopoDS_Compound boundary;
    BRep_Builder builder;
    builder.MakeCompound(boundary);
    bool has_boundary = false;
    for (int i = 1; i <= index.edge_faces().Extent(); ++i) {
      const TopoDS_Shape& e = index.edge_faces().FindKey(i);
      if (index.edge_faces()(i).Extent() != 1 || cuts.count(e.TShape().get())) continue;
      builder.Add(boundary, e);
      has_boundary = true;
    }
    // An end meets a trim edge other than its own or the boundary within the
    // gap tolerance; an end that meets nothing is a gap.
    auto meets = [&](const TopoDS_Vertex& v, const TopoDS_Shape& shape) {
      BRepExtrema_DistShapeShape d(v, shape);
      return d.IsDone() && d.Value() <= gap_tolerance + Precision::Confusion();
    };
    std::vector<int> found;
    for (const TopoDS_Shape& edge : trims) {
      TopoDS_Vertex ends[2];
      TopExp::Vertices(TopoDS::Edge(edge), ends[0], ends[1]);
      if (ends[0].IsNull() || ends[1].IsNull() || ends[0].IsSame(ends[1])) continue;  // closed: no end
      for (const TopoDS_Vertex& v : ends) {
        bool met = has_boundary && meets(v, boundary);
        for (const TopoDS_Shape& other : trims)
          if (!met && !other.IsSame(edge)) met = meets(v, other);
        if (met) continue;
        const int tag = tag_of_shape(v);
        if (tag && std::find(found.begin(), found.end(), tag) == found.end()) found.push_back(tag);
      }
    }
    put_tags(found, n_gaps, gaps);
  });
}

}  // extern "C"
