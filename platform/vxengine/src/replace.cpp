// Rewriting a free curve in place.

#include "kernel.h"
#include "vxengine/vx_platform.h"

using namespace vx;

// Gives the target tag a copy of the source's curve with its class and bounds, so the two share no
// geometry; a curve belonging to a body is refused.
extern "C" int VXP_CURVE_replace_geometry(int curve, int source) {
  VX_WRITE({
    const Record& target = get(curve, Kind::Curve);
    if (target.body) fail(VX_ERROR_attached_geom);
    const Record& from = get(source, Kind::Curve);
    Record r = target;
    r.curve = Handle(Geom_Curve)::DownCast(from.curve->Copy());
    r.cls = curve_class(r.curve);
    r.bound[0] = from.bound[0];
    r.bound[1] = from.bound[1];
    update(curve, r);
  });
}
