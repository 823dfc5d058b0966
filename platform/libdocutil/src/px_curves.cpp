// Kernel curves of product curve records.

#include "docutil/px_curves.h"

#include "reckon/bcurve_ops.h"
#include "reckon/law_fit.h"
#include "vxengine/vx_owners.h"

extern "C" {

// Turns a curve record into a kernel curve by way of B-curve data, and on request evaluates its
// start into ends[0..2] and its end into ends[3..5]. The status stays 1 until the conversion
// supplies its own code.
void pxcub1(const OZ_CURVE_struct_s* curve, int* kernel_curve, double ends[6], int* status) {
  int code = 1;
  if (kernel_curve) *kernel_curve = 0;
  if (curve && kernel_curve) {
    int e = 1;
    BCURVE_DATA* data = em0960(curve, 1, &e);
    if (data && e == 0) {
      code = kfp_bcurve_to_kernel(data, kernel_curve);
      double limits[2];
      if (code == 0 && ends &&
          (evcrvp(curve, limits) != 0 || evcrve(curve, 0, limits[0], ends) != 0 ||
           evcrve(curve, 0, limits[1], ends + 3) != 0)) {
        // A caller that asked for end points gets both or nothing: the new curve is deleted so
        // that no tag is left without an owner.
        Vorn::DeleteScratchEntity(*kernel_curve);
        *kernel_curve = 0;
        code = 1;
      }
    }
    ev0952(data);
  }
  if (status) *status = code;
}
}
