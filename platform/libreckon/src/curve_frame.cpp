// Frames and curvature of curve records, and conversion to B-curves.

#include <cmath>

#include "kernel_util.h"
#include "numerics/vec3.h"
#include "reckon/curve_frame.h"

using Vorn::Math::cross;
using Vorn::Math::dot;
using Vorn::Math::length;
using Vorn::Math::unit;

using namespace reckon_detail;

extern "C" {

// Returns 0 for a full frame, 1 with all vectors zero when there is no tangent, and 2 with only
// the tangent set when the first two derivatives are parallel.
int EVC_evaluate_unit_vectors(const OZ_CURVE_struct_s* curve, double t, double tangent[3], double normal[3],
                              double binormal[3]) {
  double T[3] = {0, 0, 0}, N[3] = {0, 0, 0}, B[3] = {0, 0, 0};
  auto publish = [&](int rc) {
    for (int i = 0; i < 3; ++i) {
      if (tangent) tangent[i] = T[i];
      if (normal) normal[i] = N[i];
      if (binormal) binormal[i] = B[i];
    }
    return rc;
  };
  double e[9];
  if (!curve || evcrve(curve, 2, t, e) != 0 || !unit(e + 3, 1e-12, T)) return publish(1);
  double c[3];
  cross(e + 3, e + 6, c);
  // Scaled by the squared speed, so the test for a straight spot depends less on the
  // parameterisation.
  if (!(length(c) > 1e-12 * dot(e + 3, e + 3))) return publish(2);
  unit(c, 1e-12, B);
  // B x T gives N, which makes T, N, B right-handed.
  cross(B, T, N);
  return publish(0);
}

double EVM_eval_curv_curvature(const EVM_curv_eval_data_s* p) {
  if (!p) return 0.0;
  const double s2 = dot(p->d1, p->d1);
  if (!(s2 > 1e-300)) return 0.0;
  double c[3];
  cross(p->d1, p->d2, c);
  // On a circle of radius 2 with both derivatives of length 2, this is 4 / 8 = 0.5.
  return length(c) / (s2 * std::sqrt(s2));
}

OZ_CURVE_struct_s* EVC_convert_to_bcurve(const OZ_CURVE_struct_s* curve, int flag, const double tols[2]) {
  (void)flag;
  (void)tols;
  return curve ? record_as_bcurve(curve) : nullptr;
}

}  // extern "C"
