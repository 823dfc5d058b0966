// Approximate osculating plane of a sample near a slot.

#include <algorithm>
#include <vector>

#include "arc_spline.h"
#include "common/optcrv_internal.h"
#include "numerics/lsfit.h"
#include "optcrv_ccl.h"

using namespace optcrv;

extern "C" {

int ARC_SPLINE_ask_approx_osculating_plane_2(char dir, OZ_CURVE_struct_s* curve, int count, int mode,
                                             const double* tols, curvsamp_s* s, int unused1, double t,
                                             const double point[3], int* slot, PLN3_s* plane, double* deviation,
                                             bool* straight, char unused2, int unused3, bool unused4) {
  (void)dir, (void)curve, (void)mode, (void)tols, (void)unused1, (void)unused2, (void)unused3, (void)unused4;
  if (deviation) *deviation = 0.0;
  if (straight) *straight = false;
  if (!s || !plane || !slot || s->last < s->first) return 1;
  if (*slot < 0) {
    int on = 0;
    if (s->first != 0) return 1;
    OPTCRV_curvsamp_locate_parm(s, t, nullptr, 0.0, slot, &on);
  }
  if (!in_sample(s, *slot)) return 1;
  const int half = std::max(1, count / 2);
  int left = *slot, right = *slot;
  OPTCRV_curvsamp_ask_adjacent_slots(*slot, half, half, s, &left, &right);
  // The slots about the slot, in order, across the closing point of a loop.
  std::vector<double> pts;
  const int n = OPTCRV_curvsamp_ask_num_of_slots_in_range(s, left, right);
  for (int k = 0, i = left; k < n; ++k) {
    pts.push_back(s->points[i].x);
    pts.push_back(s->points[i].y);
    pts.push_back(s->points[i].z);
    int l2, r2;
    OPTCRV_curvsamp_ask_adjacent_slots(i, 0, 1, s, &l2, &r2);
    i = r2;
  }
  double centroid[3], normal[3], dev[3] = {0, 0, 0};
  int status = 1;
  if (n >= 3) LSFIT_plane_to_points(pts.data(), n, centroid, normal, &status, dev);
  const double* origin = point ? point : xyz(s->points[*slot]);
  copy3(origin, plane->origin);
  zero3(plane->normal);
  if (status != 0) {
    if (straight) *straight = true;
    return 0;
  }
  copy3(normal, plane->normal);
  if (deviation) *deviation = dev[1];
  return 0;
}

}  // extern "C"
