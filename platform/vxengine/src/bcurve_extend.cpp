// Extending a B-curve at both ends.

#include <GeomLib.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>

#include "kernel.h"
#include "vxengine/vx_bcurve_extend.h"

// Lengthens a B-curve by the given length along its end tangents and makes the result a new curve.
// The status starts as not extended and changes only at the very end, so each early return leaves
// a plain refusal with no curve made.
extern "C" int VX_BCURVE_extend(int bcurve, double length, int* extended, int* status) {
  VX_WRITE({
    using namespace vx;
    if (!extended || !status || !(length > 0)) fail(VX_ERROR_bad_value);
    *extended = 0;
    *status = VX_BCURVE_not_extended;
    const Record& r = get(bcurve, Kind::Curve);
    Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(r.curve);
    if (b.IsNull()) fail(VX_ERROR_wrong_class);
    // A copy: held handles are never changed.
    Handle(Geom_BoundedCurve) copy = Handle(Geom_BSplineCurve)::DownCast(b->Copy());
    try {
      for (const bool after : {true, false}) {
        const double t = after ? copy->LastParameter() : copy->FirstParameter();
        gp_Pnt p;
        gp_Vec d;
        copy->D1(t, p, d);
        // A vanishing derivative gives no direction to extend in, and Normalized would raise on a
        // null vector.
        if (d.Magnitude() <= kPrecision) return;
        // The derivative points along increasing parameter, so the step is reversed at the start
        // to lead away from the curve.
        const gp_Vec step = d.Normalized() * (after ? length : -length);
        GeomLib::ExtendCurveToPoint(copy, p.Translated(step), 2, after);
      }
    } catch (const Standard_Failure&) {  // the kernel's refusal: the curve is not extended
      return;
    }
    if (Handle(Geom_BSplineCurve)::DownCast(copy).IsNull()) return;
    *extended = make_curve(copy);
    *status = VX_BCURVE_extended;
  });
}
