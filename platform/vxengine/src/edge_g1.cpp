// Tangent-continuous chains of edges.

#include <BRepAdaptor_Curve.hxx>

#include <deque>
#include <set>

#include "kernel.h"
#include "vxengine/vx_edge_g1.h"

namespace {

// The unit tangent of the edge leaving (out) or arriving at the vertex.
gp_Vec TangentAt(const TopoDS_Edge& e, const TopoDS_Vertex& v, bool* at_start) {
  BRepAdaptor_Curve c(e);
  TopoDS_Vertex first, last;
  TopExp::Vertices(e, first, last, Standard_True);
  *at_start = first.IsSame(v);
  gp_Pnt p;
  gp_Vec d;
  c.D1(*at_start ? c.FirstParameter() : c.LastParameter(), p, d);
  return d.Magnitude() > 1e-15 ? d.Normalized() : gp_Vec();
}

}  // namespace

extern "C" int VX_EDGE_find_g1_edges(int edge, double angle, const void*, int* n_edges, int** edges) {
  VX_READ({
    using namespace vx;
    need(n_edges);
    need(edges);
    *n_edges = 0;
    *edges = nullptr;
    if (!(angle >= 0.0)) fail(VX_ERROR_bad_value);
    const Record& start = get(edge, Kind::Edge);
    TopTools_IndexedDataMapOfShapeListOfShape vertex_edges;
    TopExp::MapShapesAndAncestors(get(start.body).shape, TopAbs_VERTEX, TopAbs_EDGE, vertex_edges);
    std::deque<int> chain{edge};
    std::set<int> seen{edge};
    // Walks on from the edge through one of its ends, adding at the front or back.
    auto walk = [&](bool from_end) {
      TopoDS_Edge current = TopoDS::Edge(start.shape);
      bool forward_end = from_end;
      while (true) {
        TopoDS_Vertex first, last;
        TopExp::Vertices(current, first, last, Standard_True);
        const TopoDS_Vertex v = forward_end ? last : first;
        if (v.IsNull() || !vertex_edges.Contains(v)) return;
        std::vector<TopoDS_Edge> others;
        for (const TopoDS_Shape& e : vertex_edges.FindFromKey(v))
          if (!e.IsSame(current)) {
            bool dup = false;
            for (const TopoDS_Edge& o : others) dup = dup || o.IsSame(e);
            if (!dup) others.push_back(TopoDS::Edge(e));
          }
        if (others.size() != 1) return;
        bool here_start = false, there_start = false;
        gp_Vec a = TangentAt(current, v, &here_start), b = TangentAt(others[0], v, &there_start);
        // Both leaving or both arriving run against each other.
        if (here_start == there_start) b.Reverse();
        if (a.Magnitude() == 0 || b.Magnitude() == 0 || a.Angle(b) > angle) return;
        const int tag = tag_of_shape(others[0]);
        if (!tag || !seen.insert(tag).second) return;
        if (from_end)
          chain.push_back(tag);
        else
          chain.push_front(tag);
        current = others[0];
        forward_end = there_start;  // go on through its other end
      }
    };
    walk(true);
    walk(false);
    const std::vector<int> out(chain.begin(), chain.end());
    put_tags(out, n_edges, edges);
  });
}
