// Release of the wrapped kernel curve records made for isoparametric curves.

#include "kernel_util.h"
#include "reckon/curve.h"
#include "vxengine/vx.h"

extern "C" {

void ev_iso_cv_f(OZ_CURVE_struct_s* curve) {
  if (!curve) return;
  if (curve->type == OZ_CURVE_KERNEL && curve->data) {
    const int copy = static_cast<const EVC_kernel_curve_s*>(curve->data)->curve;
    logical alive = false;
    // A kernel failure here leaves the copy behind, never the record.
    if (copy != 0 && KQ(VX_ENTITY_is(copy, &alive)) == 0 && alive) KQ(VX_ENTITY_delete(1, &copy));
  }
  evcrvf(curve);
}

}  // extern "C"
