// Exact combined projection of two planar curves: each curve extruded along
// its own view direction, the two extrusions intersected by the geometry
// library, and the one intersection curve kept over the common extent.

#include "reckon/exact_cproj.h"

#include <GeomAPI_IntSS.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Line.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>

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
    if (!cut.IsDone() || cut.NbLines() != 1) return nullptr;
    Handle(Geom_Curve) line = cut.Line(1);
    // The common extent across both views bounds an unbounded cut.
    const gp_Dir across(x);
    double ra[2], rb[2];
    exact_extent(a, across, ra);
    exact_extent(b, across, rb);
    const double lo = std::max(ra[0], rb[0]), hi = std::min(ra[1], rb[1]);
    if (!(hi - lo > tol)) return nullptr;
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
    const Handle(Geom_BSplineCurve) spline = GeomConvert::CurveToBSplineCurve(line);
    if (spline.IsNull()) return nullptr;
    return reckon_detail::data_of_spline(spline);
  } catch (const Standard_Failure&) {  // the geometry library refused a curve or the cut: no exact result
    return nullptr;
  }
}

}  // extern "C"
