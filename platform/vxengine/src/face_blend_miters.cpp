// Sides whose faces meet at sharp edges: the side is cut into stretches of
// smoothly joined faces, each stretch is blended to the other side on its
// own, and consecutive stretch blends are cut where they meet, at the miter:
// the plane through the sharp edge that halves the walls' normals there
// (where the ball touches both walls).

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBndLib.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <Bnd_Box.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <numeric>

#include "face_blend_internal.h"

namespace vx::fblend {
namespace face_blend_miters {

// The unit normal of a wall face at p as the ball sees it; zero when the
// foot is not found.
gp_Vec WallNormal(int face, bool reversed, const gp_Pnt& p) {
  const TopoDS_Face& f = TopoDS::Face(get(face).shape);
  GeomAPI_ProjectPointOnSurf foot(p, BRep_Tool::Surface(f));
  if (foot.NbPoints() == 0) return gp_Vec();
  double u = 0, v = 0;
  foot.LowerDistanceParameters(u, v);
  gp_Pnt q;
  gp_Vec du, dv;
  BRep_Tool::Surface(f)->D1(u, v, q, du, dv);
  gp_Vec n = du ^ dv;
  if (n.Magnitude() < 1e-300) return gp_Vec();
  n.Normalize();
  if (f.Orientation() == TopAbs_REVERSED) n.Reverse();
  if (reversed) n.Reverse();
  return n;
}

// Edges of faces of separate bodies this close at their ends and middles
// lie along one another (kernel lengths).
constexpr double kAlongGap = 1e-6;

// Whether two edges run along one another: ends and middles together.
bool Coincident(const TopoDS_Edge& a, const TopoDS_Edge& b) {
  BRepAdaptor_Curve ca(a), cb(b);
  const gp_Pnt a0 = ca.Value(ca.FirstParameter()), a1 = ca.Value(ca.LastParameter());
  const gp_Pnt b0 = cb.Value(cb.FirstParameter()), b1 = cb.Value(cb.LastParameter());
  const bool ends = (a0.Distance(b0) <= kAlongGap && a1.Distance(b1) <= kAlongGap) ||
                    (a0.Distance(b1) <= kAlongGap && a1.Distance(b0) <= kAlongGap);
  if (!ends) return false;
  const gp_Pnt am = ca.Value(0.5 * (ca.FirstParameter() + ca.LastParameter()));
  BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(am).Vertex(), b);
  return d.IsDone() && d.NbSolution() > 0 && d.Value() <= kAlongGap;
}

// Whether the face holds the edge, or an edge along it when the face lies
// in another body.
bool OnFace(int face, const TopoDS_Edge& e) {
  for (TopExp_Explorer x(get(face).shape, TopAbs_EDGE); x.More(); x.Next())
    if (x.Current().IsSame(e)) return true;
  if (tag_of_shape(e) && get(tag_of_shape(e)).body == get(face).body) return false;
  for (TopExp_Explorer x(get(face).shape, TopAbs_EDGE); x.More(); x.Next())
    if (!BRep_Tool::Degenerated(TopoDS::Edge(x.Current())) && Coincident(TopoDS::Edge(x.Current()), e)) return true;
  return false;
}

// The edges two faces share; of faces of separate bodies, a's edges that run
// along one of b's (walls of several solids or sheets side by side).
std::vector<TopoDS_Edge> SharedEdges(int a, int b) {
  std::vector<TopoDS_Edge> out;
  TopTools_IndexedMapOfShape mine;
  TopExp::MapShapes(get(a).shape, TopAbs_EDGE, mine);
  TopTools_IndexedMapOfShape theirs;
  TopExp::MapShapes(get(b).shape, TopAbs_EDGE, theirs);
  const bool apart = get(a).body != get(b).body;
  for (int i = 1; i <= mine.Extent(); ++i) {
    const TopoDS_Edge& e = TopoDS::Edge(mine(i));
    if (BRep_Tool::Degenerated(e)) continue;
    bool along = theirs.Contains(e);
    for (int j = 1; apart && !along && j <= theirs.Extent(); ++j)
      along = !BRep_Tool::Degenerated(TopoDS::Edge(theirs(j))) && Coincident(e, TopoDS::Edge(theirs(j)));
    if (along) out.push_back(e);
  }
  return out;
}

// Whether two sharp edges are pieces of one joint: they touch at a vertex
// and run on smoothly there.
bool SameJoint(const TopoDS_Edge& a, const TopoDS_Edge& b) {
  if (a.IsSame(b)) return true;
  BRepAdaptor_Curve ca(a), cb(b);
  for (double ta : {ca.FirstParameter(), ca.LastParameter()})
    for (double tb : {cb.FirstParameter(), cb.LastParameter()}) {
      gp_Pnt pa, pb;
      gp_Vec da, db;
      ca.D1(ta, pa, da);
      cb.D1(tb, pb, db);
      if (pa.Distance(pb) > 1e-6 || da.Magnitude() < 1e-12 || db.Magnitude() < 1e-12) continue;
      if (da.IsParallel(db, 0.01)) return true;
    }
  return false;
}

// A point of the face a little way in from p on its boundary: toward the
// face's inner point in its parameters (a face that turns round half a
// cylinder has its inner point on the plane through both its edges).
gp_Pnt NearEdge(const TopoDS_Face& face, const gp_Pnt& p) {
  const gp_Pnt inner = InnerPoint(face);
  const Handle(Geom_Surface) s = BRep_Tool::Surface(face);
  GeomAPI_ProjectPointOnSurf at(p, s), in(inner, s);
  if (at.NbPoints() == 0 || in.NbPoints() == 0) return inner;
  double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  at.LowerDistanceParameters(u0, v0);
  in.LowerDistanceParameters(u1, v1);
  // A periodic parameter into the face's own range.
  double box[4];
  BRepTools::UVBounds(face, box[0], box[2], box[1], box[3]);
  double* uv[2][2] = {{&u0, &v0}, {&u1, &v1}};
  for (int d = 0; d < 2; ++d) {
    if (!(d == 0 ? s->IsUPeriodic() : s->IsVPeriodic())) continue;
    const double period = d == 0 ? s->UPeriod() : s->VPeriod(), slack = 1e-9 * period;
    for (auto& point : uv) {
      double& t = *point[d];
      while (t < box[d] - slack) t += period;
      while (t > box[d + 2] + slack) t -= period;
    }
  }
  return s->Value(u0 + 0.05 * (u1 - u0), v0 + 0.05 * (v1 - v0));
}

int Root(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

// Whether two sets of faces cross: their section has an edge.
bool Cross(const std::vector<TopoDS_Face>& a, const std::vector<TopoDS_Face>& b, double tolerance) {
  BRep_Builder builder;
  TopoDS_Compound ca, cb;
  builder.MakeCompound(ca);
  builder.MakeCompound(cb);
  for (const TopoDS_Face& f : a) builder.Add(ca, f);
  for (const TopoDS_Face& f : b) builder.Add(cb, f);
  BRepAlgoAPI_Section section(ca, cb, false);
  section.SetFuzzyValue(tolerance);
  section.Build();
  return section.IsDone() && !section.HasErrors() && TopExp_Explorer(section.Shape(), TopAbs_EDGE).More();
}

// The faces' part within `reach` of p (a box about it).
TopoDS_Shape Around(const std::vector<TopoDS_Face>& faces, const gp_Pnt& p, double reach, double tolerance) {
  BRep_Builder builder;
  TopoDS_Compound all;
  builder.MakeCompound(all);
  for (const TopoDS_Face& f : faces) builder.Add(all, f);
  const gp_Pnt corner(p.X() - reach, p.Y() - reach, p.Z() - reach);
  BRepAlgoAPI_Common common(all, BRepPrimAPI_MakeBox(corner, 2 * reach, 2 * reach, 2 * reach).Solid());
  common.SetFuzzyValue(tolerance);
  common.Build();
  if (!common.IsDone() || common.HasErrors()) throw Fault{VX_fxf_fault_unknown_c, {}};
  return common.Shape();
}

// Whether the face lies on the wrong side of a miter's plane next to the
// joint: most of its points within `reach` of the plane's origin (and off
// the plane) on the side not kept. A face with no such point is not.
bool WrongSide(const TopoDS_Face& face, const gp_Pln& plane, bool positive, double reach) {
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  const gp_Pnt o = plane.Location();
  const gp_Vec n(plane.Axis().Direction());
  constexpr int kGrid = 12;
  BRepTopAdaptor_FClass2d inside(face, kOccTol);
  int right = 0, wrong = 0;
  for (int i = 0; i < kGrid; ++i)
    for (int j = 0; j < kGrid; ++j) {
      const gp_Pnt2d uv(u0 + (u1 - u0) * (i + 0.5) / kGrid, v0 + (v1 - v0) * (j + 0.5) / kGrid);
      if (inside.Perform(uv) != TopAbs_IN) continue;
      const gp_Pnt q = surface->Value(uv.X(), uv.Y());
      const double side = gp_Vec(o, q).Dot(n);
      if (o.Distance(q) > reach || std::fabs(side) < 1e-3 * reach) continue;
      ++((side > 0) == positive ? right : wrong);
    }
  return wrong > right;
}

// Of a stretch blend cut into several pieces on its side of a miter, the
// one that lies along the stretch's walls (a closed blend round a wall is
// cut again further round).
void KeepNearest(const std::vector<int>& walls, Made* made) {
  if (made->faces.size() < 2) return;
  BRep_Builder builder;
  TopoDS_Compound wall;
  builder.MakeCompound(wall);
  for (int f : walls) builder.Add(wall, get(f).shape);
  size_t best = 0;
  double nearest = 1e300;
  for (size_t j = 0; j < made->faces.size(); ++j) {
    BRepExtrema_DistShapeShape d(made->faces[j], wall);
    if (d.IsDone() && d.NbSolution() > 0 && d.Value() < nearest) nearest = d.Value(), best = j;
  }
  made->faces = {made->faces[best]};
  made->walls = {made->walls[best]};
}

}  // namespace face_blend_miters

using namespace face_blend_miters;

std::optional<Stretches> SharpStretches(const Side sides[2], const bool reversed[2], double smooth) {
  std::optional<Stretches> found;
  for (int k = 0; k < 2; ++k) {
    const std::vector<int>& faces = sides[k].faces;
    const int n = static_cast<int>(faces.size());
    if (n < 2) continue;
    std::vector<int> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    struct Joint {
      int a, b;
      TopoDS_Edge edge;
    };
    std::vector<Joint> sharp;
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j)
        for (const TopoDS_Edge& e : SharedEdges(faces[i], faces[j])) {
          BRepAdaptor_Curve c(e);
          const gp_Pnt mid = c.Value(0.5 * (c.FirstParameter() + c.LastParameter()));
          const gp_Vec na = WallNormal(faces[i], reversed[k], mid), nb = WallNormal(faces[j], reversed[k], mid);
          if (na.Magnitude() < 0.5 || nb.Magnitude() < 0.5) continue;
          if (na.Angle(nb) <= smooth)
            parent[Root(parent, i)] = Root(parent, j);
          else
            sharp.push_back({i, j, e});
        }
    // Stretches: the groups of smoothly joined faces, in the order the sharp
    // edges chain them.
    std::vector<int> group_of(n), roots;
    for (int i = 0; i < n; ++i) {
      const int r = Root(parent, i);
      auto at = std::find(roots.begin(), roots.end(), r);
      if (at == roots.end()) roots.push_back(r), at = roots.end() - 1;
      group_of[i] = static_cast<int>(at - roots.begin());
    }
    const int groups = static_cast<int>(roots.size());
    if (groups < 2) continue;
    if (found) return std::nullopt;  // sharp edges on both sides: no chain of stretches
    // One joint per pair of neighbouring groups; a sharp edge inside a
    // stretch, a stretch that meets no other at a sharp edge or meets more
    // than two make no chain.
    std::vector<std::vector<std::pair<int, TopoDS_Edge>>> next(groups);
    bool chain = true;
    // Two stretches joined at two separate sharp edges close a ring: the
    // second edge is the ring's last joint.
    TopoDS_Edge ring_end;
    for (const Joint& j : sharp) {
      const int ga = group_of[j.a], gb = group_of[j.b];
      if (ga == gb) {
        chain = false;
        break;
      }
      const TopoDS_Edge* known = nullptr;
      for (const auto& [g, e] : next[ga])
        if (g == gb) known = &e;
      if (known && groups == 2 && ring_end.IsNull() && !SameJoint(*known, j.edge)) ring_end = j.edge;
      if (known) continue;
      next[ga].push_back({gb, j.edge});
      next[gb].push_back({ga, j.edge});
    }
    // The chain starts at an end stretch, the first face's when it is one.
    int start = -1;
    for (int g = 0; g < groups && chain; ++g) {
      if (next[g].size() > 2 || next[g].empty()) chain = false;
      if (next[g].size() == 1 && (start < 0 || g == group_of[0])) start = g;
    }
    if (!chain) continue;
    if (start < 0) start = group_of[0];
    Stretches s;
    s.side = k;
    std::vector<bool> seen(groups, false);
    for (int g = start, from = -1; g >= 0 && !seen[g];) {
      seen[g] = true;
      std::vector<int> members;
      for (int i = 0; i < n; ++i)
        if (group_of[i] == g) members.push_back(faces[i]);
      s.faces.push_back(members);
      int to = -1;
      for (const auto& [h, e] : next[g])
        if (h != from && !seen[h]) {
          to = h;
          s.edges.push_back(e);
          break;
        }
      // Round a ring: its last stretch meets the first again.
      if (to < 0 && !ring_end.IsNull() && static_cast<int>(s.faces.size()) == groups) {
        s.edges.push_back(ring_end);
        s.closed = true;
      } else if (to < 0)
        for (const auto& [h, e] : next[g])
          if (h == start && static_cast<int>(s.faces.size()) == groups && groups > 2) {
            s.edges.push_back(e);
            s.closed = true;
          }
      from = g;
      g = to;
    }
    if (static_cast<int>(s.faces.size()) != groups) continue;
    found = s;
  }
  return found;
}

gp_Pln MiterPlane(const Stretches& s, size_t i, const Side sides[2], const bool reversed[2], gp_Pnt* keep) {
  const TopoDS_Edge& e = s.edges[i];
  const int k = s.side;
  // Where the ball touches both walls: the edge's end nearer the other side.
  TopoDS_Compound other;
  BRep_Builder b;
  b.MakeCompound(other);
  for (int f : sides[1 - k].faces) b.Add(other, get(f).shape);
  BRepAdaptor_Curve c(e);
  double best = 1e300, at = c.FirstParameter();
  for (double t : {c.FirstParameter(), c.LastParameter()}) {
    BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(c.Value(t)).Vertex(), other);
    if (d.IsDone() && d.NbSolution() > 0 && d.Value() < best) best = d.Value(), at = t;
  }
  gp_Pnt p;
  gp_Vec tangent;
  c.D1(at, p, tangent);
  // The faces of the two stretches on the edge.
  const std::vector<int>& mine = s.faces[i];
  const std::vector<int>& theirs = s.faces[(i + 1) % s.faces.size()];
  int fa = 0, fb = 0;
  for (int f : mine)
    if (!fa && OnFace(f, e)) fa = f;
  for (int f : theirs)
    if (!fb && OnFace(f, e)) fb = f;
  if (!fa || !fb) throw Fault{VX_fxf_fault_unknown_c, {}};
  gp_Vec m = WallNormal(fa, reversed[k], p) - WallNormal(fb, reversed[k], p);
  if (tangent.Magnitude() > 1e-15) m -= tangent.Normalized() * m.Dot(tangent.Normalized());
  if (m.Magnitude() < 1e-9) throw Fault{VX_fxf_fault_unknown_c, {fa, fb}};
  *keep = NearEdge(TopoDS::Face(get(fa).shape), p);
  return gp_Pln(p, gp_Dir(m));
}

void PutMiters(std::vector<Made> pieces, const Stretches& s, const Side sides[2], const bool reversed[2],
               double reach, double tolerance, Made* made) {
  std::vector<gp_Pln> planes;
  std::vector<gp_Pnt> keeps;
  for (size_t j = 0; j < s.edges.size(); ++j) {
    gp_Pnt keep;
    planes.push_back(MiterPlane(s, j, sides, reversed, &keep));
    keeps.push_back(keep);
  }
  // Each stretch's blend cut back at the miters at its ends: where the two
  // stretches' blends cross (the ball touching both walls), else at the
  // plane; at the joint after it the side of its own face, at the one
  // before it the other. The cuts reach only round the joint (a plane or
  // the other blend may cross a stretch again far off), and a piece goes
  // that lies on the wrong side next to one of its joints.
  const std::vector<Made> whole = pieces;
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::vector<std::pair<size_t, bool>> cuts;  // joint, the plane's side kept
    for (int end = 0; end < 2; ++end) {
      if (!s.closed && ((end == 0 && i == 0) || (end == 1 && i + 1 == pieces.size()))) continue;
      const size_t joint = end == 0 ? (i + s.edges.size() - 1) % s.edges.size() : i;
      const size_t other = end == 0 ? (i + pieces.size() - 1) % pieces.size() : (i + 1) % pieces.size();
      const gp_Pln& plane = planes[joint];
      const double sign = gp_Vec(plane.Location(), keeps[joint]).Dot(gp_Vec(plane.Axis().Direction()));
      cuts.emplace_back(joint, end == 1 ? sign > 0 : sign < 0);
      const TopoDS_Shape tool =
          Cross(whole[i].faces, whole[other].faces, tolerance)
              ? Around(whole[other].faces, plane.Location(), reach, tolerance)
              : TopoDS_Shape(BRepBuilderAPI_MakeFace(plane, -reach, reach, -reach, reach).Face());
      SplitBy(tool, &pieces[i].faces, &pieces[i].walls, tolerance);
    }
    Made kept;
    for (size_t j = 0; j < pieces[i].faces.size(); ++j) {
      bool wrong = false;
      for (const auto& [joint, positive] : cuts)
        wrong = wrong || WrongSide(pieces[i].faces[j], planes[joint], positive, reach);
      if (wrong) continue;
      kept.faces.push_back(pieces[i].faces[j]);
      kept.walls.push_back(pieces[i].walls[j]);
    }
    if (kept.faces.empty()) throw Fault{VX_fxf_fault_insufficient_c, {}};
    pieces[i].faces = kept.faces;
    pieces[i].walls = kept.walls;
    KeepNearest(s.faces[i], &pieces[i]);
  }
  // One set of faces, the stretch blends sewn at their miter edges.
  BRepBuilderAPI_Sewing sew(10 * tolerance);
  for (const Made& p : pieces)
    for (const TopoDS_Face& f : p.faces) sew.Add(f);
  sew.Perform();
  made->faces.clear();
  made->walls.clear();
  for (const Made& p : pieces)
    for (size_t j = 0; j < p.faces.size(); ++j) {
      const TopoDS_Shape sewn = sew.IsModified(p.faces[j]) ? sew.Modified(p.faces[j]) : p.faces[j];
      if (sewn.ShapeType() != TopAbs_FACE) throw Fault{VX_fxf_fault_sheet_c, {}};
      made->faces.push_back(TopoDS::Face(sewn));
      made->walls.push_back(p.walls[j]);
    }
  made->runs.clear();
  for (const Made& p : pieces) made->runs.insert(made->runs.end(), p.runs.begin(), p.runs.end());
  for (size_t j = 0; j < s.edges.size(); ++j) made->miters.emplace_back(tag_of_shape(s.edges[j]), planes[j]);
}

}  // namespace vx::fblend
