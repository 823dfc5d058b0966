// What the face blend hands back besides its surface: the sheet cut by
// limit planes, caps and limit topologies, the blend entities with their
// sources, and the ribs.

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <gp_Pln.hxx>

#include <limits>

#include "face_blend_internal.h"
#include "vxengine/vx_face_blend.h"

namespace vx::fblend {

// The splitter stays with the caller, so after this returns it can still be asked which pieces
// each argument became, as Cut does through Modified. A warning alone does not count as a failure;
// only a build that is not done or reports errors throws.
void SplitOrFault(BRepAlgoAPI_Splitter& split, const TopTools_ListOfShape& args, const TopTools_ListOfShape& tools,
                  double tolerance) {
  split.SetArguments(args);
  split.SetTools(tools);
  // The tools can be shapes held in the entity records, such as caps and limit topologies. Without
  // this setting the operation may raise tolerances on those shared inputs, even for a blend that
  // later faults and must change nothing.
  split.SetNonDestructive(true);
  split.SetFuzzyValue(tolerance);
  split.Build();
  if (!split.IsDone() || split.HasErrors()) throw Fault{VX_fxf_fault_unknown_c, {}};
}

// The compound refers to the given shapes rather than copying their geometry. An empty list gives
// an empty compound, not a null shape.
TopoDS_Compound CompoundOf(const std::vector<TopoDS_Shape>& shapes) {
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (const TopoDS_Shape& s : shapes) b.Add(c, s);
  return c;
}

namespace face_blend_limits {

// The unit normal of a face's oriented surface at the foot of p, and the foot.
bool FaceNormal(const TopoDS_Face& face, const gp_Pnt& p, gp_Pnt* foot, gp_Vec* n) {
  const Handle(Geom_Surface) s = BRep_Tool::Surface(face);
  GeomAPI_ProjectPointOnSurf proj(p, s);
  // A bounded surface can have no perpendicular foot for a point lying beyond its border, so
  // callers must handle false.
  if (proj.NbPoints() == 0) return false;
  double u = 0, v = 0;
  proj.LowerDistanceParameters(u, v);
  gp_Vec du, dv;
  s->D1(u, v, *foot, du, dv);
  gp_Vec c = du ^ dv;
  // The cross product vanishes where the parameters collapse, as at a cone's apex. The foot has
  // been written by then, but the normal has not, so neither should be used after false.
  if (c.Magnitude() < 1e-300) return false;
  *n = c.Normalized() * (face.Orientation() == TopAbs_REVERSED ? -1.0 : 1.0);
  return true;
}

// The pieces of the faces cut by the tool, with the walls of their source.
void Cut(const Limit& limit, std::vector<TopoDS_Face>* faces, std::vector<std::vector<int>>* walls,
         double tolerance) {
  // All the faces go into one operation, not one each, so that pieces of neighbouring faces go on
  // sharing the edges between them.
  TopTools_ListOfShape args, tools;
  for (const TopoDS_Face& f : *faces) args.Append(f);
  tools.Append(limit.tool);
  BRepAlgoAPI_Splitter split;
  SplitOrFault(split, args, tools, tolerance);
  std::vector<TopoDS_Face> kept;
  std::vector<std::vector<int>> kept_walls;
  for (size_t i = 0; i < faces->size(); ++i) {
    std::vector<TopoDS_Face> pieces;
    const TopTools_ListOfShape& m = split.Modified((*faces)[i]);
    for (const TopoDS_Shape& p : m)
      if (p.ShapeType() == TopAbs_FACE) pieces.push_back(TopoDS::Face(p));
    // Modified lists nothing for a face the tool did not touch. That face then counts as its own
    // single piece and still has to pass the side test.
    if (pieces.empty()) pieces.push_back((*faces)[i]);
    for (const TopoDS_Face& p : pieces)
      if (limit.keeps(InnerPoint(p))) {
        kept.push_back(p);
        // Faces and walls are parallel lists: a face split in two puts its source's walls in
        // twice, keeping entry i of one matched to entry i of the other.
        kept_walls.push_back((*walls)[i]);
      }
  }
  // The fault is thrown before either list is assigned, so a cut that keeps nothing leaves the
  // caller's lists as they were.
  if (kept.empty()) throw Fault{limit.fault, {}};
  *faces = kept;
  *walls = kept_walls;
}

}  // namespace face_blend_limits

using namespace face_blend_limits;

gp_Pnt InnerPoint(const TopoDS_Face& face) {
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  const Handle(Geom_Surface) s = BRep_Tool::Surface(face);
  // Ever finer grids of cell centres are tried over the parameter box, at most 1 + 9 + 25 + 81 =
  // 116 points. A simple face answers with its middle at once; for n = 3 the fractions are 1/6,
  // 1/2 and 5/6, so no sample falls on the box's border.
  for (int n : {1, 3, 5, 9})
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const gp_Pnt2d uv(u0 + (u1 - u0) * (i + 0.5) / n, v0 + (v1 - v0) * (j + 0.5) / n);
        if (outline_state(face, uv, kOccTol) == TopAbs_IN) return s->Value(uv.X(), uv.Y());
      }
  // When no sample is inside, as on a very thin face, the box's middle is returned: on the
  // surface, but not necessarily within the outline.
  return s->Value(0.5 * (u0 + u1), 0.5 * (v0 + v1));
}


// This has to run before the cutting functions, which use the plane of each limit surface and the
// face of each cap without checking their kinds again.
void CheckLimits(const VX_FACE_make_blend_o_s& o, int partition) {
  auto same = [&](const Record& r) {
    if (r.partition != partition) fail(VX_ERROR_partition_mismatch);
  };
  if (o.have_limit_planes) {
    // A zero tag is an empty slot, so one plane alone is allowed, but asking for limit planes and
    // giving neither is an error.
    if (!o.limit_planes[0] && !o.limit_planes[1]) fail(VX_ERROR_bad_value);
    for (int p : o.limit_planes) {
      if (!p) continue;
      same(get(p, Kind::Surface));
      if (Handle(Geom_Plane)::DownCast(surface_of(p)).IsNull()) fail(VX_ERROR_bad_value);
    }
  }
  // The arrays are needed only when their count is above zero. This check comes before the loops
  // below because they index them directly.
  if (o.n_caps < 0 || o.n_limit_topols < 0 || (o.n_caps > 0 && (!o.caps || !o.reverse_caps)) ||
      (o.n_limit_topols > 0 && !o.limit_topols))
    fail(VX_ERROR_bad_value);
  for (int i = 0; i < o.n_caps; ++i) same(get(o.caps[i], Kind::Face));
  for (int i = 0; i < o.n_limit_topols; ++i) {
    const Record& r = get(o.limit_topols[i]);
    if (r.kind != Kind::Face && r.kind != Kind::Edge && r.kind != Kind::Body) fail(VX_ERROR_wrong_class);
    same(r);
  }
}

// The faces must not be empty, since the middle one is indexed. Each test captures its data by
// value, so the limits can outlive the options.
std::vector<Limit> PlaneAndCapLimits(const VX_FACE_make_blend_o_s& o, const std::vector<TopoDS_Face>& faces) {
  // Planes as faces over the faces' box.
  Bnd_Box box;
  for (const TopoDS_Face& f : faces) BRepBndLib::Add(f, box);
  // Every point of the sheet is within one box diagonal of the middle point, and the tool reaches
  // twice that each way, so it crosses the whole sheet. A box of 3 by 4 by 0 has the diagonal 5,
  // giving size 11 and a tool 22 wide (the box's own gap aside).
  const double size = 2.0 * std::sqrt(box.SquareExtent()) + 1.0;
  const gp_Pnt middle = InnerPoint(faces[faces.size() / 2]);
  std::vector<Limit> limits;
  if (o.have_limit_planes)
    for (int p : o.limit_planes) {
      if (!p) continue;
      const gp_Pln plane = Handle(Geom_Plane)::DownCast(surface_of(p))->Pln();
      const gp_Dir n = plane.Axis().Direction();
      const gp_Pnt origin = plane.Location();
      // About the foot of the sheet's middle.
      const gp_Pnt at = middle.Translated(gp_Vec(n) * -gp_Vec(origin, middle).Dot(gp_Vec(n)));
      const TopoDS_Face tool = BRepBuilderAPI_MakeFace(gp_Pln(at, n), -size, size, -size, size).Face();
      // The side the plane's normal points to is kept. For a plane at z = 2 with its normal along
      // +z, a piece at z = 5 measures 3 and stays, while one at z = 1 measures -1 and goes.
      limits.push_back({tool, [n, origin](const gp_Pnt& q) { return gp_Vec(origin, q).Dot(gp_Vec(n)) > 0.0; },
                        VX_fxf_fault_limit_c});
    }
  for (int i = 0; i < o.n_caps; ++i) {
    const TopoDS_Face cap = TopoDS::Face(get(o.caps[i]).shape);
    const bool reverse = o.reverse_caps[i] != 0;
    limits.push_back({cap,
                      [cap, reverse](const gp_Pnt& q) {
                        gp_Pnt foot;
                        gp_Vec n;
                        // A piece with no foot on the cap's surface is dropped whether or not the
                        // cap is reversed, because this return comes before the flip.
                        if (!FaceNormal(cap, q, &foot, &n)) return false;
                        return (gp_Vec(foot, q).Dot(n) > 0.0) != reverse;
                      },
                      VX_fxf_fault_cap_c});
  }
  return limits;
}

void CutByLimits(const VX_FACE_make_blend_o_s& o, std::vector<TopoDS_Face>* faces,
                 std::vector<std::vector<int>>* walls, double tolerance) {
  if (faces->empty()) return;
  // The middle is taken before any cut, so the topologies below choose the piece at the original
  // sheet's middle, even after planes and caps have trimmed it.
  const gp_Pnt middle = InnerPoint((*faces)[faces->size() / 2]);
  // The limits are worked out once from the uncut faces and applied in turn, so what remains is on
  // the kept side of every one.
  for (const Limit& limit : PlaneAndCapLimits(o, *faces)) Cut(limit, faces, walls, tolerance);
  // A topology: the piece at the sheet's middle stays.
  for (int i = 0; i < o.n_limit_topols; ++i) {
    // A topology has no side to test, so the cut keeps every piece and the choice is made
    // afterwards by distance.
    const Limit all_kept{get(o.limit_topols[i]).shape, [](const gp_Pnt&) { return true; }, VX_fxf_fault_limit_c};
    {
      std::vector<TopoDS_Face> all = *faces;
      std::vector<std::vector<int>> all_walls = *walls;
      Cut(all_kept, &all, &all_walls, tolerance);
      std::vector<TopoDS_Face> kept;
      std::vector<std::vector<int>> kept_walls;
      for (size_t j = 0; j < all.size(); ++j) {
        BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(middle).Vertex(), all[j]);
        if (d.IsDone() && d.NbSolution() > 0 && d.Value() <= 10 * tolerance) {
          kept.push_back(all[j]);
          kept_walls.push_back(all_walls[j]);
        }
      }
      // One face that comes back whole gives 1 kept of 1, meaning the topology parted nothing off.
      // None kept means no piece reaches the middle any more. Both are the limit fault.
      if (kept.empty() || kept.size() == all.size()) throw Fault{VX_fxf_fault_limit_c, {}};
      *faces = kept;
      *walls = kept_walls;
    }
  }
}

void CutToRun(const Handle(Geom_Surface)& surface, int along, double lo, double hi,
              std::vector<TopoDS_Face>* faces, std::vector<std::vector<int>>* walls, double tolerance) {
  if (faces->empty()) return;
  Bnd_Box box;
  for (const TopoDS_Face& f : *faces) BRepBndLib::Add(f, box);
  const double size = 2.0 * std::sqrt(box.SquareExtent()) + 1.0;
  // The parameter along the run of a point of the surface.
  auto along_at = [surface, along](const gp_Pnt& q) {
    GeomAPI_ProjectPointOnSurf foot(q, surface);
    // Comparisons with NaN are false, so a piece whose point has no foot fails the range test and
    // is dropped.
    if (foot.NbPoints() == 0) return std::numeric_limits<double>::quiet_NaN();
    double u = 0, v = 0;
    foot.LowerDistanceParameters(u, v);
    return along == 0 ? u : v;
  };
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  surface->Bounds(u0, u1, v0, v1);
  for (const double at : {lo, hi}) {
    // The section across the run there: the plane through three of its
    // points (the ball's sections are planar).
    const double across[2] = {along == 0 ? v0 : u0, along == 0 ? v1 : u1};
    gp_Pnt p[3];
    for (int i = 0; i < 3; ++i) {
      const double c = across[0] + (across[1] - across[0]) * i / 2.0;
      p[i] = along == 0 ? surface->Value(at, c) : surface->Value(c, at);
    }
    // Three points in a line, from a straight section, span no plane and cannot give a cutting
    // tool.
    gp_Vec n = gp_Vec(p[0], p[1]) ^ gp_Vec(p[0], p[2]);
    if (n.Magnitude() < 1e-300) throw Fault{VX_fxf_fault_unknown_c, {}};
    const gp_Pln plane(p[1], gp_Dir(n));
    const TopoDS_Face tool = BRepBuilderAPI_MakeFace(plane, -size, size, -size, size).Face();
    // Each pass tests only its own end and leaves the other open. With lo = 2 and hi = 7 on a
    // surface running from 0 to 10, the first pass leaves 2 to 10 and the second 2 to 7.
    const double keep_lo = at == lo ? lo : -1e300, keep_hi = at == hi ? hi : 1e300;
    const double slack = 1e-9 * (1.0 + std::fabs(hi - lo));
    Cut(Limit{tool,
              [along_at, keep_lo, keep_hi, slack](const gp_Pnt& q) {
                const double t = along_at(q);
                return t >= keep_lo - slack && t <= keep_hi + slack;
              },
              VX_fxf_fault_insufficient_c},
        faces, walls, tolerance);
  }
}

void SplitBy(const TopoDS_Shape& tool, std::vector<TopoDS_Face>* faces, std::vector<std::vector<int>>* walls,
             double tolerance) {
  // Nothing to split or no tool is not a fault here, and as every piece is kept, the cut's own
  // fault cannot arise.
  if (faces->empty() || tool.IsNull()) return;
  Cut(Limit{tool, [](const gp_Pnt&) { return true; }, VX_fxf_fault_insufficient_c}, faces, walls, tolerance);
}

void PutEntities(const Made& made, int* n_blends, int** blend_faces, VX_TOPOL_array_s** blend_walls) {
  std::vector<int> tags;
  std::vector<std::vector<int>> sources;
  for (size_t i = 0; i < made.faces.size(); ++i) {
    tags.push_back(tag_of_shape(made.faces[i]));
    sources.push_back(made.walls[i]);
  }
  const TopoDS_Shape& body = get(made.sheet).shape;
  TopTools_IndexedDataMapOfShapeListOfShape edge_faces;
  // The map is built from the whole body, so an edge of a blend sewn into its walls finds the wall
  // faces beside it, which the blend faces alone would not show.
  TopExp::MapShapesAndAncestors(body, TopAbs_EDGE, TopAbs_FACE, edge_faces);
  TopTools_MapOfShape done;
  for (size_t i = 0; i < made.faces.size(); ++i)
    for (TopExp_Explorer e(made.faces[i], TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
      // The map ignores orientation, so an edge shared by two blend faces is handled once, from
      // the first face that reaches it.
      if (!done.Add(edge) || BRep_Tool::Degenerated(edge)) continue;
      std::vector<int> from;
      bool between_blends = false;
      if (edge_faces.Contains(edge))
        for (const TopoDS_Shape& f : edge_faces.FindFromKey(edge)) {
          const int t = tag_of_shape(f);
          const std::vector<int>& own = made.walls[i];
          if (std::find(own.begin(), own.end(), t) != own.end()) from.push_back(t);
          for (const TopoDS_Face& b : made.faces) between_blends = between_blends || (!f.IsSame(made.faces[i]) && f.IsSame(b));
        }
      if (between_blends) {
        // A miter edge comes from the wall edge it crosses: the miter whose
        // plane it lies nearest.
        if (made.miters.empty()) continue;
        BRepAdaptor_Curve c(edge);
        const gp_Pnt mid = c.Value(0.5 * (c.FirstParameter() + c.LastParameter()));
        size_t nearest = 0;
        for (size_t m = 1; m < made.miters.size(); ++m)
          if (made.miters[m].second.Distance(mid) < made.miters[nearest].second.Distance(mid)) nearest = m;
        tags.push_back(tag_of_shape(edge));
        sources.push_back({made.miters[nearest].first});
        continue;
      }
      if (from.empty()) {
        // Alone: a contact edge lies on its wall face.
        BRepAdaptor_Curve c(edge);
        const gp_Pnt mid = c.Value(0.5 * (c.FirstParameter() + c.LastParameter()));
        for (int t : made.walls[i]) {
          // Only the edge's midpoint is measured. An end edge runs from one wall to the other, so
          // its middle normally stands off both and it falls through to the case below.
          BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(mid).Vertex(), get(t).shape);
          if (d.IsDone() && d.NbSolution() > 0 && d.Value() <= 1e-6 + BRep_Tool::Tolerance(edge)) from.push_back(t);
        }
      }
      // An end edge comes from both sides' walls.
      if (from.empty()) from = made.walls[i];
      tags.push_back(tag_of_shape(edge));
      sources.push_back(from);
    }
  if (blend_walls) {
    // This list runs parallel to the tags, faces first and then edges, and carries no length of
    // its own: the tag count serves for both.
    VX_TOPOL_array_s* list = alloc_array<VX_TOPOL_array_s>(tags.size());
    for (size_t b = 0; b < tags.size(); ++b)
      list[b] = VX_TOPOL_array_s{static_cast<int>(sources[b].size()), copy_array(sources[b])};
    *blend_walls = list;
  }
  put_tags(tags, n_blends, blend_faces);
}

RibAsk RibsOf(const VX_blend_rib_control_s& c) {
  RibAsk ask;
  ask.kind = c.kind;
  ask.ends = c.int_2 != 0;
  ask.curves = c.int_3 != 0;
  switch (c.kind) {
    case VX_blend_rib_none_c:
      break;
    case VX_blend_rib_count_c:
      ask.count = c.int_1;
      // Ribs at both ends need a count of at least 2; without them 1 is enough.
      if (ask.count < (ask.ends ? 2 : 1) || ask.count > 1000) throw Fault{VX_fxf_fault_bad_ribs_c, {}};
      break;
    case VX_blend_rib_spacing_c:
      ask.spacing = c.value;
      // Written as a negation so that NaN is refused along with zero and negative spacings.
      if (!(ask.spacing > 0.0)) throw Fault{VX_fxf_fault_bad_ribs_c, {}};
      break;
    default:
      throw Fault{VX_fxf_fault_bad_ribs_c, {}};
  }
  return ask;
}

void PutRibs(const RibsMade& ribs, const RibAsk& ask, VX_blend_rib_r_s* out) {
  const size_t n = ribs.parameters.size();
  // With no ribs the output structure is left untouched, so its initial values are the caller's to
  // set.
  if (n == 0) return;
  out->n_ribs = static_cast<int>(n);
  out->parameters = copy_array(ribs.parameters);
  std::vector<int> curves(n, 0);
  std::vector<VX_VECTOR_s> centres;
  for (size_t i = 0; i < n; ++i) {
    // The curve list is read only when curves were asked for, so it may be empty otherwise. A rib
    // without a curve keeps the tag 0, and the three arrays stay equally long.
    if (ask.curves && !ribs.curves[i].IsNull()) curves[i] = make_curve(ribs.curves[i]);
    centres.push_back(vx::out(ribs.centres[i]));
  }
  out->curves = copy_array(curves);
  out->centres = copy_array(centres);
}

}  // namespace vx::fblend
