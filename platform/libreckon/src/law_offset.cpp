// Offset of a planar curve by a law, through the host's law services.

#include <cmath>

#include "fit_function.h"
#include "reckon/law_fit.h"

namespace reckon_detail {
const EVC_law_services_s& law_services();
}

using namespace reckon_detail;

extern "C" {

BCURVE_DATA* BC_by_law_offset(const OZ_CURVE_struct_s* curve, void* law, const double direction[3],
                              const double* tolerances, const int options[3], int* error) {
  (void)options;
  int dummy = 0;
  if (!error) error = &dummy;
  *error = 670938;
  const EVC_law_services_s& g_law = law_services();
  double lim[2];
  if (!curve || !law || !direction || evcrvp(curve, lim) != 0 || !g_law.register_law || !g_law.law_value ||
      !g_law.free_law)
    return nullptr;
  const int id = g_law.register_law(law);

  if (id == 0) return nullptr;
  // C(t) + d(s) unit(C'(t) x n), s the parameter normalised to [0, 1].
  auto f = [&](double s, double* out) {
    double e[6], d = 0.0;
    if (evcrve(curve, 1, lim[0] + s * (lim[1] - lim[0]), e) != 0 || g_law.law_value(id, s, &d) != 0) return false;
    double side[3] = {e[4] * direction[2] - e[5] * direction[1], e[5] * direction[0] - e[3] * direction[2],
                      e[3] * direction[1] - e[4] * direction[0]};
    const double l = std::sqrt(side[0] * side[0] + side[1] * side[1] + side[2] * side[2]);
    if (!(l > 1e-300)) return false;
    for (int i = 0; i < 3; ++i) out[i] = e[i] + d * side[i] / l;
    return true;
  };
  BcWork w;
  const double tol = tolerances && tolerances[0] > 0.0 ? tolerances[0] : 1e-6;
  const bool fitted = fit_function(f, 0.0, 1.0, tol, &w);
  g_law.free_law(id);
  BCURVE_DATA* data = fitted ? w.make() : nullptr;
  if (data) *error = 0;
  return data;
}

}  // extern "C"
