// Whether a slot of a curve sample is singular for the frame of its tangent
// and the z axis: the tangent, or the osculating plane, parallel to z.

#include <cmath>

#include "curve_samples/common/optcrv_internal.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_dist.h"
#include "curve_samples/optcrv_flats.h"
#include "ode_tracing/optcrv_trace.h"
#include "curve_samples/optcrv_utils_direction.h"

using namespace optcrv;
using namespace Vorn::Math;

extern "C" {

// Judges a slot by evaluating the curve 1e-8 in parameter to the right for 'r' and to the left
// otherwise, so a corner can give a different answer on each side. Mode 1 asks only whether the
// tangent is parallel to z. Modes 2 and 3 ask whether the osculating plane is, and mode 2 also
// accepts a parallel tangent. Where the curvature is too small for an osculating plane to mean
// anything, the plane of a planar component is tested instead. A raise returns nonzero and leaves
// singular false.
int OPTCRV_ask_is_slot_singular_txz(int parallelism, const double* tols, int slot, char side, int planarity,
                                    const PLN3_s* plane, OZ_CURVE_struct_s* curve, curvsamp_s* s, Vector3* tangent,
                                    PLN3_s* osc_plane, bool* singular) {
  // The three outputs are optional and are cleared before any check, so a raise on bad input
  // leaves no old values in them.
  if (tangent) *tangent = Vector3{};
  if (osc_plane) *osc_plane = PLN3_s{};
  if (singular) *singular = false;
  return VORN_REPORT_AND_CONTINUE({
    if (!s || !tols || !in_sample(s, slot)) OPTCRV_RAISE("Unexpected input.");
    const double t = s->parms[slot] + (side == 'r' ? 1e-8 : -1e-8);
    const double z[3] = {0.0, 0.0, 1.0};
    double tan[3] = {0, 0, 0};
    int fail = 0;
    if (parallelism == 1) {
      const bool parallel = OPTCRV_ask_if_curve_becomes_parallel_to_vec_1(z, curve, s, -1, t, tols, tan, &fail);
      if (fail) OPTCRV_RAISE("The call to OPTCRV_ask_if_curve_becomes_parallel_to_vec_1 failed.");
      if (tangent) copy(tan, xyz(*tangent));
      if (singular) *singular = parallel;
      // Mode 1 ends here: osc_plane stays cleared, and planarity and plane are not looked at.
      return;
    }
    if (parallelism != 2 && parallelism != 3)
      OPTCRV_RAISE("The input parallelism_of_tan_and_osc_plane_with_z_axis is not valid.");
    double box[6];
    OPTCRV_curvsamp_box_3d(s, box);
    const double flat = OPTCRV_ask_curvature_from_angle_and_box(box, 0.05);
    bool tan_parallel = false;
    PLN3_s osc{};
    double centre[3], k = 0.0;
    int convexity = 0;
    const bool osc_parallel = OPTCRV_ask_if_osc_plane_of_curve_is_parallel_to_vec_1(
        z, curve, s, -1, t, tols, tan, &tan_parallel, &osc, centre, &k, &convexity, &fail);
    if (fail) OPTCRV_RAISE("The call to OPTCRV_ask_if_osc_plane_of_curve_is_parallel_to_vec_1 failed.");
    if (tangent) copy(tan, xyz(*tangent));
    if (osc_plane) *osc_plane = osc;
    bool verdict = osc_parallel;
    // At a flat place the osculating plane means nothing: the component's
    // plane decides.
    if (std::fabs(k) <= flat && planarity > 0 && plane)
      verdict = VEC3_is_perpendicular(plane->normal, z, sin_deg(tols[2]));
    if (parallelism == 2 && tan_parallel) verdict = true;
    if (singular) *singular = verdict;
  }) != 0;
}

}  // extern "C"
