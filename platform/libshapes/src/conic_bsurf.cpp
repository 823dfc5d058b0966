// Curve-based section surfaces (family 1) on the evaluator's sweep engine.

#include "shapes/conic_bsurf.h"

#include "reckon/section_surface.h"
#include "reckon/section_sweep.h"

extern "C" {

// Passes a section surface request on to the sweep engine's conic_maker, with 1 as its leading
// argument, and hands back what that returns. The seeds, spine and number arrays travel in one
// ConicArgs, while the curves, tolerances and the three outputs go beside it. The two reserved
// arguments have no effect on the result.
BSURF_DATA* conic_bsurf(int family, int method, int cubic_status, const OZ_CURVE_struct_s* const curves[6],
                        const SURF* seed_1, const SURF* seed_2, const OZ_CURVE_struct_s* spine, int reserved_0,
                        const double tolerances[2], int reserved, int rho_method, const double* reals,
                        const int* ints, int* status, BCURVE_DATA** bcurve, double* area) {
  (void)reserved_0;
  (void)reserved;
  const Vorn::Sweep::ConicArgs a{.family = family,
                                 .method = method,
                                 .form = cubic_status,
                                 .seeds = {seed_1, seed_2},
                                 .spine = spine,
                                 .rho_method = rho_method,
                                 .reals = reals,
                                 .ints = ints};
  return Vorn::Sweep::conic_maker(1, a, curves, tolerances, status, bcurve, area);
}
}
