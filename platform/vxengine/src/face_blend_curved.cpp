// The rolling ball between curved walls: the ball's centre line is where the
// walls offset by the radius meet, its feet on the walls the contact lines,
// the blend the circular pipe about the centre line through both.

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_IntSS.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomFill_Pipe.hxx>
#include <Geom_OffsetSurface.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt.hxx>

#include <algorithm>
#include <cmath>

#include "face_blend_internal.h"
#include "vxengine/vx_face_blend.h"

namespace vx::fblend {
namespace {

// Strips one level of trimming, so faces cut from the same surface yield the same handle, which is
// what OneSurface compares, and the wall can be followed past the face's own edges.
Handle(Geom_Surface) Basis(const Handle(Geom_Surface)& s) {
  Handle(Geom_RectangularTrimmedSurface) t = Handle(Geom_RectangularTrimmedSurface)::DownCast(s);
  return t.IsNull() ? s : t->BasisSurface();
}

}  // namespace

Wall WallOfFace(int face, bool reversed, double grow) {
  const TopoDS_Face& f = TopoDS::Face(get(face).shape);
  Wall w;
  w.surface = Basis(BRep_Tool::Surface(f));
  // The two flips cancel: a REVERSED face with reversed set gives -1 * -1 = +1.
  w.sign = (f.Orientation() == TopAbs_REVERSED ? -1.0 : 1.0) * (reversed ? -1.0 : 1.0);
  if (w.surface.IsNull()) throw Fault{VX_fxf_fault_unknown_c, {face}};
  w.type = GeomAdaptor_Surface(w.surface).GetType();
  if (w.type != GeomAbs_Plane && w.type != GeomAbs_Cylinder && w.type != GeomAbs_BSplineSurface)
    throw Fault{VX_fxf_fault_unknown_c, {face}};
  // One whose spans cannot be continued keeps its domain: the ball stops
  // where it leaves it.
  Handle(Geom_BSplineSurface) grown = Handle(Geom_BSplineSurface)::DownCast(w.surface);
  if (w.type == GeomAbs_BSplineSurface && grow > 0.0 && !grown.IsNull()) {
    try {
      // A periodic direction has no end to continue. The wall takes the grown surface only after
      // both directions succeed, so a throw in either keeps the original handle.
      for (const bool in_u : {true, false})
        if (!(in_u ? grown->IsUPeriodic() : grown->IsVPeriodic())) grown = continue_spans(grown, in_u, grow);
      w.surface = grown;
    } catch (const Failure&) {
    } catch (const Standard_Failure&) {
    }
  }
  return w;
}

// Compares surface handles, not geometry, so coincident faces built on separate surface objects
// count as different. An empty side returns true, which is why WallOf tests for that first.
bool OneSurface(const Side& side) {
  Handle(Geom_Surface) first;
  double sign = 0.0;
  for (int face : side.faces) {
    const TopoDS_Face& f = TopoDS::Face(get(face).shape);
    const Handle(Geom_Surface) s = Basis(BRep_Tool::Surface(f));
    const double o = f.Orientation() == TopAbs_REVERSED ? -1.0 : 1.0;
    if (first.IsNull()) first = s, sign = o;
    if (s != first || o != sign) return false;
  }
  return true;
}

Wall WallOf(const Side& side, bool reversed) {
  if (side.faces.empty() || !OneSurface(side)) throw Fault{VX_fxf_fault_unknown_c, side.faces};
  // The first face can stand for the whole side because OneSurface has shown that surface and
  // orientation agree on all of them.
  return WallOfFace(side.faces[0], reversed, side.grow);
}

namespace {

// A cylinder the ball rolls inside of must be wider than the ball.
void CheckConcave(const Wall& w, double radius, double tolerance, const Side& side) {
  Handle(Geom_CylindricalSurface) c = Handle(Geom_CylindricalSurface)::DownCast(w.surface);
  if (c.IsNull()) return;
  gp_Pnt p;
  gp_Vec du, dv;
  c->D1(0.0, 0.0, p, du, dv);
  // The point at v = 0 lies level with the axis location, so this vector is purely radial. Testing
  // the normal against it also handles a left-handed cylinder, where du ^ dv points inward. With
  // radius 10 and tolerance 0.01, an inward-facing wall refuses a ball of 10, whose centre line
  // would shrink onto the axis, and accepts 9.
  const gp_Vec out(c->Axis().Location(), p);
  const gp_Vec n = w.sign * (du ^ dv);
  if (n.Dot(out) < 0.0 && radius >= c->Radius() - tolerance) throw Fault{VX_fxf_fault_large_c, side.faces};
}

}  // namespace

Handle(Geom_Surface) Offset(const Wall& w, double radius) {
  Handle(Geom_OffsetSurface) o = new Geom_OffsetSurface(w.surface, w.sign * radius, true);
  // Surface() gives the plain equivalent where there is one, such as a plane for an offset plane,
  // and null otherwise; the offset surface itself then serves.
  const Handle(Geom_Surface) same = o->Surface();
  return same.IsNull() ? Handle(Geom_Surface)(o) : same;
}

// Vertices shared by edges or faces appear repeatedly, which is harmless because BranchRange takes
// only the extremes of their feet.
std::vector<gp_Pnt> WallPoints(Side sides[2]) {
  std::vector<gp_Pnt> out;
  for (int k = 0; k < 2; ++k)
    for (int f : sides[k].faces)
      for (TopExp_Explorer v(get(f).shape, TopAbs_VERTEX); v.More(); v.Next())
        out.push_back(BRep_Tool::Pnt(TopoDS::Vertex(v.Current())));
  return out;
}

namespace {

// Distance from a point to the nearest of the side's faces.
double DistanceToFaces(const gp_Pnt& p, const Side& side) {
  // If no face can be measured this value is returned, and NearestBranch then cannot pick the
  // branch, since its score must be below 1e300.
  double best = 1e300;
  for (int f : side.faces) {
    BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(p).Vertex(), get(f).shape);
    if (d.IsDone() && d.NbSolution() > 0) best = std::min(best, d.Value());
  }
  return best;
}

}  // namespace

// A branch with two finite ends keeps them, and points and extra go unused. If either end is
// infinite, both are replaced by the span of the points' feet plus a margin.
void BranchRange(const Handle(Geom_Curve)& c, const std::vector<gp_Pnt>& points, double extra, double* lo,
                 double* hi) {
  *lo = c->FirstParameter();
  *hi = c->LastParameter();
  if (!Precision::IsInfinite(*lo) && !Precision::IsInfinite(*hi)) return;
  double a = 1e300, b = -1e300;
  for (const gp_Pnt& p : points) {
    GeomAPI_ProjectPointOnCurve foot(p, c);
    if (foot.NbPoints() == 0) continue;
    a = std::min(a, foot.LowerDistanceParameter());
    b = std::max(b, foot.LowerDistanceParameter());
  }
  // Both limits are set together, so a exceeds b only when no point had a foot on the curve.
  if (a > b) throw Fault{VX_fxf_fault_unknown_c, {}};
  // Feet at 0 and 100 with extra 10 give a margin of 20, hence a range of -20 to 120.
  const double margin = 0.1 * (b - a) + extra;
  *lo = a - margin;
  *hi = b + margin;
}

namespace {

}  // namespace

// Every branch lies one radius from both underlying surfaces, so those cannot tell branches apart;
// distances to the bounded faces can. The lowest sum over three inner samples wins, the earlier
// branch on a tie, and lo and hi receive the winner's range.
Handle(Geom_Curve) NearestBranch(GeomAPI_IntSS& meet, Side sides[2], double margin, double* lo, double* hi) {
  const std::vector<gp_Pnt> points = WallPoints(sides);
  Handle(Geom_Curve) line;
  double best = 1e300;
  for (int i = 1; i <= meet.NbLines(); ++i) {
    const Handle(Geom_Curve) c = meet.Line(i);
    double a = 0, b = 0;
    BranchRange(c, points, margin, &a, &b);
    double score = 0;
    for (double s : {0.25, 0.5, 0.75}) {
      const gp_Pnt p = c->Value(a + s * (b - a));
      score += DistanceToFaces(p, sides[0]) + DistanceToFaces(p, sides[1]);
    }
    if (score < best) best = score, line = c, *lo = a, *hi = b;
  }
  return line;
}

// Faults on a side without a single common surface, on offsets that do not meet, and on a ball
// that does not fit. The cut is filled only after the pipe is built, and its contents count only
// if the function returns.
Handle(Geom_Surface) CurvedRollingBall(Side sides[2], const bool reversed[2], double radius, double tolerance,
                                       CutBox* cut) {
  Wall walls[2];
  for (int k = 0; k < 2; ++k) {
    walls[k] = WallOf(sides[k], reversed[k]);
    CheckConcave(walls[k], radius, tolerance, sides[k]);
  }
  // The centre line: the branch of the offsets' intersection nearest both walls.
  GeomAPI_IntSS meet(Offset(walls[0], radius), Offset(walls[1], radius), 1e-2 * tolerance);
  if (!meet.IsDone()) throw Fault{VX_fxf_fault_unknown_c, {}};
  if (meet.NbLines() == 0) throw Fault{VX_fxf_fault_wall_c, sides[0].faces};
  double lo = 0, hi = 0;
  const Handle(Geom_Curve) line = NearestBranch(meet, sides, 2 * radius, &lo, &hi);
  // Stations along it, and the ball's feet there on each wall.
  const bool closed = line->IsClosed() || line->Value(lo).Distance(line->Value(hi)) < tolerance;
  const int n = closed ? 64 : 33;
  Handle(TColgp_HArray1OfPnt) stations[3];
  for (auto& s : stations) s = new TColgp_HArray1OfPnt(1, n);
  // A closed line's last parameter is where it closes.
  Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, closed ? n + 1 : n);
  // A closed line leaves out the repeated end point: a range of 0 to 64 puts 64 stations at 0 to
  // 63, with 64 as the extra parameter. An open line has 33 stations in 32 steps, both ends
  // included.
  const double span = (hi - lo) / (closed ? n : n - 1);
  for (int i = 0; i < n; ++i) {
    const double t = lo + i * span;
    const gp_Pnt c = line->Value(t);
    stations[0]->SetValue(i + 1, c);
    params->SetValue(i + 1, t);
    if (closed && i == n - 1) params->SetValue(n + 1, hi);
    for (int k = 0; k < 2; ++k) {
      // Projects onto the whole wall surface, not the face, so a foot may lie beyond the face's
      // edges.
      GeomAPI_ProjectPointOnSurf foot(c, walls[k].surface);
      if (foot.NbPoints() == 0) throw Fault{VX_fxf_fault_unknown_c, sides[k].faces};
      // A wall nearer than the radius cuts into the ball.
      if (foot.LowerDistance() < radius - std::max(tolerance, 1e-6 * radius))
        throw Fault{VX_fxf_fault_large_c, sides[k].faces};
      // The centre should be one radius from the wall; farther means the foot found is not the
      // contact. With radius 5 and tolerance 0.01, distances from 4.99 to 5.01 pass. The relative
      // term takes over for very large radii.
      if (foot.LowerDistance() > radius + std::max(tolerance, 1e-6 * radius))
        throw Fault{VX_fxf_fault_unknown_c, sides[k].faces};
      stations[k + 1]->SetValue(i + 1, foot.NearestPoint());
    }
  }
  // The centre line and both contact lines on the same parameters.
  Handle(Geom_BSplineCurve) curves[3];
  // Index 0 is the centre line, 1 and 2 the contacts on walls 0 and 1, the order the pipe takes
  // them in.
  for (int j = 0; j < 3; ++j) {
    GeomAPI_Interpolate fit(stations[j], params, closed, 1e-2 * tolerance);
    fit.Perform();
    if (!fit.IsDone()) throw Fault{VX_fxf_fault_unknown_c, {}};
    curves[j] = fit.Curve();
  }
  GeomFill_Pipe pipe(curves[0], curves[1], curves[2], radius);
  // Approximated well inside the tolerance, short of what projections cannot
  // resolve.
  pipe.Perform(std::max(1e-2 * tolerance, 1e-7), false, GeomAbs_C2, 8, 256);
  if (!pipe.IsDone() || pipe.Surface().IsNull()) throw Fault{VX_fxf_fault_unknown_c, {}};
  const Handle(Geom_Surface) surface = pipe.Surface();
  // Bounds returns u1, u2, v1, v2, while the box is stored as u1, v1, u2, v2, so that dir + 2 *
  // end picks a limit.
  surface->Bounds(cut->box[0], cut->box[2], cut->box[1], cut->box[3]);
  // The ends of the pipe's box on each wall are its contact lines.
  cut->contacts[0].clear();
  cut->contacts[1].clear();
  for (int dir = 0; dir < 2; ++dir)
    for (int end = 0; end < 2; ++end) {
      // For dir 1 and end 1 this is box[3], the upper v limit, tried at the middle of the u range.
      const double t = cut->box[dir + 2 * end];
      const double m = 0.5 * (cut->box[1 - dir] + cut->box[3 - dir]);
      const gp_Pnt p = dir == 0 ? surface->Value(t, m) : surface->Value(m, t);
      for (int k = 0; k < 2; ++k) {
        GeomAPI_ProjectPointOnSurf on(p, walls[k].surface);
        // The break gives each end to one wall at most, the first that is close enough.
        if (on.NbPoints() > 0 && on.LowerDistance() < 10 * tolerance) {
          cut->contacts[k].emplace_back(dir, end);
          break;
        }
      }
    }
  cut->check_whole = true;
  // Each wall must own exactly one end of the box; none or two leaves it unclear where the blend
  // meets that wall.
  if (cut->contacts[0].size() != 1 || cut->contacts[1].size() != 1) throw Fault{VX_fxf_fault_unknown_c, {}};
  return surface;
}

}  // namespace vx::fblend
