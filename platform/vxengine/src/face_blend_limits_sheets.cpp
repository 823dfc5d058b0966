// Limits of a blend sewn into sheet walls (limit planes, caps and limit
// topologies, and the ends of the walls): within the limits the sewn sheet (the blend and the
// walls cut back to it), beyond them the walls as they were; the pieces are
// sewn along the limits and wall faces the limits alone cut are joined
// again.

#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>

#include <limits>
#include <map>
#include <utility>

#include "face_blend_internal.h"
#include "vxengine/vx_face_blend.h"

namespace vx::fblend {
namespace face_blend_limits_sheets {

std::vector<TopoDS_Face> FacesOf(const TopoDS_Shape& s) {
  std::vector<TopoDS_Face> out;
  TopTools_IndexedMapOfShape m;
  TopExp::MapShapes(s, TopAbs_FACE, m);
  for (int i = 1; i <= m.Extent(); ++i) out.push_back(TopoDS::Face(m(i)));
  return out;
}

// Each face's pieces cut by the tools (the face itself when they miss it).
std::vector<std::vector<TopoDS_Face>> Pieces(const std::vector<TopoDS_Face>& faces, const std::vector<Limit>& limits,
                                             double tolerance) {
  TopTools_ListOfShape args, tools;
  for (const TopoDS_Face& f : faces) args.Append(f);
  for (const Limit& l : limits) tools.Append(l.tool);
  BRepAlgoAPI_Splitter split;
  SplitOrFault(split, args, tools, tolerance);
  std::vector<std::vector<TopoDS_Face>> out;
  for (const TopoDS_Face& f : faces) {
    std::vector<TopoDS_Face> pieces;
    for (const TopoDS_Shape& p : split.Modified(f))
      if (p.ShapeType() == TopAbs_FACE) pieces.push_back(TopoDS::Face(p));
    if (pieces.empty()) pieces.push_back(f);
    out.push_back(pieces);
  }
  return out;
}

// The point of the blend nearest its faces' centroid (a face's inner point
// may lie at its end, a half turn's centroid off it).
gp_Pnt Middle(const std::vector<TopoDS_Face>& blend) {
  BRep_Builder b;
  TopoDS_Compound faces;
  b.MakeCompound(faces);
  for (const TopoDS_Face& f : blend) b.Add(faces, f);
  GProp_GProps props;
  BRepGProp::SurfaceProperties(faces, props);
  BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(props.CentreOfMass()).Vertex(), faces);
  if (!d.IsDone() || d.NbSolution() == 0) throw Fault{VX_fxf_fault_unknown_c, {}};
  return d.PointOnShape2(1);
}

// A limit topology's cut: the blend's pieces cut by the tool, those at the
// blend's middle kept (the fault limit when it cuts none away); a point
// is within when its nearest blend piece is kept.
Limit TopologyLimit(int topol, const std::vector<TopoDS_Face>& blend, double reach, double tolerance) {
  const TopoDS_Shape tool = LimitTopologyTool(topol, blend, reach);
  const std::vector<std::vector<TopoDS_Face>> cut = Pieces(blend, {Limit{tool, {}, VX_fxf_fault_limit_c}}, tolerance);
  const TopoDS_Vertex middle = BRepBuilderAPI_MakeVertex(Middle(blend)).Vertex();
  std::vector<std::pair<TopoDS_Face, bool>> pieces;
  size_t n_kept = 0;
  for (const std::vector<TopoDS_Face>& of_face : cut)
    for (const TopoDS_Face& p : of_face) {
      BRepExtrema_DistShapeShape d(middle, p);
      const bool kept = d.IsDone() && d.NbSolution() > 0 && d.Value() <= 10 * tolerance;
      pieces.emplace_back(p, kept);
      n_kept += kept ? 1 : 0;
    }
  if (n_kept == 0 || n_kept == pieces.size()) throw Fault{VX_fxf_fault_limit_c, {topol}};
  return Limit{tool,
               [pieces](const gp_Pnt& q) {
                 const TopoDS_Vertex at = BRepBuilderAPI_MakeVertex(q).Vertex();
                 double nearest = std::numeric_limits<double>::infinity();
                 bool kept = false;
                 for (const auto& [p, keep] : pieces) {
                   BRepExtrema_DistShapeShape d(at, p);
                   if (d.IsDone() && d.NbSolution() > 0 && d.Value() < nearest) {
                     nearest = d.Value();
                     kept = keep;
                   }
                 }
                 return kept;
               },
               VX_fxf_fault_limit_c};
}

bool Within(const std::vector<Limit>& limits, const TopoDS_Face& face) {
  const gp_Pnt q = InnerPoint(face);
  for (const Limit& l : limits)
    if (!l.keeps(q)) return false;
  return true;
}

}  // namespace face_blend_limits_sheets

using namespace face_blend_limits_sheets;

void LimitAttachedSheets(const VX_FACE_make_blend_o_s& o, const std::vector<TopoDS_Shape>& walls, Outcome* outcome,
                         double reach, double tolerance) {
  std::vector<TopoDS_Face> all = FacesOf(outcome->result);
  for (const TopoDS_Shape& w : walls)
    for (const TopoDS_Face& f : FacesOf(w)) all.push_back(f);
  std::vector<Limit> limits;
  if (o.have_limit_planes || o.n_caps > 0) limits = PlaneAndCapLimits(o, all);
  if (o.n_limit_topols > 0) {
    const std::vector<TopoDS_Face> blend = BlendFacesOf(*outcome);
    if (blend.empty()) fail(VX_ERROR_general_failure);
    for (int i = 0; i < o.n_limit_topols; ++i) limits.push_back(TopologyLimit(o.limit_topols[i], blend, reach, tolerance));
  }
  KeepWithinOnSheets(limits, o.n_caps > 0 ? VX_fxf_fault_cap_c : VX_fxf_fault_limit_c, walls, outcome, tolerance);
}

void KeepWithinOnSheets(const std::vector<Limit>& limits, int fault, const std::vector<TopoDS_Shape>& walls,
                        Outcome* outcome, double tolerance) {
  const std::vector<TopoDS_Face> after = FacesOf(outcome->result);
  std::vector<TopoDS_Face> before;
  for (const TopoDS_Shape& w : walls)
    for (const TopoDS_Face& f : FacesOf(w)) before.push_back(f);
  const std::vector<std::vector<TopoDS_Face>> cut_after = Pieces(after, limits, tolerance);
  const std::vector<std::vector<TopoDS_Face>> cut_before = Pieces(before, limits, tolerance);
  // Within the limits the blend's result, beyond them the walls.
  BRepBuilderAPI_Sewing sew(10 * tolerance);
  std::vector<std::vector<TopoDS_Face>> kept_after(after.size()), kept_before(before.size());
  bool blend_kept = false;
  for (size_t i = 0; i < after.size(); ++i)
    for (const TopoDS_Face& p : cut_after[i])
      if (Within(limits, p)) {
        kept_after[i].push_back(p);
        sew.Add(p);
        blend_kept = blend_kept || outcome->on_blend(BRep_Tool::Surface(after[i]));
      }
  if (!blend_kept) throw Fault{fault, {}};
  for (size_t i = 0; i < before.size(); ++i)
    for (const TopoDS_Face& p : cut_before[i])
      if (!Within(limits, p)) {
        kept_before[i].push_back(p);
        sew.Add(p);
      }
  sew.Perform();
  const TopoDS_Shape sewn = sew.SewedShape();
  ShapeUpgrade_UnifySameDomain unify(sewn, true, true, false);
  unify.Build();
  const Handle(BRepTools_History) joined = unify.History();
  // A piece as the result holds it.
  auto image = [&](const TopoDS_Face& p) {
    const TopoDS_Shape s = sew.IsModified(p) ? sew.Modified(p) : TopoDS_Shape(p);
    const TopTools_ListOfShape& m = joined->Modified(s);
    return m.IsEmpty() ? s : m.First();
  };
  // Each wall face's products: its pieces beyond the limits and the
  // pieces within them of what the blend made of it.
  BRepTools_History history;
  std::map<const TopoDS_TShape*, size_t> index_after;
  for (size_t i = 0; i < after.size(); ++i) index_after[after[i].TShape().get()] = i;
  for (size_t i = 0; i < before.size(); ++i) {
    std::vector<TopoDS_Shape> products;
    for (const TopoDS_Face& p : kept_before[i]) products.push_back(image(p));
    std::vector<TopoDS_Shape> made{before[i]};
    for (const TopoDS_Shape& m : outcome->history.Modified(before[i])) made.push_back(m);
    for (const TopoDS_Shape& m : made) {
      const auto at = index_after.find(m.TShape().get());
      if (at == index_after.end()) continue;
      for (const TopoDS_Face& p : kept_after[at->second]) products.push_back(image(p));
    }
    for (const TopoDS_Shape& p : products)
      if (!p.IsSame(before[i])) history.AddModified(before[i], p);
  }
  outcome->result = unify.Shape();
  outcome->history = history;
}

}  // namespace vx::fblend
