// Limits of a blend sewn into a solid: the blend's change to the solid (the
// material it took off and the material it added) is kept on the limit
// planes' and caps' kept sides only, and of a limit topology's pieces the
// one at the blend's middle; the solid stays as it was elsewhere.

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <gp_Pln.hxx>

#include "face_blend_internal.h"
#include "vxengine/vx_face_blend.h"

namespace vx::fblend {
namespace face_blend_limits_attached {

}  // namespace face_blend_limits_attached

std::vector<TopoDS_Shape> LimitHalfSpaces(const VX_FACE_make_blend_o_s& o) {
  std::vector<TopoDS_Shape> sides;
  if (o.have_limit_planes)
    for (int p : o.limit_planes) {
      if (!p) continue;
      const gp_Pln plane = Handle(Geom_Plane)::DownCast(surface_of(p))->Pln();
      const gp_Pnt inside = plane.Location().Translated(gp_Vec(plane.Axis().Direction()));
      sides.push_back(BRepPrimAPI_MakeHalfSpace(BRepBuilderAPI_MakeFace(plane).Face(), inside).Solid());
    }
  for (int i = 0; i < o.n_caps; ++i) {
    const TopoDS_Face cap = TopoDS::Face(get(o.caps[i]).shape);
    const Handle(Geom_Surface) s = BRep_Tool::Surface(cap);
    const gp_Pnt at = InnerPoint(cap);
    double u = 0, v = 0;
    GeomAPI_ProjectPointOnSurf foot(at, s);
    if (foot.NbPoints() == 0) throw Fault{VX_fxf_fault_cap_c, {o.caps[i]}};
    foot.LowerDistanceParameters(u, v);
    gp_Pnt p;
    gp_Vec du, dv;
    s->D1(u, v, p, du, dv);
    gp_Vec n = du ^ dv;
    if (n.Magnitude() < 1e-300) throw Fault{VX_fxf_fault_cap_c, {o.caps[i]}};
    n.Normalize();
    if ((cap.Orientation() == TopAbs_REVERSED) != (o.reverse_caps[i] != 0)) n.Reverse();
    // The cap's whole surface bounds the side.
    sides.push_back(BRepPrimAPI_MakeHalfSpace(BRepBuilderAPI_MakeFace(s, Precision::Confusion()).Face(),
                                              p.Translated(n * 1e-3))
                        .Solid());
  }
  return sides;
}

// The part of the shape on every kept side.
TopoDS_Shape OnKeptSides(TopoDS_Shape shape, const std::vector<TopoDS_Shape>& sides, double tolerance) {
  for (const TopoDS_Shape& side : sides) {
    BRepAlgoAPI_Common common(shape, side);
    common.SetFuzzyValue(tolerance);
    common.Build();
    if (!common.IsDone() || common.HasErrors()) throw Fault{VX_fxf_fault_unknown_c, {}};
    shape = common.Shape();
  }
  return shape;
}

namespace face_blend_limits_attached {

bool Empty(const TopoDS_Shape& s) { return s.IsNull() || !TopExp_Explorer(s, TopAbs_FACE).More(); }

// The solids of the shape split by the tool, those at the point kept;
// whether the tool cut any away.
TopoDS_Shape PieceAt(const TopoDS_Shape& shape, const TopoDS_Shape& tool, const gp_Pnt& at, double tolerance,
                     bool* cut_away) {
  *cut_away = false;
  if (Empty(shape)) return shape;
  TopTools_ListOfShape args, tools;
  args.Append(shape);
  tools.Append(tool);
  BRepAlgoAPI_Splitter split;
  SplitOrFault(split, args, tools, tolerance);
  BRep_Builder b;
  TopoDS_Compound kept;
  b.MakeCompound(kept);
  const TopoDS_Vertex point = BRepBuilderAPI_MakeVertex(at).Vertex();
  for (TopExp_Explorer x(split.Shape(), TopAbs_SOLID); x.More(); x.Next()) {
    BRepExtrema_DistShapeShape d(point, x.Current());
    if (d.IsDone() && d.NbSolution() > 0 && d.Value() <= 10 * tolerance)
      b.Add(kept, x.Current());
    else
      *cut_away = true;
  }
  return kept;
}

}  // namespace face_blend_limits_attached

// The blend faces of a worked-out result.
std::vector<TopoDS_Face> BlendFacesOf(const Outcome& outcome) {
  std::vector<TopoDS_Face> faces;
  for (TopExp_Explorer f(outcome.result, TopAbs_FACE); f.More(); f.Next())
    if (outcome.on_blend(BRep_Tool::Surface(TopoDS::Face(f.Current()))))
      faces.push_back(TopoDS::Face(f.Current()));
  return faces;
}

// A limit topology as a tool that cuts solids: a face or body as it is, an
// edge swept along the blend's normal by `reach` each way.
TopoDS_Shape LimitTopologyTool(int topol, const std::vector<TopoDS_Face>& blend, double reach) {
  const TopoDS_Shape& shape = get(topol).shape;
  if (shape.ShapeType() != TopAbs_EDGE) return shape;
  BRep_Builder b;
  TopoDS_Compound faces;
  b.MakeCompound(faces);
  for (const TopoDS_Face& f : blend) b.Add(faces, f);
  if (!(reach > 0.0)) {  // the caller's surface: the blend's size
    Bnd_Box box;
    BRepBndLib::Add(faces, box);
    reach = std::sqrt(box.SquareExtent());
  }
  BRepExtrema_DistShapeShape d(shape, faces);
  if (!d.IsDone() || d.NbSolution() == 0) throw Fault{VX_fxf_fault_limit_c, {topol}};
  const gp_Pnt on = d.PointOnShape2(1);
  GeomAPI_ProjectPointOnSurf foot(on, BRep_Tool::Surface(blend.front()));
  if (foot.NbPoints() == 0) throw Fault{VX_fxf_fault_limit_c, {topol}};
  double u = 0, v = 0;
  foot.LowerDistanceParameters(u, v);
  gp_Pnt p;
  gp_Vec du, dv;
  BRep_Tool::Surface(blend.front())->D1(u, v, p, du, dv);
  gp_Vec n = du ^ dv;
  if (n.Magnitude() < 1e-300) throw Fault{VX_fxf_fault_limit_c, {topol}};
  n.Normalize();
  gp_Trsf back;
  back.SetTranslation(n * -reach);
  const TopoDS_Shape from = BRepBuilderAPI_Transform(shape, back, true).Shape();
  return BRepPrimAPI_MakePrism(from, n * (2 * reach)).Shape();
}

using namespace face_blend_limits_attached;

void LimitAttached(const VX_FACE_make_blend_o_s& o, const std::vector<TopoDS_Shape>& walls, Outcome* outcome,
                   double reach, double tolerance) {
  const bool solids = TopExp_Explorer(outcome->result, TopAbs_SOLID).More();
  for (const TopoDS_Shape& w : walls)
    if (TopExp_Explorer(w, TopAbs_SOLID).More() != solids) fail(VX_ERROR_bad_value);
  if (!solids) {
    LimitAttachedSheets(o, walls, outcome, reach, tolerance);
    return;
  }
  if (walls.size() != 1) fail(VX_ERROR_bad_value);  // walls of one solid
  const TopoDS_Shape& before = walls.front();
  const std::vector<TopoDS_Shape> sides = LimitHalfSpaces(o);
  BRepAlgoAPI_Cut off(before, outcome->result), on(outcome->result, before);
  for (BRepAlgoAPI_Cut* c : {&off, &on}) {
    c->SetFuzzyValue(tolerance);
    c->Build();
    if (!c->IsDone() || c->HasErrors()) throw Fault{VX_fxf_fault_unknown_c, {}};
  }
  TopoDS_Shape taken = OnKeptSides(off.Shape(), sides, tolerance);
  TopoDS_Shape added = OnKeptSides(on.Shape(), sides, tolerance);
  if (Empty(taken) && Empty(added)) throw Fault{o.n_caps > 0 ? VX_fxf_fault_cap_c : VX_fxf_fault_limit_c, {}};
  // A limit topology keeps the change at the blend's middle; one that cuts
  // none of it away is the fault limit.
  if (o.n_limit_topols > 0) {
    const std::vector<TopoDS_Face> blend = BlendFacesOf(*outcome);
    if (blend.empty()) fail(VX_ERROR_general_failure);
    const gp_Pnt middle = InnerPoint(blend[blend.size() / 2]);
    for (int i = 0; i < o.n_limit_topols; ++i) {
      const TopoDS_Shape tool = LimitTopologyTool(o.limit_topols[i], blend, reach);
      bool cut[2] = {false, false};
      taken = PieceAt(taken, tool, middle, tolerance, &cut[0]);
      added = PieceAt(added, tool, middle, tolerance, &cut[1]);
      if ((!cut[0] && !cut[1]) || (Empty(taken) && Empty(added))) throw Fault{VX_fxf_fault_limit_c, {}};
    }
  }
  ApplyChange(before, taken, added, outcome, tolerance);
}

void ApplyChange(const TopoDS_Shape& before, const TopoDS_Shape& taken, const TopoDS_Shape& added, Outcome* outcome,
                 double tolerance) {
  TopoDS_Shape result = before;
  BRepTools_History history;
  if (!Empty(taken)) {
    BRepAlgoAPI_Cut cut(result, taken);
    cut.SetFuzzyValue(tolerance);
    cut.Build();
    if (!cut.IsDone() || cut.HasErrors()) throw Fault{VX_fxf_fault_unknown_c, {}};
    result = cut.Shape();
    history.Merge(cut.History());
  }
  if (!Empty(added)) {
    BRepAlgoAPI_Fuse fuse(result, added);
    fuse.SetFuzzyValue(tolerance);
    fuse.Build();
    if (!fuse.IsDone() || fuse.HasErrors()) throw Fault{VX_fxf_fault_unknown_c, {}};
    result = fuse.Shape();
    if (history.Modified(before).IsEmpty() && Empty(taken))
      history = *fuse.History();
    else
      history.Merge(fuse.History());
  }
  // Wall faces the limits cut rejoin where the blend left them whole; the
  // blend's faces keep their surface.
  ShapeUpgrade_UnifySameDomain unify(result, true, true, false);
  unify.KeepShape(result);
  unify.Build();
  const TopoDS_Shape unified = unify.Shape();
  history.Merge(unify.History());
  outcome->result = unified;
  outcome->history = history;
}

}  // namespace vx::fblend
