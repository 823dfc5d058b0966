// A mitered blend sewn into sheet walls: the wall faces are split along the
// blend's edges and the slivers between the blend and the corner dropped (a
// piece is one when it lies nearer the other side's walls than the blend
// point nearest it does); the rest is sewn with the blend faces.

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>

#include <map>

#include "face_blend_internal.h"
#include "vxengine/vx_face_blend.h"

namespace vx::fblend {
namespace face_blend_miters_sheets {

// Measures points against shapes to decide which pieces of split wall faces survive beside a
// mitered blend, then builds the joined sheet and its history. Distance and Nearest supply the
// measurements, and raise a fault when the extrema search finds nothing. MitersAttachedSheets
// keeps its lists indexed by original wall face, so each survivor can be followed through
// splitting, sewing and merging back to the face it came from.
double Distance(const gp_Pnt& p, const TopoDS_Shape& to) {
  BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(p).Vertex(), to);
  if (!d.IsDone() || d.NbSolution() == 0) throw Fault{VX_fxf_fault_unknown_c, {}};
  return d.Value();
}

gp_Pnt Nearest(const gp_Pnt& p, const TopoDS_Shape& on) {
  BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(p).Vertex(), on);
  if (!d.IsDone() || d.NbSolution() == 0) throw Fault{VX_fxf_fault_unknown_c, {}};
  return d.PointOnShape2(1);
}

}  // namespace face_blend_miters_sheets

using namespace face_blend_miters_sheets;

Outcome MitersAttachedSheets(const Made& made, const Side sides[2], const std::vector<TopoDS_Shape>& walls,
                             double tolerance) {
  for (const TopoDS_Shape& w : walls)
    if (TopExp_Explorer(w, TopAbs_SOLID).More()) fail(VX_ERROR_bad_value);
  BRep_Builder b;
  TopoDS_Compound blend, edges, side_faces[2];
  b.MakeCompound(blend);
  b.MakeCompound(edges);
  for (const TopoDS_Face& f : made.faces) {
    b.Add(blend, f);
    for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next()) b.Add(edges, e.Current());
  }
  // Keyed by TShape, so a face met while exploring the walls is found whatever its orientation or
  // location there. Wall faces on neither side have no entry, and all their pieces are kept.
  std::map<const TopoDS_TShape*, int> side_of;
  for (int k = 0; k < 2; ++k) {
    b.MakeCompound(side_faces[k]);
    for (int f : sides[k].faces) {
      b.Add(side_faces[k], get(f).shape);
      side_of[get(f).shape.TShape().get()] = k;
    }
  }
  std::vector<TopoDS_Face> before;
  for (const TopoDS_Shape& w : walls)
    for (TopExp_Explorer f(w, TopAbs_FACE); f.More(); f.Next()) before.push_back(TopoDS::Face(f.Current()));
  TopTools_ListOfShape args, tools;
  for (const TopoDS_Face& f : before) args.Append(f);
  tools.Append(edges);
  BRepAlgoAPI_Splitter split;
  SplitOrFault(split, args, tools, tolerance);
  BRepBuilderAPI_Sewing sew(10 * tolerance);
  for (const TopoDS_Face& f : made.faces) sew.Add(f);
  std::vector<std::vector<TopoDS_Face>> kept(before.size());
  int n_slivers = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    std::vector<TopoDS_Face> pieces;
    for (const TopoDS_Shape& p : split.Modified(before[i]))
      if (p.ShapeType() == TopAbs_FACE) pieces.push_back(TopoDS::Face(p));
    // The splitter lists no images for a face it left uncut; without this such a face would vanish
    // from the result.
    if (pieces.empty()) pieces.push_back(before[i]);
    const auto at = side_of.find(before[i].TShape().get());
    for (const TopoDS_Face& p : pieces) {
      if (at != side_of.end()) {
        // Nearer the other side than the blend there: between it and the corner.
        const TopoDS_Shape& other = side_faces[1 - at->second];
        const gp_Pnt q = InnerPoint(p);
        // With tolerance 0.01, a piece 1 from the other side whose nearest blend point is 2 from
        // it goes, as 1.01 < 2; one at 8 with its blend point at 5 stays. Near ties are kept.
        if (Distance(q, other) + tolerance < Distance(Nearest(q, blend), other)) {
          ++n_slivers;
          continue;
        }
      }
      kept[i].push_back(p);
      sew.Add(p);
    }
  }
  // No sliver means the blend trimmed nothing off the walls, so sewing would not give a blended
  // sheet.
  if (n_slivers == 0) throw Fault{VX_fxf_fault_unknown_c, {}};
  sew.Perform();
  ShapeUpgrade_UnifySameDomain unify(sew.SewedShape(), true, true, false);
  unify.Build();
  const Handle(BRepTools_History) joined = unify.History();
  Outcome outcome;
  for (size_t i = 0; i < before.size(); ++i)
    for (const TopoDS_Face& p : kept[i]) {
      // Sewing and then merging may each replace a face, so the piece is looked up in both, in
      // that order. Pieces merged again may share one image, and a face that comes through
      // unchanged gets no entry.
      const TopoDS_Shape s = sew.IsModified(p) ? sew.Modified(p) : TopoDS_Shape(p);
      const TopTools_ListOfShape& m = joined->Modified(s);
      const TopoDS_Shape image = m.IsEmpty() ? s : m.First();
      if (!image.IsSame(before[i])) outcome.history.AddModified(before[i], image);
    }
  outcome.result = unify.Shape();
  return outcome;
}

}  // namespace vx::fblend
