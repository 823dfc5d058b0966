// A mitered blend sewn into the walls of one solid: the solid is split by
// the mitered blend faces and the slivers between them and the walls (the
// pieces along the blend that hold none of the ball's centres) are cut off;
// where the balls roll outside, the same pieces of the space round it are
// added.

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Bnd_Box.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>

#include "face_blend_internal.h"
#include "vxengine/vx_face_blend.h"

namespace vx::fblend {

namespace face_blend_miters_attached {

// The pieces of the shape split by the blend faces that hold none of the
// ball's centres but touch the blend; how many pieces there were.
TopoDS_Compound Slivers(const TopoDS_Shape& shape, const TopoDS_Compound& blend, const std::vector<gp_Pnt>& centres,
                        double tolerance, int* n_slivers, int* n_pieces) {
  TopTools_ListOfShape args, tools;
  args.Append(shape);
  tools.Append(blend);
  BRepAlgoAPI_Splitter split;
  SplitOrFault(split, args, tools, tolerance);
  BRep_Builder b;
  TopoDS_Compound slivers;
  b.MakeCompound(slivers);
  *n_slivers = *n_pieces = 0;
  for (TopExp_Explorer x(split.Shape(), TopAbs_SOLID); x.More(); x.Next()) {
    ++*n_pieces;
    bool holds = false;
    for (const gp_Pnt& c : centres) {
      BRepClass3d_SolidClassifier in(x.Current(), c, tolerance);
      holds = holds || in.State() == TopAbs_IN;
    }
    if (holds) continue;
    BRepExtrema_DistShapeShape d(x.Current(), blend);
    if (d.IsDone() && d.NbSolution() > 0 && d.Value() <= 10 * tolerance) {
      b.Add(slivers, x.Current());
      ++*n_slivers;
    }
  }
  return slivers;
}

// The change the blend makes to the solid, within every half-space given:
// the slivers cut off, or where the balls roll outside, the spandrels
// added; false when no piece is closed off.
bool Change(const TopoDS_Compound& blend, const std::vector<gp_Pnt>& centres, const TopoDS_Shape& solid,
            const std::vector<TopoDS_Shape>& within, double reach, double tolerance, Outcome* outcome) {
  int n_slivers = 0, n_pieces = 0;
  const TopoDS_Compound taken =
      Slivers(within.empty() ? solid : OnKeptSides(solid, within, tolerance), blend, centres, tolerance, &n_slivers,
              &n_pieces);
  if (n_slivers > 0 && n_slivers < n_pieces) {
    BRepAlgoAPI_Cut cut(solid, taken);
    cut.SetFuzzyValue(tolerance);
    cut.Build();
    if (!cut.IsDone() || cut.HasErrors()) throw Fault{VX_fxf_fault_unknown_c, {}};
    outcome->result = cut.Shape();
    outcome->history = *cut.History();
    return true;
  }
  // The balls roll outside: the spandrels between the blend and the walls,
  // split off the space round the solid (a box past the blend by `reach`).
  Bnd_Box box;
  BRepBndLib::Add(blend, box);
  box.Enlarge(reach);
  double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
  box.Get(x0, y0, z0, x1, y1, z1);
  const TopoDS_Shape room = BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
  BRepAlgoAPI_Cut around(within.empty() ? room : OnKeptSides(room, within, tolerance), solid);
  around.SetFuzzyValue(tolerance);
  around.Build();
  if (!around.IsDone() || around.HasErrors()) throw Fault{VX_fxf_fault_unknown_c, {}};
  const TopoDS_Compound added = Slivers(around.Shape(), blend, centres, tolerance, &n_slivers, &n_pieces);
  if (n_slivers == 0 || n_slivers == n_pieces) return false;
  BRepAlgoAPI_Fuse fuse(solid, added);
  fuse.SetFuzzyValue(tolerance);
  fuse.Build();
  if (!fuse.IsDone() || fuse.HasErrors()) throw Fault{VX_fxf_fault_unknown_c, {}};
  ShapeUpgrade_UnifySameDomain unify(fuse.Shape(), true, true, false);
  unify.Build();
  outcome->history = *fuse.History();
  outcome->history.Merge(unify.History());
  outcome->result = unify.Shape();
  return true;
}

}  // namespace face_blend_miters_attached

using namespace face_blend_miters_attached;

Outcome MitersAttached(const Made& made, const TopoDS_Shape& solid, const std::vector<TopoDS_Shape>& within,
                       double reach, double tolerance) {
  if (!TopExp_Explorer(solid, TopAbs_SOLID).More()) fail(VX_ERROR_bad_value);
  const std::vector<gp_Pnt> centres = StretchCentres(made, reach);
  BRep_Builder b;
  TopoDS_Compound blend;
  b.MakeCompound(blend);
  for (const TopoDS_Face& f : made.faces) b.Add(blend, f);
  // Walls that leave the blend open: the limits close it off.
  Outcome outcome;
  if (Change(blend, centres, solid, {}, reach, tolerance, &outcome) ||
      (!within.empty() && Change(blend, centres, solid, within, reach, tolerance, &outcome)))
    return outcome;
  throw Fault{VX_fxf_fault_unknown_c, {}};
}

}  // namespace vx::fblend
