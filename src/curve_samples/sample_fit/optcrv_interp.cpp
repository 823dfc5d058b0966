// Interpolation and fitting of points with backups, fitting errors and knot
// lookups.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_samples/common/optcrv_internal.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/lsfit.h"
#include "curve_samples/optcrv_angles.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_fit.h"
#include "reckon/entity.h"
#include "reckon/facetops.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Puts a curve through points, or near them, and measures how far it strays, with knot lookups to
// support the measuring. OPTCRV_interp_or_fit_pts makes a single attempt;
// OPTCRV_interp_pts_with_backup calls it up to three times and compares the attempts with
// fitting_error, which samples each knot span once. End slopes are checked against the
// neighbouring chords before use, and a least-squares result must also agree with the end tangents
// of the curve it replaces. Functions that return an int give 0 for success, and the knot arrays
// they return belong to the caller.
double fitting_error(tag_t tag, int n, const Point3* points) {
  Curve c(evcrvu(tag));
  double error = 0.0;
  int segment = -1;
  if (!c || OPTCRV_ask_error_of_fitting_pts(1, c.get(), n, points, &error, &segment) != 0)
    OPTCRV_RAISE("The call to OPTCRV_ask_error_of_fitting_pts failed.");
  return error;
}

void delete_curve(tag_t* tag) { EVM_free_wb_curve(tag); }

// Only the first count entries of knots are filled; the array itself is allocated for the full
// knot vector.
struct Distinct {
  Vorn::PoolArray<KNOT_DATA> knots;
  int count = 0;
};

bool distinct_knots(const OZ_CURVE_struct_s* curve, Distinct* out) {
  if (!curve || curve->type != OZ_CURVE_BCURVE) return false;
  const auto* d = static_cast<const BCURVE_DATA*>(curve->data);
  // A B-curve has as many knots as poles plus order, so 7 poles of order 4 need room for 11, the
  // case where no value repeats.
  const int n = d->num_poles + d->order;
  out->knots.reset(static_cast<KNOT_DATA*>(SM_alloc(sizeof(KNOT_DATA) * n)));
  return e0922(n, d->knots, out->knots.get(), &out->count) == 0;
}

}  // namespace

extern "C" {

// Mode 0 interpolates; 1 and above fit by least squares and interpolate only if that fails. A
// negative mode returns 0 with no curve, so callers test the tag too. For a closed curve pts must
// include the closing point.
int OPTCRV_interp_or_fit_pts(int mode, int degree, int closed, int fit_option, int n, const Point3* pts,
                             const double* start_slope, const double* end_slope, const double* parms,
                             const double* tols, tag_t* tag) {
  *tag = 0;
  bool failed = false;
  const int rc = VORN_REPORT_AND_CONTINUE({
    bool use_slopes = start_slope && end_slope;
    if (use_slopes) {
      bool ok[2];
      OPTCRV__check_end_slopes_of_interp(n, pts, start_slope, end_slope, ok);
      // One unsuitable slope drops both, since the fits below take the slopes as a pair.
      use_slopes = ok[0] && ok[1];
    }
    mode = std::min(mode, 1);
    int count = n, closed_flag = closed ? 1 : 0;
    if (closed) {
      if (distance(pts[0], pts[n - 1]) > tols[0])
        OPTCRV_RAISE("The points polygon is not closed as the input flag indicates.");
      // The periodic fit closes the curve itself, so the repeated closing point is not counted: 21
      // given points become 20.
      if (mode == 0) count = n - 1;
    }
    if (mode < 0) return;
    int fail = 1;
    if (mode == 1) {
      // Least squares gets all n points and a zero closed flag, even for a closed polygon.
      const int sizes[4] = {degree, 0, n, 0};
      const int options[3] = {1, fit_option, 0};
      double deviation = 1e19;
      int index = -1;
      BCRVFIT_least_squares_fit(sizes, options, nullptr, xyz(pts[0]), use_slopes ? start_slope : nullptr,
                                use_slopes ? end_slope : nullptr, tols[0], nullptr, &deviation, &index, tag, &fail);
      if (fail == 0) return;
      fail = 0;
      delete_curve(tag);
      // The fallback from least squares is periodic interpolation, so the closing point is left
      // out now, as it was from the start in mode 0.
      if (closed) count = n - 1;
    }
    const int sizes[3] = {degree, closed_flag, count};
    if (use_slopes) {
      const int options[2] = {1, fit_option};
      const double slopes[6] = {start_slope[0], start_slope[1], start_slope[2], end_slope[0], end_slope[1], end_slope[2]};
      const int used[2] = {1, 1};
      BCRVFIT_thru_pts_endslopes(sizes, options, xyz(pts[0]), parms, slopes, used, tag, &fail);
      if (fail == 0) return;
      // Failure with slopes is not final; the same points are then interpolated without them.
      delete_curve(tag);
    }
    const int options[3] = {1, fit_option, 1};
    BCRVFIT_thru_pts(sizes, options, xyz(pts[0]), parms, tag, &fail);
    failed = fail != 0;
  }) != 0;
  if (rc != 0 || failed) {
    delete_curve(tag);
    return 1;
  }
  return 0;
}

// A curve already in *tag is taken as the first attempt; otherwise one is made. While the error
// exceeds tols[1], a second interpolation with other parameters and then a least-squares fit are
// tried. Say tols[1] is 0.04 and the errors are 0.10, 0.06 and 0.05: the third curve wins and
// improved is set, though it is still above the limit. If a later attempt yields no curve at all,
// the earlier one is deleted too and the call fails.
int OPTCRV_interp_pts_with_backup(int degree, int closed, int fit_option, int n, const Point3* pts,
                                  const double* start_slope, const double* end_slope, const double* tols, tag_t* tag,
                                  bool* improved) {
  *improved = false;
  CurveTag kept;
  Vorn::PoolArray<double> parms;
  const int rc = VORN_REPORT_AND_CONTINUE({
    if (*tag == 0 &&
        (OPTCRV_interp_or_fit_pts(0, degree, closed, fit_option, n, pts, start_slope, end_slope, nullptr, tols, tag) != 0 ||
         *tag == 0))
      OPTCRV_RAISE("The 1st call to OPTCRV_interp_or_fit_pts failed.");
    const double e_max = tols[1];
    double best = fitting_error(*tag, n, pts);
    if (best <= e_max || n <= 2) return;
    kept.reset(std::exchange(*tag, 0u));
    OPTCRV__ask_interp_parms(2, n, pts, parms.out());
    const int second = OPTCRV_interp_or_fit_pts(0, degree, closed, fit_option, n, pts, start_slope, end_slope,
                                                parms.get(), tols, tag);
    parms.reset();
    if (second != 0 || *tag == 0) OPTCRV_RAISE("The 2nd call to OPTCRV_interp_or_fit_pts failed.");
    const double e2 = fitting_error(*tag, n, pts);
    if (e2 > best) {
      // The second curve is worse, so the first returns to *tag. On a tie the second is kept.
      delete_curve(tag);
      *tag = kept.release();
    } else {
      kept.reset();
      best = e2;
    }
    if (best <= e_max) return;
    kept.reset(std::exchange(*tag, 0u));
    if (OPTCRV_interp_or_fit_pts(2, degree, closed, fit_option, n, pts, start_slope, end_slope, nullptr, tols, tag) != 0 ||
        *tag == 0)
      OPTCRV_RAISE("The 2nd call to OPTCRV_interp_or_fit_pts failed.");
    bool agree[2];
    OPTCRV__ask_end_tans_agree(kept.get(), *tag, agree);
    if (agree[0] && agree[1] && fitting_error(*tag, n, pts) <= best) {
      *improved = true;
      // The earlier curve is let go only once the new one has passed both the tangent and the
      // error test.
      kept.reset();
      return;
    }
    delete_curve(tag);
    *tag = kept.release();
  }) != 0;
  if (rc != 0) {
    // Either variable may hold the curve when an error is raised, so both are cleared.
    delete_curve(tag);
    kept.reset();
  }
  return rc;
}

// The error is the largest distance from sampled curve points to the polygon through pts, not from
// pts to the curve. It therefore also catches bulges between points that the curve meets exactly.
int OPTCRV_ask_error_of_fitting_pts(int samples_per_span, OZ_CURVE_struct_s* curve, int n, const Point3* pts,
                                    double* max_error, int* segment) {
  *max_error = 0.0;
  *segment = -1;
  if (!curve || !pts || n <= 1 || curve->type != OZ_CURVE_BCURVE) return 1;
  return VORN_REPORT_AND_CONTINUE({
    int first, last, count;
    Vorn::PoolArray<KNOT_DATA> knots;
    if (OPTCRV_ask_knots_of_natural_domain(curve, &first, &last, &count, knots.out()) != 0)
      OPTCRV_RAISE("The call to OPTCRV_ask_knots_of_natural_domain failed.");
    for (int i = first; i < last; ++i) {
      // Samples lie strictly inside a span: one sample on the span 2 to 4 gives h = 1 and the
      // parameter 3.
      const double h = (knots[i + 1].value - knots[i].value) / (samples_per_span + 1);
      if (std::fabs(h) < 1e-10) continue;
      for (int j = 1; j <= samples_per_span; ++j) {
        double p[3], foot[3], local, d;
        int seg;
        if (evcrve(curve, 0, knots[i].value + j * h, p) != 0) OPTCRV_RAISE("The curve evaluation failed.");
        FACETOPS_pt_polygon_dist_3d(p, 0, n - 1, xyz(pts[0]), foot, &local, &seg, &d);
        // Accepting equality sets a segment even when every distance is zero; among equal errors
        // the last one is reported.
        if (d >= *max_error) {
          *max_error = d;
          *segment = seg;
        }
      }
    }
  }) != 0;
}

// A slope that is not given passes. One of zero length, or beside two coinciding points, is
// refused. With only two points the angle is not tested; otherwise it may differ from the chord by
// at most 75.
void OPTCRV__check_end_slopes_of_interp(int n, const Point3* pts, const double* start_slope, const double* end_slope,
                                        bool ok[2]) {
  ok[0] = ok[1] = true;
  if (n < 2) OPTCRV_RAISE("The number of the interpolation points is less than 2.");
  auto check = [&](const Point3& a, const Point3& b, const double* slope) {
    if (!slope) return true;
    double chord[3], c[3], s[3];
    difference(xyz(b), xyz(a), chord);
    if (VEC3_unitize(chord, 1e-10, nullptr, c) != 0 || VEC3_unitize(slope, 1e-10, nullptr, s) != 0) return false;
    return n <= 2 || std::fabs(OPTCRV_ask_angle_of_vecs(c, s, 1, 90, 0.01)) <= 75.0;
  };
  ok[0] = check(pts[0], pts[1], start_slope);
  ok[1] = check(pts[n - 2], pts[n - 1], end_slope);
}

void OPTCRV__ask_interp_parms(int kind, int n, const Point3* pts, double** parms) {
  // The exponent applied to chord lengths sets the parameter spacing: 0 is uniform, 0.5
  // centripetal and 1 proportional to length. For chords of 1 and 4, an exponent of 0.5 means
  // steps of 1 and 2.
  const double exponent = kind == 0 ? 0.0 : (kind == 2 ? 0.5 : 1.0);
  // A buffer passed in is reused and must be large enough; one allocated here is the caller's to
  // free.
  if (!*parms) *parms = static_cast<double*>(SM_calloc(n + 1, sizeof(double)));
  BCDF_CALC_parameters(n, 3, xyz(pts[0]), exponent, false, *parms);
}

void OPTCRV__ask_end_tans_agree(tag_t a, tag_t b, bool ok[2]) {
  ok[0] = ok[1] = true;
  // With a curve missing there is nothing to compare, and both ends are reported as agreeing.
  if (a == 0 || b == 0) return;
  double pa[6], ta[6], pb[6], tb[6];
  OPTCRV_extract_end_pts_and_tans_of_curve(a, pa, ta);
  OPTCRV_extract_end_pts_and_tans_of_curve(b, pb, tb);
  // Each array holds the start in its first three values and the end in the last three. Tangents
  // agree up to a right angle, which itself still passes.
  ok[0] = dot(ta, tb) >= 0.0;
  ok[1] = dot(ta + 3, tb + 3) >= 0.0;
}

// Finds the distinct knots that bound the curve's own range, given as start and length. With knots
// 0 to 5 and a range of 1 and 3, first is 1 and last is 4. The array and count cover all distinct
// knots, including those outside the range. On failure it stays null and the indices are -1.
int OPTCRV_ask_knots_of_natural_domain(OZ_CURVE_struct_s* curve, int* first, int* last, int* count, KNOT_DATA** knots) {
  *first = *last = -1;
  *count = 0;
  *knots = nullptr;
  int rc = 1;
  const int caught = VORN_REPORT_AND_CONTINUE({
    Distinct d;
    if (!distinct_knots(curve, &d)) return;
    const double s = curve->range[0], e = curve->range[0] + curve->range[1];
    int f = -1, l = -1;
    for (int i = 0; i < d.count; ++i)
      if (std::fabs(d.knots[i].value - s) <= 1e-8 || d.knots[i].value > s) {
        // The 1e-8 allowance accepts a knot just below the start as the start, so rounding does
        // not push the domain one knot further on.
        f = i;
        break;
      }
    for (int i = f + 1; f >= 0 && i < d.count; ++i)
      if (std::fabs(d.knots[i].value - e) <= 1e-8 || d.knots[i].value > e) {
        l = i;
        break;
      }
    if (f < 0 || l < 0) return;
    *first = f;
    *last = l;
    *count = d.count;
    *knots = d.knots.release();
    rc = 0;
  }) != 0;
  return caught ? 1 : rc;
}

int OPTCRV_ask_nearest_knot_to_parm(OZ_CURVE_struct_s* curve, double t, int* index, int* count, KNOT_DATA** knots) {
  *index = -1;
  *count = 0;
  *knots = nullptr;
  int rc = 1;
  const int caught = VORN_REPORT_AND_CONTINUE({
    Distinct d;
    if (!distinct_knots(curve, &d)) return;
    double best = 1e19;
    for (int i = 0; i < d.count; ++i) {
      const double g = std::fabs(d.knots[i].value - t);
      if (g < best) {
        best = g;
        *index = i;
      }
      // The index has already been stored when the search stops at a knot that matches t within
      // 1e-10.
      if (g <= 1e-10) break;
    }
    *count = d.count;
    *knots = d.knots.release();
    rc = 0;
  }) != 0;
  return caught ? 1 : rc;
}

}  // extern "C"
