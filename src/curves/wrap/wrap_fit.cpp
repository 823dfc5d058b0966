// B-curve fits of the wrapped or developed current curve.

#include <cmath>

#include "curves/wrap_curves.h"
#include "reckon/crvfit_points.h"

namespace {

struct WrapFitSource {
  const WRAP_work_data_t* work;
  int unwrap;
};

int WrapFitPoint(const WrapFitSource& s, double t, double* point) {
  return s.unwrap ? WRAP_map_unwrap(s.work, t, point, nullptr) : WRAP_map_wrap(s.work, t, point, nullptr);
}

int WrapFitPoints(void* record, const double range[2], int number, int derivatives, double* points, double* derivs,
                  int* status) {
  const auto& s = *static_cast<const WrapFitSource*>(record);
  const double span = range[1] - range[0];
  const double h = 1e-6 * std::fabs(span);
  *status = 0;
  for (int i = 0; i < number && *status == 0; ++i) {
    const double t = i == number - 1 ? range[1] : range[0] + span * i / (number - 1);
    *status = WrapFitPoint(s, t, points + 3 * i);
    const bool wanted = derivatives == 2 || (derivatives == 1 && (i == 0 || i == number - 1));
    if (*status || !wanted || !derivs) continue;
    // The maps give unit tangents; the fit wants the derivative in t.
    double before[3], after[3];
    const double lo = i == 0 ? t : t - h, hi = i == number - 1 ? t : t + h;
    if ((*status = WrapFitPoint(s, lo, before)) != 0 || (*status = WrapFitPoint(s, hi, after)) != 0) continue;
    const int at = derivatives == 2 ? i : (i == 0 ? 0 : 1);
    for (int k = 0; k < 3; ++k) derivs[3 * at + k] = (after[k] - before[k]) / (hi - lo);
  }
  return *status;
}

}  // namespace

extern "C" {

BCURVE_DATA* WRAP_fit_mapped(const WRAP_work_data_t* work, int unwrap, double t0, double t1, int* status) {
  WrapFitSource source{work, unwrap};
  const double range[2] = {t0, t1};
  // Fits within half the tolerances, so the imprints keep within them.
  const double tolerances[2] = {work->distance_tolerance / 2, work->angle_tolerance / 2 * M_PI / 180.0};
  int code = 0;
  BCURVE_DATA* data = BSRF_crvfit_p(&source, WrapFitPoints, range, tolerances, 0, 4097, &code);
  if (status) *status = code;
  return data;
}

}  // extern "C"
