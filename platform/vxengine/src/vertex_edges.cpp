// The edges round a vertex in turn: each edge's direction leaving the
// vertex, ordered by angle about the mean normal of the faces there.

#include <BRepAdaptor_Curve.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <ShapeAnalysis_Surface.hxx>

#include "kernel.h"
#include "vxengine/vx_blend_queries.h"

namespace vx {
namespace vertex_edges {

// The unit direction of the edge leaving the vertex from its first or last
// end (toward its middle where the tangent vanishes).
gp_Vec Leaving(const TopoDS_Edge& e, bool at_end) {
  BRepAdaptor_Curve c(e);
  const double t = at_end ? c.LastParameter() : c.FirstParameter();
  gp_Pnt p;
  gp_Vec d;
  c.D1(t, p, d);
  if (d.Magnitude() < 1e-12) d = gp_Vec(p, c.Value(0.5 * (c.FirstParameter() + c.LastParameter())));
  else if (at_end) d.Reverse();
  return d.Magnitude() > 1e-15 ? d.Normalized() : gp_Vec();
}

// The outward normal of the face at the point.
gp_Vec NormalAt(const TopoDS_Face& f, const gp_Pnt& p) {
  const Handle(Geom_Surface) s = BRep_Tool::Surface(f);
  ShapeAnalysis_Surface sas(s);
  const gp_Pnt2d uv = sas.ValueOfUV(p, 1e-7);
  gp_Pnt q;
  gp_Vec du, dv;
  s->D1(uv.X(), uv.Y(), q, du, dv);
  gp_Vec n = du ^ dv;
  if (n.Magnitude() < 1e-15) return gp_Vec();
  n.Normalize();
  return f.Orientation() == TopAbs_REVERSED ? -n : n;
}

}  // namespace vertex_edges
}  // namespace vx

using namespace vx;
using namespace vx::vertex_edges;

extern "C" {

int VX_VERTEX_ask_oriented_edges(int vertex, int* n_edges, int** edges) {
  VX_READ({
    need(n_edges);
    need(edges);
    *n_edges = 0;
    *edges = nullptr;
    const Record& rec = get(vertex, Kind::Vertex);
    const TopoDS_Vertex v = TopoDS::Vertex(rec.shape);
    const gp_Pnt p = BRep_Tool::Pnt(v);
    const TopoDS_Shape& body = get(rec.body).shape;
    // The edges at the vertex, and their directions leaving it.
    std::vector<int> tags;
    std::vector<gp_Vec> dirs;
    TopTools_MapOfShape seen;
    for (TopExp_Explorer x(body, TopAbs_EDGE); x.More(); x.Next()) {
      const TopoDS_Edge& e = TopoDS::Edge(x.Current());
      if (BRep_Tool::Degenerated(e) || !seen.Add(e)) continue;
      TopoDS_Vertex a, b;
      TopExp::Vertices(e, a, b);
      if (!a.IsSame(v) && !b.IsSame(v)) continue;
      tags.push_back(tag_of_shape(e));
      dirs.push_back(Leaving(e, !a.IsSame(v)));
    }
    if (tags.size() > 2) {
      // About the mean outward normal of the faces at the vertex, else the
      // normal of the directions' own plane.
      gp_Vec axis;
      const BodyIndex& ix = body_index(rec.body);
      if (ix.vertex_faces().Contains(v))
        for (const TopoDS_Shape& f : ix.vertex_faces().FindFromKey(v)) axis += NormalAt(TopoDS::Face(f), p);
      if (axis.Magnitude() < 1e-9)
        for (size_t i = 0; i < dirs.size(); ++i) axis += dirs[i] ^ dirs[(i + 1) % dirs.size()];
      if (axis.Magnitude() < 1e-12) axis = gp_Vec(0, 0, 1);
      axis.Normalize();
      gp_Vec x0 = dirs[0] - axis * dirs[0].Dot(axis);
      if (x0.Magnitude() < 1e-12) x0 = (std::fabs(axis.X()) < 0.9 ? gp_Vec(1, 0, 0) : gp_Vec(0, 1, 0)) ^ axis;
      x0.Normalize();
      const gp_Vec y0 = axis ^ x0;
      std::vector<std::pair<double, int>> order;
      for (size_t i = 0; i < dirs.size(); ++i) {
        double a = std::atan2(dirs[i].Dot(y0), dirs[i].Dot(x0));
        if (a < -1e-12) a += 2 * M_PI;
        order.emplace_back(std::max(a, 0.0), tags[i]);
      }
      std::stable_sort(order.begin(), order.end(),
                       [](const auto& l, const auto& r) { return l.first < r.first; });
      for (size_t i = 0; i < order.size(); ++i) tags[i] = order[i].second;
    }
    put_tags(tags, n_edges, edges);
  });
}

}  // extern "C"
