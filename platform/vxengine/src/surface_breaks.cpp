// Sheets of a surface broken at its continuity breaks.

#include <Geom_BSplineSurface.hxx>
#include <Geom_ElementarySurface.hxx>
#include <ShapeUpgrade_ShapeDivideContinuity.hxx>

#include "kernel.h"

namespace vx {
namespace {

// True when the surface is tangent continuous over the box by its kind or
// its knots (no knot inside the box as multiple as the degree): nothing to
// divide.
bool smooth_in(const Handle(Geom_Surface)& s, const VX_UVBOX_s& b) {
  const Handle(Geom_BSplineSurface) bs = Handle(Geom_BSplineSurface)::DownCast(s);
  if (bs.IsNull()) return s->IsKind(STANDARD_TYPE(Geom_ElementarySurface));
  for (int i = 1; i <= bs->NbUKnots(); ++i)
    if (bs->UKnot(i) > b.param[0] && bs->UKnot(i) < b.param[2] && bs->UMultiplicity(i) >= bs->UDegree()) return false;
  for (int i = 1; i <= bs->NbVKnots(); ++i)
    if (bs->VKnot(i) > b.param[1] && bs->VKnot(i) < b.param[3] && bs->VMultiplicity(i) >= bs->VDegree()) return false;
  return true;
}

// The faces of the box of the surface, divided where the surface is not
// tangent continuous within the tolerance.
std::vector<TopoDS_Face> divided_faces(const Record& r, VX_UVBOX_s b, double tolerance) {
  Handle(Geom_Surface) s = Handle(Geom_Surface)::DownCast(r.surf->Copy());
  BRepBuilderAPI_MakeFace mf(s, b.param[0], b.param[2], b.param[1], b.param[3], kOccTol);
  if (!mf.IsDone()) fail(VX_ERROR_general_failure);
  if (smooth_in(s, b)) return {mf.Face()};
  ShapeUpgrade_ShapeDivideContinuity divide(mf.Face());
  divide.SetTolerance(std::max(tolerance, kOccTol));
  divide.SetBoundaryCriterion(GeomAbs_C1);
  divide.SetPCurveCriterion(GeomAbs_C1);
  divide.SetSurfaceCriterion(GeomAbs_C1);
  if (!divide.Perform() && divide.Result().IsNull()) fail(VX_ERROR_general_failure);
  std::vector<TopoDS_Face> faces;
  for (TopExp_Explorer e(divide.Result(), TopAbs_FACE); e.More(); e.Next()) faces.push_back(TopoDS::Face(e.Current()));
  if (faces.empty()) fail(VX_ERROR_general_failure);
  return faces;
}

}  // namespace
}  // namespace vx

using namespace vx;

int VX_SURF_make_sheets_at_breaks(int surf, VX_UVBOX_s b, double tolerance, int* n_sheets, int** sheets) {
  VX_WRITE({
    need(n_sheets);
    need(sheets);
    *n_sheets = 0;
    *sheets = nullptr;
    const Record& r = get(surf, Kind::Surface);
    if (!(b.param[2] > b.param[0]) || !(b.param[3] > b.param[1]) || !(tolerance >= 0.0)) fail(VX_ERROR_bad_value);
    std::vector<int> made;
    for (const TopoDS_Face& f : divided_faces(r, b, tolerance)) {
      BRep_Builder bb;
      TopoDS_Shell sh;
      bb.MakeShell(sh);
      bb.Add(sh, f);
      sh.Closed(BRep_Tool::IsClosed(sh));
      made.push_back(make_body(sh));
    }
    put_tags(made, n_sheets, sheets);
  });
}
