// The point of a second curve corresponding to a point of a first one:
// along a ray across a gulf's chord or the bisector's normal, or the
// closest point (in space or in plan view).

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_analysis.h"
#include "arc_splines/arc_spline_orient.h"
#include "curve_samples/common/optcrv_internal.h"
#include "foundry/memory.h"
#include "numerics/arcmove.h"
#include "numerics/arcvec.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_angles.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_dist.h"
#include "curve_samples/optcrv_hull.h"
#include "reckon/facetops.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Packs the slots first to last as x, y, z triples, so the result counts from zero whatever
// s->first is: with first = 2, slot 4 starts at double 6. With flat set the z values become 0, but
// the order and number of points stay the same.
std::vector<double> map_points(const curvsamp_s* s, bool flat) {
  std::vector<double> out;
  out.reserve(3 * static_cast<size_t>(slot_count(s)));
  for (int i = s->first; i <= s->last; ++i) {
    out.push_back(s->points[i].x);
    out.push_back(s->points[i].y);
    out.push_back(flat ? 0.0 : s->points[i].z);
  }
  return out;
}

// The closest point of curve 2 to q.
void map_closest_on_curve(OZ_CURVE_struct_s* curve2, curvsamp_s* sample2, const double q[3], double t0,
                          double out[3]) {
  const Point3 p{q[0], q[1], q[2]};
  const double limits[2] = {t0, 3 * t0};
  double t = 0;
  Point3 foot;
  OPTCRV_ask_dist_pt_to_curve_with_sample(curve2, sample2, &p, 0, limits, &t, &foot);
  copy(xyz(foot), out);
}

}  // namespace

extern "C" {

// Method 2 takes the closest point in space, method 3 the closest in plan view, method 1 shoots a
// ray from a gulf's chord, and any other value shoots one from the curve point itself. The outputs
// get defaults before any check, so a parameter outside the curve's range returns with side 1,
// distance 0 and a zero point.
void ARC_SPLINE_map_pt_on_curve_to_curve(OZ_CURVE_struct_s* curve1, curvsamp_s* sample1, double t,
                                         OZ_CURVE_struct_s* curve2, curvsamp_s* sample2, int method, int side_flag,
                                         const double* tols, int* n_hull, int** hull, int* n_gulfs, int** gulfs,
                                         int* side_result, double* distance, double point[3]) {
  *side_result = 1;
  *distance = 0.0;
  std::fill_n(point, 3, 0.0);
  if (!curve1) OPTCRV_RAISE("curve_1 is not input.");
  if (!sample1) OPTCRV_RAISE("discrete_curve_1 is missing.");
  if (!sample2) OPTCRV_RAISE("discrete_curve_2 is missing.");
  const double t0 = tols[0];
  double limits[2];
  evcrvp(curve1, limits);
  // Snapping comes before the range test, so a parameter that rounding pushed just past an end is
  // still accepted: with limits 0 and 1, t = 1.00000000005 becomes 1.
  if (std::fabs(t - limits[0]) <= 1e-10) t = limits[0];
  if (std::fabs(t - limits[1]) <= 1e-10) t = limits[1];
  if (t < limits[0] || t > limits[1]) return;
  double e[6], P[3], T[3];
  if (evcrve(curve1, 1, t, e) != 0) OPTCRV_RAISE("The evaluation of curve_1 failed.");
  copy(e, P);
  // A vanishing first derivative gives a zero tangent instead of an error, since only the side
  // test of methods 2 and 3 uses it.
  if (VEC3_unitize(e + 3, 1e-10, nullptr, T) != 0) std::fill_n(T, 3, 0.0);
  const std::vector<double> pts2 = map_points(sample2, false);
  const int n2 = static_cast<int>(pts2.size() / 3);
  if (method == 2 || method == 3) {
    double found[3];
    if (method == 2) {
      if (curve2) {
        map_closest_on_curve(curve2, sample2, P, t0, found);
      } else {
        // Without a second curve the search runs on its sample, so the point found is as exact as
        // the sampling.
        const Point3 p{P[0], P[1], P[2]};
        Point3 foot;
        double d = 0, u = 0, position = 0;
        OPTCRV_curvsamp_dist_to_pt(tols, &p, sample2, sample2->first, sample2->last, &d, &foot, &u, &position);
        copy(xyz(foot), found);
      }
      *distance = Vorn::Math::distance(P, found);
    } else {
      // In plan view: the nearest place of the flattened polygon, lifted
      // back onto the polygon itself.
      const std::vector<double> flat = map_points(sample2, true);
      // The query point is flattened like the polygon, so d is a distance in the xy plane and
      // height differences do not count.
      const double q[3] = {P[0], P[1], 0.0};
      double foot[3], local = 0, d = 0;
      int segment = 0;
      FACETOPS_pt_polygon_dist_3d(q, 0, n2 - 1, flat.data(), foot, &local, &segment, &d);
      // Both arrays have the same vertices in the same order, so a place found on the flat one is
      // valid on the other: segment 2 with local 0.25 is evaluated at 2.25, which brings back the
      // z value.
      FACETOPS_eval_polygon(n2, pts2.data(), segment + local, found);
      *distance = d;
    }
    copy(found, point);
    int side = 0;
    // The side is taken in plan against the tangent line through P. Any answer other than 1,
    // including a point on the line, is reported as -1.
    ARC_SPLINE_ask_dist_pt_to_line_2d(found, P, T, t0, &side);
    *side_result = side == 1 ? 1 : -1;
    return;
  }
  double origin[3] = {P[0], P[1], P[2]}, direction[3] = {0, 0, 0};
  bool across_gulf = false;
  if (method == 1) {
    // The hull and gulfs live in the caller's variables and are computed only while the count is
    // 0. Later calls can pass them back to save the work, but they must then belong to the same
    // sample1; the arrays are not freed here.
    if (*n_hull == 0) OPTCRV_curvsamp_convex_hull_and_gulfs_xy(sample1, t0, 1, n_hull, hull, n_gulfs, gulfs);
    if (*n_hull <= 0) OPTCRV_RAISE("The convex hull has no vertices.");
    const double periodic_tols[2] = {t0, 0.001};
    const bool periodic = OPTCRV_curvsamp_is_periodic(sample1, 0, periodic_tols) != 0;
    if (periodic && side_flag == 0)
      OPTCRV_RAISE("The seetings: corr_method = 2 and curve_2_is_outside_or_to_the_right = 0 are not compatible.");
    // A periodic sample always uses gulfs of side -1; on an open one side_flag picks the side.
    const int wanted = periodic ? -1 : (side_flag == 0 ? 1 : -1);
    std::vector<int> kept;
    // The count can be negative when no gulfs are recorded, hence the clamp to 0. Gulf g occupies
    // entries 2g and 2g + 1.
    for (int g = 0; g < std::max(*n_gulfs, 0) && *gulfs; ++g) {
      const int pair[2] = {(*gulfs)[2 * g], (*gulfs)[2 * g + 1]};
      if (ARC_SPLINE_ask_side_of_gulf(sample1, 0, pair, tols) == wanted) {
        kept.push_back(pair[0]);
        kept.push_back(pair[1]);
      }
    }
    if (!kept.empty()) {
      Point3 at{P[0], P[1], P[2]};
      int slot = -1, on_slot = 0;
      OPTCRV_curvsamp_locate_parm(sample1, t, &at, t0, &slot, &on_slot);
      const int n_kept = static_cast<int>(kept.size() / 2);
      int chosen = -1;
      // Both ends of the located span are tried, because the first may be just the rim of a gulf.
      // With a gulf from slot 4 to slot 9 and a located slot of 4, slot 4 is turned down as a rim
      // and slot 5 selects the gulf.
      for (int candidate : {slot, slot + 1}) {
        if (chosen >= 0 || candidate < sample1->first || candidate > sample1->last) continue;
        if (candidate == slot + 1 && slot == sample1->last) continue;
        int found[2] = {-1, -1}, nested = 0, ends = 0;
        const int count = ARC_SPLINE_ask_gulfs_of_slot(sample1, n_kept, kept.data(), candidate, found, &nested, &ends);
        for (int k = 0; k < count && chosen < 0; ++k) {
          // The indices in found count pairs in kept, not in the caller's gulfs array, as the
          // filtering above renumbered them.
          const int a = kept[2 * found[k]], b = kept[2 * found[k] + 1];
          if (candidate != a && candidate != b) chosen = found[k];
        }
      }
      if (chosen >= 0) {
        // Sorting the pair makes the chord run from the lower slot to the higher however it was
        // stored, which fixes the way its perpendicular faces.
        const int lo = std::min(kept[2 * chosen], kept[2 * chosen + 1]), hi = std::max(kept[2 * chosen], kept[2 * chosen + 1]);
        const double* A = xyz(sample1->points[lo]);
        const double* B = xyz(sample1->points[hi]);
        double along = 0;
        int side = 0;
        ARC_SPLINE_ask_dist_pt_to_line_seg_2d(P, A, B, t0, 1, &side, &along);
        double c[3] = {B[0] - A[0], B[1] - A[1], 0.0};
        const double len = std::hypot(c[0], c[1]);
        // A chord whose ends coincide in plan has no direction; across_gulf then stays false and
        // the bisector below takes over.
        if (len > 1e-12) {
          c[0] /= len, c[1] /= len;
          // The ray starts on the chord beside P, not at P: for A = (0, 0), B = (10, 0) and P =
          // (4, -2), along is 4 and the origin is (4, 0), at A's height.
          origin[0] = A[0] + along * c[0], origin[1] = A[1] + along * c[1], origin[2] = A[2];
          direction[0] = side_flag == 1 ? c[1] : -c[1];
          direction[1] = side_flag == 1 ? -c[0] : c[0];
          across_gulf = true;
        }
      }
    }
  }
  // Also reached by method 1 when no gulf was chosen. The origin is then still P, and the
  // direction is the bisector turned by a right angle in the xy plane, with z left at 0.
  if (!across_gulf) {
    double at[3], left[3], right[3], bisector[3], angle = 0, plane_angle = 0;
    OPTCRV_bisec_turn_ang_on_cu(curve1, t, at, left, right, &angle, &plane_angle, bisector);
    direction[0] = side_flag == 0 ? bisector[1] : -bisector[1];
    direction[1] = side_flag == 0 ? -bisector[0] : bisector[0];
  }
  const double ray_tols[3] = {1e-10, 1e-10, 0.0};
  int found = 0, edge = -1, position = -1;
  double s = 0, hit[3];
  FACETOPS_polygon_ray_1_intersec_xy(n2, pts2.data(), origin, direction, ray_tols, &found, &edge, &position, &s, hit);
  // A miss is told only by side 0; distance and point keep their zero defaults, so callers must
  // test the side before using them.
  if (!found) {
    *side_result = 0;
    return;
  }
  // The hit lies on the sampled polygon, so it is moved to the nearest point of the real curve,
  // which may be slightly off the ray. The distance is then measured from P, even when the ray
  // started on a chord.
  if (curve2) map_closest_on_curve(curve2, sample2, hit, t0, point);
  else copy(hit, point);
  *distance = Vorn::Math::distance(P, point);
}

}  // extern "C"
