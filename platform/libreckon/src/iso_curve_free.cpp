// Release of the wrapped kernel curve records made for isoparametric curves.

#include "reckon/curve.h"
#include "vxengine/vx.h"

extern "C" {

void ev_iso_cv_f(OZ_CURVE_struct_s* curve) {
  if (!curve) return;
  if (curve->type == OZ_CURVE_KERNEL && curve->data) {
    const int copy = static_cast<const EVC_kernel_curve_s*>(curve->data)->curve;
    logical alive = false;
    if (copy != 0 && VX_ENTITY_is(copy, &alive) == 0 && alive) VX_ENTITY_delete(1, &copy);
  }
  evcrvf(curve);
}

}  // extern "C"
