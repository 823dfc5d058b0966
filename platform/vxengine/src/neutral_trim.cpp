// Neutral sheets of a solid's walls trimmed to the solid and their sides,
// then cut at each other where walls meet.

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_NormalProjection.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomConvert_ApproxSurface.hxx>
#include <GeomLib.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <GeomProjLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepLib.hxx>
#include <Geom2dAPI_Interpolate.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <ShapeFix_Face.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>

#include "kernel.h"
#include "vxengine/vx_trim_neutral.h"

namespace vx {
namespace {

// Cuts the neutral sheets of a solid's walls to the area their walls cover, then splits them at
// each other where walls meet. trim() drives the work: it turns each input record into a Wall,
// checks the sheet's surface kind and direction, and runs one or both passes on local shapes. The
// first pass replaces a sheet by the image of side 1 cut to the solid; the second enlarges
// single-face sheets and splits them at their neighbours. The vectors for walls, shapes, active
// and reach share one index per sheet. Bodies are rewritten after both passes, and junction edge
// tags are looked up after that.
struct Wall {
  std::vector<TopoDS_Face> side1, side2;
  // The faces of side1 in one compound, so edge ancestry and distances can be taken over the whole
  // side at once. It is filled from side1 in wall_of, so the two have to change together.
  TopoDS_Compound side1_all;
  // Smallest distance between the two sides, or 0 when a side has no faces or no distance was
  // found. With 0, a piece must lie within kPrecision of side 1 to count as over it.
  double thickness = 0.0;
};

// Faces are added as they are, with no edges merged. An empty list gives an empty compound, not a
// null shape.
TopoDS_Compound compound(const std::vector<TopoDS_Face>& faces) {
  TopoDS_Compound c;
  BRep_Builder b;
  b.MakeCompound(c);
  for (const TopoDS_Face& f : faces) b.Add(c, f);
  return c;
}

std::vector<TopoDS_Face> faces_of(const TopoDS_Shape& s) {
  std::vector<TopoDS_Face> out;
  for (TopExp_Explorer e(s, TopAbs_FACE); e.More(); e.Next()) out.push_back(TopoDS::Face(e.Current()));
  return out;
}

// A face's surface kind as a wall: an offset surface counts as its basis
// (the sheet of a B-spline wall and the face across it are offsets of it).
GeomAbs_SurfaceType wall_type(const TopoDS_Face& f) {
  const BRepAdaptor_Surface a(f, false);
  return a.GetType() == GeomAbs_OffsetSurface ? a.BasisSurface()->GetType() : a.GetType();
}

// This is the gate in front of extended(), which has a branch for planes, one for cylinders and
// one for B-splines and their offsets. A kind added here needs a way to be enlarged there.
bool trimmable(const TopoDS_Face& f) {
  const GeomAbs_SurfaceType t = wall_type(f);
  return t == GeomAbs_Plane || t == GeomAbs_Cylinder || t == GeomAbs_BSplineSurface;
}

// A B-spline copy of the surface over the box: a B-spline itself, or an
// offset surface approximated within the precision.
Handle(Geom_BSplineSurface) bspline_over(const Handle(Geom_Surface)& s, double u0, double u1, double v0, double v1) {
  // Copied because extended() cuts the result down in place, and the original surface still
  // belongs to the caller's face.
  if (auto b = Handle(Geom_BSplineSurface)::DownCast(s)) return Handle(Geom_BSplineSurface)::DownCast(b->Copy());
  // Null for any other kind; extended() turns it into VX_ERROR_wrong_class.
  if (Handle(Geom_OffsetSurface)::DownCast(s).IsNull()) return nullptr;
  // Only the box is approximated, so the 64 segments are not spent on regions the face does not
  // use. The result keeps the box's parameters, which lets extended() call Segment with the same
  // four bounds.
  GeomConvert_ApproxSurface approx(new Geom_RectangularTrimmedSurface(s, u0, u1, v0, v1), kOccTol, GeomAbs_C2,
                                   GeomAbs_C2, 9, 9, 64, 0);
  return approx.HasResult() ? approx.Surface() : nullptr;
}

bool all_trimmable(const std::vector<TopoDS_Face>& faces) {
  // The empty test is needed because all_of is true for an empty range; a sheet or a side 1
  // without faces must not pass as trimmable.
  return !faces.empty() && std::all_of(faces.begin(), faces.end(), trimmable);
}

std::vector<TopoDS_Face> faces_of_tags(int n, const int* tags) {
  std::vector<TopoDS_Face> out;
  for (int i = 0; i < n; ++i) out.push_back(TopoDS::Face(get(tags[i], Kind::Face).shape));
  return out;
}

// The cross product of the two derivatives, turned by the face's orientation. Where they vanish or
// run parallel, as at a pole, the result is the zero vector; its dot product with anything is 0,
// which the "< 0" tests of the callers read as running the same way.
gp_Vec normal_at(const TopoDS_Face& f, double u, double v) {
  BRepAdaptor_Surface s(f);
  gp_Pnt p;
  gp_Vec du, dv;
  s.D1(u, v, p, du, dv);
  gp_Vec n = du.Crossed(dv);
  if (f.Orientation() == TopAbs_REVERSED) n.Reverse();
  return n.Magnitude() > 1e-12 ? n.Normalized() : gp_Vec();
}

// A point inside the face, on an inset 5 x 5 grid of its parameter box.
bool inner_point(const TopoDS_Face& f, gp_Pnt* p, gp_Vec* n) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(f, u0, u1, v0, v1);
  BRepAdaptor_Surface s(f);
  // The grid sits at 10, 30, 50, 70 and 90 % of each range. For k = 0 the shifted index is 12, so
  // i = 12 / 5 = 2 and j = 12 % 5 = 2, the middle; k = 13 wraps round to i = j = 0.
  for (int k = 0; k < 25; ++k) {
    // Centre first, then outwards.
    const int i = (k + 12) % 25 / 5, j = (k + 12) % 5;
    const double u = u0 + (u1 - u0) * (0.1 + 0.2 * i), v = v0 + (v1 - v0) * (0.1 + 0.2 * j);
    BRepClass_FaceClassifier in(f, gp_Pnt2d(u, v), kOccTol);
    // The grid covers the parameter box, not the face, so points in a hole, beyond a curved
    // outline or on the boundary are passed over.
    if (in.State() != TopAbs_IN) continue;
    *p = s.Value(u, v);
    if (n) *n = normal_at(f, u, v);
    return true;
  }
  // A very thin face can miss all 25 points. over() then answers false, and the piece is not kept
  // on its account.
  return false;
}

// The foot of the point on the faces (inside one of them) nearest it.
bool foot_on(const std::vector<TopoDS_Face>& faces, const gp_Pnt& p, double* distance, gp_Vec* normal) {
  bool found = false;
  for (const TopoDS_Face& f : faces) {
    // The projection runs on the untrimmed surface, so each foot it finds is classified against
    // the face. A near foot outside the outline gives way to a farther one inside; feet on the
    // boundary count.
    GeomAPI_ProjectPointOnSurf proj(p, BRep_Tool::Surface(f));
    for (int k = 1; k <= proj.NbPoints(); ++k) {
      double u, v;
      proj.Parameters(k, u, v);
      if (BRepClass_FaceClassifier(f, gp_Pnt2d(u, v), kOccTol).State() == TopAbs_OUT) continue;
      // *distance doubles as the running minimum over all the faces, and found guards its first
      // reading, so the caller's start value does not matter. On a tie the earlier foot stays.
      if (found && proj.Distance(k) >= *distance) continue;
      *distance = proj.Distance(k);
      if (normal) *normal = normal_at(f, u, v);
      found = true;
    }
  }
  return found;
}

// Whether the sheet's normal runs against its side 1's.
bool faces_away(const TopoDS_Shape& sheet, const Wall& w) {
  const std::vector<TopoDS_Face> faces = faces_of(sheet);
  gp_Pnt p;
  gp_Vec n, m;
  double d = 0;
  // One point of the first face decides for the whole sheet. When no inner point or no foot on
  // side 1 can be found the answer is false, so trim() does not report the sheet as reversed.
  if (faces.empty() || !inner_point(faces.front(), &p, &n) || !foot_on(w.side1, p, &d, &m)) return false;
  return n.Dot(m) < 0;
}

// The face extended by the length on every side of its parameter box.
TopoDS_Face extended(const TopoDS_Face& f, double length) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(f, u0, u1, v0, v1);
  Handle(Geom_Surface) s = BRep_Tool::Surface(f);
  // A trimmed surface would confine the new face to its own parameter box, so the larger face is
  // built on the basis surface under it.
  if (auto t = Handle(Geom_RectangularTrimmedSurface)::DownCast(s)) s = t->BasisSurface();
  BRepAdaptor_Surface a(f, false);
  TopoDS_Face out;
  if (a.GetType() == GeomAbs_Plane) {
    out = BRepBuilderAPI_MakeFace(s, u0 - length, u1 + length, v0 - length, v1 + length, kOccTol);
  } else if (a.GetType() == GeomAbs_Cylinder) {
    // A cylinder's u is an angle, so the length is divided by the radius: 10 on a radius of 5 adds
    // 2 radians on each side. Its v is already a length.
    const double du = length / a.Cylinder().Radius();
    double a0 = u0 - du, a1 = u1 + du;
    // More than a full turn would make the face overlap itself. A face from 0 to pi widened by 2
    // on each side would span 7.14, above 6.28, so it becomes one whole turn starting at the
    // face's own u0.
    if (a1 - a0 >= 2 * M_PI) a1 = (a0 = u0) + 2 * M_PI;
    out = BRepBuilderAPI_MakeFace(s, a0, a1, v0 - length, v1 + length, kOccTol);
  } else {
    Handle(Geom_BSplineSurface) b = bspline_over(s, u0, u1, v0, v1);
    if (b.IsNull()) fail(VX_ERROR_wrong_class);
    // Cutting to the face's box first makes the extension start at the face's borders and not at
    // those of a larger surface.
    b->Segment(u0, u1, v0, v1);
    // ExtendSurfByLength replaces the surface held by the handle it is given, so the four calls
    // build on each other. The v extensions run along the strips already added in u, which fills
    // the corners.
    Handle(Geom_BoundedSurface) e = b;
    for (const bool in_u : {true, false})
      for (const bool after : {true, false}) GeomLib::ExtendSurfByLength(e, length, 1, in_u, after);
    out = BRepBuilderAPI_MakeFace(e, kOccTol);
  }
  if (out.IsNull()) fail(VX_ERROR_general_failure);
  // The face was built along its surface; turning it here keeps the sheet's own direction.
  if (f.Orientation() == TopAbs_REVERSED) out.Reverse();
  return out;
}

TopoDS_Shape sewn(const std::vector<TopoDS_Face>& faces) {
  if (faces.size() == 1) return sheet_of_faces(faces);
  // Edges within 1e-6 of each other become shared edges, so that the pieces form one connected
  // sheet.
  BRepBuilderAPI_Sewing sew(1e-6);
  for (const TopoDS_Face& f : faces) sew.Add(f);
  sew.Perform();
  const TopoDS_Shape s = sew.SewedShape();
  // Pieces that do not join into a single shell come back as some other shape type; their faces
  // then go through sheet_of_faces like those of a single-face sheet.
  return s.ShapeType() == TopAbs_SHELL ? s : sheet_of_faces(faces_of(s));
}

// Keeps just the area of the faces that lies in the solid. The result may be several faces or
// none, so callers have to test for an empty list.
std::vector<TopoDS_Face> inside(const TopoDS_Shape& faces, const TopoDS_Shape& solid) {
  BRepAlgoAPI_Common common(faces, solid);
  if (!common.IsDone() || common.HasErrors()) fail(VX_ERROR_general_failure);
  return faces_of(common.Shape());
}

// Divides the faces along the tools without discarding anything; choosing among the pieces is left
// to the caller. The tools may be edges, as with the projected outline, or the faces of
// neighbouring sheets.
std::vector<TopoDS_Face> split(const TopoDS_Shape& faces, const TopoDS_Shape& tools) {
  BRepAlgoAPI_Splitter splitter;
  TopTools_ListOfShape args, cut;
  args.Append(faces);
  cut.Append(tools);
  splitter.SetArguments(args);
  splitter.SetTools(cut);
  splitter.Build();
  if (!splitter.IsDone() || splitter.HasErrors()) fail(VX_ERROR_general_failure);
  return faces_of(splitter.Shape());
}

// The boundary of side 1 projected along the normals onto the extended sheet.
TopoDS_Shape projected_outline(const TopoDS_Face& sheet, const Wall& w) {
  TopTools_IndexedDataMapOfShapeListOfShape edge_faces;
  // An edge with a single entry in its face list lies on the rim of side 1. An edge between two
  // side-1 faces has two entries and is left out, as it would cut the sheet where the wall goes
  // on.
  TopExp::MapShapesAndAncestors(w.side1_all, TopAbs_EDGE, TopAbs_FACE, edge_faces);
  std::vector<TopoDS_Edge> boundary;
  for (int i = 1; i <= edge_faces.Extent(); ++i)
    if (edge_faces(i).Extent() == 1 && !BRep_Tool::Degenerated(TopoDS::Edge(edge_faces.FindKey(i))))
      boundary.push_back(TopoDS::Edge(edge_faces.FindKey(i)));
  // A side 1 without a rim gives a null shape, which trimmed_to_wall reads as nothing to cut with
  // and keeps the enlarged sheet whole.
  if (boundary.empty()) return TopoDS_Shape();
  // Onto a plane the projection is exact (lines stay lines).
  BRepAdaptor_Surface target(sheet, false);
  if (target.GetType() == GeomAbs_Plane) {
    Handle(Geom_Plane) plane = new Geom_Plane(target.Plane());
    TopoDS_Compound out;
    BRep_Builder b;
    b.MakeCompound(out);
    for (const TopoDS_Edge& e : boundary) {
      double t0, t1;
      Handle(Geom_Curve) c = BRep_Tool::Curve(e, t0, t1);
      if (c.IsNull()) continue;
      Handle(Geom_Curve) on = GeomProjLib::ProjectOnPlane(new Geom_TrimmedCurve(c, t0, t1), plane,
                                                          target.Plane().Axis().Direction(), true);
      if (on.IsNull()) fail(VX_ERROR_general_failure);
      b.Add(out, BRepBuilderAPI_MakeEdge(on, on->FirstParameter(), on->LastParameter()).Edge());
    }
    return out;
  }
  BRepOffsetAPI_NormalProjection proj(sheet);
  for (const TopoDS_Edge& e : boundary) proj.Add(e);
  // The tolerances, continuity, degree and segment limits must be set before Build to have an
  // effect on the projected curves.
  proj.SetParams(1e-6, 1e-3, GeomAbs_C1, 14, 16);
  proj.Build();
  if (!proj.IsDone()) fail(VX_ERROR_general_failure);
  return proj.Projection();
}

// The side-1 faces projected along the normal onto the planar sheet: the
// extended sheet's part over side 1, cut at the outline.
std::vector<TopoDS_Face> projected_faces(const TopoDS_Face& sheet, const Wall& w) {
  const gp_Pln pln = BRepAdaptor_Surface(sheet, false).Plane();
  Handle(Geom_Plane) plane = new Geom_Plane(pln);
  // Rebuilds one loop on the plane. The wire explorer visits edges in connection order, so
  // MakeWire can attach each new edge to the previous one; each curve is first cut to its edge's
  // range, since the curve beneath may be unbounded.
  auto projected = [&](const TopoDS_Wire& wire) {
    BRepBuilderAPI_MakeWire mw;
    for (BRepTools_WireExplorer e(wire); e.More(); e.Next()) {
      double t0, t1;
      Handle(Geom_Curve) c = BRep_Tool::Curve(e.Current(), t0, t1);
      if (c.IsNull()) continue;
      Handle(Geom_Curve) on = GeomProjLib::ProjectOnPlane(new Geom_TrimmedCurve(c, t0, t1), plane, pln.Axis().Direction(), true);
      if (on.IsNull()) fail(VX_ERROR_general_failure);
      mw.Add(BRepBuilderAPI_MakeEdge(on, on->FirstParameter(), on->LastParameter()).Edge());
    }
    if (!mw.IsDone()) fail(VX_ERROR_general_failure);
    return mw.Wire();
  };
  // A plane has the same normal everywhere, so parameters (0, 0) serve even when they fall outside
  // the face.
  gp_Vec sheet_normal = normal_at(sheet, 0, 0);
  std::vector<TopoDS_Face> out;
  for (const TopoDS_Face& f : w.side1) {
    const TopoDS_Wire outer = BRepTools::OuterWire(f);
    BRepBuilderAPI_MakeFace mf(plane, projected(outer), true);
    for (TopExp_Explorer e(f, TopAbs_WIRE); e.More(); e.Next())
      if (!e.Current().IsSame(outer)) mf.Add(TopoDS::Wire(projected(TopoDS::Wire(e.Current())).Reversed()));
    if (!mf.IsDone()) fail(VX_ERROR_general_failure);
    TopoDS_Face made = mf.Face();
    // The fixer settles the orientation of the outer loop and the holes. It may put a new face in
    // place of the old one, so the result is read back, and the comparison with the sheet's normal
    // comes after it.
    ShapeFix_Face fix(made);
    fix.Perform();
    made = fix.Face();
    if (normal_at(made, 0, 0).Dot(sheet_normal) < 0) made.Reverse();
    out.push_back(made);
  }
  return out;
}

// The side-1 faces carried along the normals onto a curved sheet's surface:
// each boundary point goes to its nearest point of the surface (along the
// common normal of a constant-offset wall), so the loops become curves of
// the surface's parameters through those points, and each face the part of
// the extended sheet it covers. Empty when a loop has no image there or the
// image does not close in the parameters (a loop round a closed wall).
std::vector<TopoDS_Face> projected_faces_on_surface(const TopoDS_Face& big, const Wall& w) {
  TopLoc_Location loc;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(big, loc);
  // The loops are computed on the bare surface, which matches the face only when it has no
  // location. An empty result sends trimmed_to_wall on to cutting at the projected outline.
  if (surface.IsNull() || !loc.IsIdentity()) return {};
  double u0, u1, v0, v1;
  BRepTools::UVBounds(big, u0, u1, v0, v1);
  const double period = surface->IsUPeriodic() ? surface->UPeriod() : 0.0;
  const double span = std::hypot(u1 - u0, v1 - v0);
  constexpr int kSamples = 24;
  GeomAPI_ProjectPointOnSurf on;
  on.Init(surface, u0, u1, v0, v1, kOccTol);
  double last_u = 0;
  bool started = false;
  // The surface parameters of a point, u kept next to the one before it.
  auto uv_of = [&](const gp_Pnt& p, gp_Pnt2d* uv) {
    on.Perform(p);
    if (!on.IsDone() || on.NbPoints() == 0) return false;
    double u, v;
    on.LowerDistanceParameters(u, v);
    // The projection may return the same place one turn away. With a period of 6.28, last_u = 6.2
    // and u = 0.1, round(6.1 / 6.28) is 1 and u becomes 6.38, so the loop runs on over the seam
    // and does not jump back.
    if (period > 0 && started) u += period * std::round((last_u - u) / period);
    last_u = u;
    started = true;
    *uv = gp_Pnt2d(u, v);
    return true;
  };
  auto image = [&](const TopoDS_Wire& wire, TopoDS_Wire* out) {
    // Each loop starts afresh, so its first point is taken as projected and not pulled towards the
    // end of the loop before.
    started = false;
    std::vector<gp_Pnt2d> loop;
    std::vector<size_t> ends;
    for (BRepTools_WireExplorer e(wire); e.More(); e.Next()) {
      BRepAdaptor_Curve c(e.Current());
      const bool forward = e.Current().Orientation() != TopAbs_REVERSED;
      // Later edges skip their first sample because it repeats the last one of the previous edge:
      // the first edge adds 25 points, each further one 24.
      for (int i = loop.empty() ? 0 : 1; i <= kSamples; ++i) {
        const double t = c.FirstParameter() + (c.LastParameter() - c.FirstParameter()) * i / kSamples;
        gp_Pnt2d uv;
        // A reversed edge is walked from its last parameter to its first, so the points follow the
        // wire: on a range of 0 to 1, t = 0.25 is read at 0.75.
        if (!uv_of(c.Value(forward ? t : c.FirstParameter() + c.LastParameter() - t), &uv)) return false;
        loop.push_back(uv);
      }
      // The index of each edge's last point, which is also where the next edge begins: 24, 48 and
      // so on.
      ends.push_back(loop.size() - 1);
    }
    // Closed within the projection's precision; a loop round a closed wall
    // ends a period away.
    if (loop.size() < 3 || loop.front().Distance(loop.back()) > 1e-6 * (1 + span)) return false;
    // Removes the small remaining gap, so that the last curve ends exactly where the first one
    // starts.
    loop.back() = loop.front();
    BRepBuilderAPI_MakeWire mw;
    std::vector<TopoDS_Vertex> corners;
    size_t from = 0;
    for (size_t k = 0; k < ends.size(); ++k) {
      const size_t to = ends[k];
      // Both ends are included, so neighbouring curves share a point: 24 to 48 makes 25 points.
      Handle(TColgp_HArray1OfPnt2d) points = new TColgp_HArray1OfPnt2d(1, static_cast<int>(to - from + 1));
      for (size_t i = from; i <= to; ++i) points->SetValue(static_cast<int>(i - from + 1), loop[i]);
      Geom2dAPI_Interpolate fit(points, Standard_False, 1e-12);
      fit.Perform();
      if (!fit.IsDone()) return false;
      const Handle(Geom2d_BSplineCurve) curve = fit.Curve();
      // Adjoining edges have to use the same vertex object for the wire to connect. Each edge
      // starts at the newest corner, and the last one ends at the first corner and not at a second
      // vertex in the same place.
      if (corners.empty()) corners.push_back(BRepBuilderAPI_MakeVertex(surface->Value(loop[from].X(), loop[from].Y())));
      const TopoDS_Vertex end = k + 1 == ends.size()
                                    ? corners.front()
                                    : TopoDS_Vertex(BRepBuilderAPI_MakeVertex(surface->Value(loop[to].X(), loop[to].Y())));
      BRepBuilderAPI_MakeEdge edge(curve, surface, corners.back(), end, curve->FirstParameter(), curve->LastParameter());
      if (!edge.IsDone()) return false;
      mw.Add(edge.Edge());
      if (!mw.IsDone()) return false;
      corners.push_back(end);
      from = to;
    }
    *out = mw.Wire();
    return true;
  };
  std::vector<TopoDS_Face> out;
  for (const TopoDS_Face& f : w.side1) {
    const TopoDS_Wire outer = BRepTools::OuterWire(f);
    TopoDS_Wire wire;
    if (!image(outer, &wire)) return {};
    BRepBuilderAPI_MakeFace mf(surface, wire, true);
    for (TopExp_Explorer e(f, TopAbs_WIRE); e.More() && mf.IsDone(); e.Next()) {
      if (e.Current().IsSame(outer)) continue;
      TopoDS_Wire hole;
      if (!image(TopoDS::Wire(e.Current()), &hole)) return {};
      mf.Add(hole);
    }
    if (!mf.IsDone()) return {};
    TopoDS_Face made = mf.Face();
    // So far the edges only have curves in the surface's parameters; the repair and the validity
    // check after it need their 3-D curves too.
    BRepLib::BuildCurves3d(made);
    ShapeFix_Face fix(made);
    fix.Perform();
    made = fix.Face();
    // One invalid face gives up the whole set, so that the wall is handled in one manner
    // throughout.
    if (!BRepCheck_Analyzer(made).IsValid()) return {};
    // The piece runs with the sheet: against the surface when it does.
    if (big.Orientation() == TopAbs_REVERSED) made.Reverse();
    out.push_back(made);
  }
  return out;
}

// Whether a piece lies over the faces, within the reach.
bool over(const TopoDS_Face& piece, const std::vector<TopoDS_Face>& faces, double reach) {
  // A single inner point stands for the whole piece, so callers cut the sheet before they ask. A
  // piece whose point has no foot within the faces is not over them, however near it is.
  gp_Pnt p;
  double d = 0;
  return inner_point(piece, &p, nullptr) && foot_on(faces, p, &d, nullptr) && d <= reach;
}

// First call: the sheet extended, cut at its side 1's outline, the part over
// side 1 and inside the solid kept.
TopoDS_Shape trimmed_to_wall(const TopoDS_Shape& sheet, const Wall& w, const TopoDS_Shape& solid, double length) {
  const std::vector<TopoDS_Face> faces = faces_of(sheet);
  std::vector<TopoDS_Face> pieces;
  // A flat sheet over a wholly flat side 1 needs no enlarging: the projected side faces already
  // are the trimmed sheet. One curved face in side 1 sends a flat sheet down the other path.
  const bool planar = faces.size() == 1 && BRepAdaptor_Surface(faces.front(), false).GetType() == GeomAbs_Plane &&
                      std::all_of(w.side1.begin(), w.side1.end(), [](const TopoDS_Face& f) {
                        return BRepAdaptor_Surface(f, false).GetType() == GeomAbs_Plane;
                      });
  if (planar) {
    pieces = projected_faces(faces.front(), w);
  } else if (faces.size() == 1) {
    const TopoDS_Face big = extended(faces.front(), length);
    // The direct image of side 1 is tried first; when it is empty, the enlarged face is split at
    // the projected rim and the test below picks out the pieces.
    pieces = projected_faces_on_surface(big, w);
    if (pieces.empty()) {
      const TopoDS_Shape outline = projected_outline(big, w);
      pieces = outline.IsNull() ? std::vector<TopoDS_Face>{big} : split(big, outline);
    }
  } else {
    // A sheet of several faces is not enlarged; its faces are chosen whole and then cut to the
    // solid.
    pieces = faces;
  }
  std::vector<TopoDS_Face> kept;
  for (const TopoDS_Face& p : pieces)
    if (over(p, w.side1, 2 * w.thickness + kPrecision)) kept.push_back(p);
  if (kept.empty()) fail(VX_ERROR_general_failure);
  // The image of side 1 can still stick out of the solid, so the common part is taken last.
  // Failures here reach trim(), which catches them for this sheet alone.
  std::vector<TopoDS_Face> in = inside(compound(kept), solid);
  if (in.empty()) fail(VX_ERROR_general_failure);
  return sewn(in);
}

Bnd_Box box_of(const TopoDS_Shape& s) {
  Bnd_Box b;
  BRepBndLib::Add(s, b);
  return b;
}

// The diagonal of the bounding box, about 13 for a solid of 3 x 4 x 12. A flat face that starts in
// the solid and grows by this much on each side reaches past it. An empty box gives 1.
double solid_size(const TopoDS_Shape& solid) {
  const Bnd_Box b = box_of(solid);
  return b.IsVoid() ? 1.0 : std::sqrt(b.SquareExtent());
}

// The int of a junction is the neighbour's index in the vectors of trim(), not a tag. The shape is
// taken over just when there is at least one junction.
struct Connected {
  TopoDS_Shape shape;
  std::vector<std::pair<int, std::vector<TopoDS_Edge>>> junctions;  // neighbour, edges
};

// Second call: the sheet extended inside the solid and cut at the
// neighbours' extended sheets; the piece holding the sheet's own point and
// the pieces over its side 1 outside every neighbour's wall are kept.
Connected connected(int i, const std::vector<TopoDS_Shape>& sheets, const std::vector<TopoDS_Shape>& reach,
                    const std::vector<Wall>& walls, const std::vector<bool>& active) {
  Connected out;
  std::vector<int> neighbours;
  TopoDS_Compound tools;
  BRep_Builder b;
  b.MakeCompound(tools);
  const Bnd_Box mine = box_of(reach[i]);
  for (size_t j = 0; j < sheets.size(); ++j) {
    // The box test spares the costly split for sheets that cannot touch. Inactive sheets are not
    // used as cutting tools.
    if (static_cast<int>(j) == i || !active[j] || box_of(reach[j]).IsOut(mine)) continue;
    b.Add(tools, reach[j]);
    neighbours.push_back(static_cast<int>(j));
  }
  out.shape = sheets[i];
  if (neighbours.empty()) return out;
  gp_Pnt own;
  const std::vector<TopoDS_Face> current = faces_of(sheets[i]);
  // The point comes from the sheet before it was enlarged, so it marks the piece that carries on
  // the original sheet.
  if (current.empty() || !inner_point(current.front(), &own, nullptr)) return out;
  std::vector<TopoDS_Face> kept;
  for (const TopoDS_Face& p : split(reach[i], tools)) {
    // The piece within 1e-6 of that point is kept without further tests, even when it lies inside
    // a neighbour's wall.
    BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(own).Vertex(), p);
    bool keep = d.IsDone() && d.Value() <= 1e-6;
    if (!keep && over(p, walls[i].side1, 2 * walls[i].thickness + kPrecision)) {
      keep = true;
      gp_Pnt q;
      if (inner_point(p, &q, nullptr))
        for (int j : neighbours) {
          double dj = 0;
          // A point closer to the neighbour's side 1 than that wall is thick belongs to the
          // neighbour, so the piece is dropped. With a thickness of 4, a distance of 3 drops it
          // and exactly 4 keeps it.
          if (foot_on(walls[j].side1, q, &dj, nullptr) && dj < walls[j].thickness) keep = false;
        }
    }
    if (keep) kept.push_back(p);
  }
  if (kept.empty()) return out;
  out.shape = sewn(kept);
  // Junction edges: the new sheet's edges lying on a neighbour's sheet.
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(out.shape, TopAbs_EDGE, edges);
  for (int j : neighbours) {
    std::vector<TopoDS_Edge> on;
    for (int k = 1; k <= edges.Extent(); ++k) {
      // This distance is the smallest along the edge, so an edge that merely ends on the neighbour
      // passes too. The midpoint test weeds it out: an edge standing upright on the neighbour has
      // its middle half a length away.
      BRepExtrema_DistShapeShape d(edges(k), reach[j]);
      if (d.IsDone() && d.Value() <= 1e-6) {
        BRepExtrema_DistShapeShape mid(BRepBuilderAPI_MakeVertex(BRepAdaptor_Curve(TopoDS::Edge(edges(k))).Value(
                                           0.5 * (BRepAdaptor_Curve(TopoDS::Edge(edges(k))).FirstParameter() +
                                                  BRepAdaptor_Curve(TopoDS::Edge(edges(k))).LastParameter())))
                                           .Vertex(),
                                       reach[j]);
        if (mid.IsDone() && mid.Value() <= 1e-6) on.push_back(TopoDS::Edge(edges(k)));
      }
    }
    if (!on.empty()) out.junctions.emplace_back(j, on);
  }
  return out;
}

Wall wall_of(const VX_neutral_sheet_s& r) {
  Wall w;
  w.side1 = faces_of_tags(r.n_faces_1, r.faces_1);
  w.side2 = faces_of_tags(r.n_faces_2, r.faces_2);
  w.side1_all = compound(w.side1);
  if (!w.side1.empty() && !w.side2.empty()) {
    // As a minimum, this takes the thinnest place: a wall tapering from 5 to 3 counts as 3.
    BRepExtrema_DistShapeShape d(w.side1_all, compound(w.side2));
    if (d.IsDone()) w.thickness = d.Value();
  }
  return w;
}

// The trim of both generations: facings, the first trim when asked, the
// connection when asked.
void trim(int solid, int n, VX_neutral_sheet_s* sheets, bool first, bool second, int* out_sheets, int* statuses,
          VX_trim_sheet_result_s* results, VX_TOPOL_track_r_s* tracking) {
  need(sheets);
  need(out_sheets);
  need(statuses);
  if (n < 1) fail(VX_ERROR_bad_value);
  const TopoDS_Shape solid_shape = get(solid, Kind::Body).shape;
  if (body_type(solid_shape) != VX_BODY_type_solid_c) fail(VX_ERROR_wrong_class);
  const double length = solid_size(solid_shape);
  std::vector<Wall> walls;
  std::vector<TopoDS_Shape> shapes;
  std::vector<bool> active(static_cast<size_t>(n), false);
  for (int i = 0; i < n; ++i) {
    walls.push_back(wall_of(sheets[i]));
    shapes.push_back(get(sheets[i].sheet, Kind::Body).shape);
    // Sheets are changed in place, so the output tags are the input tags. Status 0 stands for
    // every sheet that a later step leaves alone.
    out_sheets[i] = sheets[i].sheet;
    statuses[i] = 0;
    if (results) results[i] = VX_trim_sheet_result_s{0, nullptr};
  }
  for (int i = 0; i < n; ++i) {
    const std::vector<TopoDS_Face> faces = faces_of(shapes[i]);
    // Sheets skipped here and below stay inactive, so they are neither trimmed nor used to cut
    // others.
    if (!all_trimmable(faces) || !all_trimmable(walls[i].side1)) continue;
    // Tested before the fixed flag, so a fixed sheet can be reported as reversed as well.
    if (faces_away(shapes[i], walls[i])) {
      statuses[i] = VX_neutral_sheet_reversed_c;
      continue;
    }
    if (sheets[i].fixed) continue;
    active[i] = true;
    if (!first) continue;
    // A sheet the trim cannot make keeps its shape and status 0.
    try {
      shapes[i] = trimmed_to_wall(shapes[i], walls[i], solid_shape, length);
      statuses[i] = VX_neutral_sheet_trimmed_c;
    } catch (const Failure&) {
      // A failed first trim also takes the sheet out of the second pass, both as a sheet to
      // connect and as a neighbour.
      active[i] = false;
    } catch (const Standard_Failure&) {
      active[i] = false;
    }
  }
  std::vector<Track> tracks;
  std::vector<std::vector<std::pair<int, std::vector<TopoDS_Edge>>>> junctions(static_cast<size_t>(n));
  if (second) {
    // Starts from the shapes themselves, so a sheet that cannot be enlarged still has a usable
    // entry at its index.
    std::vector<TopoDS_Shape> reach(shapes);
    for (int i = 0; i < n; ++i) {
      const std::vector<TopoDS_Face> faces = faces_of(shapes[i]);
      if (!active[i] || faces.size() != 1) continue;
      try {
        const std::vector<TopoDS_Face> in = inside(extended(faces.front(), length), solid_shape);
        if (!in.empty()) reach[i] = compound(in);
      } catch (const Failure&) {
      } catch (const Standard_Failure&) {
      }
    }
    // connected() sees the other sheets only through reach and walls, which are complete by now.
    // Replacing shapes[i] in this loop therefore does not change the outcome for later sheets.
    for (int i = 0; i < n; ++i) {
      if (!active[i]) continue;
      try {
        Connected c = connected(i, shapes, reach, walls, active);
        if (!c.junctions.empty()) {
          shapes[i] = c.shape;
          junctions[static_cast<size_t>(i)] = c.junctions;
          statuses[i] = VX_neutral_sheet_trimmed_c;
        }
      } catch (const Failure&) {
      } catch (const Standard_Failure&) {
      }
    }
  }
  for (int i = 0; i < n; ++i) {
    // IsSame compares the shape object, not the geometry, so a body whose sheet was never replaced
    // is not rebuilt.
    if (shapes[i].IsSame(get(sheets[i].sheet, Kind::Body).shape)) continue;
    rebuild_body(sheets[i].sheet, shapes[i], nullptr);
  }
  for (int i = 0; i < n; ++i) {
    const auto& js = junctions[static_cast<size_t>(i)];
    if (js.empty()) continue;
    if (results) {
      results[i].junctions = alloc_array<VX_trim_junction_s>(js.size());
      results[i].n_junctions = static_cast<int>(js.size());
    }
    for (size_t k = 0; k < js.size(); ++k) {
      std::vector<int> tags;
      // The junction edges belong to the shapes just put into the bodies, so their tags are read
      // after the rebuild. Edges without a tag are left out.
      for (const TopoDS_Edge& e : js[k].second)
        if (const int t = tag_of_shape(e)) {
          tags.push_back(t);
          Track tr;
          // The original is the neighbour's sheet and the product an edge of this one, so an edge
          // lying on two neighbours appears in two tracks.
          tr.originals = {sheets[js[k].first].sheet};
          tr.classes = {VX_neutral_sheet_junction_c};
          tr.products = {t};
          tracks.push_back(tr);
        }
      if (results) {
        results[i].junctions[k] = VX_trim_junction_s{js[k].first, 0, nullptr, 0, nullptr};
        put_tags(tags, &results[i].junctions[k].n_a, &results[i].junctions[k].a);
      }
    }
  }
  put_tracking(tracks, tracking);
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

// Runs one pass per call. A caller who wants both makes the extend call first, since the connect
// call starts from the sheets as it finds them.
int VX_BODY_trim_neutral_sheets_2(int solid, int n, VX_neutral_sheet_s* sheets, double tolerance,
                                  const VX_BODY_trim_neutral_sheets_2_o_s* options, int* out_sheets, int* statuses,
                                  VX_trim_sheet_result_s* results, VX_TOPOL_track_r_s* tracking) {
  VX_WRITE({
    need(options);
    if (options->o_t_version != 4 || tolerance < 0) fail(VX_ERROR_bad_value);
    if (tracking) *tracking = VX_TOPOL_track_r_s{0, nullptr};
    const bool second = options->call == VX_neutral_sheet_connect_c;
    if (!second && options->call != VX_neutral_sheet_extend_c) fail(VX_ERROR_bad_value);
    if (options->sheets == VX_neutral_sheet_one_c && n != 1) fail(VX_ERROR_bad_value);
    trim(solid, n, sheets, !second, second, out_sheets, statuses, results, tracking);
  });
}

// Runs both passes in one call: the first hands its shapes straight to the second, and the bodies
// are rewritten once at the end.
int VX_BODY_trim_neutral_sheets(int solid, int n, VX_neutral_sheet_s* sheets, double tolerance, int* out_sheets,
                                int* statuses, VX_trim_sheet_result_s* results) {
  VX_WRITE({
    if (tolerance < 0) fail(VX_ERROR_bad_value);
    trim(solid, n, sheets, true, true, out_sheets, statuses, results, nullptr);
  });
}

}  // extern "C"
