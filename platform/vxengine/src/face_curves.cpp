// The stretches of a curve in a face, found in the face's parameter space.

#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomProjLib.hxx>
#include <IntRes2d_IntersectionPoint.hxx>
#include <IntRes2d_IntersectionSegment.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "kernel.h"
#include "vxengine/vx_face_curves.h"

namespace vx {
namespace {

// The curve's image in the surface's parameter space with the curve's own
// parameter, moved by whole periods so that its middle lies in the face's
// box; null when there is none.
Handle(Geom2d_Curve) ImageInFace(int face, const Handle(Geom_Surface)& s, const Handle(Geom_Curve)& c, double a,
                                 double b) {
  double tolerance = kOccTol;
  Handle(Geom2d_Curve) image = GeomProjLib::Curve2d(c, a, b, s, tolerance);
  if (image.IsNull()) return image;
  // The image must run with the curve: the same points at the same parameters.
  for (double t : {a, 0.5 * (a + b), b})
    if (s->Value(image->Value(t).X(), image->Value(t).Y()).Distance(c->Value(t)) > 10 * kOccTol) return nullptr;
  const double* box = face_uv_box(face);
  const double u0 = box[0], u1 = box[1], v0 = box[2], v1 = box[3];
  const gp_Pnt2d mid = image->Value(0.5 * (a + b));
  const auto shift = [](double x, double lo, double hi, bool periodic, double period) {
    if (!periodic || period <= 0.0) return 0.0;
    double d = 0.0;
    while (x + d < lo - kPrecision) d += period;
    while (x + d > hi + kPrecision) d -= period;
    return d;
  };
  const double du = shift(mid.X(), u0, u1, s->IsUPeriodic(), s->IsUPeriodic() ? s->UPeriod() : 0.0);
  const double dv = shift(mid.Y(), v0, v1, s->IsVPeriodic(), s->IsVPeriodic() ? s->VPeriod() : 0.0);
  if (du != 0.0 || dv != 0.0) image->Translate(gp_Vec2d(du, dv));
  return image;
}

// The parameters on the first line where two straight pieces of parameter
// space meet (lines of unit speed, within the confusion); false when either is
// no line (the general intersector answers).
bool straight_cuts(const Handle(Geom2d_Curve)& image, double a, double b, const Handle(Geom2d_Curve)& pcurve,
                   double first, double last, std::vector<double>& cuts) {
  const Handle(Geom2d_Line) p = Handle(Geom2d_Line)::DownCast(image);
  Handle(Geom2d_Curve) basis = pcurve;
  while (const Handle(Geom2d_TrimmedCurve) t = Handle(Geom2d_TrimmedCurve)::DownCast(basis)) basis = t->BasisCurve();
  const Handle(Geom2d_Line) q = Handle(Geom2d_Line)::DownCast(basis);
  if (p.IsNull() || q.IsNull()) return false;
  const gp_Pnt2d p0 = p->Location(), q0 = q->Location();
  const gp_Vec2d dp(p->Direction()), dq(q->Direction()), w(p0, q0);
  const double cross = dp.Crossed(dq);
  if (std::fabs(cross) <= 1e-12) {
    // Parallel: along each other within the confusion, the overlap's ends.
    if (std::fabs(w.Crossed(dp)) > kOccTol) return true;
    for (double t : {first, last}) {
      const double s = dp.Dot(gp_Vec2d(p0, q->Value(t)));
      if (s >= a - kOccTol && s <= b + kOccTol) cuts.push_back(s);
    }
    return true;
  }
  const double s = w.Crossed(dq) / cross, t = w.Crossed(dp) / cross;
  if (s >= a - kOccTol && s <= b + kOccTol && t >= first - kOccTol && t <= last + kOccTol) cuts.push_back(s);
  return true;
}

}  // namespace

// The stretches of [a, b] of the curve in the face; none when the curve has
// no image on the face's surface.
std::optional<std::vector<VX_INTERVAL_s>> stretches_in_face(int face, const Handle(Geom_Curve)& c, double a,
                                                            double b) {
  const TopoDS_Face& f = TopoDS::Face(get(face, Kind::Face).shape);
  const Handle(Geom_Surface) s = BRep_Tool::Surface(f);
  if (c.IsNull() || s.IsNull()) fail(VX_ERROR_no_geometry);
  const Handle(Geom2d_Curve) image = ImageInFace(face, s, c, a, b);
  if (image.IsNull()) return std::nullopt;
  const Handle(Geom2d_Curve) piece = new Geom2d_TrimmedCurve(image, a, b);
  std::vector<double> cuts = {a, b};
  for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next()) {
    double first = 0.0, last = 0.0;
    const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(TopoDS::Edge(e.Current()), f, first, last);
    if (pcurve.IsNull()) continue;
    if (straight_cuts(image, a, b, pcurve, first, last, cuts)) continue;
    Geom2dAPI_InterCurveCurve cut(piece, new Geom2d_TrimmedCurve(pcurve, first, last), kOccTol);
    const Geom2dInt_GInter& found = cut.Intersector();
    for (int k = 1; k <= found.NbPoints(); ++k) cuts.push_back(found.Point(k).ParamOnFirst());
    for (int k = 1; k <= found.NbSegments(); ++k) {
      const IntRes2d_IntersectionSegment& seg = found.Segment(k);
      if (seg.HasFirstPoint()) cuts.push_back(seg.FirstPoint().ParamOnFirst());
      if (seg.HasLastPoint()) cuts.push_back(seg.LastPoint().ParamOnFirst());
    }
  }
  for (double& t : cuts) t = std::clamp(t, a, b);
  std::sort(cuts.begin(), cuts.end());
  const double tiny = (b - a) * 1e-9;
  std::vector<VX_INTERVAL_s> in;
  for (size_t i = 1; i < cuts.size(); ++i) {
    const double t0 = cuts[i - 1], t1 = cuts[i];
    if (t1 - t0 <= tiny) continue;
    const TopAbs_State state = classify_uv(face, image->Value(0.5 * (t0 + t1)));
    if (state != TopAbs_IN && state != TopAbs_ON) continue;
    if (!in.empty() && t0 - in.back().high <= tiny)
      in.back().high = t1;
    else
      in.push_back(VX_INTERVAL_s{t0, t1});
  }
  return in;
}

}  // namespace vx

using namespace vx;

extern "C" int VX_FACE_find_curve_stretches(int face, int curve, VX_INTERVAL_s interval, int* n,
                                            VX_INTERVAL_s** stretches) {
  VX_READ({
    need(n);
    need(stretches);
    *n = 0;
    *stretches = nullptr;
    const double a = interval.low, b = interval.high;
    if (!(b > a)) fail(VX_ERROR_bad_value);
    const std::optional<std::vector<VX_INTERVAL_s>> in = stretches_in_face(face, get(curve, Kind::Curve).curve, a, b);
    if (!in) fail(VX_ERROR_not_on_surf);
    if (in->empty()) return;
    *n = static_cast<int>(in->size());
    *stretches = copy_array(*in);
  });
}
