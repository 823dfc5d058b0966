// Isoparametric B-curves of B-surface data.

#include "reckon/bcurve.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/surface.h"

extern "C" {

BCURVE_DATA* em0918(const BSURF_DATA* bs, int direction, double t) {
  if (!bs) return nullptr;
  SURF shell{};
  shell.kind = SURF_BSURF;
  shell.data = const_cast<BSURF_DATA*>(bs);
  shell.scale[0] = shell.scale[1] = 1.0;
  // The shell merely borrows bs, so the surface is made from a copy.
  BSURF_DATA* copy = em4341(&shell, nullptr);
  SURF* surface = copy ? SURF_create_bsurf(copy) : nullptr;
  if (!surface) {
    ev4350(copy);
    return nullptr;
  }
  // Direction 1 is passed on; any other value counts as 2.
  OZ_CURVE_struct_s* iso = EVC_create_iso_curve(surface, direction == 1 ? 1 : 2, t);
  if (!iso) {
    evsrff(surface);
    return nullptr;
  }
  // The curve is copied out because the record holding it is released next.
  BCURVE_DATA* out = BCEV_copy(static_cast<const EVC_iso_curve_s*>(iso->data)->curve);
  evcrvf(iso);
  return out;
}

}  // extern "C"
