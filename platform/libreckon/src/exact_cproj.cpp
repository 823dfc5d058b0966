// Exact combined projection of two planar curves: each curve extruded along
// its own view direction, the two extrusions intersected by the geometry
// library, and the intersection kept over the common extent as one curve,
// its pieces joined.

#include "reckon/exact_cproj.h"

#include <GeomAPI_IntSS.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Line.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geom_bspline.h"
#include "reckon/bcurve_ops.h"

namespace {

Handle(Geom_BSplineCurve) exact_spline_of(const OZ_CURVE_struct_s* curve) {
  int error = 0;
  const Vorn::BCurveData d(em0960(curve, 1, &error));
  return d ? reckon_detail::spline_of_data(*d, false) : nullptr;
}

// The extent of a curve along the direction, from samples of it.
void exact_extent(const Handle(Geom_BSplineCurve)& c, const gp_Dir& x, double range[2]) {
  range[0] = 1e300;
  range[1] = -1e300;
  constexpr int kSamples = 64;
  const double t0 = c->FirstParameter(), t1 = c->LastParameter();
  for (int i = 0; i <= kSamples; ++i) {
    const gp_Pnt p = c->Value(t0 + (t1 - t0) * i / kSamples);
    const double s = p.XYZ().Dot(x.XYZ());
    range[0] = std::min(range[0], s);
    range[1] = std::max(range[1], s);
  }
}

// A piece of the cut as a bounded B-spline: an unbounded line is trimmed to
// the common extent along the across direction; null when it cannot be.
Handle(Geom_BSplineCurve) exact_piece(Handle(Geom_Curve) line, const gp_Dir& across, double lo, double hi) {
  if (Precision::IsInfinite(line->FirstParameter()) || Precision::IsInfinite(line->LastParameter())) {
    const Handle(Geom_Line) straight = Handle(Geom_Line)::DownCast(line);
    if (straight.IsNull()) return nullptr;
    const gp_Lin l = straight->Lin();
    const double rate = l.Direction().XYZ().Dot(across.XYZ());
    if (std::fabs(rate) < 1e-12) return nullptr;
    const double base = l.Location().XYZ().Dot(across.XYZ());
    double t0 = (lo - base) / rate, t1 = (hi - base) / rate;
    if (t0 > t1) std::swap(t0, t1);
    line = new Geom_TrimmedCurve(line, t0, t1);
  }
  return GeomConvert::CurveToBSplineCurve(line);
}

// The pieces joined end to end into one curve, each once, turned round
// where needed; null when they do not make one chain (the cut is several
// curves) or the geometry library refuses the join.
Handle(Geom_BSplineCurve) exact_chain(std::vector<Handle(Geom_BSplineCurve)> pieces, double tol) {
  // Pieces that repeat another (the same points both ways) are dropped.
  std::vector<Handle(Geom_BSplineCurve)> distinct;
  for (const Handle(Geom_BSplineCurve)& p : pieces) {
    const gp_Pnt a = p->StartPoint(), b = p->EndPoint(),
                 m = p->Value(0.5 * (p->FirstParameter() + p->LastParameter()));
    bool repeat = false;
    for (const Handle(Geom_BSplineCurve)& q : distinct) {
      const gp_Pnt c = q->StartPoint(), d = q->EndPoint(),
                   n = q->Value(0.5 * (q->FirstParameter() + q->LastParameter()));
      repeat = repeat || (m.Distance(n) <= tol && ((a.Distance(c) <= tol && b.Distance(d) <= tol) ||
                                                   (a.Distance(d) <= tol && b.Distance(c) <= tol)));
    }
    if (!repeat) distinct.push_back(p);
  }
  if (distinct.empty()) return nullptr;
  // More than two ends at one point is a branch or a crossing of several
  // curves, not one curve.
  std::vector<gp_Pnt> ends;
  for (const Handle(Geom_BSplineCurve)& p : distinct) {
    ends.push_back(p->StartPoint());
    ends.push_back(p->EndPoint());
  }
  for (const gp_Pnt& e : ends)
    if (std::count_if(ends.begin(), ends.end(), [&](const gp_Pnt& o) { return o.Distance(e) <= tol; }) > 2)
      return nullptr;
  Handle(Geom_BSplineCurve) chain = Handle(Geom_BSplineCurve)::DownCast(distinct.front()->Copy());
  std::vector<bool> used(distinct.size(), false);
  used[0] = true;
  for (size_t joined = 1; joined < distinct.size(); ++joined) {
    bool grown = false;
    for (size_t i = 0; i < distinct.size() && !grown; ++i) {
      if (used[i]) continue;
      Handle(Geom_BSplineCurve) next = Handle(Geom_BSplineCurve)::DownCast(distinct[i]->Copy());
      const gp_Pnt s = chain->StartPoint(), e = chain->EndPoint();
      GeomConvert_CompCurveToBSplineCurve grow(chain);
      bool fits = false;
      if (next->StartPoint().Distance(e) <= tol || next->EndPoint().Distance(e) <= tol) {
        if (next->StartPoint().Distance(e) > tol) next->Reverse();
        fits = grow.Add(next, tol, true);
      } else if (next->EndPoint().Distance(s) <= tol || next->StartPoint().Distance(s) <= tol) {
        if (next->EndPoint().Distance(s) > tol) next->Reverse();
        fits = grow.Add(next, tol, false);
      }
      if (!fits) continue;
      chain = grow.BSplineCurve();
      used[i] = grown = true;
    }
    if (!grown) return nullptr;
  }
  return chain;
}

}  // namespace

extern "C" {

BCURVE_DATA* bc_exact_cproj(const OZ_CURVE_struct_s* first, const OZ_CURVE_struct_s* second, const double rows[9],
                            int option, double tolerance, int mode) {
  if (!first || !second || !rows || option != 1 || mode != 1) return nullptr;
  try {
    const gp_Vec x(rows[0], rows[1], rows[2]), d2(rows[3], rows[4], rows[5]), d1(rows[6], rows[7], rows[8]);
    if (x.Magnitude() < 1e-12 || d1.Magnitude() < 1e-12 || d2.Magnitude() < 1e-12) return nullptr;
    const Handle(Geom_BSplineCurve) a = exact_spline_of(first);
    const Handle(Geom_BSplineCurve) b = exact_spline_of(second);
    if (a.IsNull() || b.IsNull()) return nullptr;
    const Handle(Geom_Surface) sa = new Geom_SurfaceOfLinearExtrusion(a, gp_Dir(d1));
    const Handle(Geom_Surface) sb = new Geom_SurfaceOfLinearExtrusion(b, gp_Dir(d2));
    const double tol = tolerance > 0.0 ? tolerance : 1e-6;
    GeomAPI_IntSS cut(sa, sb, tol);
    if (!cut.IsDone() || cut.NbLines() < 1) return nullptr;
    // The common extent across both views bounds an unbounded cut.
    const gp_Dir across(x);
    double ra[2], rb[2];
    exact_extent(a, across, ra);
    exact_extent(b, across, rb);
    const double lo = std::max(ra[0], rb[0]), hi = std::min(ra[1], rb[1]);
    if (!(hi - lo > tol)) return nullptr;
    // The cut may come in pieces: they are one curve when they chain.
    std::vector<Handle(Geom_BSplineCurve)> pieces;
    for (int i = 1; i <= cut.NbLines(); ++i) {
      const Handle(Geom_BSplineCurve) piece = exact_piece(cut.Line(i), across, lo, hi);
      if (piece.IsNull()) return nullptr;
      pieces.push_back(piece);
    }
    const Handle(Geom_BSplineCurve) spline = exact_chain(pieces, std::max(tol, 1e-7));
    if (spline.IsNull()) return nullptr;
    return reckon_detail::data_of_spline(spline);
  } catch (const Standard_Failure&) {  // the geometry library refused a curve or the cut: no exact result
    return nullptr;
  }
}

}  // extern "C"
