// Principal axes of inertia of sheets from the kernel's mass properties.

#include "numerics/lsfit_inertia.h"
#include "sheets/developable/fit_dev_internal.h"
#include "vxengine/vx.h"

extern "C" {

// Hands the kernel's centre of gravity and inertia for all the bodies to the LSFIT solver, which
// fills centroid, moments and three vectors; these become the axes. Answers 1 without bodies or
// when anything is raised inside the guard.
int FIT_DEV_ask_inertia_ellipsoid(int bodyCount, int* bodies, double accuracy, double centroid[3],
                                  double moments[3], Vorn::Math::Vector3 axes[3]) {
  // Cleared before the check below, so the early return hands back zeros rather than the caller's
  // old values.
  for (int i = 0; i < 3; ++i) {
    centroid[i] = moments[i] = 0.0;
    axes[i] = Vorn::Math::Vector3{};
  }
  // No bodies: nothing to ask the kernel.
  if (bodyCount < 1 || !bodies) return 1;
  VX_TOPOL_eval_mass_props_o_s options = VX_TOPOL_eval_mass_props_o_m;
  options.mass = 14004;
  options.c_of_g = 14005;
  options.inertia = 14007;
  VX_mass_props_r_s props{};
  // A non-zero kernel code raises before props is read, so the axes are set only from a completed
  // evaluation.
  return FIT_DEV_GUARDED({
    const int code = VX_TOPOL_eval_mass_props(bodyCount, bodies, accuracy, &options, &props);
    if (code != 0) ERROR_raise(__FILE__, __LINE__, FIT_DEV_ERR, "The call to VX_TOPOL_eval_mass_props failed: %d.", code);
    const double c_of_g[3] = {props.c_of_g.x, props.c_of_g.y, props.c_of_g.z};
    double vectors[3][3];
    LSFIT_ask_principle_axes_of_inertia_from_2(c_of_g, props.inertia, centroid, moments, vectors);
    for (int i = 0; i < 3; ++i) axes[i] = Vorn::Math::Vector3{vectors[i][0], vectors[i][1], vectors[i][2]};
  });
}

}  // extern "C"
