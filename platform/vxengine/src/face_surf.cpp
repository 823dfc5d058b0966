// A face cut by a surface: the section's edges become free curves over
// their ranges. The curves come from a surface-surface intersection, kept
// over the stretches that run in the face; a pair the intersection cannot
// settle (surfaces that touch over an area, an unbounded curve other than a
// line, a curve without image on the face) is cut by a Boolean section
// instead.

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ElCLib.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomInt_IntSS.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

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

// The pieces of the face's surface and the cutter's intersection that run in
// the face; nothing when the intersection cannot settle the pair.
std::optional<std::vector<Cut>> cuts_in_face(int face_tag, const TopoDS_Face& face,
                                             const Handle(Geom_Surface)& cutter) {
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  if (surface.IsNull()) return std::nullopt;
  const double tolerance = std::max(BRep_Tool::Tolerance(face), kOccTol);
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
