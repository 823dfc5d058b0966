// The first-generation blend's cuts where its spine ends: the blend runs on
// past an open spine's ends, and each stretch beyond is a face of its own.

#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Surface.hxx>
#include <Precision.hxx>

#include <cmath>
#include <limits>

#include "face_blend_split_cuts.h"
#include "kernel.h"

namespace vx::face_blend_split {
namespace face_blend_split_spine {

// Samples of the middle line searched for the plane's crossings.
constexpr int kSamples = 32;

// The face's middle line along the blend at a parameter.
gp_Pnt LineAt(const Handle(Geom_Surface)& s, int along, double middle, double at) {
  return along == 0 ? s->Value(at, middle) : s->Value(middle, at);
}

// The parameter along the face's middle line where it crosses the plane
// through p across d, nearest p; false when it does not cross it.
bool Crossing(const Handle(Geom_Surface)& s, int along, double middle, double lo, double hi, const gp_Pnt& p,
              const gp_Vec& d, double* at) {
  auto side = [&](double x) { return gp_Vec(p, LineAt(s, along, middle, x)).Dot(d); };
  bool found = false;
  double best = std::numeric_limits<double>::infinity();
  double a = lo, fa = side(lo);
  for (int i = 1; i <= kSamples; ++i) {
    const double b = lo + (hi - lo) * i / kSamples, fb = side(b);
    if ((fa < 0) != (fb < 0) || fb == 0) {
      double x0 = a, f0 = fa, x1 = b;
      for (int it = 0; it < 60 && x1 - x0 > 1e-14 * (hi - lo); ++it) {
        const double xm = 0.5 * (x0 + x1), fm = side(xm);
        if ((f0 < 0) == (fm < 0) && fm != 0) {
          x0 = xm;
          f0 = fm;
        } else {
          x1 = xm;
        }
      }
      const double x = 0.5 * (x0 + x1), gap = p.Distance(LineAt(s, along, middle, x));
      if (gap < best) {
        best = gap;
        *at = x;
        found = true;
      }
    }
    a = b;
    fa = fb;
  }
  return found;
}

}  // namespace face_blend_split_spine

using namespace face_blend_split_spine;

void AddSpineCuts(const TopoDS_Face& face, int spine, double tolerance, std::vector<Cut>* cuts) {
  if (!spine) return;
  const Handle(Geom_Curve) c = curve_of(spine);
  const VX_INTERVAL_s run = curve_interval(spine);
  if (c.IsNull() || Precision::IsInfinite(run.low) || Precision::IsInfinite(run.high) || !(run.high > run.low))
    return;
  if (c->Value(run.low).Distance(c->Value(run.high)) <= tolerance) return;
  const Handle(Geom_Surface) s = BRep_Tool::Surface(face);
  if (s.IsNull()) return;
  double box[4] = {0, 0, 0, 0};
  BRepTools::UVBounds(face, box[0], box[1], box[2], box[3]);
  for (double t : {run.low, run.high}) {
    gp_Pnt p;
    gp_Vec d;
    c->D1(t, p, d);
    if (d.Magnitude() <= Precision::Confusion() * 1e-6) continue;
    d.Normalize();
    // Along the blend: the surface direction nearer the spine's.
    gp_Pnt m;
    gp_Vec du, dv;
    s->D1(0.5 * (box[0] + box[1]), 0.5 * (box[2] + box[3]), m, du, dv);
    if (du.Magnitude() <= 0 || dv.Magnitude() <= 0) continue;
    const int along = std::fabs(du.Normalized().Dot(d)) >= std::fabs(dv.Normalized().Dot(d)) ? 0 : 1;
    const double lo = box[2 * along], hi = box[2 * along + 1];
    const double a0 = box[2 * (1 - along)], a1 = box[2 * (1 - along) + 1], middle = 0.5 * (a0 + a1);
    double at = 0;
    if (!Crossing(s, along, middle, lo, hi, p, d, &at)) continue;
    const double gap = 1e-6 * (hi - lo);
    if (!(at > lo + gap && at < hi - gap)) continue;
    // No sliver at either end of the face.
    const gp_Pnt there = LineAt(s, along, middle, at);
    if (there.Distance(LineAt(s, along, middle, lo)) <= tolerance ||
        there.Distance(LineAt(s, along, middle, hi)) <= tolerance)
      continue;
    // The spine's end beside the face's section there.
    const gp_Pnt e0 = along == 0 ? s->Value(at, a0) : s->Value(a0, at);
    const gp_Pnt e1 = along == 0 ? s->Value(at, a1) : s->Value(a1, at);
    if (p.Distance(there) > 2.0 * e0.Distance(e1) + tolerance) continue;
    // One direction of cuts per face; none where one is made already.
    bool known = false;
    for (const Cut& k : *cuts)
      known = known || k.along != along || LineAt(s, along, middle, k.at).Distance(there) <= tolerance;
    if (!known) cuts->push_back({along, at});
  }
}

}  // namespace vx::face_blend_split
