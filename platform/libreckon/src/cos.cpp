// Curves on surfaces fitted in model space.

#include "reckon/cos.h"

#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "reckon/entity.h"

namespace {

// Goes through the surface's parameter plane: the first two coordinates of pcurve at t are the
// surface's u and v, and the third is ignored. On failure out keeps its old contents.
bool Map(const OZ_CURVE_struct_s* pcurve, const SURF* surface, double t, double out[3]) {
  double uv[3];
  if (evcrve(pcurve, 0, t, uv) != 0) return false;
  EVM_surf_eval_data_s e{};
  if (evsrfe(surface, uv[0], uv[1], 0, &e) != 0) return false;
  for (int i = 0; i < 3; ++i) out[i] = e.point[i];
  return true;
}

}  // namespace

// Samples the mapped curve at n + 1 even parameters, fits them and doubles n until the fit holds,
// so a smooth curve stops early. The caller owns the returned copy.
extern "C" BCURVE_DATA* bc_create_cos(const OZ_CURVE_struct_s* pcurve, const SURF* surface, const double tolerances[2],
                                      const int options[3], int* error, double* deviation) {
  // Set before the first check, so each return without a curve already carries the error code.
  if (error) *error = BC_COS_ERR_fit;
  if (deviation) *deviation = 0.0;
  double lim[2];
  if (!pcurve || !surface || evcrvp(pcurve, lim) != 0) return nullptr;
  const double tol = tolerances && tolerances[0] > 0.0 ? tolerances[0] : 1e-6;
  const int maxSegments = options && options[0] == 3 && options[2] > 0 ? options[2] : 0;
  for (int n = 8; n <= 512; n *= 2) {
    // Caps the sampling when options set a segment limit: with a limit of 4, n = 16 passes (14 <=
    // 16) and n = 32 stops the loop (30 > 16).
    if (maxSegments && n - 2 > maxSegments * 4) break;
    std::vector<double> pts;
    for (int i = 0; i <= n; ++i) {
      double p[3];
      if (!Map(pcurve, surface, lim[0] + (lim[1] - lim[0]) * i / n, p)) return nullptr;
      pts.insert(pts.end(), p, p + 3);
    }
    const int sizes[4] = {3, 0, n + 1, 0};
    const int fit[2] = {0, 0};
    tag_t t = 0;
    int fail = 1;
    BCRVFIT_thru_pts(sizes, fit, pts.data(), nullptr, &t, &fail);
    if (fail || !t) continue;
    OZ_CURVE_struct_s* c = evcrvu(t);
    double worst = 0.0;
    // Checks halfway between the samples, where the fit is not pinned. The distance is to the
    // closest point, so a different parametrisation does not count as error.
    for (int i = 0; c && i < n; ++i) {
      double p[3], q[3], u = 0.0;
      Map(pcurve, surface, lim[0] + (lim[1] - lim[0]) * (i + 0.5) / n, p);
      EVC_ask_closest_point(c, p, 1, &u, q);
      worst = std::fmax(worst, std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                         (p[2] - q[2]) * (p[2] - q[2])));
    }
    BCURVE_DATA* result = nullptr;
    // The data is copied because the record and the fitted curve are both released just below.
    if (c && c->type == OZ_CURVE_BCURVE && worst <= tol) result = BCEV_copy(static_cast<BCURVE_DATA*>(c->data));
    if (c) evcrvf(c);
    EVM_free_wb_curve(&t);
    if (deviation) *deviation = worst;
    if (result) {
      if (error) *error = 0;
      return result;
    }
  }
  return nullptr;
}
