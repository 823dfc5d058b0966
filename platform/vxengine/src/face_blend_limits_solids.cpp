// Limits of a blend sewn into the walls of several solids, or of solids and
// sheets. Between separate solids nothing closes the blend's ends; the
// limits do: the space round the blend within the limits, split by the blend
// face (and the sheet walls), gives the pieces between the blend and the
// walls (the material the blend takes off, the space it fills), which are
// applied to the solids united. Sheet walls are cut back to those pieces and
// joined to the solid. Beyond the limits the walls stay as they were (one
// body now).

#include <BRepAlgoAPI_BuilderAlgo.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Bnd_Box.hxx>

#include "face_blend_internal.h"
#include "vxengine/vx_face_blend.h"

namespace vx::fblend {
namespace face_blend_limits_solids {

// The shape's products through a history: its images, itself when the
// history left it alone, none when it was removed.
std::vector<TopoDS_Shape> Images(const BRepTools_History& h, const TopoDS_Shape& s) {
  std::vector<TopoDS_Shape> out;
  const TopTools_ListOfShape& m = h.Modified(s);
  for (const TopoDS_Shape& x : m) out.push_back(x);
  if (m.IsEmpty() && !h.IsRemoved(s)) out.push_back(s);
  return out;
}

double Distance(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  BRepExtrema_DistShapeShape d(a, b);
  return d.IsDone() && d.NbSolution() > 0 ? d.Value() : 1e300;
}

TopoDS_Shape Boolean(BRepAlgoAPI_BooleanOperation&& op, double tolerance, BRepTools_History* history = nullptr) {
  op.SetFuzzyValue(tolerance);
  op.Build();
  if (!op.IsDone() || op.HasErrors()) throw Fault{VX_fxf_fault_unknown_c, {}};
  if (history) *history = *op.History();
  return op.Shape();
}

// The union of the wall solids.
TopoDS_Shape United(const std::vector<TopoDS_Shape>& walls, double tolerance, BRepTools_History* history) {
  if (walls.size() == 1) return walls.front();
  TopTools_ListOfShape args, tools;
  args.Append(walls.front());
  for (size_t i = 1; i < walls.size(); ++i) tools.Append(walls[i]);
  BRepAlgoAPI_Fuse fuse;
  fuse.SetArguments(args);
  fuse.SetTools(tools);
  return Boolean(std::move(fuse), tolerance, history);
}

// The pieces of the shape split by the blend face (the limit topologies and
// the sheet walls) that the blend bounds and that hold none of the points on the
// ball's side of it: what lies between the blend and the walls, closed off
// by them and the limits short of the box of the space (`room`). With
// topologies, of those the pieces at the blend's middle.
TopoDS_Shape Between(const TopoDS_Shape& shape, const SolidsBlend& blend, const std::vector<TopoDS_Shape>& topologies,
                     const std::vector<TopoDS_Shape>& sheets, const std::vector<gp_Pnt>& ball_side, const gp_Pnt& middle,
                     const Bnd_Box& room, double tolerance) {
  std::vector<TopoDS_Shape> kept;
  if (!TopExp_Explorer(shape, TopAbs_SOLID).More()) return CompoundOf(kept);
  TopTools_ListOfShape args, tools;
  args.Append(shape);
  for (const TopoDS_Face& f : blend.faces) tools.Append(f);
  for (const TopoDS_Shape& t : topologies) tools.Append(t);
  for (const TopoDS_Shape& t : sheets) tools.Append(t);
  BRepAlgoAPI_Splitter split;
  SplitOrFault(split, args, tools, tolerance);
  auto on = [&](const Handle(Geom_Surface)& s) {
    return std::find(blend.surfaces.begin(), blend.surfaces.end(), s) != blend.surfaces.end();
  };
  const TopoDS_Vertex at = BRepBuilderAPI_MakeVertex(middle).Vertex();
  for (TopExp_Explorer x(split.Shape(), TopAbs_SOLID); x.More(); x.Next()) {
    bool holds = false;
    for (const gp_Pnt& p : ball_side) {
      BRepClass3d_SolidClassifier in(x.Current(), p, tolerance);
      holds = holds || in.State() == TopAbs_IN;
    }
    if (holds) continue;
    // Bounded by the blend, not only touching it along a contact.
    bool bounded = false;
    for (TopExp_Explorer f(x.Current(), TopAbs_FACE); f.More() && !bounded; f.Next())
      bounded = on(BRep_Tool::Surface(TopoDS::Face(f.Current())));
    if (!bounded) continue;
    // Closed off short of the space's own box.
    Bnd_Box piece;
    BRepBndLib::AddOptimal(x.Current(), piece, false, false);
    double p[6], r[6];
    piece.Get(p[0], p[1], p[2], p[3], p[4], p[5]);
    room.Get(r[0], r[1], r[2], r[3], r[4], r[5]);
    bool open = false;
    for (int i = 0; i < 3; ++i) open = open || p[i] <= r[i] + 10 * tolerance || p[i + 3] >= r[i + 3] - 10 * tolerance;
    if (open) continue;
    if (topologies.empty() || Distance(at, x.Current()) <= 10 * tolerance) kept.push_back(x.Current());
  }
  return CompoundOf(kept);
}

// The sheet walls' faces cut back to the change: their pieces that lie on
// it or in it go (the wall faces between the contacts and the corner, now
// bounding the solid), the rest stay; each wall face's products.
std::vector<TopoDS_Shape> CutBack(const std::vector<TopoDS_Shape>& sheets, const TopoDS_Shape& change,
                                  double tolerance, BRepTools_History* history) {
  TopTools_ListOfShape args, tools;
  for (const TopoDS_Shape& s : sheets)
    for (TopExp_Explorer f(s, TopAbs_FACE); f.More(); f.Next()) args.Append(f.Current());
  tools.Append(change);
  BRepAlgoAPI_Splitter split;
  SplitOrFault(split, args, tools, tolerance);
  std::vector<TopoDS_Shape> kept;
  for (const TopoDS_Shape& face : args)
    for (const TopoDS_Shape& p : Images(*split.History(), face)) {
      if (Distance(BRepBuilderAPI_MakeVertex(InnerPoint(TopoDS::Face(p))).Vertex(), change) <= 10 * tolerance) continue;
      kept.push_back(p);
      if (!p.IsSame(face)) history->AddModified(face, p);
    }
  return kept;
}

}  // namespace face_blend_limits_solids

using namespace face_blend_limits_solids;

Outcome LimitAttachedSolids(const VX_FACE_make_blend_o_s& o, const Side sides[2], const std::vector<int>& bodies,
                            const Handle(Geom_Surface)& surface, const VX_UVBOX_s& box, const CutBox* known,
                            double size, double tolerance) {
  // The blend face over its box, from contact to contact.
  const double* b = known ? known->box : box.param;
  BRepBuilderAPI_MakeFace whole(surface, b[0], b[2], b[1], b[3], tolerance);
  if (!whole.IsDone()) throw Fault{VX_fxf_fault_insufficient_c, {}};
  SolidsBlend blend;
  blend.faces = {whole.Face()};
  blend.surfaces = {surface};
  blend.known = known != nullptr;
  // Stations along the blend (on the caller's surface, whose contacts are
  // not known, across its middle).
  const int across = known && !known->contacts[0].empty() ? known->contacts[0].front().first : 0;
  auto at = [&](double c, double t) {
    const double a = b[across] + (b[across + 2] - b[across]) * c;
    const double l = b[1 - across] + (b[3 - across] - b[1 - across]) * t;
    return across == 0 ? surface->Value(a, l) : surface->Value(l, a);
  };
  constexpr int kStations = 64;
  for (int i = 0; i <= kStations; ++i) {
    const double t = double(i) / kStations;
    blend.stations.push_back({at(0.5, t), {at(0.0, t), at(1.0, t)}});
  }
  return SolidsChange(o, sides, bodies, blend, size, tolerance);
}

Outcome SolidsChange(const VX_FACE_make_blend_o_s& o, const Side sides[2], const std::vector<int>& bodies,
                     const SolidsBlend& blend, double size, double tolerance) {
  std::vector<TopoDS_Shape> solids, sheets;
  for (int b : bodies) (TopExp_Explorer(get(b).shape, TopAbs_SOLID).More() ? solids : sheets).push_back(get(b).shape);
  if (solids.empty()) fail(VX_ERROR_bad_value);
  BRepTools_History history;
  const TopoDS_Shape united = United(solids, tolerance, &history);
  // Each side's faces as the union holds them.
  std::vector<TopoDS_Shape> side_faces[2];
  for (int k = 0; k < 2; ++k)
    for (int f : sides[k].faces)
      for (const TopoDS_Shape& i : Images(history, get(f).shape)) side_faces[k].push_back(i);
  if (side_faces[0].empty() || side_faces[1].empty()) throw Fault{VX_fxf_fault_wall_c, {}};
  const TopoDS_Compound wall_of[2] = {CompoundOf(side_faces[0]), CompoundOf(side_faces[1])};
  const TopoDS_Compound faces = CompoundOf(std::vector<TopoDS_Shape>(blend.faces.begin(), blend.faces.end()));
  Bnd_Box extent;
  BRepBndLib::Add(faces, extent);
  if (!(size > 0.0)) size = 0.5 * std::sqrt(extent.SquareExtent());
  // The stations whose section's middle lies on every limit's kept side and
  // whose contacts lie on the walls (on the caller's surface: the middle
  // within twice its size of both walls); at each, the point on the ball's
  // side (halfway from the section's middle to its chord's). The middle of
  // those kept stands for the blend's.
  auto from_wall = [&](const gp_Pnt& q, int k) { return Distance(BRepBuilderAPI_MakeVertex(q).Vertex(), wall_of[k]); };
  const std::vector<Limit> cuts = PlaneAndCapLimits(o, blend.faces);
  std::vector<gp_Pnt> kept, ball_side;
  bool on_walls = false;
  for (const SolidsBlend::Station& st : blend.stations) {
    const gp_Pnt& mid = st.mid;
    const double on = 10 * tolerance;
    const bool between =
        blend.known ? (from_wall(st.ends[0], 0) <= on && from_wall(st.ends[1], 1) <= on) ||
                          (from_wall(st.ends[0], 1) <= on && from_wall(st.ends[1], 0) <= on)
                    : from_wall(mid, 0) <= 2 * size + tolerance && from_wall(mid, 1) <= 2 * size + tolerance;
    if (!between) continue;
    on_walls = true;
    bool in = true;
    for (const Limit& c : cuts) in = in && c.keeps(mid);
    if (!in) continue;
    kept.push_back(mid);
    ball_side.push_back(gp_Pnt(0.5 * (mid.XYZ() + 0.5 * (st.ends[0].XYZ() + st.ends[1].XYZ()))));
  }
  // No station between the walls is the blend's range; none kept, the limits'.
  if (!on_walls) throw Fault{VX_fxf_fault_range_c, {}};
  if (kept.empty()) throw Fault{o.n_caps > 0 ? VX_fxf_fault_cap_c : VX_fxf_fault_limit_c, {}};
  gp_XYZ sum(0, 0, 0);
  for (const gp_Pnt& q : kept) sum += q.XYZ();
  const gp_Pnt centroid(sum / static_cast<double>(kept.size()));
  gp_Pnt middle = kept.front();
  for (const gp_Pnt& q : kept)
    if (q.Distance(centroid) < middle.Distance(centroid)) middle = q;
  // The space round the blend within the limit planes and caps; limit
  // topologies (an edge swept along the blend's normal) split it with the
  // blend face; one that misses the blend face is the fault limit.
  Bnd_Box room = extent;
  room.Enlarge(4.0 * size);
  double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
  room.Get(x0, y0, z0, x1, y1, z1);
  TopoDS_Shape space = BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape();
  for (const TopoDS_Shape& side : LimitHalfSpaces(o)) space = Boolean(BRepAlgoAPI_Common(space, side), tolerance);
  std::vector<TopoDS_Shape> topologies;
  for (int i = 0; i < o.n_limit_topols; ++i) {
    topologies.push_back(LimitTopologyTool(o.limit_topols[i], blend.faces, 2.0 * size));
    if (Distance(topologies.back(), faces) > 10 * tolerance) throw Fault{VX_fxf_fault_limit_c, {o.limit_topols[i]}};
  }
  // What lies between the blend and the walls: material taken off, space
  // filled; neither is a blend the walls and limits do not close.
  const TopoDS_Shape taken = Between(Boolean(BRepAlgoAPI_Common(space, united), tolerance), blend, topologies,
                                     sheets, ball_side, middle, room, tolerance);
  const TopoDS_Shape added = Between(Boolean(BRepAlgoAPI_Cut(space, united), tolerance), blend, topologies,
                                     sheets, ball_side, middle, room, tolerance);
  if (!TopExp_Explorer(taken, TopAbs_SOLID).More() && !TopExp_Explorer(added, TopAbs_SOLID).More())
    throw Fault{VX_fxf_fault_range_c, {}};
  Outcome outcome{TopoDS_Shape(), blend.surfaces.front(), {}, {}};
  outcome.stretch_surfaces.assign(blend.surfaces.begin() + 1, blend.surfaces.end());
  ApplyChange(united, taken, added, &outcome, tolerance);
  if (BlendFacesOf(outcome).empty()) throw Fault{VX_fxf_fault_range_c, {}};
  history.Merge(outcome.history);
  outcome.history = history;
  if (sheets.empty()) return outcome;
  // Sheet walls: cut back to the change and joined to the solid along the
  // edges they share with it (one body of a solid and sheets).
  BRepTools_History cut_back;
  const std::vector<TopoDS_Shape> pieces = CutBack(sheets, CompoundOf({taken, added}), tolerance, &cut_back);
  TopTools_ListOfShape args;
  args.Append(outcome.result);
  for (const TopoDS_Shape& p : pieces) args.Append(p);
  BRepAlgoAPI_BuilderAlgo join;
  join.SetArguments(args);
  join.SetFuzzyValue(tolerance);
  join.Build();
  if (!join.IsDone() || join.HasErrors()) throw Fault{VX_fxf_fault_unknown_c, {}};
  const Handle(BRepTools_History) joined = join.History();
  // Each wall face's products in the joined body.
  BRepTools_History products;
  auto pass_on = [&](const TopoDS_Shape& face, const BRepTools_History& before) {
    for (const TopoDS_Shape& i : Images(before, face))
      for (const TopoDS_Shape& j : Images(*joined, i))
        if (!j.IsSame(face)) products.AddModified(face, j);
  };
  for (const TopoDS_Shape& s : solids)
    for (TopExp_Explorer f(s, TopAbs_FACE); f.More(); f.Next()) pass_on(f.Current(), outcome.history);
  for (const TopoDS_Shape& s : sheets)
    for (TopExp_Explorer f(s, TopAbs_FACE); f.More(); f.Next()) pass_on(f.Current(), cut_back);
  outcome.result = join.Shape();
  outcome.history = products;
  return outcome;
}

}  // namespace vx::fblend
