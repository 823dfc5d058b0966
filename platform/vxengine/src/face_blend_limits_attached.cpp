// Limit planes and caps of a blend sewn into a solid: the blend's change to
// the solid (the material it took off and the material it added) is kept on
// the limits' kept sides only, the solid stays as it was elsewhere.

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeHalfSpace.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <gp_Pln.hxx>

#include "face_blend_internal.h"
#include "vxengine/vx_face_blend.h"

namespace vx::fblend {
namespace face_blend_limits_attached {

// The solid on the kept side of a limit: a plane's normal side, a cap's
// normal side (the other with its reverse byte).
std::vector<TopoDS_Shape> KeptSides(const VX_FACE_make_blend_o_s& o) {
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

bool Empty(const TopoDS_Shape& s) { return s.IsNull() || !TopExp_Explorer(s, TopAbs_FACE).More(); }

}  // namespace face_blend_limits_attached

using namespace face_blend_limits_attached;

void LimitAttached(const VX_FACE_make_blend_o_s& o, const TopoDS_Shape& before, Outcome* outcome,
                   double tolerance) {
  if (!TopExp_Explorer(before, TopAbs_SOLID).More() || !TopExp_Explorer(outcome->result, TopAbs_SOLID).More())
    fail(VX_ERROR_bad_value);  // a sheet's walls: the sheet alone takes limits
  const std::vector<TopoDS_Shape> sides = KeptSides(o);
  BRepAlgoAPI_Cut off(before, outcome->result), on(outcome->result, before);
  for (BRepAlgoAPI_Cut* c : {&off, &on}) {
    c->SetFuzzyValue(tolerance);
    c->Build();
    if (!c->IsDone() || c->HasErrors()) throw Fault{VX_fxf_fault_unknown_c, {}};
  }
  const TopoDS_Shape taken = OnKeptSides(off.Shape(), sides, tolerance);
  const TopoDS_Shape added = OnKeptSides(on.Shape(), sides, tolerance);
  if (Empty(taken) && Empty(added)) throw Fault{o.n_caps > 0 ? VX_fxf_fault_cap_c : VX_fxf_fault_limit_c, {}};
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
