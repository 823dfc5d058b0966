// Steepness of a trajectory sample at a slot.

#include <algorithm>

#include "common/optcrv_internal.h"
#include "optcrv_trace.h"

using namespace optcrv;

extern "C" {

// Decides whether the tangent on one side of a slot lies within tols[1] degrees of the z axis. The
// tangent comes from the curve if given, else from stored derivatives, else from the neighbouring
// point. Each output is optional and keeps its default when the result is 1.
int OPTCRV_ask_is_slot_singular_txz(int mode, const double* tols, int slot, char side, int unused, void* unused_ptr,
                                    OZ_CURVE_struct_s* curve, curvsamp_s* s, Vector3* vector, PLN3_s* plane,
                                    bool* singular) {
  (void)mode, (void)unused, (void)unused_ptr;
  if (singular) *singular = false;
  if (vector) *vector = Vector3{};
  if (plane) *plane = PLN3_s{};
  if (!s || !tols || !in_sample(s, slot)) return 1;
  double tangent[3] = {0, 0, 0};
  const bool left = side == 'l';
  if (curve) {
    double lim[2], e[6];
    if (evcrvp(curve, lim) != 0) return 1;
    // The small shift selects the tangent before or after a break at the slot, and the clamp keeps
    // it inside the curve's limits.
    const double t = std::clamp(s->parms[slot] + (left ? -1e-8 : 1e-8), std::min(lim[0], lim[1]),
                                std::max(lim[0], lim[1]));
    if (evcrve(curve, 1, t, e) != 0) return 1;
    copy3(e + 3, tangent);
  } else if (s->d1) {
    copy3(xyz(s->d1[slot]), tangent);
  } else {
    const int other = left ? std::max(s->first, slot - 1) : std::min(s->last, slot + 1);
    if (left)
      sub(xyz(s->points[slot]), xyz(s->points[other]), tangent);
    else
      sub(xyz(s->points[other]), xyz(s->points[slot]), tangent);
  }
  if (!unit(tangent, tangent)) return 1;
  const double z[3] = {0, 0, 1};
  double n[3];
  cross(tangent, z, n);
  // For unit vectors the cross product's length is the sine of their angle, so up and down both
  // count: tangent (0.6, 0, 0.8) gives 0.6, steep for 40 degrees (0.643) but not for 30 (0.5).
  const bool steep = norm(n) <= sin_deg(tols[1]);
  if (singular) *singular = steep;
  if (vector) copy3(tangent, xyz(*vector));
  if (plane) {
    copy3(xyz(s->points[slot]), plane->origin);
    if (!steep) unit(n, plane->normal);
  }
  return 0;
}

}  // extern "C"
