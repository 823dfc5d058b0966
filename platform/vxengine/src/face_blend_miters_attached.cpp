// A mitered blend sewn into the walls of one solid: the solid is split by
// the mitered blend faces and the slivers between them and the walls (the
// pieces along the blend that hold none of the ball's centres) are cut off.

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>

#include "face_blend_internal.h"
#include "vxengine/vx_face_blend.h"

namespace vx::fblend {

Outcome MitersAttached(const Made& made, const TopoDS_Shape& solid, double reach, double tolerance) {
  if (!TopExp_Explorer(solid, TopAbs_SOLID).More()) fail(VX_ERROR_bad_value);
  const std::vector<gp_Pnt> centres = StretchCentres(made, reach);
  BRep_Builder b;
  TopoDS_Compound blend;
  b.MakeCompound(blend);
  for (const TopoDS_Face& f : made.faces) b.Add(blend, f);
  TopTools_ListOfShape args, tools;
  args.Append(solid);
  tools.Append(blend);
  BRepAlgoAPI_Splitter split;
  split.SetArguments(args);
  split.SetTools(tools);
  split.SetNonDestructive(true);
  split.SetFuzzyValue(tolerance);
  split.Build();
  if (!split.IsDone() || split.HasErrors()) throw Fault{VX_fxf_fault_unknown_c, {}};
  TopoDS_Compound slivers;
  b.MakeCompound(slivers);
  int n_slivers = 0, n_pieces = 0;
  for (TopExp_Explorer x(split.Shape(), TopAbs_SOLID); x.More(); x.Next()) {
    ++n_pieces;
    bool holds = false;
    for (const gp_Pnt& c : centres) {
      BRepClass3d_SolidClassifier in(x.Current(), c, tolerance);
      holds = holds || in.State() == TopAbs_IN;
    }
    if (holds) continue;
    BRepExtrema_DistShapeShape d(x.Current(), blend);
    if (d.IsDone() && d.NbSolution() > 0 && d.Value() <= 10 * tolerance) {
      b.Add(slivers, x.Current());
      ++n_slivers;
    }
  }
  // A blend whose balls roll outside the solid adds material: not made here.
  if (n_slivers == 0 || n_slivers == n_pieces) throw Fault{VX_fxf_fault_unknown_c, {}};
  BRepAlgoAPI_Cut cut(solid, slivers);
  cut.SetFuzzyValue(tolerance);
  cut.Build();
  if (!cut.IsDone() || cut.HasErrors()) throw Fault{VX_fxf_fault_unknown_c, {}};
  Outcome outcome;
  outcome.result = cut.Shape();
  outcome.history = *cut.History();
  return outcome;
}

}  // namespace vx::fblend
