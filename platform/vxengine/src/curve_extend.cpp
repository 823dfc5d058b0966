// Curve lengths and extensions: a curve extended to a point, the parameter
// at an arc length, the closest approach of two curves.

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomConvert.hxx>
#include <GeomLib.hxx>
#include <Extrema_ExtCC.hxx>
#include <Extrema_ExtPC.hxx>

#include "kernel.h"
#include "vxengine/vx_curve_length.h"

namespace vx {
namespace {

// Unlike check_interval, this refuses an interval of zero length, since its callers trim or search
// a real piece of the curve.
void check_interval_of(const Record& r, VX_INTERVAL_s iv) {
  if (!(iv.high > iv.low)) fail(VX_ERROR_bad_value);
  if (r.curve->IsPeriodic()) return;
  const double span = std::max(1.0, std::fabs(r.bound[1] - r.bound[0]));
  if (iv.low < r.bound[0] - 1e-9 * span || iv.high > r.bound[1] + 1e-9 * span) fail(VX_ERROR_param_out_of_range);
}

// The closest pair found so far.
struct Closest {
  // Larger than any realistic distance, so the first offer is taken.
  double distance = 1e300;
  gp_Pnt a, b;
  double ta = 0.0, tb = 0.0;
  void offer(const gp_Pnt& p, double tp, const gp_Pnt& q, double tq) {
    const double d = p.Distance(q);
    // A new pair must be closer by more than 1e-15, so among ties the earliest offer stays and the
    // order of the calls decides the result.
    if (d < distance - 1e-15) {
      distance = d;
      a = p;
      b = q;
      ta = tp;
      tb = tq;
    }
  }
};

// The foot of p on the curve over [t0, t1], its ends included.
void offer_foot(Closest& best, const Handle(Geom_Curve)& c, double t0, double t1, const gp_Pnt& p, double tp,
                bool p_first) {
  GeomAdaptor_Curve ad(c, t0, t1);
  auto offer = [&](const gp_Pnt& q, double tq) {
    if (p_first)
      best.offer(p, tp, q, tq);
    else
      best.offer(q, tq, p, tp);
  };
  // Extrema_ExtPC finds perpendicular feet only, and the nearest point of a bounded piece may be
  // an end. Offering the ends first also leaves a usable answer when the search does not finish.
  offer(c->Value(t0), t0);
  offer(c->Value(t1), t1);
  Extrema_ExtPC ext(p, ad);
  if (!ext.IsDone()) return;
  for (int i = 1; i <= ext.NbExt(); ++i) offer(ext.Point(i).Value(), ext.Point(i).Parameter());
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" {

// Works on a B-curve copy of the piece, whose degree is first raised to at least continuity + 1: a
// line extended with continuity 2 becomes a cubic. The end reached is then compared with the
// target, and a miss of more than 1e-6 of one plus the gap fails.
int VX_CURVE_extend_to_point(int curve, VX_INTERVAL_s interval, int end, const VX_VECTOR_s* point, int continuity,
                             int* extended) {
  VX_WRITE({
    need(point);
    need(extended);
    *extended = 0;
    if ((end != 1 && end != 2) || continuity < 1 || continuity > 3) fail(VX_ERROR_bad_value);
    const Record& r = get(curve, Kind::Curve);
    check_interval_of(r, interval);
    // A copy of the piece: the held curve is never changed.
    Handle(Geom_TrimmedCurve) piece = new Geom_TrimmedCurve(r.curve, interval.low, interval.high);
    Handle(Geom_BSplineCurve) bc = GeomConvert::CurveToBSplineCurve(piece);
    if (bc.IsNull()) fail(VX_ERROR_general_failure);
    const gp_Pnt target = pnt(*point);
    const gp_Pnt at = end == 2 ? bc->EndPoint() : bc->StartPoint();
    if (at.Distance(target) <= kOccTol) fail(VX_ERROR_bad_value);
    if (bc->Degree() < continuity + 1) bc->IncreaseDegree(continuity + 1);
    Handle(Geom_BoundedCurve) grown = bc;
    GeomLib::ExtendCurveToPoint(grown, target, continuity, end == 2);
    if (grown.IsNull()) fail(VX_ERROR_general_failure);
    const gp_Pnt reached = end == 2 ? grown->EndPoint() : grown->StartPoint();
    if (reached.Distance(target) > 1e-6 * (1.0 + at.Distance(target))) fail(VX_ERROR_general_failure);
    *extended = make_curve(grown);
  });
}

// A negative length walks back from the start parameter. On a line parameterised by distance over
// 0 to 10, starting at 4, a length of 6 gives 10, -4 gives 0, and 7 is out of range. A zero length
// returns the start itself, after the range check.
int VX_CURVE_find_param_at_length(int curve, double from, double length, double tolerance, double* param) {
  VX_READ({
    need(param);
    *param = from;
    const Record& r = get(curve, Kind::Curve);
    GeomAdaptor_Curve ad(r.curve, r.bound[0], r.bound[1]);
    if (!r.curve->IsPeriodic()) {
      const double span = std::max(1.0, std::fabs(r.bound[1] - r.bound[0]));
      if (from < r.bound[0] - 1e-9 * span || from > r.bound[1] + 1e-9 * span) fail(VX_ERROR_param_out_of_range);
      // Measures the arc available in the direction of travel, up to the upper bound or back to
      // the lower one. Periodic curves skip this, as they have no end to run into. The comparison
      // that follows leaves slack, so asking for exactly the remaining length succeeds.
      const double room = GCPnts_AbscissaPoint::Length(ad, length >= 0 ? from : r.bound[0],
                                                       length >= 0 ? r.bound[1] : from, 1e-10);
      if (std::fabs(length) > room * (1.0 + 1e-12) + std::max(tolerance, kPrecision)) fail(VX_ERROR_param_out_of_range);
    }
    if (length == 0.0) return;
    GCPnts_AbscissaPoint ap(std::max(tolerance, kPrecision), ad, length, from);
    if (!ap.IsDone()) fail(VX_ERROR_length_failed);
    *param = ap.Parameter();
  });
}

// All candidates go through one Closest: each of the four ends against the other curve, then the
// interior extrema. For segments crossing at their middles, each 2 long and at right angles, the
// ends give a distance of 1 and the interior search then brings it to 0. Element 0 of points and
// params belongs to curve_1.
int VX_CURVE_range_curve(int curve_1, VX_INTERVAL_s interval_1, int curve_2, VX_INTERVAL_s interval_2,
                         double* distance, VX_VECTOR_s points[2], double params[2]) {
  VX_READ({
    need(distance);
    need(points);
    need(params);
    *distance = 0.0;
    const Record& r1 = get(curve_1, Kind::Curve);
    const Record& r2 = get(curve_2, Kind::Curve);
    check_interval_of(r1, interval_1);
    check_interval_of(r2, interval_2);
    Closest best;
    const Handle(Geom_Curve)& c1 = r1.curve;
    const Handle(Geom_Curve)& c2 = r2.curve;
    // Ends of either curve against the other: the interior search below
    // finds no extremum on parallel or overlapping pieces.
    offer_foot(best, c2, interval_2.low, interval_2.high, c1->Value(interval_1.low), interval_1.low, true);
    offer_foot(best, c2, interval_2.low, interval_2.high, c1->Value(interval_1.high), interval_1.high, true);
    offer_foot(best, c1, interval_1.low, interval_1.high, c2->Value(interval_2.low), interval_2.low, false);
    offer_foot(best, c1, interval_1.low, interval_1.high, c2->Value(interval_2.high), interval_2.high, false);
    GeomAdaptor_Curve a1(c1, interval_1.low, interval_1.high), a2(c2, interval_2.low, interval_2.high);
    Extrema_ExtCC ext(a1, a2);
    if (ext.IsDone() && !ext.IsParallel()) {
      // Extrema may also be farthest pairs; offer ignores those that do not improve on the best so
      // far.
      for (int i = 1; i <= ext.NbExt(); ++i) {
        Extrema_POnCurv p, q;
        ext.Points(i, p, q);
        best.offer(p.Value(), p.Parameter(), q.Value(), q.Parameter());
      }
    }
    *distance = best.distance;
    points[0] = out(best.a);
    points[1] = out(best.b);
    params[0] = best.ta;
    params[1] = best.tb;
  });
}

}  // extern "C"
