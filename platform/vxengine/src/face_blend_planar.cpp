// The ball between planar walls of one body, built in one pass: the contact
// lines on the walls and the arcs where the end faces (planes) cut the
// cylinder are made edges once, the body's faces are split by them in place
// and the blend face is bounded by the same edges, so the shell closes
// without sewing. Anything else goes the general way.

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <Geom2d_Line.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepFeat_SplitShape.hxx>
#include <BRepLib.hxx>
#include <BRepTools.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI_IntSS.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomProjLib.hxx>
#include <Geom_TrimmedCurve.hxx>

#include "face_blend_internal.h"

namespace vx::fblend {
namespace face_blend_planar {

// The arc where a planar face cuts the cylinder from p to q, and the face;
// null when no near face's plane holds such an arc.
Handle(Geom_Curve) EndArc(const Handle(Geom_Surface)& cylinder, const std::vector<TopoDS_Face>& ends,
                          const gp_Pnt& p, const gp_Pnt& q, double tolerance, TopoDS_Face* on) {
  for (const TopoDS_Face& f : ends) {
    const Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(f));
    if (plane.IsNull() || plane->Pln().Distance(p) > tolerance || plane->Pln().Distance(q) > tolerance) continue;
    GeomAPI_IntSS meet(plane, cylinder, 1e-2 * tolerance);
    if (!meet.IsDone()) continue;
    for (int i = 1; i <= meet.NbLines(); ++i) {
      const Handle(Geom_Curve) c = meet.Line(i);
      GeomAPI_ProjectPointOnCurve a(p, c), b(q, c);
      if (a.NbPoints() == 0 || b.NbPoints() == 0 || a.LowerDistance() > tolerance || b.LowerDistance() > tolerance)
        continue;
      double ta = a.LowerDistanceParameter(), tb = b.LowerDistanceParameter();
      // The short way round, within the blend's sweep.
      if (c->IsPeriodic()) {
        const double period = c->Period();
        while (tb < ta) tb += period;
        if (tb - ta > 0.5 * period) {
          std::swap(ta, tb);
          while (tb < ta) tb += period;
        }
      }
      if (!(std::fabs(tb - ta) > 1e-12)) continue;
      // The whole arc in the face.
      const double lo = std::min(ta, tb), hi = std::max(ta, tb);
      const auto in = stretches_in_face(tag_of_shape(f), c, lo, hi);
      if (!in || in->size() != 1 || (*in)[0].low > lo + 1e-9 * (1 + std::fabs(lo)) ||
          (*in)[0].high < hi - 1e-9 * (1 + std::fabs(hi)))
        continue;
      *on = f;
      return new Geom_TrimmedCurve(c, lo, hi);
    }
  }
  return nullptr;
}

}  // namespace face_blend_planar

using namespace face_blend_planar;

std::optional<Outcome> PlanarBlend(Side sides[2], const std::vector<int>& bodies, const Handle(Geom_Surface)& surface,
                                   const CutBox& cut, double tolerance) {
  if (bodies.size() != 1 || sides[0].faces.size() != 1 || sides[1].faces.size() != 1) return std::nullopt;
  const Record& body = get(bodies[0]);
  if (body.shape.ShapeType() != TopAbs_SOLID) return std::nullopt;
  const TopoDS_Face walls[2] = {TopoDS::Face(get(sides[0].faces[0]).shape), TopoDS::Face(get(sides[1].faces[0]).shape)};
  // The contact lines on the walls: one stretch each.
  const double us[2] = {cut.box[0], cut.box[2]};
  double runs[2][2];
  gp_Pnt ends[2][2];
  Handle(Geom_Curve) lines[2];
  for (int k = 0; k < 2; ++k) {
    lines[k] = surface->UIso(us[k]);
    const auto stretches = stretches_in_face(sides[k].faces[0], lines[k], cut.box[1], cut.box[3]);
    if (!stretches || stretches->size() != 1) return std::nullopt;
    runs[k][0] = (*stretches)[0].low;
    runs[k][1] = (*stretches)[0].high;
    for (int e = 0; e < 2; ++e) ends[k][e] = surface->Value(us[k], runs[k][e]);
  }
  // The other faces near the blend close it off at each end.
  Bnd_Box near;
  for (int k = 0; k < 2; ++k)
    for (int e = 0; e < 2; ++e) near.Add(ends[k][e]);
  near.Enlarge(2 * tolerance);
  std::vector<TopoDS_Face> others;
  for (TopExp_Explorer x(body.shape, TopAbs_FACE); x.More(); x.Next()) {
    if (x.Current().IsSame(walls[0]) || x.Current().IsSame(walls[1])) continue;
    Bnd_Box box;
    BRepBndLib::Add(x.Current(), box);
    if (!box.IsOut(near)) others.push_back(TopoDS::Face(x.Current()));
  }
  TopoDS_Face caps[2];
  Handle(Geom_Curve) arcs[2];
  for (int e = 0; e < 2; ++e) {
    arcs[e] = EndArc(surface, others, ends[0][e], ends[1][e], tolerance, &caps[e]);
    if (arcs[e].IsNull() || caps[e].IsSame(walls[0]) || (e == 1 && caps[1].IsSame(caps[0]))) return std::nullopt;
  }
  // The edges, sharing their vertices, with their curves on the cylinder.
  TopoDS_Vertex v[2][2];
  for (int k = 0; k < 2; ++k)
    for (int e = 0; e < 2; ++e) v[k][e] = BRepBuilderAPI_MakeVertex(ends[k][e]).Vertex();
  BRep_Builder b;
  TopoDS_Edge contact[2], end[2];
  for (int k = 0; k < 2; ++k) {
    BRepBuilderAPI_MakeEdge make(lines[k], v[k][0], v[k][1], runs[k][0], runs[k][1]);
    if (!make.IsDone()) return std::nullopt;
    contact[k] = make.Edge();
  }
  for (int e = 0; e < 2; ++e) {
    const Handle(Geom_TrimmedCurve) arc = Handle(Geom_TrimmedCurve)::DownCast(arcs[e]);
    const bool forward = arc->Value(arc->FirstParameter()).Distance(ends[0][e]) <= tolerance;
    BRepBuilderAPI_MakeEdge make(arc->BasisCurve(), forward ? v[0][e] : v[1][e], forward ? v[1][e] : v[0][e],
                                 arc->FirstParameter(), arc->LastParameter());
    if (!make.IsDone()) return std::nullopt;
    end[e] = make.Edge();
  }
  for (int k = 0; k < 2; ++k)
    b.UpdateEdge(contact[k], new Geom2d_Line(gp_Pnt2d(us[k], 0.0), gp_Dir2d(0.0, 1.0)), surface, TopLoc_Location(),
                 BRep_Tool::Tolerance(contact[k]));
  for (int e = 0; e < 2; ++e) {
    double f = 0, l = 0;
    const Handle(Geom_Curve) c = BRep_Tool::Curve(end[e], f, l);
    const Handle(Geom2d_Curve) uv = GeomProjLib::Curve2d(c, f, l, surface, tolerance);
    if (uv.IsNull()) return std::nullopt;
    b.UpdateEdge(end[e], uv, surface, TopLoc_Location(), std::max(BRep_Tool::Tolerance(end[e]), tolerance));
  }
  // The blend face bounded by them.
  BRepBuilderAPI_MakeWire wire;
  for (const TopoDS_Edge& x : {contact[0], end[1], contact[1], end[0]}) wire.Add(x);
  if (!wire.IsDone()) return std::nullopt;
  BRepBuilderAPI_MakeFace mf(surface, wire.Wire(), true);
  if (!mf.IsDone()) return std::nullopt;
  TopoDS_Face blend = mf.Face();
  // The body's faces split along the same edges.
  BRepFeat_SplitShape split(body.shape);
  split.SetCheckInterior(false);
  for (int k = 0; k < 2; ++k) split.Add(contact[k], walls[k]);
  for (int e = 0; e < 2; ++e) split.Add(end[e], caps[e]);
  try {
    split.Build();
  } catch (const Standard_Failure&) {
    return std::nullopt;
  }
  if (!split.IsDone()) return std::nullopt;
  const TopoDS_Shape cutup = split.Shape();
  // The strips between the contact lines and the walls' corner go, and what
  // hangs on them short of a new edge.
  TopTools_MapOfShape new_edges;
  for (const TopoDS_Edge& x : {contact[0], contact[1], end[0], end[1]}) new_edges.Add(x);
  std::vector<TopoDS_Shape> faces;
  for (TopExp_Explorer x(cutup, TopAbs_FACE); x.More(); x.Next()) faces.push_back(x.Current());
  TopTools_IndexedDataMapOfShapeListOfShape edge_faces;
  TopExp::MapShapesAndAncestors(cutup, TopAbs_EDGE, TopAbs_FACE, edge_faces);
  std::vector<bool> gone(faces.size(), false);
  std::vector<size_t> queue;
  TopoDS_Shape kept[2];
  for (int k = 0; k < 2; ++k) {
    gp_Pnt at;
    gp_Vec du, dv;
    surface->D1(us[k], 0.5 * (runs[k][0] + runs[k][1]), at, du, dv);
    const double toward = k == 0 ? 1.0 : -1.0;  // the sweep's start leaves wall 0 toward the corner
    int pieces = 0;
    for (size_t i = 0; i < faces.size(); ++i) {
      bool holds = false;
      for (const TopoDS_Shape& piece : split.Modified(walls[k])) holds = holds || piece.IsSame(faces[i]);
      if (!holds) continue;
      ++pieces;
      if (toward * gp_Vec(at, InnerPoint(TopoDS::Face(faces[i]))).Dot(du) > 0)
        queue.push_back(i);
      else
        kept[k] = faces[i];
    }
    if (pieces != 2 || kept[k].IsNull()) return std::nullopt;
  }
  while (!queue.empty()) {
    const size_t i = queue.back();
    queue.pop_back();
    if (gone[i]) continue;
    gone[i] = true;
    for (TopExp_Explorer e(faces[i], TopAbs_EDGE); e.More(); e.Next()) {
      if (new_edges.Contains(e.Current()) || !edge_faces.Contains(e.Current())) continue;
      for (const TopoDS_Shape& f : edge_faces.FindFromKey(e.Current()))
        for (size_t j = 0; j < faces.size(); ++j)
          if (!gone[j] && faces[j].IsSame(f)) queue.push_back(j);
    }
  }
  for (int k = 0; k < 2; ++k)
    for (size_t i = 0; i < faces.size(); ++i)
      if (gone[i] && faces[i].IsSame(kept[k])) return std::nullopt;
  // The blend turned to meet the kept walls consistently.
  const bool same[2] = {UseIn(kept[0], contact[0]) == UseIn(blend, contact[0]),
                        UseIn(kept[1], contact[1]) == UseIn(blend, contact[1])};
  if (same[0] != same[1]) throw Fault{VX_fxf_fault_inconsistent_c, {}};
  if (same[0]) blend.Reverse();
  TopoDS_Shell shell;
  b.MakeShell(shell);
  for (size_t i = 0; i < faces.size(); ++i)
    if (!gone[i]) b.Add(shell, faces[i]);
  b.Add(shell, blend);
  if (!BRep_Tool::IsClosed(shell)) return std::nullopt;
  TopoDS_Solid solid;
  b.MakeSolid(solid);
  b.Add(solid, shell);
  if (!BRepLib::OrientClosedSolid(solid)) return std::nullopt;
  Outcome out{solid, surface, {}, {}};
  for (TopExp_Explorer x(body.shape, TopAbs_FACE); x.More(); x.Next())
    for (const TopoDS_Shape& piece : split.Modified(x.Current()))
      for (size_t i = 0; i < faces.size(); ++i)
        if (!gone[i] && faces[i].IsSame(piece) && !piece.IsSame(x.Current())) out.history.AddModified(x.Current(), piece);
  return out;
}

}  // namespace vx::fblend
