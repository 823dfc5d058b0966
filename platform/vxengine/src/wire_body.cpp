// Wire bodies of bounded curves, and translations.

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Wire.hxx>

#include "kernel.h"
#include "vxengine/vx_wire.h"

using namespace vx;

extern "C" {

// Makes one edge per curve piece, reusing the previous end vertex when a piece starts within
// tolerance of it, then groups the edges into wires by comparing vertex identity. Coincidence is
// thus decided once, in the edge loop, and the grouping does no measuring. The other entry point
// fills a matrix from a vector and hands it to VX_TRANSF_create.
int VX_CURVE_make_wire_body_2(int n, const int* curves, const VX_INTERVAL_s* intervals, double tolerance, int* body,
                              int** edges) {
  VX_WRITE({
    need(body);
    *body = 0;
    if (edges) *edges = nullptr;
    if (n < 1 || !curves) fail(VX_ERROR_bad_value);
    const double tol = tolerance > 0.0 ? tolerance : 1e-6;
    BRep_Builder bb;
    std::vector<TopoDS_Edge> made;
    TopoDS_Vertex previous_end;
    gp_Pnt first_start;
    TopoDS_Vertex first_vertex;
    for (int i = 0; i < n; ++i) {
      const Handle(Geom_Curve) c = Handle(Geom_Curve)::DownCast(curve_of(curves[i])->Copy());
      const VX_INTERVAL_s iv = intervals ? intervals[i] : curve_interval(curves[i]);
      // Written as a negation so that a NaN bound fails as well as an empty or reversed interval.
      if (!(iv.high > iv.low)) fail(VX_ERROR_bad_value);
      const gp_Pnt a = c->Value(iv.low), b = c->Value(iv.high);
      TopoDS_Vertex va;
      if (!previous_end.IsNull() && BRep_Tool::Pnt(previous_end).Distance(a) <= tol) {
        va = previous_end;
        // The shared vertex keeps its place and its tolerance grows to cover the gap: a gap of
        // 4e-7 raises a tolerance of 1e-7 to 4e-7.
        bb.UpdateVertex(va, std::max(BRep_Tool::Tolerance(va), BRep_Tool::Pnt(va).Distance(a)));
      } else {
        va = BRepBuilderAPI_MakeVertex(a);
      }
      TopoDS_Vertex vb;
      if (i == n - 1 && n > 1 && !made.empty() && first_start.Distance(b) <= tol) {
        vb = first_vertex;
        bb.UpdateVertex(vb, std::max(BRep_Tool::Tolerance(vb), first_start.Distance(b)));
      } else if (i == n - 1 && n == 1 && a.Distance(b) <= tol) {
        // A single closed curve, such as a full circle, needs the same vertex at both ends for its
        // wire to count as closed.
        vb = va;
      } else {
        vb = BRepBuilderAPI_MakeVertex(b);
      }
      BRepBuilderAPI_MakeEdge me(c, va, vb, iv.low, iv.high);
      if (!me.IsDone()) fail(VX_ERROR_bad_value);
      made.push_back(me.Edge());
      if (i == 0) {
        first_vertex = va;
        first_start = a;
      }
      previous_end = vb;
    }
    // One wire when the edges form a chain, else a compound of wires.
    TopoDS_Compound pieces;
    bb.MakeCompound(pieces);
    TopoDS_Wire wire;
    bb.MakeWire(wire);
    int in_wire = 0;
    std::vector<TopoDS_Wire> wires;
    for (size_t i = 0; i < made.size(); ++i) {
      // If edges 0 and 1 share a vertex but 1 and 2 do not, the wires are {0, 1} and {2}.
      if (in_wire > 0 && !TopExp::FirstVertex(made[i]).IsSame(TopExp::LastVertex(made[i - 1]))) {
        wires.push_back(wire);
        // MakeWire gives the variable a new underlying shape, so the wire just stored keeps its
        // edges.
        bb.MakeWire(wire);
        in_wire = 0;
      }
      bb.Add(wire, made[i]);
      ++in_wire;
    }
    wires.push_back(wire);
    for (TopoDS_Wire& w : wires) w.Closed(BRep_Tool::IsClosed(w));
    TopoDS_Shape shape = wires.front();
    if (wires.size() > 1) {
      for (const TopoDS_Wire& w : wires) bb.Add(pieces, w);
      shape = pieces;
    }
    *body = make_body(shape);
    if (edges) {
      std::vector<int> tags;
      // The tags follow the order of the input curves, also when the edges ended up in several
      // wires.
      for (const TopoDS_Edge& e : made) tags.push_back(tag_of_shape(e));
      int count = 0;
      put_tags(tags, &count, edges);
    }
  });
}

int VX_TRANSF_create_translation(const double vector[3], int* transf) {
  if (!vector || !transf) return VX_ERROR_bad_value;
  VX_TRANSF_sf_s sf{};
  for (int i = 0; i < 4; ++i) sf.matrix[i][i] = 1.0;
  // The offset goes in the fourth column: for the vector (1, 2, 3) the first row is 1, 0, 0, 1.
  for (int i = 0; i < 3; ++i) sf.matrix[i][3] = vector[i];
  return VX_TRANSF_create(&sf, transf);
}

}  // extern "C"
