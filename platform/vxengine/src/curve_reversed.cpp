// Reversed copy of a curve.

#include "kernel.h"
#include "vxengine/vx_curve_reversed.h"

// The curve behind the tag is reversed into a new curve with its own tag, leaving the source as it
// was.
extern "C" int VX_CURVE_make_curve_reversed(int curve, int* reversed) {
  VX_WRITE({
    using namespace vx;
    need(reversed);
    *reversed = 0;
    const Record& r = get(curve, Kind::Curve);
    Handle(Geom_Curve) copy = r.curve->Reversed();
    if (copy.IsNull()) fail(VX_ERROR_general_failure);
    *reversed = make_curve(copy);
  });
}
