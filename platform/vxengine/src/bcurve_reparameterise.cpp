// Linear change of a B-curve's parameter.

#include <BSplCLib.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfReal.hxx>

#include "kernel.h"
#include "vxengine/vx_bcurve_reparameterise.h"

// Maps the knots linearly onto the interval and stores the new curve under the same tag. Poles are
// left alone, so the shape stays and only the parameter moves: knots 0, 1, 4 on the interval 10 to
// 12 become 10, 10.5, 12. The record's bounds must change with the knots.
extern "C" int VX_BCURVE_reparameterise(int bcurve, VX_INTERVAL_s interval, const VX_BCURVE_reparameterise_o_s*) {
  VX_WRITE({
    using namespace vx;
    if (!(interval.high > interval.low)) fail(VX_ERROR_bad_value);
    const Record& r = get(bcurve, Kind::Curve);
    Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(r.curve);
    if (b.IsNull()) fail(VX_ERROR_wrong_class);
    // A copy: held handles are never changed.
    Handle(Geom_BSplineCurve) copy = Handle(Geom_BSplineCurve)::DownCast(b->Copy());
    TColStd_Array1OfReal knots(1, copy->NbKnots());
    copy->Knots(knots);
    BSplCLib::Reparametrize(interval.low, interval.high, knots);
    copy->SetKnots(knots);
    Record changed = r;
    changed.curve = copy;
    changed.bound[0] = interval.low;
    changed.bound[1] = interval.high;
    update(bcurve, changed);
  });
}
