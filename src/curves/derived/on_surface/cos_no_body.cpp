// The body callback of curve features that make no body.

#include "curves/spline/bcurve_feature.h"

extern "C" int COS_create_no_body(Vorn::FEATURE_RECORD*, int, int* body) {
  if (body) *body = 0;
  return 0;
}
