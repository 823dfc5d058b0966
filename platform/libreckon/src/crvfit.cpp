// The fitter as the offset curves call it, and the carried surface
// projection of a march.

#include "reckon/crvfit.h"

extern "C" {

void crvfit(void* record, BSRF_point_callback_f generator, const double range[2], int, const double tolerances[2],
            int mode, int max_points, BCURVE_DATA** bcurve, int* status) {
  *bcurve = BSRF_crvfit_p(record, generator, range, tolerances, mode, max_points, status);
}

int em72c(const SURF* surf, const double point[3], double uv[2], double foot[3]) {
  double guess[2] = {uv[0], uv[1]}, at[3];
  int status = -1;
  if (em0158(surf, point, guess, at, nullptr, nullptr, &status) != 0 || status != 1) return 1;
  uv[0] = guess[0];
  uv[1] = guess[1];
  for (int i = 0; i < 3; ++i) foot[i] = at[i];
  return 0;
}

}  // extern "C"
