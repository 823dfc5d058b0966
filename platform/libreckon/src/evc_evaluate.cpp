// Position and first derivative of a curve record.

#include "reckon/evc_evaluate.h"

extern "C" {

int EVC_evaluate(const OZ_CURVE_struct_s* curve, double t, double point[3], double derivative[3]) {
  double out[6] = {0, 0, 0, 0, 0, 0};
  const int rc = curve ? evcrve(curve, 1, t, out) : 1;
  if (rc) for (double& v : out) v = 0.0;
  for (int i = 0; i < 3; ++i) {
    if (point) point[i] = out[i];
    if (derivative) derivative[i] = out[3 + i];
  }
  return rc ? 1 : 0;
}

}  // extern "C"
