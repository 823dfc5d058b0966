// Curve-based section surfaces (family 1) on the evaluator's sweep engine.

#include "shapes/conic_bsurf.h"

#include "reckon/section_surface.h"
#include "reckon/section_sweep.h"

extern "C" {

BSURF_DATA* conic_bsurf(int family, int method, int cubic_status, const OZ_CURVE_struct_s* const curves[6],
                        const SURF* seed_1, const SURF* seed_2, const OZ_CURVE_struct_s* spine, int reserved_0,
                        const double tolerances[2], int reserved, int rho_method, const double* reals,
                        const int* ints, int* status, BCURVE_DATA** bcurve, double* area) {
  (void)reserved_0;
  (void)reserved;
  int dummy = 0;
  if (!status) status = &dummy;
  if (bcurve) *bcurve = nullptr;
  if (family != 1) {
    *status = 9;
    return nullptr;
  }
  if (!curves || !tolerances) {
    *status = 1;
    return nullptr;
  }
  Vorn::Sweep::ConicArgs a;
  a.family = 1;
  a.method = method;
  a.form = cubic_status;
  for (int i = 0; i < 6; ++i) a.curves[i] = curves[i];
  a.seeds[0] = seed_1;
  a.seeds[1] = seed_2;
  a.spine = spine;
  a.tolerances[0] = tolerances[0];
  a.tolerances[1] = tolerances[1];
  a.rho_method = rho_method;
  a.reals = reals;
  a.ints = ints;
  return Vorn::Sweep::conic_sweep(a, status, area);
}
}
