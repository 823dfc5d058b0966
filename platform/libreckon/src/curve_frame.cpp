// Frames and curvature of curve records, and conversion to B-curves.

#include <cmath>

#include "kernel_util.h"
#include "reckon/curve_frame.h"
#include "vec.h"

using namespace reckon_detail;

extern "C" {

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
  if (!curve || evcrve(curve, 2, t, e) != 0 || !unit3(e + 3, T)) return publish(1);
  double c[3];
  cross3(e + 3, e + 6, c);
  if (!(norm3(c) > 1e-12 * dot3(e + 3, e + 3))) return publish(2);
  unit3(c, B);
  cross3(B, T, N);
  return publish(0);
}

double EVM_eval_curv_curvature(const EVM_curv_eval_data_s* p) {
  if (!p) return 0.0;
  const double s2 = dot3(p->d1, p->d1);
  if (!(s2 > 1e-300)) return 0.0;
  double c[3];
  cross3(p->d1, p->d2, c);
  return norm3(c) / (s2 * std::sqrt(s2));
}

OZ_CURVE_struct_s* EVC_convert_to_bcurve(const OZ_CURVE_struct_s* curve, int flag, const double tols[2]) {
  (void)flag;
  (void)tols;
  return curve ? record_as_bcurve(curve) : nullptr;
}

}  // extern "C"
