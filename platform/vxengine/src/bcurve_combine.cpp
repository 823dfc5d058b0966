// Joining B-curves end to end, and approximating a curve by a B-curve with
// limits on its degree and span count.

#include <GCPnts_AbscissaPoint.hxx>
#include <GCPnts_UniformAbscissa.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColStd_Array1OfReal.hxx>

#include "kernel.h"

namespace vx {
namespace {

// A private copy of a kernel B-curve: held handles are never changed.
Handle(Geom_BSplineCurve) bcurve_copy(int tag) {
  const Record& r = get(tag, Kind::Curve);
  Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(r.curve);
  // DownCast yields a null handle when the curve is of another type, so a line or a circle is
  // refused here rather than converted.
  if (b.IsNull()) fail(VX_ERROR_wrong_class);
  Handle(Geom_BSplineCurve) copy = Handle(Geom_BSplineCurve)::DownCast(b->Copy());
  // A periodic curve closes on itself and has no clamped ends for a neighbour to meet. The
  // conversion gives it end knots and end poles without changing its shape.
  if (copy->IsPeriodic()) copy->SetNotPeriodic();
  return copy;
}

// Maps the caller's 0, 1 or 2 to the matching parametric continuity; any other number, a negative
// one included, is a bad value.
GeomAbs_Shape shape_of(int continuity) {
  switch (continuity) {
    case 0: return GeomAbs_C0;
    case 1: return GeomAbs_C1;
    case 2: return GeomAbs_C2;
    default: fail(VX_ERROR_bad_value);
  }
}

// Arc-length parameterised fit: points at equal arc length, approximated
// by a B-spline whose parameters are their lengths from the start; more
// points until the fit is within the tolerance at every point. *reached is
// the largest distance at the points.
Handle(Geom_BSplineCurve) arc_length_fit(const Handle(Geom_Curve)& curve, double t0, double t1, double tolerance,
                                         int max_degree, double* reached) {
  GeomAdaptor_Curve adaptor(curve, t0, t1);
  const double total = GCPnts_AbscissaPoint::Length(adaptor, t0, t1);
  // The negated comparison also catches a length that is not a number. A zero length would make
  // all the parameters below equal, and a fit needs them to increase.
  if (!(total > kPrecision)) fail(VX_ERROR_general_failure);
  // The sample count doubles from 16 through 32 and 64 up to 4096, nine rounds at most, and the
  // first fit that holds the tolerance wins.
  for (int count = 16; count <= 4096; count *= 2) {
    GCPnts_UniformAbscissa sampler(adaptor, count, t0, t1);
    if (!sampler.IsDone() || sampler.NbPoints() < 2) fail(VX_ERROR_general_failure);
    // The sampler decides how many points it really made, so the arrays and the spacing follow its
    // number and not the count asked for.
    const int m = sampler.NbPoints();
    TColgp_Array1OfPnt points(1, m);
    TColStd_Array1OfReal lengths(1, m);
    for (int i = 1; i <= m; ++i) {
      points(i) = curve->Value(sampler.Parameter(i));
      // Each parameter is the length run so far: with a total of 30 and 16 points the step is 2,
      // from 0 at the first point to 30 at the last.
      lengths(i) = total * (i - 1) / (m - 1);
    }
    GeomAPI_PointsToBSpline fit(points, lengths, 3, std::max(3, max_degree), GeomAbs_C2, tolerance);
    // A fit that does not come out at this density is no final failure; the next round tries again
    // with twice the points.
    if (!fit.IsDone()) continue;
    Handle(Geom_BSplineCurve) b = fit.Curve();
    double worst = 0.0;
    // Each point is compared with the fit at that point's own length, not with the nearest place
    // on the fit, so a drift in the parameter counts as error too.
    for (int i = 1; i <= m; ++i) worst = std::max(worst, points(i).Distance(b->Value(lengths(i))));
    if (worst <= tolerance) {
      *reached = worst;
      return b;
    }
  }
  fail(VX_ERROR_general_failure);
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

// Grows one curve from the first piece, adding the others at its end in the order given. The
// result tag is zeroed first and set only after the last piece has joined, so a failure on the way
// creates no curve. A single piece gives a copy of itself, non-periodic if it was periodic.
int VX_BCURVE_combine(int n_bcurves, const int* bcurves, const VX_BCURVE_combine_o_s* options, int* bcurve) {
  VX_WRITE({
    need(bcurve);
    *bcurve = 0;
    if (n_bcurves < 1) fail(VX_ERROR_bad_value);
    need(bcurves);
    const double tolerance = tol_or(options ? options->tolerance : 0.0);
    GeomConvert_CompCurveToBSplineCurve joined(bcurve_copy(bcurves[0]), Convert_TgtThetaOver2);
    for (int i = 1; i < n_bcurves; ++i) {
      Handle(Geom_BSplineCurve) next = bcurve_copy(bcurves[i]);
      // Only an end-to-start meeting joins: the pieces come in chain order.
      if (joined.BSplineCurve()->EndPoint().Distance(next->StartPoint()) > tolerance) fail(VX_ERROR_not_connected);
      // The first flag adds the piece after the end of the joined curve, never before its start;
      // the second turns off the length ratio correction of the parameters.
      if (!joined.Add(next, tolerance, Standard_True, Standard_False)) fail(VX_ERROR_not_connected);
    }
    *bcurve = make_curve(joined.BSplineCurve());
  });
}

// Takes one of two routes: the arc-length fit, or the library's approximation of the trimmed
// piece. Zero options mean defaults: degree 14 and 1000 segments. The interval may overrun the
// curve's own by a slack of 1e-9 times its length, and by no less than 1e-9: a curve over 0 to
// 1000 allows 1e-6.
int VX_CURVE_make_approx(int curve, VX_INTERVAL_s interval, const VX_CURVE_make_approx_o_s* options, int* bcurve,
                         double* deviation) {
  VX_WRITE({
    need(bcurve);
    *bcurve = 0;
    if (deviation) *deviation = 0.0;
    const VX_CURVE_make_approx_o_s o = options ? *options : VX_CURVE_make_approx_o_s VX_CURVE_make_approx_o_m;
    if (o.approx_token != 0 && o.approx_token != VX_approx_curve_c) fail(VX_ERROR_bad_value);
    if (!(o.tolerance >= 0.0) || o.max_degree < 0 || o.max_degree > 25 || o.max_segments < 0)
      fail(VX_ERROR_bad_value);
    const Record& r = get(curve, Kind::Curve);
    if (!(interval.high - interval.low > 0.0)) fail(VX_ERROR_bad_value);
    const VX_INTERVAL_s own = curve_interval(curve);
    const double slack = 1e-9 * std::max(1.0, own.high - own.low);
    if (interval.low < own.low - slack || interval.high > own.high + slack) fail(VX_ERROR_param_out_of_range);
    const double tolerance = tol_or(o.tolerance);
    const int max_degree = o.max_degree ? o.max_degree : 14;
    Handle(Geom_BSplineCurve) b;
    double reached = 0.0;
    if (o.arc_length) {
      b = arc_length_fit(r.curve, interval.low, interval.high, tolerance, max_degree, &reached);
    } else {
      Handle(Geom_TrimmedCurve) piece = new Geom_TrimmedCurve(r.curve, interval.low, interval.high);
      GeomConvert_ApproxCurve approx(piece, tolerance, shape_of(o.continuity),
                                     o.max_segments ? o.max_segments : 1000, max_degree);
      // HasResult can hold although the tolerance was not reached within the limits, so the error
      // handed back as the deviation tells how close the curve really is.
      if (!approx.HasResult()) fail(VX_ERROR_general_failure);
      b = approx.Curve();
      reached = approx.MaxError();
    }
    *bcurve = make_curve(b);
    if (deviation) *deviation = reached;
  });
}

}  // extern "C"
