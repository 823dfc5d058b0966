// Tangents and osculating planes of a curve tested against a direction.

#include <algorithm>
#include <cmath>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_osc.h"
#include "arc_splines/arc_spline_internal.h"
#include "curve_samples/common/optcrv_internal.h"
#include "numerics/arcvec.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_angles.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sided.h"
#include "curve_samples/optcrv_transform.h"
#include "curve_samples/optcrv_turn.h"
#include "curve_samples/optcrv_utils_direction.h"
#include "numerics/scale.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Tests a sampled curve against a direction: whether its tangent or its osculating plane is
// parallel to it at one place or somewhere in a slot range, and whether the curve runs
// counterclockwise about it. The range functions clamp their slots, then call the single-place
// test slot by slot and stop as soon as the answer is settled. A place is either a sample slot or,
// with a negative slot, a parameter evaluated on the curve itself. Errors are caught in each
// function and reported through fail, which callers must read before the result. A separate helper
// tilts a vector to a given angle with a plane.
constexpr double kDirNudge = 1e-8;
constexpr double kDirDegree = Vorn::Math::kRadiansPerDegree;

// tols[2] is an angle in degrees, turned into the sine that the parallel tests compare with: 1
// degree gives about 0.01745.
double dir_parallel_sine(const double* tols) { return std::sin(tols[2] * kDirDegree); }

void dir_require(OZ_CURVE_struct_s* curve, curvsamp_s* sample) {
  if (!curve) OPTCRV_RAISE("curve geometry is missing.");
  if (!sample) OPTCRV_RAISE("curve descretization is missing.");
}

// Point, unit tangent and parameter at the slot (clamped) or, for a negative
// slot, of the curve at t (also located in the sample, which must allow it).
void dir_place(OZ_CURVE_struct_s* curve, curvsamp_s* s, int slot, double* t, const double* tols, double point[3],
               double tangent[3]) {
  double d1[3];
  // Evaluating the curve allows parameters between slots, which the nudged range ends need; the
  // other branch reads the stored point and derivative and sets t to match them.
  if (slot < 0) {
    double e[6];
    if (evcrve(curve, 1, *t, e) != 0) OPTCRV_RAISE("The curve evaluation failed.");
    copy(e, point);
    copy(e + 3, d1);
    Point3 at{e[0], e[1], e[2]};
    int found = -1, on = 0;
    OPTCRV_parm_is_in_curvsamp(s, *t, &at, tols[0], &found, &on);
  } else {
    if (slot > s->last) slot = s->last;
    // Stored derivatives are needed only for this branch, so a sample without them can still be
    // used with a negative slot.
    if (!s->d1) OPTCRV_RAISE("curve descretization is missing.");
    copy(xyz(s->points[slot]), point);
    copy(xyz(s->d1[slot]), d1);
    *t = s->parms[slot];
  }
  VEC3_unitize(d1, 1e-10, nullptr, tangent);
}

// The slot range clamped into [lo, last].
void dir_clamp(const curvsamp_s* s, int lo, int* start, int* end) {
  // A start beyond the last slot falls back to lo, not to the last slot: with lo 0 and last 9,
  // start 12 becomes 0. A start above the end is left alone and makes an empty range.
  if (*start < lo || *start > s->last) *start = lo;
  if (*end < lo || *end > s->last) *end = s->last;
}

// The parameter of slot i in a tested range, moved inside at the ends.
double dir_range_parm(const curvsamp_s* s, int i, int start, int end) {
  double t = s->parms[i];
  // At a corner or seam the tangent depends on the side it is taken from, so the end parameters
  // move into the range: a range starting at 0.25 is tested at 0.25000001. A range of one slot has
  // no inside and keeps its parameter.
  if (start < end) {
    if (i == start) t += kDirNudge;
    else if (i == end) t -= kDirNudge;
  }
  return t;
}

}  // namespace

extern "C" {

// With a negative slot the tangent is taken at t; otherwise t is ignored and the slot's own
// parameter is used. The tangent goes back to the caller whatever the answer.
bool OPTCRV_ask_if_curve_becomes_parallel_to_vec_1(const double vector[3], OZ_CURVE_struct_s* curve,
                                                   curvsamp_s* sample, int slot, double t, const double* tols,
                                                   double tangent[3], int* fail) {
  *fail = 0;
  bool result = false;
  *fail = VORN_REPORT_AND_CONTINUE({
    dir_require(curve, sample);
    double point[3];
    dir_place(curve, sample, slot, &t, tols, point, tangent);
    result = VEC3_is_parallel(tangent, vector, dir_parallel_sine(tols));
  }) != 0;
  return *fail ? false : result;
}

// True as soon as one slot of the range has a parallel tangent. Only slot parameters are tested,
// so a parallel spot between two slots goes unnoticed. An empty range gives false.
bool OPTCRV_ask_if_curve_becomes_parallel_to_vec(const double vector[3], OZ_CURVE_struct_s* curve,
                                                 curvsamp_s* sample, int start, int end, const double* tols,
                                                 int* fail) {
  *fail = 0;
  bool found = false;
  *fail = VORN_REPORT_AND_CONTINUE({
    if (!curve) OPTCRV_RAISE("curve geometry is missing.");
    dir_clamp(sample, sample->first, &start, &end);
    for (int i = start; i <= end && !found; ++i) {
      double tangent[3];
      int failed = 0;
      // The slot is passed as -1 so that the curve is evaluated at the nudged parameter instead of
      // the stored tangent being read.
      found = OPTCRV_ask_if_curve_becomes_parallel_to_vec_1(vector, curve, sample, -1,
                                                             dir_range_parm(sample, i, start, end), tols, tangent,
                                                             &failed);
      if (failed) OPTCRV_RAISE("The call to OPTCRV_ask_if_curve_becomes_parallel_to_vec_1 failed.");
    }
  }) != 0;
  return *fail ? false : found;
}

bool OPTCRV_ask_is_comp_parallel_to_z_axis(OZ_CURVE_struct_s* curve, curvsamp_s* sample, int start, int end,
                                           const double* tols, int* fail) {
  *fail = 0;
  // The search is for a counterexample: the first slot whose tangent is not parallel to z ends it,
  // and an empty range counts as parallel.
  bool all = true;
  *fail = VORN_REPORT_AND_CONTINUE({
    if (!curve) OPTCRV_RAISE("curve geometry is missing.");
    OPTCRV_curvsamp_is_periodic(sample, 0, tols);
    dir_clamp(sample, sample->first, &start, &end);
    const double z[3] = {0.0, 0.0, 1.0};
    for (int i = start; i <= end && all; ++i) {
      double tangent[3];
      int failed = 0;
      all = OPTCRV_ask_if_curve_becomes_parallel_to_vec_1(z, curve, sample, -1, dir_range_parm(sample, i, start, end),
                                                           tols, tangent, &failed);
      if (failed) OPTCRV_RAISE("The call to OPTCRV_ask_if_curve_becomes_parallel_to_vec_1 failed.");
    }
  }) != 0;
  return *fail ? false : all;
}

// A plane is parallel to the vector when its normal is perpendicular to it, so the dot product of
// the two must stay below the sine of the tolerance. That measures an angle only if the vector has
// unit length. The tangent is compared separately, because it can miss the direction while the
// plane contains it.
bool OPTCRV_ask_if_osc_plane_of_curve_is_parallel_to_vec_1(const double vector[3], OZ_CURVE_struct_s* curve,
                                                           curvsamp_s* sample, int slot, double t,
                                                           const double* tols, double tangent[3],
                                                           bool* tangent_parallel, PLN3_s* plane, double centre[3],
                                                           double* curvature, int* convexity, int* fail) {
  *tangent_parallel = false;
  // The outputs get defined values first, so they can be read even if a later step fails.
  std::fill_n(plane->origin, 3, 0.0);
  std::fill_n(plane->normal, 3, 0.0);
  std::fill_n(centre, 3, 0.0);
  *curvature = 0.0;
  *convexity = -1;
  *fail = 0;
  bool result = false;
  *fail = VORN_REPORT_AND_CONTINUE({
    dir_require(curve, sample);
    double point[3];
    dir_place(curve, sample, slot, &t, tols, point, tangent);
    int located = -1, flat = 0, found_slot = -1, found = 0;
    double parms[3];
    char mark = 'n';
    if (ARC_SPLINE_ask_approx_osculating_plane_2('r', curve, 5, 1, tols, sample, 1, t, point, &located, plane, parms,
                                                 centre, curvature, &flat, &mark, &found_slot, &found) != 0)
      OPTCRV_RAISE("The 1st call to ARC_SPLINE_ask_approx_osculating_plane_2 failed.");
    const double sine = dir_parallel_sine(tols);
    result = std::fabs(dot(plane->normal, vector)) < sine;
    *tangent_parallel = VEC3_is_parallel(tangent, vector, sine);
    double left[3], right[3];
    OPTCRV_eval_left_and_right_tans_of_curve(curve, t, OPTCRV_ask_dist_to_detect_flat(curve), 1, left, right);
    if (!VEC3_is_parallel(left, right, sine)) {
      // Convexity is worked out only where the one-sided tangents differ by more than the
      // tolerance, with the vector as reference normal. A convexity of -1 therefore tells the
      // range search that the place is smooth.
      bool parallel = false, in_plane = false;
      double normal[3], direction[3];
      *convexity = OPTCRV_ask_is_corner_convex(tols[2], tols[2], vector, left, right, &parallel, &in_plane, normal,
                                               direction);
    }
  }) != 0;
  return result;
}

// Stops at the first slot whose osculating plane is parallel to the vector. The best slot, its
// plane and its centre cover just the slots visited up to there: a corner if one was met, else the
// place of greatest curvature.
bool OPTCRV_ask_if_osc_plane_of_curve_becomes_parallel_to_vec(const double vector[3], OZ_CURVE_struct_s* curve,
                                                              curvsamp_s* sample, int start, int end,
                                                              const double* tols, int* first_parallel,
                                                              int* best_slot, PLN3_s* plane, double centre[3],
                                                              double* best_value, bool* corner_found, int* fail) {
  *first_parallel = -1;
  *best_slot = -1;
  std::fill_n(plane->origin, 3, 0.0);
  std::fill_n(plane->normal, 3, 0.0);
  std::fill_n(centre, 3, 0.0);
  *best_value = -1e19;
  *corner_found = false;
  *fail = 0;
  bool result = false;
  *fail = VORN_REPORT_AND_CONTINUE({
    dir_require(curve, sample);
    dir_clamp(sample, 0, &start, &end);
    for (int i = start; i <= end && !result; ++i) {
      int slot = i;
      double t = sample->parms[i];
      // The ends are nudged inward and evaluated on the curve, while inner slots use their stored
      // tangents. Unlike in dir_range_parm, a range of one slot is nudged forward too.
      if (i == start) {
        t += kDirNudge;
        slot = -1;
      } else if (i == end) {
        t -= kDirNudge;
        slot = -1;
      }
      double tangent[3], c[3], curvature = 0.0;
      bool parallel = false;
      PLN3_s p;
      int convexity = -1, failed = 0;
      result = OPTCRV_ask_if_osc_plane_of_curve_is_parallel_to_vec_1(vector, curve, sample, slot, t, tols, tangent,
                                                                      &parallel, &p, c, &curvature, &convexity,
                                                                      &failed);
      if (failed) OPTCRV_RAISE("The call to OPTCRV_ask_if_osc_plane_of_curve_is_parallel_to_vec_1 failed.");
      // Records the first slot with a parallel tangent, which need not be the slot where the plane
      // is parallel.
      if (parallel && *first_parallel < 0) *first_parallel = i;
      if (convexity != -1) {
        *corner_found = true;
        *best_slot = i;
        *best_value = 1e19;
        *plane = p;
        // The value 1e19 ranks a corner above ordinary curvatures, so smooth slots met later do
        // not displace it, but a later corner does.
        copy(c, centre);
      } else if (curvature > *best_value) {
        *best_slot = i;
        *best_value = curvature;
        *plane = p;
        copy(c, centre);
      }
    }
  }) != 0;
  return *fail ? false : result;
}

// Returns a unit vector that makes the given angle, in degrees, with the plane, leaning toward the
// normal for positive angles and keeping the heading of the input within the plane.
void OPTCRV_rotate_vec_to_form_given_angle_with_plane(const double vector[3], const double normal[3], double angle,
                                                      double result[3]) {
  double a = std::fmod(angle + 180.0, 360.0) - 180.0;
  // Past 90 degrees the inclination to a plane decreases again, so 120 is folded to 60 and -120 to
  // -60.
  if (a > 90.0) a = 180.0 - a;
  else if (a < -90.0) a = -180.0 - a;
  std::fill_n(result, 3, 0.0);
  double p[3];
  copy(vector, p);
  ARC_SPLINE_adjust_vec_on_pln(0, normal, p);
  double length = 0.0;
  VEC3_unitize(p, 1e-10, &length, p);
  // A vector along the normal leaves no heading in the plane, so a direction perpendicular to the
  // normal stands in for it.
  if (length <= 1e-10) {
    VEC3_ask_perpendicular(normal, p);
    VEC3_unitize(p, 1e-10, nullptr, p);
  }
  // At angle zero the unit direction in the plane is already the answer.
  if (std::fabs(a) <= 1e-10) {
    copy(p, result);
    return;
  }
  double axis[3];
  // A right-handed turn about p x normal lifts p toward the normal: p = (1,0,0) and normal (0,0,1)
  // give the axis (0,-1,0), and 30 degrees leads to about (0.866, 0, 0.5).
  cross(p, normal, axis);
  VEC3_unitize(axis, 1e-10, nullptr, axis);
  ARC_SPLINE_rotate_vector_around_axis(p, axis, a, 1, result);
}

// The orientation test works in the xy plane, so for other directions a copy of the sample is
// moved into a frame built on the vector and tested there. The caller's sample keeps its
// coordinates.
bool OPTCRV_ask_is_curve_ccw_wrt_vec(const double vector[3], curvsamp_s* sample, int* fail) {
  *fail = 0;
  bool ccw = true;
  *fail = VORN_REPORT_AND_CONTINUE({
    const double z[3] = {0.0, 0.0, 1.0};
    int periodic = 0;
    if (distance2(vector, z) <= 1e-20) {
      // Only a vector within 1e-10 of the unit z axis takes this shortcut without a copy; (0,0,2)
      // goes through the transformation.
      ccw = OPTCRV_curvsamp_ask_is_ccw_xy(sample, 0, &periodic);
      // This return leaves just the guarded block; the function still runs on to its own return
      // with ccw set.
      return;
    }
    Sample copy;
    OPTCRV_curvsamp_copy(sample, sample->last + 2, copy.out());
    const double origin[3] = {0.0, 0.0, 0.0}, none[3] = {0.0, 0.0, 0.0};
    MTX4_s to_absolute, to_local;
    arcspl::local_csys_from_x(origin, none, vector, &to_absolute, &to_local);
    OPTCRV_curvsamp_transform(&to_local, 3, copy.get());
    ccw = OPTCRV_curvsamp_ask_is_ccw_xy(copy.get(), 0, &periodic);
  }) != 0;
  // A failure also answers true, so the result counts only when fail is 0.
  return *fail ? true : ccw;
}

}  // extern "C"
