// Offsets of planar curve chains (BRepOffsetAPI_MakeOffset on a wire of the
// chain) and axial offsets of curves (Geom_OffsetCurve).

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include "kernel.h"
#include "vxengine/vx_curve_offset.h"

using namespace vx;

namespace {

struct Spine {
  TopoDS_Wire wire;
  std::vector<TopoDS_Edge> edges;
  std::vector<TopoDS_Vertex> ends;  // ends[i]: the vertex at the end of edge i
};

// A straight B-curve of two poles as the line it is: the chain offset keeps
// track of lines, not of their B-curve forms.
Handle(Geom_Curve) exact_line(const Handle(Geom_Curve)& c, VX_INTERVAL_s* iv) {
  const Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(c);
  if (b.IsNull() || b->Degree() != 1 || b->NbPoles() != 2 || b->IsRational()) return c;
  const gp_Pnt a = b->Value(iv->low), e = b->Value(iv->high);
  if (!(a.Distance(e) > kPrecision)) return c;
  iv->low = 0.0;
  iv->high = a.Distance(e);
  return new Geom_Line(a, gp_Dir(gp_Vec(a, e)));
}

// The chain as one wire, consecutive edges sharing their vertex.
Spine spine_of(int n, const int* curves, const VX_INTERVAL_s* intervals, bool closed, double tol) {
  Spine s;
  BRep_Builder bb;
  bb.MakeWire(s.wire);
  TopoDS_Vertex first, previous;
  for (int i = 0; i < n; ++i) {
    Handle(Geom_Curve) c = Handle(Geom_Curve)::DownCast(curve_of(curves[i])->Copy());
    VX_INTERVAL_s iv = intervals ? intervals[i] : curve_interval(curves[i]);
    if (!(iv.high - iv.low > kPrecision)) fail(VX_ERROR_bad_value);
    c = exact_line(c, &iv);
    const gp_Pnt a = c->Value(iv.low), b = c->Value(iv.high);
    TopoDS_Vertex va = previous;
    if (va.IsNull()) {
      va = BRepBuilderAPI_MakeVertex(a);
      first = va;
    } else if (BRep_Tool::Pnt(va).Distance(a) > tol) {
      fail(VX_ERROR_bad_value);
    }
    TopoDS_Vertex vb;
    if (closed && i == n - 1) {
      if (BRep_Tool::Pnt(first).Distance(b) > tol) fail(VX_ERROR_bad_value);
      vb = first;
    } else {
      vb = BRepBuilderAPI_MakeVertex(b);
    }
    BRepBuilderAPI_MakeEdge me(c, va, vb, iv.low, iv.high);
    if (!me.IsDone()) fail(VX_ERROR_bad_value);
    s.edges.push_back(me.Edge());
    s.ends.push_back(vb);
    bb.Add(s.wire, me.Edge());
    previous = vb;
  }
  s.wire.Closed(closed);
  return s;
}

// The edge's curve as a B-curve running from its first vertex to its last.
Handle(Geom_BSplineCurve) bcurve_of(const TopoDS_Edge& e) {
  double f = 0, l = 0;
  const Handle(Geom_Curve) c = BRep_Tool::Curve(e, f, l);
  if (c.IsNull() || !(l > f)) fail(VX_ERROR_general_failure);
  Handle(Geom_BSplineCurve) b = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c, f, l));
  if (e.Orientation() == TopAbs_REVERSED) b->Reverse();
  return b;
}

gp_Vec tangent_at_middle(const Handle(Geom_Curve)& c) {
  gp_Pnt p;
  gp_Vec d;
  c->D1(0.5 * (c->FirstParameter() + c->LastParameter()), p, d);
  return d;
}

// Offset pieces of one run of MakeOffset with the sign given.
struct Pieces {
  std::vector<Handle(Geom_BSplineCurve)> curves;
  std::vector<int> sources;  // two per piece
};

Pieces offset_pieces(const Spine& s, bool open, GeomAbs_JoinType join, double d) {
  BRepOffsetAPI_MakeOffset mo(s.wire, join, open);
  mo.Perform(d);
  if (!mo.IsDone() || mo.Shape().IsNull()) fail(VX_ERROR_general_failure);
  Pieces out;
  const int n = static_cast<int>(s.edges.size());
  auto add = [&](const TopTools_ListOfShape& made, const Handle(Geom_Curve) along, int i, int j) {
    for (const TopoDS_Shape& m : made) {
      if (m.ShapeType() != TopAbs_EDGE || BRep_Tool::Degenerated(TopoDS::Edge(m))) continue;
      Handle(Geom_BSplineCurve) b = bcurve_of(TopoDS::Edge(m));
      if (!along.IsNull() && tangent_at_middle(b).Dot(tangent_at_middle(along)) < 0.0) b->Reverse();
      out.curves.push_back(b);
      out.sources.push_back(i);
      out.sources.push_back(j);
    }
  };
  for (int i = 0; i < n; ++i) {
    double f = 0, l = 0;
    const Handle(Geom_Curve) c = BRep_Tool::Curve(s.edges[i], f, l);
    add(mo.Generated(s.edges[i]), new Geom_TrimmedCurve(c, f, l), i, -1);
    const bool inner = i + 1 < n;
    if (inner || !open) {
      const size_t before = out.curves.size();
      add(mo.Generated(s.ends[i]), nullptr, i, inner ? i + 1 : 0);
      // A corner piece runs from the piece before it to the one after it.
      for (size_t k = before; k < out.curves.size(); ++k) {
        const gp_Pnt start = out.curves[k]->StartPoint(), end = out.curves[k]->EndPoint();
        if (before > 0) {
          const gp_Pnt prev = out.curves[before - 1]->EndPoint();
          if (prev.Distance(end) < prev.Distance(start)) out.curves[k]->Reverse();
        }
      }
    }
  }
  if (out.curves.empty()) fail(VX_ERROR_general_failure);
  return out;
}

// Signed distance of the first piece from its curve towards normal x tangent.
double side_of(const Spine& s, const gp_Dir& normal, const Pieces& p) {
  for (size_t k = 0; k < p.curves.size(); ++k) {
    const int i = p.sources[2 * k];
    if (p.sources[2 * k + 1] != -1) continue;
    double f = 0, l = 0;
    const Handle(Geom_Curve) c = BRep_Tool::Curve(s.edges[i], f, l);
    gp_Pnt at;
    gp_Vec t;
    c->D1(0.5 * (f + l), at, t);
    GeomAPI_ProjectPointOnCurve near(at, p.curves[k]);
    if (near.NbPoints() == 0) continue;
    return gp_Vec(at, near.NearestPoint()).Dot(gp_Vec(normal).Crossed(t));
  }
  return 0.0;
}

}  // namespace

extern "C" {

int VX_CURVE_offset_planar(int n, const int* curves, const VX_INTERVAL_s* intervals, const double normal[3],
                           double distance, const VX_CURVE_offset_planar_o_s* options, int* n_offsets,
                           int** offsets, int** sources) {
  VX_WRITE({
    need(n_offsets);
    need(offsets);
    *n_offsets = 0;
    *offsets = nullptr;
    if (sources) *sources = nullptr;
    if (n < 1 || !curves || !normal || !(std::fabs(distance) > kPrecision)) fail(VX_ERROR_bad_value);
    const gp_Vec nv(normal[0], normal[1], normal[2]);
    if (!(nv.Magnitude() > kPrecision)) fail(VX_ERROR_bad_value);
    const bool open = !options || options->open;
    const double tol = options && options->tolerance > 0.0 ? options->tolerance : 1e-6;
    const GeomAbs_JoinType join =
        options && options->join == VX_CURVE_offset_join_arc_c ? GeomAbs_Arc : GeomAbs_Intersection;
    const Spine s = spine_of(n, curves, intervals, !open, tol);
    // MakeOffset picks its side from the wire's own plane: run again the
    // other way when the pieces came out on the wrong side.
    Pieces p = offset_pieces(s, open, join, -distance);
    if (side_of(s, gp_Dir(nv), p) * distance < 0.0) p = offset_pieces(s, open, join, distance);
    std::vector<int> tags;
    for (const Handle(Geom_BSplineCurve)& c : p.curves) tags.push_back(make_curve(c));
    int count = 0;
    put_tags(tags, &count, offsets);
    *n_offsets = count;
    if (sources) *sources = copy_array(p.sources);
  });
}

int VX_CURVE_offset_axial(int curve, VX_INTERVAL_s interval, const double axis[3], double distance, int* offset) {
  VX_WRITE({
    need(offset);
    *offset = 0;
    need(axis);
    const gp_Vec a(axis[0], axis[1], axis[2]);
    if (!(a.Magnitude() > kPrecision) || !(interval.high - interval.low > kPrecision)) fail(VX_ERROR_bad_value);
    const Handle(Geom_Curve) c = Handle(Geom_Curve)::DownCast(curve_of(curve)->Copy());
    // Geom_OffsetCurve moves along tangent x axis; a tangent along the axis
    // leaves no direction.
    for (int k = 0; k <= 16; ++k) {
      gp_Pnt p;
      gp_Vec t;
      c->D1(interval.low + (interval.high - interval.low) * k / 16.0, p, t);
      if (!(t.Crossed(a).Magnitude() > kPrecision * t.Magnitude() * a.Magnitude())) fail(VX_ERROR_bad_value);
    }
    const Handle(Geom_Curve) trimmed = new Geom_TrimmedCurve(c, interval.low, interval.high);
    const Handle(Geom_OffsetCurve) moved = new Geom_OffsetCurve(trimmed, distance, gp_Dir(a));
    GeomConvert_ApproxCurve approx(moved, kOccTol, GeomAbs_C2, 200, 8);
    if (!approx.HasResult()) fail(VX_ERROR_general_failure);
    *offset = make_curve(approx.Curve());
  });
}

}  // extern "C"
