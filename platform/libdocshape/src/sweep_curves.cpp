// End points of curve entities.

#include "docshape/sweep_curves.h"

#include "reckon/curve.h"
#include "reckon/entity.h"

extern "C" {

int SWEEP_extract_end_pts(tag_t curve, double start[3], double end[3]) {
  for (int i = 0; i < 3; ++i) start[i] = end[i] = 0.0;
  OZ_CURVE_struct_s* c = curve ? evcrvu(curve) : nullptr;
  if (!c) return 1;
  double limits[2], a[3], b[3];
  const bool ok = evcrvp(c, limits) == 0 && evcrve(c, 0, limits[0], a) == 0 && evcrve(c, 0, limits[1], b) == 0;
  evcrvf(c);
  if (!ok) return 1;
  for (int i = 0; i < 3; ++i) {
    start[i] = a[i];
    end[i] = b[i];
  }
  return 0;
}

}  // extern "C"
