// Faces whose surface moves while their loops stay in parameter space: the
// conversion of a face to B-splines and its rebuilding on a moved surface.

#include "vxengine/vx_face_moves.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepLib.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <Geom_BSplineSurface.hxx>
#include <ShapeFix_Face.hxx>

#include "kernel.h"

namespace vx {
namespace {

// Converts a face to a one-face B-spline sheet, and rebuilds such a sheet on another B-spline
// surface. The parameter curves link the two: the rebuild lays the sheet's curves on the given
// surface with unchanged (u, v) values, so a surface with another parametrization shifts the
// loops. Edges start without 3D curves and get them from the new surface once the face is
// complete.
TopoDS_Face OnlyFace(const TopoDS_Shape& shape) {
  TopoDS_Face face;
  int n = 0;
  // Every visit is counted, so a shape with no face fails just as one with two does.
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next(), ++n) face = TopoDS::Face(e.Current());
  if (n != 1) fail(VX_ERROR_wrong_class);
  return face;
}

// The closed flag is worked out after the face is added: a full sphere has no free edge and closes
// its shell, a trimmed patch does not.
TopoDS_Shape SheetOf(const TopoDS_Face& face) {
  BRep_Builder bb;
  TopoDS_Shell shell;
  bb.MakeShell(shell);
  bb.Add(shell, face);
  shell.Closed(BRep_Tool::IsClosed(shell));
  return shell;
}

// The wire rebuilt on the surface from the parameter curves its edges have
// on the face, in the wire's order.
TopoDS_Wire Rebuilt(const TopoDS_Wire& wire, const TopoDS_Face& face, const Handle(Geom_Surface)& surface) {
  BRepBuilderAPI_MakeWire made;
  // MakeWire needs each edge to join what it already holds, hence the walk in connection order.
  for (BRepTools_WireExplorer we(wire, face); we.More(); we.Next()) {
    const TopoDS_Edge& edge = we.Current();
    double a = 0, b = 0;
    Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(edge, face, a, b);
    if (pc.IsNull()) fail(VX_ERROR_general_failure);
    BRepBuilderAPI_MakeEdge me(pc, surface, a, b);
    if (!me.IsDone()) fail(VX_ERROR_general_failure);
    TopoDS_Edge e = me.Edge();
    // MakeEdge runs from a to b along the curve, so a reversed edge has to be turned again to keep
    // its sense.
    if (edge.Orientation() == TopAbs_REVERSED) e.Reverse();
    made.Add(e);
    if (!made.IsDone()) fail(VX_ERROR_general_failure);
  }
  return made.Wire();
}

}  // namespace
}  // namespace vx

using namespace vx;

// The surface is copied before the location is applied, because the sheet still uses the original.
// The box is ordered low u, low v, high u, high v: u in [0, 2] and v in [0, 5] give {0, 0, 2, 5}.
int VX_FACE_make_bspline_sheet(int face, int* sheet, int* bsurf, VX_UVBOX_s* uvbox) {
  VX_WRITE({
    need(sheet);
    need(bsurf);
    need(uvbox);
    *sheet = *bsurf = 0;
    const TopoDS_Face f = TopoDS::Face(get(face, Kind::Face).shape);
    BRepBuilderAPI_NurbsConvert convert(f, Standard_True);
    if (!convert.IsDone()) fail(VX_ERROR_general_failure);
    const TopoDS_Face nf = TopoDS::Face(convert.Shape());
    TopLoc_Location loc;
    Handle(Geom_Surface) s = BRep_Tool::Surface(nf, loc);
    Handle(Geom_BSplineSurface) bs = Handle(Geom_BSplineSurface)::DownCast(s);
    if (bs.IsNull()) fail(VX_ERROR_general_failure);
    bs = Handle(Geom_BSplineSurface)::DownCast(bs->Copy());
    if (!loc.IsIdentity()) bs->Transform(loc.Transformation());
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    BRepTools::UVBounds(nf, u0, u1, v0, v1);
    *uvbox = VX_UVBOX_s{{u0, v0, u1, v1}};
    *sheet = make_body(SheetOf(nf));
    *bsurf = make_surface(bs);
  });
}

// Loops are read from a forward copy, as a reversed face would swap the two curves of a seam; the
// face's own sense returns last.
int VX_SHEET_rebuild_on_bsurf(int sheet, int bsurf, int* new_sheet) {
  VX_WRITE({
    need(new_sheet);
    *new_sheet = 0;
    const TopoDS_Face face = OnlyFace(get(sheet, Kind::Body).shape);
    Handle(Geom_BSplineSurface) s = Handle(Geom_BSplineSurface)::DownCast(surface_of(bsurf));
    if (s.IsNull()) fail(VX_ERROR_wrong_class);
    s = Handle(Geom_BSplineSurface)::DownCast(s->Copy());
    TopLoc_Location loc;
    BRep_Tool::Surface(face, loc);
    if (!loc.IsIdentity()) fail(VX_ERROR_general_failure);
    // The loops are read on the face as it lies on its surface.
    TopoDS_Face plain = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    plain.Location(TopLoc_Location());
    const TopoDS_Wire outer = BRepTools::OuterWire(plain);
    if (outer.IsNull()) fail(VX_ERROR_general_failure);
    BRepBuilderAPI_MakeFace mf(s, Rebuilt(outer, plain, s), Standard_True);
    if (!mf.IsDone()) fail(VX_ERROR_general_failure);
    for (TopoDS_Iterator it(plain); it.More(); it.Next()) {
      // The outer wire already bounds the face from its construction, and adding it again would
      // double it.
      if (it.Value().ShapeType() != TopAbs_WIRE || it.Value().IsSame(outer)) continue;
      mf.Add(Rebuilt(TopoDS::Wire(it.Value()), plain, s));
    }
    TopoDS_Face made = mf.Face();
    if (!BRepLib::BuildCurves3d(made)) fail(VX_ERROR_general_failure);
    ShapeFix_Face fix(made);
    fix.Perform();
    made = fix.Face();
    if (face.Orientation() == TopAbs_REVERSED) made.Reverse();
    *new_sheet = make_body(SheetOf(made));
  });
}
