// The nearest points of a straight edge and a curve in closed steps: the
// distances from the curve to the edge's line and to its ends sampled along
// the curve's spans, each sampled minimum refined by Newton steps, and the
// curve's ends against the segment.

#include <Geom_BSplineCurve.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>

#include "kernel.h"

namespace vx {

namespace {

constexpr int kPlainSamples = 64;   // along a curve without spans
constexpr int kNewtonSteps = 30;

struct Segment {
  gp_Pnt a;
  gp_Vec u;  // unit, from a to the other end
  double length = 0.0;
  // The parameter along the segment of the foot of p, clamped to its ends.
  double along(const gp_Pnt& p) const { return std::clamp(gp_Vec(a, p).Dot(u), 0.0, length); }
  gp_Pnt at(double s) const { return a.Translated(u * s); }
};

// Samples of the curve's range: by knot spans for a B-curve, evenly else.
std::vector<double> samples_of(const Handle(Geom_Curve)& c, double t0, double t1) {
  std::vector<double> ts;
  Handle(Geom_Curve) basis = c;
  while (const Handle(Geom_TrimmedCurve) t = Handle(Geom_TrimmedCurve)::DownCast(basis)) basis = t->BasisCurve();
  if (const Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(basis)) {
    const int per_span = 2 * (b->Degree() + 1);
    std::vector<double> breaks{t0};
    for (int i = 1; i <= b->NbKnots(); ++i)
      if (b->Knot(i) > t0 && b->Knot(i) < t1) breaks.push_back(b->Knot(i));
    breaks.push_back(t1);
    for (size_t k = 0; k + 1 < breaks.size(); ++k)
      for (int i = 0; i < per_span; ++i) ts.push_back(breaks[k] + (breaks[k + 1] - breaks[k]) * i / per_span);
    ts.push_back(t1);
    return ts;
  }
  for (int i = 0; i <= kPlainSamples; ++i) ts.push_back(t0 + (t1 - t0) * i / kPlainSamples);
  return ts;
}

}  // namespace

bool line_curve_nearest(const TopoDS_Edge& edge, const Handle(Geom_Curve)& curve, double t0, double t1,
                        LineCurveNearest* out) {
  if (curve.IsNull() || !(t1 > t0) || Precision::IsInfinite(t0) || Precision::IsInfinite(t1)) return false;
  double f = 0.0, l = 0.0;
  Handle(Geom_Curve) c = BRep_Tool::Curve(edge, f, l);
  if (c.IsNull() || Precision::IsInfinite(f) || Precision::IsInfinite(l)) return false;
  Handle(Geom_Curve) basis = c;
  while (const Handle(Geom_TrimmedCurve) t = Handle(Geom_TrimmedCurve)::DownCast(basis)) basis = t->BasisCurve();
  if (basis.IsNull() || !basis->IsKind(STANDARD_TYPE(Geom_Line))) return false;
  Segment seg;
  seg.a = c->Value(f);
  const gp_Pnt b = c->Value(l);
  seg.length = seg.a.Distance(b);
  if (!(seg.length > kOccTol)) return false;
  seg.u = gp_Vec(seg.a, b) / seg.length;
  const double rate = (l - f) / seg.length;  // edge parameter per length

  // Candidates in the order the general distance lists them: ends against
  // ends, the segment's ends against the curve, the curve's ends against the
  // segment, then inner points of both; chosen as it chooses.
  struct Candidate {
    double distance, s, t;
    int segment_end;  // -1: inside the segment
  };
  std::vector<Candidate> found;
  auto add = [&](double s, double t, int end) {
    found.push_back(Candidate{seg.at(s).Distance(curve->Value(t)), s, t, end});
  };
  for (int end = 0; end < 2; ++end)
    for (double t : {t0, t1}) add(end ? seg.length : 0.0, t, end);
  const std::vector<double> ts = samples_of(curve, t0, t1);
  std::vector<gp_Pnt> at(ts.size());
  for (size_t i = 0; i < ts.size(); ++i) at[i] = curve->Value(ts[i]);
  // The minima of a squared distance over the samples, each refined by
  // Newton steps within its neighbours: the distance to a segment's end
  // (line false) or to the segment's line.
  auto minima = [&](const gp_Pnt& from, bool line, auto&& take) {
    auto square = [&](const gp_Pnt& p) {
      const gp_Vec w(from, p);
      const double along = line ? w.Dot(seg.u) : 0.0;
      return w.SquareMagnitude() - along * along;
    };
    std::vector<double> g(ts.size());
    for (size_t i = 0; i < ts.size(); ++i) g[i] = square(at[i]);
    for (size_t i = 1; i + 1 < ts.size(); ++i) {
      if (!(g[i] <= g[i - 1] && g[i] <= g[i + 1])) continue;
      double t = ts[i];
      for (int step = 0; step < kNewtonSteps; ++step) {
        gp_Pnt p;
        gp_Vec d1, d2;
        curve->D2(t, p, d1, d2);
        const gp_Vec w(from, p);
        const double wu = line ? w.Dot(seg.u) : 0.0, d1u = line ? d1.Dot(seg.u) : 0.0;
        const double first = w.Dot(d1) - wu * d1u;
        const double second = d1.Dot(d1) + w.Dot(d2) - d1u * d1u - (line ? wu * d2.Dot(seg.u) : 0.0);
        if (!(second > 0.0)) break;
        const double next = std::clamp(t - first / second, ts[i - 1], ts[i + 1]);
        const bool done = std::fabs(next - t) <= 1e-14 * (1.0 + std::fabs(t));
        t = next;
        if (done) break;
      }
      take(t);
    }
  };
  for (int end = 0; end < 2; ++end)
    minima(end ? b : seg.a, false, [&](double t) { add(end ? seg.length : 0.0, t, end); });
  for (double t : {t0, t1}) {
    const double s = seg.along(curve->Value(t));
    if (s > 0.0 && s < seg.length) add(s, t, -1);
  }
  // Where the curve comes nearest the segment's line with its foot inside
  // the segment.
  minima(seg.a, true, [&](double t) {
    const double s = seg.along(curve->Value(t));
    if (s > 0.0 && s < seg.length) add(s, t, -1);
  });
  NearestChoice choice;
  for (size_t i = 0; i < found.size(); ++i) choice.offer(found[i].distance, static_cast<int>(i));
  if (choice.pick < 0) return false;
  const Candidate& k = found[static_cast<size_t>(choice.pick)];
  out->on_edge = seg.at(k.s);
  out->on_curve = curve->Value(k.t);
  out->edge_parameter = k.segment_end < 0 ? f + k.s * rate : (k.segment_end ? l : f);
  out->curve_parameter = k.t;
  out->edge_end = k.segment_end;
  out->distance = k.distance;
  return true;
}

}  // namespace vx
