// Blends between wall face sets with the caller's blend surface: section,
// split, keep the sides the blend continues, sew.

#include <BRepAlgoAPI_Section.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepLib.hxx>
#include <BRepTools.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GProp_GProps.hxx>
#include <Bnd_Box.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepTools_History.hxx>
#include <Geom_BSplineSurface.hxx>
#include <gp_Pln.hxx>
#include <ShapeFix_Shell.hxx>
#include <ShapeFix_Solid.hxx>
#include <TopoDS_Iterator.hxx>

#include <set>

#include "face_blend_internal.h"
#include "kernel.h"
#include "vxengine/vx_face_blend.h"

namespace vx {
namespace {

using fblend::CutBox;
using fblend::Fault;
using fblend::Side;

double EdgeLength(const TopoDS_Shape& e) {
  GProp_GProps g;
  BRepGProp::LinearProperties(e, g);
  return g.Mass();
}

// Whether two faces on one surface are the same piece: area and centroid
// (faces cut apart on one plane may have the same area).
bool SamePiece(const TopoDS_Shape& a, const TopoDS_Shape& b, double tolerance) {
  GProp_GProps ga, gb;
  BRepGProp::SurfaceProperties(a, ga);
  BRepGProp::SurfaceProperties(b, gb);
  return std::fabs(ga.Mass() - gb.Mass()) <= 1e-9 * (1.0 + ga.Mass()) &&
         ga.CentreOfMass().Distance(gb.CentreOfMass()) <= tolerance;
}

std::vector<TopoDS_Shape> EdgesOf(const TopoDS_Shape& s) {
  std::vector<TopoDS_Shape> out;
  TopTools_IndexedMapOfShape m;
  TopExp::MapShapes(s, TopAbs_EDGE, m);
  for (int i = 1; i <= m.Extent(); ++i) out.push_back(m(i));
  return out;
}

// The section edges of the blend face with faces; none when the section
// cannot be built.
std::vector<TopoDS_Shape> SectionWith(const TopoDS_Face& blend, const std::vector<TopoDS_Shape>& faces,
                                      double tolerance) {
  if (faces.empty()) return {};
  BRepAlgoAPI_Section section(blend, fblend::CompoundOf(faces), false);
  section.ComputePCurveOn1(true);
  section.ComputePCurveOn2(true);
  section.Approximation(true);
  section.SetFuzzyValue(tolerance);
  section.SetNonDestructive(true);
  section.Build();
  if (!section.IsDone() || section.HasErrors()) return {};
  return EdgesOf(section.Shape());
}

// Middle point and unit tangent of an edge.
void EdgeMiddle(const TopoDS_Edge& e, gp_Pnt* p, gp_Vec* t) {
  BRepAdaptor_Curve c(e);
  const double m = 0.5 * (c.FirstParameter() + c.LastParameter());
  gp_Vec d;
  c.D1(m, *p, d);
  *t = d.Magnitude() > 1e-15 ? d.Normalized() : gp_Vec();
}

// The foot of the point on the surface: its parameters and first
// derivatives; false when there is none.
bool FootOf(const Handle(Geom_Surface)& s, const gp_Pnt& p, double* u, double* v, gp_Vec* su, gp_Vec* sv) {
  GeomAPI_ProjectPointOnSurf proj(p, s);
  if (proj.NbPoints() == 0) return false;
  proj.LowerDistanceParameters(*u, *v);
  gp_Pnt q;
  s->D1(*u, *v, q, *su, *sv);
  return true;
}

// The parameters on the face of a point of its boundary edge, from the
// edge's curve on the face (a projection on a closed rational surface may
// find another foot), else by projection; false when there are none.
bool UvOnEdge(const TopoDS_Face& face, const TopoDS_Edge& edge, const gp_Pnt& p, double tolerance, double* u,
              double* v, gp_Vec* su, gp_Vec* sv) {
  const Handle(Geom_Surface) on = BRep_Tool::Surface(face);
  double first = 0, last = 0;
  const Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(edge, face, first, last);
  if (!pc.IsNull()) {
    const gp_Pnt2d uv = pc->Value(0.5 * (first + last));
    gp_Pnt q;
    on->D1(uv.X(), uv.Y(), q, *su, *sv);
    if (q.Distance(p) <= std::max(10.0 * tolerance, BRep_Tool::Tolerance(edge))) {
      *u = uv.X();
      *v = uv.Y();
      return true;
    }
  }
  return FootOf(on, p, u, v, su, sv);
}

// Unit direction into the face at the middle p of its boundary edge, across
// the edge direction and in the face's tangent plane; zero when neither side
// is in.
gp_Vec InwardAt(const TopoDS_Face& face, const TopoDS_Edge& edge, const gp_Pnt& p, const gp_Vec& edge_dir,
                double step, double tolerance) {
  double u0 = 0, v0 = 0;
  gp_Vec su, sv;
  if (!UvOnEdge(face, edge, p, tolerance, &u0, &v0, &su, &sv)) return gp_Vec();
  gp_Vec m = (su ^ sv) ^ edge_dir;
  if (m.Magnitude() < 1e-15) return gp_Vec();
  m.Normalize();
  // The step along m in the face's parameters, classified there.
  const double a11 = su.Dot(su), a12 = su.Dot(sv), a22 = sv.Dot(sv), det = a11 * a22 - a12 * a12;
  if (std::fabs(det) < 1e-30) return gp_Vec();
  const double du = (a22 * su.Dot(m) - a12 * sv.Dot(m)) / det, dv = (a11 * sv.Dot(m) - a12 * su.Dot(m)) / det;
  for (double sign : {1.0, -1.0}) {
    BRepClass_FaceClassifier in(face, gp_Pnt2d(u0 + sign * step * du, v0 + sign * step * dv), tolerance);
    if (in.State() == TopAbs_IN) return sign * m;
  }
  return gp_Vec();
}



// ---- ends of the blend surface lying on a wall -------------------------------
//
// A blend surface that holds tangency with a wall and was grown past its
// contact line runs on along the wall: there it is no blend, and its section
// with the wall is no contact line. Such an end of the parameter box is cut
// back to where the surface leaves the wall, and its iso line there is the
// contact with that wall.

// The point of the surface at parameter t across the end (dir 0: u, 1: v)
// and s in [0, 1] along it.
gp_Pnt IsoPoint(const Handle(Geom_Surface)& surface, const double box[4], int dir, double t, double s) {
  const double along = dir == 0 ? box[1] + s * (box[3] - box[1]) : box[0] + s * (box[2] - box[0]);
  return dir == 0 ? surface->Value(t, along) : surface->Value(along, t);
}

// Whether the iso line at t lies on the faces within the distance: every
// sample on the surface of its nearest face (the line may run on past the
// faces' bounds), one of them on a face.
bool IsoOnFaces(const Handle(Geom_Surface)& surface, const double box[4], int dir, double t,
                const TopoDS_Compound& faces, double distance) {
  constexpr int kSamples = 9;
  bool on_a_face = false;
  for (int i = 0; i < kSamples; ++i) {
    const gp_Pnt p = IsoPoint(surface, box, dir, t, i / double(kSamples - 1));
    BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(p).Vertex(), faces);
    if (!d.IsDone() || d.NbSolution() < 1) return false;
    if (d.Value() <= distance) {
      on_a_face = true;
      continue;
    }
    const TopoDS_Shape nearest = d.SupportOnShape2(1);
    if (nearest.ShapeType() != TopAbs_FACE && nearest.ShapeType() != TopAbs_EDGE &&
        nearest.ShapeType() != TopAbs_VERTEX)
      return false;
    // The face of the nearest support: the support itself or a face holding it.
    TopoDS_Face face;
    if (nearest.ShapeType() == TopAbs_FACE) {
      face = TopoDS::Face(nearest);
    } else {
      for (TopExp_Explorer f(faces, TopAbs_FACE); f.More() && face.IsNull(); f.Next())
        for (TopExp_Explorer x(f.Current(), nearest.ShapeType()); x.More(); x.Next())
          if (x.Current().IsSame(nearest)) {
            face = TopoDS::Face(f.Current());
            break;
          }
    }
    if (face.IsNull()) return false;
    GeomAPI_ProjectPointOnSurf foot(p, BRep_Tool::Surface(face));
    if (foot.NbPoints() == 0 || foot.LowerDistance() > distance) return false;
  }
  return on_a_face;
}

// The knots of the surface in the direction, or none.
std::vector<double> KnotsOf(const Handle(Geom_Surface)& surface, int dir) {
  Handle(Geom_BSplineSurface) b = Handle(Geom_BSplineSurface)::DownCast(surface);
  std::vector<double> out;
  if (b.IsNull()) return out;
  const int n = dir == 0 ? b->NbUKnots() : b->NbVKnots();
  for (int i = 1; i <= n; ++i) out.push_back(dir == 0 ? b->UKnot(i) : b->VKnot(i));
  return out;
}

// Where the surface leaves the faces going in from one end of the box
// (end 0 the low, 1 the high parameter); the end itself when it does not
// lie on them. The surface leaves them at the last knot up to which its
// spans coincide with them; without such a knot, at the last iso line
// found on them.
double LeavingParameter(const Handle(Geom_Surface)& surface, const double box[4], int dir, int end,
                        const TopoDS_Compound& faces, double tolerance) {
  const double lo = box[dir], hi = box[dir + 2];
  const double from = end == 0 ? lo : hi, sign = end == 0 ? 1.0 : -1.0;
  if (!IsoOnFaces(surface, box, dir, from, faces, tolerance)) return from;
  // The part of the box near the end that lies on the faces, to a step.
  constexpr int kSteps = 64;
  const double step = (hi - lo) / kSteps;
  double last_on = from;
  for (int i = 1; i < kSteps; ++i) {
    const double t = from + sign * i * step;
    if (!IsoOnFaces(surface, box, dir, t, faces, tolerance)) break;
    last_on = t;
  }
  // Spans that coincide with the faces, knot by knot from the end.
  std::vector<double> knots = KnotsOf(surface, dir);
  if (end == 1) std::reverse(knots.begin(), knots.end());
  const double reach = last_on + sign * step;
  double leaving = from;
  bool knot_found = false;
  for (double k : knots) {
    if (sign * (k - from) <= 0.0) continue;
    if (sign * (k - reach) > 0.0) break;
    if (!IsoOnFaces(surface, box, dir, 0.5 * (leaving + k), faces, 1e-2 * tolerance) ||
        !IsoOnFaces(surface, box, dir, k, faces, tolerance))
      break;
    leaving = k;
    knot_found = true;
  }
  return knot_found ? leaving : last_on;
}

// The box cut back at ends that lie on a side's faces; for each side, the
// ends (dir, end) that became its contact lines.

CutBox CutBackEnds(const Handle(Geom_Surface)& surface, const VX_UVBOX_s& given, Side sides[2], double tolerance) {
  CutBox cut;
  std::copy(given.param, given.param + 4, cut.box);
  TopoDS_Compound faces[2];
  for (int k = 0; k < 2; ++k) {
    std::vector<TopoDS_Shape> shapes;
    for (int f : sides[k].faces) shapes.push_back(get(f).shape);
    faces[k] = fblend::CompoundOf(shapes);
  }
  const double original[4] = {cut.box[0], cut.box[1], cut.box[2], cut.box[3]};
  for (int dir = 0; dir < 2; ++dir)
    for (int end = 0; end < 2; ++end)
      for (int k = 0; k < 2; ++k) {
        const double t = LeavingParameter(surface, original, dir, end, faces[k], tolerance);
        if (t == original[dir + 2 * end]) continue;
        cut.box[dir + 2 * end] = t;
        cut.contacts[k].emplace_back(dir, end);
        break;
      }
  return cut;
}

// The edge of the face along the iso line at the box end.
std::vector<TopoDS_Shape> EndEdges(const TopoDS_Face& face, const Handle(Geom_Surface)& surface, const double box[4],
                                   int dir, int end, double tolerance) {
  std::vector<TopoDS_Shape> out;
  const double t = box[dir + 2 * end];
  // Read on the edge's curve in the face's parameters: both ends and the
  // middle at t.
  (void)surface;
  (void)tolerance;
  for (const TopoDS_Shape& e : EdgesOf(face)) {
    double first = 0, last = 0;
    const Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(TopoDS::Edge(e), face, first, last);
    if (pc.IsNull()) continue;
    bool on = true;
    for (double s : {first, 0.5 * (first + last), last}) {
      const gp_Pnt2d q = pc->Value(s);
      on = on && std::fabs((dir == 0 ? q.X() : q.Y()) - t) < 1e-9 * (1.0 + std::fabs(t));
    }
    if (on) out.push_back(e);
  }
  return out;
}

// ---- the kernel's rolling ball ----------------------------------------------
//
// Between planar walls the ball of radius r rolls along the line where the
// walls offset by r towards their (turned) normals meet: the blend is the
// cylinder about it, from the contact with one wall round to the other:
// its two u ends are the contact lines.

// The wall plane of a side, its normal as the blend sees it; none when a
// face of the side is not planar or not in the first face's plane.
bool SidePlane(const Side& side, bool reversed, gp_Pln* plane) {
  for (size_t i = 0; i < side.faces.size(); ++i) {
    const TopoDS_Face& f = TopoDS::Face(get(side.faces[i]).shape);
    Handle(Geom_Plane) g = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(f));
    if (g.IsNull()) return false;
    gp_Pln p = g->Pln();
    if (f.Orientation() == TopAbs_REVERSED) p.SetAxis(p.Axis().Reversed());
    if (reversed) p.SetAxis(p.Axis().Reversed());
    if (i == 0) {
      *plane = p;
    } else if (!p.Axis().IsParallel(plane->Axis(), 1e-9) || plane->Distance(p.Location()) > kOccTol) {
      return false;
    }
  }
  return !side.faces.empty();
}

}  // namespace
}  // namespace vx

namespace vx::fblend {

TopAbs_Orientation UseIn(const TopoDS_Shape& face, const TopoDS_Shape& edge) {
  for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next())
    if (e.Current().IsSame(edge)) return e.Current().Orientation();
  return TopAbs_EXTERNAL;
}

bool BallRolls(const Side sides[2]) {
  gp_Pln planes[2];
  if (SidePlane(sides[0], false, &planes[0]) && SidePlane(sides[1], false, &planes[1])) return true;
  return OneSurface(sides[0]) && OneSurface(sides[1]);
}

Handle(Geom_Surface) RollingBall(Side sides[2], const bool reversed[2], double radius, double tolerance,
                                 CutBox* cut) {
  if (!(radius > tolerance)) throw Fault{VX_fxf_fault_small_c, {}, {radius, tolerance}};
  gp_Pln planes[2];
  for (int k = 0; k < 2; ++k)
    if (!SidePlane(sides[k], reversed[k], &planes[k])) return fblend::CurvedRollingBall(sides, reversed, radius, tolerance, cut);
  const gp_Vec n1(planes[0].Axis().Direction()), n2(planes[1].Axis().Direction());
  gp_Vec axis = n1 ^ n2;
  if (axis.Magnitude() < 1e-9) throw Fault{VX_fxf_fault_wall_c, sides[0].faces};
  axis.Normalize();
  // The centre line: on both walls offset by the radius.
  const double h1 = n1.Dot(gp_Vec(planes[0].Location().XYZ())) + radius;
  const double h2 = n2.Dot(gp_Vec(planes[1].Location().XYZ())) + radius;
  const double c = n1.Dot(n2), det = 1.0 - c * c;
  const gp_Vec centre = ((h1 - h2 * c) / det) * n1 + ((h2 - h1 * c) / det) * n2;
  // From the contact with the first wall round to the second.
  gp_Dir x(-n1), z(axis);
  gp_Dir y = z.Crossed(x);
  double sweep = std::atan2(gp_Vec(-n2).Dot(gp_Vec(y)), gp_Vec(-n2).Dot(gp_Vec(x)));
  if (sweep < 0) {
    z.Reverse();
    sweep = -sweep;
  }
  // Along the axis over every wall face, and a margin.
  double lo = 1e300, hi = -1e300;
  for (int k = 0; k < 2; ++k)
    for (int f : sides[k].faces)
      for (TopExp_Explorer v(get(f).shape, TopAbs_VERTEX); v.More(); v.Next()) {
        const double t = gp_Vec(centre.XYZ(), BRep_Tool::Pnt(TopoDS::Vertex(v.Current())).XYZ()).Dot(gp_Vec(z));
        lo = std::min(lo, t);
        hi = std::max(hi, t);
      }
  const double margin = 0.1 * (hi - lo) + 2 * radius;
  const gp_Ax3 frame(gp_Pnt(centre.XYZ()), z, x);
  Handle(Geom_CylindricalSurface) cylinder = new Geom_CylindricalSurface(frame, radius);
  // The contact lines are its u ends: the first side's at 0, the second's at
  // the sweep.
  const double box[4] = {0.0, lo - margin, sweep, hi + margin};
  std::copy(box, box + 4, cut->box);
  cut->contacts[0] = {{0, 0}};
  cut->contacts[1] = {{0, 1}};
  return cylinder;
}

// Works the blend out on shapes alone; a fault is thrown as Fault.
// Known: the box and contact ends when the caller has them (the rolling
// ball), else they are found on the walls.
Outcome Blend(Side sides[2], const std::vector<int>& bodies, bool reversed[2], const Handle(Geom_Surface)& surface,
              const VX_UVBOX_s& box, double tolerance, const CutBox* known) {
  const CutBox cut = known ? *known : CutBackEnds(surface, box, sides, tolerance);
  if (known && !cut.check_whole)
    if (std::optional<Outcome> one_pass = PlanarBlend(sides, bodies, surface, cut, tolerance))
      return *one_pass;
  BRepBuilderAPI_MakeFace mf(surface, cut.box[0], cut.box[2], cut.box[1], cut.box[3], tolerance);
  if (!mf.IsDone()) throw Fault{VX_fxf_fault_insufficient_c, {}};
  const TopoDS_Face blend = mf.Face();
  // Sections with each side's faces (an end of the blend lying on them is
  // its contact line), then with the other faces of the wall bodies (they
  // close the blend off at its ends).
  std::set<int> wall_faces;
  std::vector<TopoDS_Shape> tools;
  for (int k = 0; k < 2; ++k) {
    std::vector<TopoDS_Shape> faces;
    for (int f : sides[k].faces) {
      faces.push_back(get(f).shape);
      wall_faces.insert(f);
    }
    if (cut.contacts[k].empty()) {
      sides[k].sections = SectionWith(blend, faces, tolerance);
    } else {
      for (const auto& [dir, end] : cut.contacts[k]) {
        const std::vector<TopoDS_Shape> edges = EndEdges(blend, surface, cut.box, dir, end, tolerance);
        sides[k].sections.insert(sides[k].sections.end(), edges.begin(), edges.end());
      }
    }
    if (sides[k].sections.empty()) throw Fault{VX_fxf_fault_wall_c, sides[k].faces};
    tools.insert(tools.end(), sides[k].sections.begin(), sides[k].sections.end());
  }
  // Only faces that come near the blend face can meet it or its sections;
  // the others pass through the split as they are.
  Bnd_Box near;
  BRepBndLib::Add(blend, near);
  near.Enlarge(2 * tolerance);
  std::vector<TopoDS_Shape> others, touched;
  for (int b : bodies)
    for (TopExp_Explorer e(get(b).shape, TopAbs_FACE); e.More(); e.Next()) {
      Bnd_Box box;
      BRepBndLib::Add(e.Current(), box);
      if (box.IsOut(near)) continue;
      touched.push_back(e.Current());
      const int t = tag_of_shape(e.Current());
      if (!wall_faces.count(t)) others.push_back(e.Current());
    }
  std::vector<TopoDS_Shape> caps = SectionWith(blend, others, tolerance);
  tools.insert(tools.end(), caps.begin(), caps.end());
  // One split of the blend face and the wall faces near it: they share the
  // images of the section edges.
  TopTools_ListOfShape args, tool_list;
  args.Append(blend);
  for (const TopoDS_Shape& f : touched) args.Append(f);
  for (const TopoDS_Shape& t : tools) tool_list.Append(t);
  BRepAlgoAPI_Splitter split;
  SplitOrFault(split, args, tool_list, tolerance);
  auto images = [&](const TopoDS_Shape& s) {
    std::vector<TopoDS_Shape> out;
    const TopTools_ListOfShape& m = split.Modified(s);
    if (m.IsEmpty()) {
      if (!split.IsDeleted(s)) out.push_back(s);
    } else {
      for (const TopoDS_Shape& x : m) out.push_back(x);
    }
    return out;
  };
  TopTools_MapOfShape on_section, side_edges[2];
  for (int k = 0; k < 2; ++k)
    for (const TopoDS_Shape& e : sides[k].sections)
      for (const TopoDS_Shape& i : images(e)) side_edges[k].Add(i), on_section.Add(i);
  for (const TopoDS_Shape& e : caps)
    for (const TopoDS_Shape& i : images(e)) on_section.Add(i);
  // The blend piece: touches both sides, most of its boundary on sections.
  TopoDS_Face piece;
  double best = -1.0;
  for (const TopoDS_Shape& f : images(blend)) {
    bool touches[2] = {false, false};
    double on = 0.0, all = 0.0;
    for (const TopoDS_Shape& e : EdgesOf(f)) {
      const double l = EdgeLength(e);
      all += l;
      if (on_section.Contains(e)) on += l;
      for (int k = 0; k < 2; ++k) touches[k] = touches[k] || side_edges[k].Contains(e);
    }
    const double share = all > 0.0 ? on / all : 0.0;
    if (touches[0] && touches[1] && share > best) best = share, piece = TopoDS::Face(f);
  }
  if (piece.IsNull()) throw Fault{VX_fxf_fault_range_c, {}};
  // The wall pieces and their neighbours across edges that are no section.
  std::vector<TopoDS_Shape> pieces;
  std::vector<const TopoDS_TShape*> origins;  // the wall body face of each piece
  TopTools_IndexedDataMapOfShapeListOfShape edge_faces;
  for (int b : bodies)
    for (TopExp_Explorer e(get(b).shape, TopAbs_FACE); e.More(); e.Next())
      for (const TopoDS_Shape& i : images(e.Current())) {
        bool seen = false;
        for (const TopoDS_Shape& q : pieces) seen = seen || q.IsSame(i);
        if (!seen) pieces.push_back(i), origins.push_back(e.Current().TShape().get());
      }
  for (const TopoDS_Shape& p : pieces) TopExp::MapShapesAndAncestors(p, TopAbs_EDGE, TopAbs_FACE, edge_faces);
  auto piece_index = [&](const TopoDS_Shape& f) {
    for (size_t i = 0; i < pieces.size(); ++i)
      if (pieces[i].IsSame(f)) return static_cast<int>(i);
    return -1;
  };
  std::vector<int> kept(2), dropped(2), sense(2);
  // Probing steps into the faces, small against the blend piece
  Bnd_Box piece_box;
  BRepBndLib::Add(piece, piece_box);
  // and clear of the edges' tolerances.
  double edge_tolerance = 0.0;
  for (TopExp_Explorer e(piece, TopAbs_EDGE); e.More(); e.Next())
    edge_tolerance = std::max(edge_tolerance, BRep_Tool::Tolerance(TopoDS::Edge(e.Current())));
  const double step = std::max(1e-3 * std::sqrt(piece_box.SquareExtent()), 4.0 * edge_tolerance);
  for (int k = 0; k < 2; ++k) {
    // The longest contact edge of the side with the blend piece that lies
    // on a wall (past a wall's end the contact runs on in the air).
    TopoDS_Edge contact;
    double longest = -1.0;
    for (const TopoDS_Shape& e : EdgesOf(piece))
      if (side_edges[k].Contains(e) && edge_faces.Contains(e) && edge_faces.FindFromKey(e).Extent() >= 2 &&
          EdgeLength(e) > longest)
        longest = EdgeLength(e), contact = TopoDS::Edge(e);
    std::vector<int> across;
    if (edge_faces.Contains(contact))
      for (const TopoDS_Shape& f : edge_faces.FindFromKey(contact)) {
        const int i = piece_index(f);
        if (i >= 0 && std::find(across.begin(), across.end(), i) == across.end()) across.push_back(i);
      }
    // A contact edge that runs over faces meeting on it (faces of a side
    // side by side, sheets not sewn): the two pieces of one wall face.
    if (across.size() > 2)
      for (size_t a = 0; a < across.size(); ++a) {
        std::vector<int> same;
        for (int i : across)
          if (origins[i] == origins[across[a]]) same.push_back(i);
        if (same.size() == 2) {
          across = same;
          break;
        }
      }
    if (across.size() != 2) throw Fault{VX_fxf_fault_wall_c, sides[k].faces};
    gp_Pnt p;
    gp_Vec e;
    EdgeMiddle(contact, &p, &e);
    const gp_Vec d_b = InwardAt(piece, contact, p, e, step, tolerance);
    gp_Vec n_b;
    {
      double u = 0, v = 0;
      gp_Vec su, sv;
      if (UvOnEdge(piece, contact, p, tolerance, &u, &v, &su, &sv) && (su ^ sv).Magnitude() > 1e-15)
        n_b = (su ^ sv).Normalized();
    }
    double score[2];
    for (int j = 0; j < 2; ++j) {
      const gp_Vec d_w = InwardAt(TopoDS::Face(pieces[across[j]]), contact, p, e, step, tolerance);
      if (d_w.Magnitude() < 0.5 || d_b.Magnitude() < 0.5) throw Fault{VX_fxf_fault_wall_c, sides[k].faces};
      score[j] = d_w.Dot(n_b - d_b);
    }
    if (std::fabs(score[0] - score[1]) < 1e-9) throw Fault{k == 0 ? VX_fxf_fault_left_c : VX_fxf_fault_right_c,
                                                           sides[k].faces};
    const int keep = score[0] > score[1] ? 0 : 1;
    kept[k] = across[keep];
    dropped[k] = across[1 - keep];
    // In a consistent sheet the two faces use the contact edge oppositely.
    const bool opposite = UseIn(pieces[kept[k]], contact) != UseIn(piece, contact);
    sense[k] = (opposite ? 1 : -1) * (reversed[k] ? -1 : 1);
  }
  if (sense[0] != sense[1]) throw Fault{VX_fxf_fault_inconsistent_c, {}};
  // The dropped pieces and what hangs on them short of a section.
  std::vector<bool> gone(pieces.size(), false);
  std::vector<int> queue{dropped[0], dropped[1]};
  while (!queue.empty()) {
    const int i = queue.back();
    queue.pop_back();
    if (gone[i]) continue;
    gone[i] = true;
    for (const TopoDS_Shape& e : EdgesOf(pieces[i])) {
      if (on_section.Contains(e) || !edge_faces.Contains(e)) continue;
      for (const TopoDS_Shape& f : edge_faces.FindFromKey(e)) {
        const int j = piece_index(f);
        if (j >= 0 && !gone[j]) queue.push_back(j);
      }
    }
  }
  if (gone[kept[0]] || gone[kept[1]]) throw Fault{VX_fxf_fault_range_c, {}};
  // Sew what stays with the blend piece; the shell's faces are turned to
  // agree with one another.
  BRepBuilderAPI_Sewing sew(tolerance);
  for (size_t i = 0; i < pieces.size(); ++i)
    if (!gone[i]) sew.Add(pieces[i]);
  sew.Add(piece);
  sew.Perform();
  TopoDS_Shape sewn = sew.SewedShape();
  std::vector<TopoDS_Shape> shells;
  for (TopExp_Explorer e(sewn, TopAbs_SHELL); e.More(); e.Next()) shells.push_back(e.Current());
  int loose = 0;
  for (TopExp_Explorer e(sewn, TopAbs_FACE, TopAbs_SHELL); e.More(); e.Next()) ++loose;
  if (shells.size() != 1 || loose != 0) throw Fault{VX_fxf_fault_sheet_c, {}};
  Handle(ShapeFix_Shell) orient = new ShapeFix_Shell(TopoDS::Shell(shells[0]));
  orient->FixFaceOrientation(TopoDS::Shell(shells[0]));
  TopoDS_Shape result = orient->Shell();
  if (BRep_Tool::IsClosed(result)) {
    BRepBuilderAPI_MakeSolid solid(TopoDS::Shell(result));
    if (solid.IsDone()) {
      if (known && !cut.check_whole) {
        // Planes and the exact cylinder: the shell is sound, only its sense
        // may want turning.
        TopoDS_Solid closed = solid.Solid();
        if (!BRepLib::OrientClosedSolid(closed)) throw Fault{VX_fxf_fault_sheet_c, {}};
        result = closed;
      } else {
        Handle(ShapeFix_Solid) fix = new ShapeFix_Solid(solid.Solid());
        fix->Perform();
        result = fix->Solid();
      }
    }
  }
  if (cut.check_whole && !BRepCheck_Analyzer(result).IsValid()) throw Fault{VX_fxf_fault_sheet_c, {}};
  // A wall face lives on in its kept piece, as the result holds it.
  Outcome outcome{result, surface, {}, {}};
  for (int b : bodies)
    for (TopExp_Explorer e(get(b).shape, TopAbs_FACE); e.More(); e.Next())
      for (const TopoDS_Shape& i : images(e.Current())) {
        const int at = piece_index(i);
        if (at < 0 || gone[at]) continue;
        const TopoDS_Shape sewn = sew.IsModified(i) ? sew.Modified(i) : i;
        bool found = false;
        for (TopExp_Explorer r(result, TopAbs_FACE); r.More() && !found; r.Next())
          if (r.Current().TShape() == sewn.TShape() && !r.Current().IsSame(e.Current())) {
            outcome.history.AddModified(e.Current(), r.Current());
            found = true;
          }
        // A piece the shell and solid fixes rebuilt: the face on its surface
        // of its area and centroid.
        if (!found && !i.IsSame(e.Current())) {
          const Handle(Geom_Surface) on = BRep_Tool::Surface(TopoDS::Face(i));
          for (TopExp_Explorer r(result, TopAbs_FACE); r.More(); r.Next())
            if (BRep_Tool::Surface(TopoDS::Face(r.Current())) == on && SamePiece(r.Current(), i, tolerance)) {
              outcome.history.AddModified(e.Current(), r.Current());
              break;
            }
        }
      }
  return outcome;
}

}  // namespace vx::fblend
