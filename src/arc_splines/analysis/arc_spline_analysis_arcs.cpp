// Chord arcs at split slots and points at equal parameter steps.

#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_analysis.h"
#include "arc_splines/arc_spline_hermite.h"
#include "curve_samples/common/optcrv_internal.h"
#include "numerics/arcseg.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_sample.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Tests single arcs between two slots, and samples a curve at even parameter steps. The radius
// test fits an arc to the end points and tangents, with one tangent optionally replaced by the
// chord to a trial slot; the split search calls it slot by slot and keeps the slot with the
// largest radius. The point sampler is independent of both and thins its points by distance.
bool analysis_arcs_unit_xy(const double* v, double out[2]) { return VEC2_unitize(v, 1e-10, nullptr, out) == 0; }

void analysis_arcs_check(const curvsamp_s* s, int a, int b) {
  if (!s) OPTCRV_RAISE("The discrete curve is missing.");
  if (a < 0 || b < 0 || !in_sample(s, a) || !in_sample(s, b)) OPTCRV_RAISE("The limit indices of the part are invalid.");
}

}  // namespace

extern "C" {

bool ARC_SPLINE_ask_is_chord_arc_radius_enough(const double* tols, double min_radius, curvsamp_s* s, int a, int b,
                                               int k, int end, double* radius) {
  *radius = 0.0;
  analysis_arcs_check(s, a, b);
  if (k == a || k == b) return false;
  if (!s->d1) OPTCRV_RAISE("The curve tangent vectors are not available.");
  double d0[2], d1[2];
  if (!analysis_arcs_unit_xy(xyz(s->d1[a]), d0) || !analysis_arcs_unit_xy(xyz(s->d1[b]), d1)) return false;
  // A negative k keeps both curve tangents; otherwise end 1 replaces the start tangent by the
  // chord from a to k, and end 0 replaces the end tangent by the chord from k to b.
  if (k >= 0) {
    if (!in_sample(s, k)) OPTCRV_RAISE("The limit indices of the part are invalid.");
    double chord[3];
    if (end == 1) {
      difference(xyz(s->points[k]), xyz(s->points[a]), chord);
      if (!analysis_arcs_unit_xy(chord, d0)) return false;
    } else if (end == 0) {
      difference(xyz(s->points[b]), xyz(s->points[k]), chord);
      if (!analysis_arcs_unit_xy(chord, d1)) return false;
    } else {
      return false;
    }
  }
  ARC_SPLINE_1_seg_2d_s arc{};
  char side = 'e';
  int kind = 0, flag = 0, status = 0;
  ARC_SPLINE_analysis_for_convex_tri_arc_2d(xyz(s->points[a]), d0, xyz(s->points[b]), d1, tols, &min_radius, &side,
                                            &arc, &kind, &flag, &status);
  if (status != 0 || flag != 0) return false;
  double centre[2], r = 0.0;
  if (ARC_SPLINE_ask_center_radius_of_seg_2d(&arc, centre, &r) != 0) return false;
  *radius = r;
  // The radius has been stored by now, so a caller can read it even when it is below min_radius
  // and the result is false.
  return min_radius <= r;
}

void ARC_SPLINE_refine_split_slot(const double* tols, double min_radius, curvsamp_s* s, int a, int b, int flag1,
                                  int flag2, int* split, double* best) {
  const int start = *split;
  *split = -1;
  *best = 0.0;
  analysis_arcs_check(s, a, b);
  if (start != a && start != b) {
    auto search = [&](int from, int step, int end) {
      for (int k = from; step < 0 ? k > a : k < b; k += step) {
        double r = 0.0;
        // Slots without a good enough arc are passed over, but the first good one that brings no
        // larger radius ends the walk: radii 5, none, 7, 6 stop with 7.
        if (!ARC_SPLINE_ask_is_chord_arc_radius_enough(tols, min_radius, s, a, b, k, end, &r)) continue;
        if (r > *best) {
          *best = r;
          *split = k;
        } else {
          break;
        }
      }
    };
    // A 1 in either flag takes precedence and walks down towards a; a 0 walks up towards b.
    if (flag1 == 1 || flag2 == 1)
      search(start, -1, 0);
    else if (flag1 == 0 || flag2 == 0)
      search(start, 1, 1);
  }
  // When nothing was found or searched, the starting slot is returned with a best radius of 0.
  if (*split < 0) *split = start;
}

void ARC_SPLINE_ask_pts_at_equal_parm_steps(OZ_CURVE_struct_s* curve, double start, double end, int n,
                                            double spacing, int* count, double* points) {
  *count = 0;
  if (!curve) OPTCRV_RAISE("The curve is missing.");
  if (n < 2) OPTCRV_RAISE("num_of_pts_in > 1");
  // Equal limits ask for the whole curve.
  if (std::fabs(start - end) <= 1e-10) {
    double limits[2];
    evcrvp(curve, limits);
    start = limits[0];
    end = limits[1];
  }
  auto at = [&](double t, double* p) {
    double e[3];
    if (evcrve(curve, 0, t, e) != 0) OPTCRV_RAISE("The curve evaluation failed.");
    copy(e, p);
  };
  at(start, points);
  int kept = 1;
  for (int j = 1; j < n; ++j) {
    double p[3];
    // The last step uses end itself, so round-off in the steps cannot miss it.
    at(j == n - 1 ? end : start + j * (end - start) / (n - 1), p);
    const bool far = distance(p, points + 3 * (kept - 1)) >= spacing;
    if (far) {
      copy(p, points + 3 * kept++);
    } else if (j == n - 1) {
      // A last point too close to the one before replaces it, so the end is kept exactly. If only
      // the start has been kept it is added instead, giving at least two points; the buffer needs
      // room for n.
      if (kept == 1)
        copy(p, points + 3 * kept++);
      else
        copy(p, points + 3 * (kept - 1));
    }
  }
  *count = kept;
}

}  // extern "C"
