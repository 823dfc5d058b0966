// End points of curve entities.

#include "docshape/sweep_curves.h"

#include <algorithm>
#include <cmath>

#include "reckon/curve.h"
#include "reckon/entity.h"

extern "C" {

int SWEEP_extract_end_pts(tag_t curve, double start[3], double end[3]) {
  for (int i = 0; i < 3; ++i) start[i] = end[i] = 0.0;
  OZ_CURVE_struct_s* c = curve ? evcrvu(curve) : nullptr;
  if (!c) return 1;
  double limits[2], a[3], b[3];
  const bool ok = evcrvp(c, limits) == 0 && evcrve(c, 0, limits[0], a) == 0 && evcrve(c, 0, limits[1], b) == 0;
  evcrvf(c);
  if (!ok) return 1;
  for (int i = 0; i < 3; ++i) {
    start[i] = a[i];
    end[i] = b[i];
  }
  return 0;
}

int SWEEP_ask_wb_endpoints(tag_t curve, double start[3], double start_tangent[3], double end[3],
                           double end_tangent[3]) {
  for (int i = 0; i < 3; ++i) start[i] = start_tangent[i] = end[i] = end_tangent[i] = 0.0;
  OZ_CURVE_struct_s* c = curve ? evcrvu(curve) : nullptr;
  if (!c) return 1;
  double limits[2], a[6], b[6];
  const bool ok = evcrvp(c, limits) == 0 && evcrve(c, 1, limits[0], a) == 0 && evcrve(c, 1, limits[1], b) == 0;
  evcrvf(c);
  if (!ok) return 1;
  const double la = std::sqrt(a[3] * a[3] + a[4] * a[4] + a[5] * a[5]);
  const double lb = std::sqrt(b[3] * b[3] + b[4] * b[4] + b[5] * b[5]);
  for (int i = 0; i < 3; ++i) {
    start[i] = a[i];
    end[i] = b[i];
    start_tangent[i] = la > 1e-10 ? a[3 + i] / la : 0.0;
    end_tangent[i] = lb > 1e-10 ? b[3 + i] / lb : 0.0;
  }
  return 0;
}

int SWEEP_ask_curve_box(tag_t curve, int* kind, double values[3]) {
  *kind = 0;
  values[0] = values[1] = values[2] = 0.0;
  OZ_CURVE_struct_s* c = curve ? evcrvu(curve) : nullptr;
  if (!c) return 1;
  double limits[2];
  bool ok = evcrvp(c, limits) == 0;
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  const int n = 256;
  for (int k = 0; k <= n && ok; ++k) {
    double p[3];
    ok = evcrve(c, 0, limits[0] + (limits[1] - limits[0]) * k / n, p) == 0;
    for (int i = 0; i < 3 && ok; ++i) {
      lo[i] = std::min(lo[i], p[i]);
      hi[i] = std::max(hi[i], p[i]);
    }
  }
  evcrvf(c);
  if (!ok) return 1;
  int spread = 0;
  for (int i = 0; i < 3; ++i) {
    values[i] = hi[i] - lo[i];
    if (values[i] > 1e-5) ++spread;
  }
  *kind = spread <= 1 ? 1 : spread;
  return 0;
}

}  // extern "C"
