// A face cut by a surface: the section's edges become free curves over
// their ranges. The curves come from a surface-surface intersection, kept
// over the stretches that run in the face; a pair the intersection cannot
// settle (surfaces that touch over an area, an unbounded curve other than a
// line, a curve without image on the face) is cut by a Boolean section
// instead. Planes, and cylinders cut parallel to their axis (a B-surface
// tube about a straight line among them), are met in closed form.

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ElCLib.hxx>
#include <ElSLib.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GC_MakeCircle.hxx>
#include <GeomInt_IntSS.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "kernel.h"
#include "vxengine/vx_face_surf.h"

using namespace vx;

namespace {

// Cuts this close (kernel units) are one line found twice.
constexpr double kSameLine = 1e-6;

struct Cut {
  Handle(Geom_Curve) curve;
  VX_INTERVAL_s range;
};

// The curve's range to search: its own, or for an unbounded line the span
// of the face's box corners along it, widened so that its ends lie off the
// face. False for any other unbounded curve.
bool search_range(const Handle(Geom_Curve)& c, const TopoDS_Face& face, double* t0, double* t1) {
  *t0 = c->FirstParameter();
  *t1 = c->LastParameter();
  if (!Precision::IsInfinite(*t0) && !Precision::IsInfinite(*t1)) return *t1 > *t0;
  Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(c);
  if (line.IsNull()) return false;
  Bnd_Box box;
  BRepBndLib::Add(face, box);
  if (box.IsVoid()) return false;
  double lo[3], hi[3];
  box.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  double a = 1e300, b = -1e300;
  for (int corner = 0; corner < 8; ++corner) {
    const gp_Pnt p((corner & 1) ? hi[0] : lo[0], (corner & 2) ? hi[1] : lo[1], (corner & 4) ? hi[2] : lo[2]);
    const double t = ElCLib::Parameter(line->Lin(), p);
    a = std::min(a, t);
    b = std::max(b, t);
  }
  const double margin = 0.1 * (b - a) + 1e-3;
  *t0 = a - margin;
  *t1 = b + margin;
  return true;
}

// The largest distance of the cut's points from the other cut (a point
// beyond the other's range counts its distance from the nearer end).
double distance_from(const Cut& cut, const Cut& other) {
  const gp_Pnt ends[2] = {other.curve->Value(other.range.low), other.curve->Value(other.range.high)};
  double largest = 0.0;
  for (int k = 0; k <= 4; ++k) {
    const gp_Pnt p = cut.curve->Value(cut.range.low + (cut.range.high - cut.range.low) * k / 4);
    double d = std::min(p.Distance(ends[0]), p.Distance(ends[1]));
    GeomAPI_ProjectPointOnCurve foot(p, other.curve, other.range.low, other.range.high);
    if (foot.NbPoints() > 0) d = std::min(d, foot.LowerDistance());
    largest = std::max(largest, d);
  }
  return largest;
}

// Whether the cutter passes through the middle of the face's parameter box:
// surfaces that share the face's area meet in no line.
bool touches(const TopoDS_Face& face, const Handle(Geom_Surface)& surface, const Handle(Geom_Surface)& cutter,
             double tolerance) {
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  GeomAPI_ProjectPointOnSurf foot(surface->Value(0.5 * (u0 + u1), 0.5 * (v0 + v1)), cutter);
  return foot.IsDone() && foot.NbPoints() > 0 && foot.LowerDistance() <= 10 * tolerance;
}

// A surface that is a plane or a circular cylinder. A bounded cylinder runs
// along its axis from the axis' location over [0, length].
struct Elementary {
  enum class Type { Other, Plane, Cylinder } type = Type::Other;
  gp_Pln plane;
  gp_Ax1 axis;
  double radius = 0.0;
  bool bounded = false;
  double length = 0.0;
};

// Whether the curve runs once round a circle about the axis through centre
// along dir, of the radius, within tol: samples on the circle, in its plane,
// turning one way through one full turn.
bool full_circle(const Handle(Geom_Curve)& c, const gp_Pnt& centre, const gp_Dir& dir, double radius, double tol,
                 int n_samples) {
  const double t0 = c->FirstParameter(), t1 = c->LastParameter();
  const gp_Dir x(gp_Vec(centre, c->Value(t0)));
  const gp_Dir y = dir.Crossed(x);
  double turned = 0.0, last = 0.0;
  int sense = 0;
  for (int k = 0; k <= n_samples; ++k) {
    const gp_Vec r(centre, c->Value(t0 + (t1 - t0) * k / n_samples));
    if (std::fabs(r.Dot(gp_Vec(dir))) > tol || std::fabs(r.Magnitude() - radius) > tol) return false;
    const double angle = std::atan2(r.Dot(gp_Vec(y)), r.Dot(gp_Vec(x)));
    if (k > 0) {
      double step = angle - last;
      if (step > std::numbers::pi) step -= 2 * std::numbers::pi;
      if (step < -std::numbers::pi) step += 2 * std::numbers::pi;
      const int s = step > 0 ? 1 : -1;
      if (sense != 0 && s != sense) return false;
      sense = s;
      turned += step;
    }
    last = angle;
  }
  return std::fabs(std::fabs(turned) - 2 * std::numbers::pi) <= 1e-6;
}

// The cylinder a B-surface is, within tol: one full circle (the first
// section across one direction) carried along a straight line by the other
// (poles of every row moved alike, weights a product of the two directions'
// and the carrying poles in order along the line).
std::optional<Elementary> tube_of(const Handle(Geom_BSplineSurface)& s, double tol) {
  for (const bool along_v : {true, false}) {
    if (along_v ? s->IsVPeriodic() : s->IsUPeriodic()) continue;
    const int n_across = along_v ? s->NbUPoles() : s->NbVPoles();
    const int n_along = along_v ? s->NbVPoles() : s->NbUPoles();
    if (n_along < 2 || n_across < 3) continue;
    auto pole = [&](int i, int j) { return along_v ? s->Pole(i, j) : s->Pole(j, i); };
    auto weight = [&](int i, int j) { return along_v ? s->Weight(i, j) : s->Weight(j, i); };
    const gp_Vec run(pole(1, 1), pole(1, n_along));
    const double length = run.Magnitude();
    if (length <= tol) continue;
    const gp_Dir dir(run);
    bool moved_alike = true;
    double along = 0.0;
    for (int j = 1; j <= n_along && moved_alike; ++j) {
      const gp_Vec step(pole(1, 1), pole(1, j));
      const double at = step.Dot(gp_Vec(dir));
      moved_alike = (step - at * gp_Vec(dir)).Magnitude() <= tol && at >= along - tol;
      along = std::max(along, at);
      for (int i = 2; i <= n_across && moved_alike; ++i) {
        const gp_Vec row(pole(i, 1), pole(i, j));
        const double w = weight(i, j) * weight(1, 1), w_apart = weight(i, 1) * weight(1, j);
        moved_alike = (row - step).Magnitude() <= tol && std::fabs(w - w_apart) <= 1e-12 * std::max(w, 1.0);
      }
    }
    if (!moved_alike) continue;
    const Handle(Geom_Curve) section = along_v ? s->VIso(s->VKnot(1)) : s->UIso(s->UKnot(1));
    const double t0 = section->FirstParameter(), t1 = section->LastParameter();
    GC_MakeCircle three(section->Value(t0), section->Value(t0 + (t1 - t0) / 3), section->Value(t0 + 2 * (t1 - t0) / 3));
    if (!three.IsDone()) continue;
    const gp_Circ circle = three.Value()->Circ();
    if (circle.Radius() <= tol) continue;
    const int n_samples = 8 * (n_across + 1);
    if (!full_circle(section, circle.Location(), dir, circle.Radius(), tol, n_samples)) continue;
    Elementary e;
    e.type = Elementary::Type::Cylinder;
    e.axis = gp_Ax1(circle.Location(), dir);
    e.radius = circle.Radius();
    e.bounded = true;
    e.length = length;
    return e;
  }
  return std::nullopt;
}

// The surface's shape where it is a plane or a cylinder; a B-surface only
// as a cutter (a face is bounded by its loops, not by its surface).
Elementary elementary_of(const Handle(Geom_Surface)& s, bool cutter, double tol) {
  Elementary e;
  if (const Handle(Geom_Plane) p = Handle(Geom_Plane)::DownCast(s); !p.IsNull()) {
    e.type = Elementary::Type::Plane;
    e.plane = p->Pln();
  } else if (const Handle(Geom_CylindricalSurface) c = Handle(Geom_CylindricalSurface)::DownCast(s); !c.IsNull()) {
    e.type = Elementary::Type::Cylinder;
    e.axis = c->Axis();
    e.radius = c->Radius();
  } else if (const Handle(Geom_BSplineSurface) b = Handle(Geom_BSplineSurface)::DownCast(s); cutter && !b.IsNull()) {
    if (const std::optional<Elementary> tube = tube_of(b, tol)) e = *tube;
  }
  return e;
}

// A line of the closed form over the range it runs on both surfaces (an
// unbounded range is settled against the face).
struct Found {
  Handle(Geom_Line) line;
  bool bounded = false;
  double t0 = 0.0, t1 = 0.0;
};

// The lines where a plane and a cylinder meet, the plane parallel to the
// axis; nothing settled for any other pair or a plane touching the cylinder.
std::optional<std::vector<Found>> plane_cylinder(const gp_Pln& plane, const Elementary& cyl, double tol) {
  const gp_Dir& n = plane.Axis().Direction();
  const gp_Dir& d = cyl.axis.Direction();
  if (std::fabs(n.Dot(d)) > Precision::Angular()) return std::nullopt;
  const double h = gp_Vec(plane.Location(), cyl.axis.Location()).Dot(gp_Vec(n));
  if (std::fabs(std::fabs(h) - cyl.radius) <= tol) return std::nullopt;
  std::vector<Found> found;
  if (std::fabs(h) > cyl.radius) return found;
  const double half = std::sqrt(cyl.radius * cyl.radius - h * h);
  const gp_Pnt foot = cyl.axis.Location().Translated(-h * gp_Vec(n));
  const gp_Vec across = gp_Vec(d.Crossed(n)) * half;
  // Points and direction taken into the plane through its own frame, so that
  // a line on a plane of the axes has its constant coordinate exactly.
  const gp_Dir along(gp_Vec(d) - gp_Vec(n) * d.Dot(n));
  for (const double side : {1.0, -1.0}) {
    double u = 0.0, v = 0.0;
    ElSLib::Parameters(plane, foot.Translated(side * across), u, v);
    found.push_back(Found{new Geom_Line(ElSLib::Value(u, v, plane), along), cyl.bounded, 0.0, cyl.length});
  }
  return found;
}

// The line where two planes meet; nothing settled for parallel planes.
std::optional<std::vector<Found>> plane_plane(const gp_Pln& a, const gp_Pln& b) {
  const gp_Vec na(a.Axis().Direction()), nb(b.Axis().Direction());
  const gp_Vec along = na.Crossed(nb);
  if (along.Magnitude() <= Precision::Angular()) return std::nullopt;
  // The point of both planes nearest a's location.
  const double da = na.Dot(gp_Vec(a.Location().XYZ())), db = nb.Dot(gp_Vec(b.Location().XYZ()));
  const gp_Vec at = (nb.Crossed(along) * da + along.Crossed(na) * db) / along.SquareMagnitude();
  return std::vector<Found>{Found{new Geom_Line(gp_Pnt(at.XYZ()), gp_Dir(along)), false, 0.0, 0.0}};
}

// The closed-form lines of the face's surface and the cutter, when the pair
// has one.
std::optional<std::vector<Found>> closed_form(const Handle(Geom_Surface)& surface, const Handle(Geom_Surface)& cutter,
                                              double tolerance) {
  using Type = Elementary::Type;
  const Elementary a = elementary_of(surface, false, tolerance);
  if (a.type == Type::Other) return std::nullopt;
  const Elementary b = elementary_of(cutter, true, tolerance);
  if (a.type == Type::Plane && b.type == Type::Plane) return plane_plane(a.plane, b.plane);
  if (a.type == Type::Plane && b.type == Type::Cylinder) return plane_cylinder(a.plane, b, tolerance);
  if (a.type == Type::Cylinder && b.type == Type::Plane) return plane_cylinder(b.plane, a, tolerance);
  return std::nullopt;
}

// The found lines' stretches in the face; nothing when one has no image.
std::optional<std::vector<Cut>> found_in_face(int face_tag, const TopoDS_Face& face, const std::vector<Found>& found) {
  std::vector<Cut> cuts;
  for (const Found& f : found) {
    double t0 = f.t0, t1 = f.t1;
    if (!f.bounded && !search_range(f.line, face, &t0, &t1)) return std::nullopt;
    const std::optional<std::vector<VX_INTERVAL_s>> in = stretches_in_face(face_tag, f.line, t0, t1);
    if (!in) return std::nullopt;
    for (const VX_INTERVAL_s& range : *in) cuts.push_back(Cut{Handle(Geom_Curve)(f.line), range});
  }
  return cuts;
}

// The pieces of the face's surface and the cutter's intersection that run in
// the face; nothing when the intersection cannot settle the pair.
std::optional<std::vector<Cut>> cuts_in_face(int face_tag, const TopoDS_Face& face,
                                             const Handle(Geom_Surface)& cutter) {
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  if (surface.IsNull()) return std::nullopt;
  const double tolerance = std::max(BRep_Tool::Tolerance(face), kOccTol);
  if (const std::optional<std::vector<Found>> found = closed_form(surface, cutter, tolerance))
    if (std::optional<std::vector<Cut>> cuts = found_in_face(face_tag, face, *found)) return cuts;
  GeomInt_IntSS inter;
  try {
    inter.Perform(surface, cutter, tolerance, true, false, false);
  } catch (const Standard_Failure&) {  // the intersection gave up: the section decides
    return std::nullopt;
  }
  if (!inter.IsDone()) return std::nullopt;
  if (inter.NbLines() == 0 && touches(face, surface, cutter, tolerance)) return std::nullopt;
  std::vector<Cut> cuts;
  for (int i = 1; i <= inter.NbLines(); ++i) {
    const Handle(Geom_Curve) c = inter.Line(i);
    double t0 = 0, t1 = 0;
    if (c.IsNull() || !search_range(c, face, &t0, &t1)) return std::nullopt;
    const std::optional<std::vector<VX_INTERVAL_s>> in = stretches_in_face(face_tag, c, t0, t1);
    if (!in) return std::nullopt;
    for (const VX_INTERVAL_s& range : *in) cuts.push_back(Cut{c, range});
  }
  // A line walked twice (either side of a seam) is kept once.
  std::vector<Cut> distinct;
  for (const Cut& c : cuts) {
    bool again = false;
    for (const Cut& d : distinct) again = again || distance_from(c, d) <= kSameLine;
    if (!again) distinct.push_back(c);
  }
  return distinct;
}

// The same by a Boolean section of the face with the cutter.
std::vector<Cut> section_cuts(const TopoDS_Shape& face, const Handle(Geom_Surface)& cutter) {
  BRepAlgoAPI_Section section(face, cutter, false);
  const TopoDS_Shape result = build_section(section, false, kOccTol, VX_ERROR_general_failure);
  std::vector<Cut> cuts;
  for (TopExp_Explorer e(result, TopAbs_EDGE); e.More(); e.Next()) {
    double t0 = 0, t1 = 0;
    Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(e.Current()), t0, t1);
    if (c.IsNull() || !(t1 > t0)) continue;
    cuts.push_back(Cut{c, VX_INTERVAL_s{t0, t1}});
  }
  return cuts;
}

}  // namespace

extern "C" int VX_FACE_intersect_surf(int face, int surf, const VX_FACE_intersect_surf_o_s* options, int* n_curves,
                                      int** curves, VX_INTERVAL_s** intervals) {
  VX_WRITE({
    need(n_curves);
    *n_curves = 0;
    if (curves) *curves = nullptr;
    if (intervals) *intervals = nullptr;
    if (options && options->o_t_version != 1) fail(VX_ERROR_bad_value);
    const Record& f = get(face, Kind::Face);
    const Record& s = get(surf, Kind::Surface);
    Handle(Geom_Surface) cutter = s.surf;
    if (cutter.IsNull()) fail(VX_ERROR_wrong_class);
    std::optional<std::vector<Cut>> cuts = cuts_in_face(face, TopoDS::Face(f.shape), cutter);
    if (!cuts) cuts = section_cuts(f.shape, cutter);
    std::vector<int> made;
    std::vector<VX_INTERVAL_s> ranges;
    for (const Cut& c : *cuts) {
      made.push_back(make_curve(Handle(Geom_Curve)::DownCast(c.curve->Copy())));
      ranges.push_back(c.range);
    }
    if (curves) *curves = copy_array(made);
    if (intervals) *intervals = copy_array(ranges);
    *n_curves = static_cast<int>(made.size());
  });
}
