// B-curve fit of a sample: cut at its breaks, each piece fitted with its end
// tangents, the pieces joined, and the error checked against the sample.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_samples/common/optcrv_internal.h"
#include "docshape/gen_vxtpad.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_data_reduction.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_fit.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_transform.h"
#include "reckon/entity.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Turns a sample into one B-curve by cutting it at repeated points, fitting each piece and joining
// the results. OPTCRV_curvsamp_fit_bcurve may try a plain fit first and go on to the refined one
// only when the error is large. OPTCRV__curvsamp_fit_bcurve decodes the fit code and prepares a
// private copy with its breaks repeated, and OPTCRV_fit_bcurv_to_sample narrows the first and last
// of that copy to one piece at a time. Each piece goes through OPTCRV__fit_sample_piece, with a
// cubic fit raised in degree as the fallback for higher degrees. Breaks must be repeated before
// the cutting, because the cuts are found by coinciding neighbours.
struct Code {
  int degree = 3;
  bool refined = false, least_squares = false;
};

// The code carries both degree and method: 3 is a plain cubic, 103 a refined cubic and 1003 a
// least-squares cubic.
Code decode(int fit_code) {
  Code c;
  if (fit_code >= 101 && fit_code <= 999) {
    c.degree = fit_code - 100;
    c.refined = true;
  } else if (fit_code > 1000) {
    c.degree = fit_code - 1000;
    c.least_squares = true;
  } else {
    c.degree = fit_code;
  }
  return c;
}

// The piece list: first, every repeated break, last.
std::vector<int> pieces_of(const curvsamp_s* s) {
  // Each cut is the first index of a coinciding pair. With points 0 to 20 where 8 and 9 coincide,
  // the list is 0, 8, 20. Pairs that include the first or last point are not looked at, so they
  // make no piece.
  std::vector<int> list = {s->first};
  for (int j = s->first + 1; j < s->last - 1; ++j)
    if (distance2(s->points[j], s->points[j + 1]) <= 1e-16) list.push_back(j);
  list.push_back(s->last);
  return list;
}

// Fits the piece and, when it fails, the cubic backup; true with a curve.
bool fit_with_backup(bool refined, curvsamp_s* s, const int* options, const double* fit_tols, tag_t* tag,
                     bool* improved) {
  // A zero return code is not enough, since the tag must be set too. For degrees below 4 the
  // backup returns 0 without fitting, so there the tag alone decides.
  const int rc = OPTCRV__fit_sample_piece(refined, s, options, fit_tols, tag, improved);
  if (rc == 0 && *tag != 0) return true;
  return OPTCRV__backup_when_non_cubic_fit_fails(refined, s, options, fit_tols, tag, improved) == 0 && *tag != 0;
}

}  // namespace

extern "C" {

// For codes 101 to 999, and when the logical request allows it, a plain fit of the same degree
// comes first (103 is tried as 3). It is kept while its worst span error is within 40 * tols[0].
// Beyond ten times that limit the continuity breaks of s itself are reset before the refined fit,
// so the caller's sample can change. With tols[0] = 0.01 the two thresholds are 0.4 and 4.
void OPTCRV_curvsamp_fit_bcurve(curvsamp_s* s, const double* tols, int fit_code, tag_t* curve) {
  *curve = 0;
  // Other codes go straight to the single fit.
  if (!(fit_code >= 101 && fit_code <= 999) || !EVM_hide_logical_req(false)) {
    OPTCRV__curvsamp_fit_bcurve(s, tols, fit_code, curve);
    return;
  }
  CurveTag first;
  const int rc = VORN_REPORT_AND_CONTINUE({
    const double limit = 40 * tols[0];
    OPTCRV__curvsamp_fit_bcurve(s, tols, fit_code - 100, first.out());
    if (first.get() == 0) OPTCRV_RAISE("The 1st call to OPTCRV__curvsamp_fit_bcurve failed.");
    Curve record(evcrvu(first.get()));
    Vorn::PoolArray<double> errors;
    int worst = -1;
    if (OPTCRV_ask_interp_error_in_all_spans(tols[0], 1, record.get(), s->last + 1, s->points, errors.out(), &worst) > 0 ||
        !errors || worst < 0)
      OPTCRV_RAISE("The call to OPTCRV_ask_interp_error_in_all_spans failed.");
    if (errors[worst] <= limit) return;
    if (errors[worst] > 10 * limit &&
        OPTCRV_reset_continuity_breaks(tols, record.get(), limit, errors.get(), s) > 0)
      OPTCRV_RAISE("The call to OPTCRV_reset_continuity_breaks failed.");
    CurveTag second;
    OPTCRV__curvsamp_fit_bcurve(s, tols, fit_code, second.out());
    if (second.get() != 0) first.reset(second.release());
  }) != 0;
  // An error after the first fit is not fatal: the plain curve is still held and is returned. Only
  // the lack of any curve raises.
  if (rc != 0 && first.get() == 0) OPTCRV_RAISE("The call to OPTCRV_reset_continuity_breaks failed.");
  *curve = first.release();
}

void OPTCRV__curvsamp_fit_bcurve(curvsamp_s* s, const double* tols, int fit_code, tag_t* curve) {
  *curve = 0;
  // Sample ranges are inclusive, so last equal to first is one point and passes; last below first
  // is an empty sample.
  if (!s || s->last < s->first) OPTCRV_RAISE("Unexpected input.");
  VORN_WITH_SITE({
    const Code code = decode(fit_code);
    Sample copy;
    OPTCRV_curvsamp_copy(s, s->last + 1 + 20, copy.slot());
    if ((code.refined || code.least_squares) && OPTCRV_curvsamp_is_periodic(copy.get(), 0, tols)) {
      // Here a value below 2 marks a break. A closed sample with none inside gets a soft one at
      // its middle, index 10 for a range of 0 to 20. This must precede the repeating of breaks,
      // and it touches only the copy.
      bool interior_break = false;
      for (int i = copy->first + 1; i < copy->last && !interior_break; ++i) interior_break = copy->breaks[i] < 2;
      if (!interior_break) copy->breaks[(copy->first + copy->last) / 2] = OPTCRV_BREAK_SOFT;
    }
    OPTCRV_curvsamp_repeat_breaks(s->geom->curve, tols, 10, copy.get());
    int options[5] = {0, 1, 0, code.least_squares ? 1 : (code.refined ? 10 : 0), code.degree};
    const double fit_tols[3] = {tols[OPTCRV_TOL_CHORD], tols[OPTCRV_TOL_JOIN], 2 * tols[OPTCRV_TOL_DEVIATION]};
    OPTCRV_fit_bcurv_to_sample(copy.get(), options, fit_tols, curve);
  });
}

// options[3] selects the method: 0 interpolates, 1 fits by least squares, and 10 or more adds
// refinement to the method left after subtracting 10. options[4] is the degree. The caller's array
// is written only at the end, on success.
void OPTCRV_fit_bcurv_to_sample(curvsamp_s* s, int* options, const double* fit_tols, tag_t* curve) {
  *curve = 0;
  int opts[5];
  std::copy(options, options + 5, opts);
  bool refined = false;
  if (opts[3] >= 10) {
    // The refinement flag is taken out of the local copy, because the piece fit reads any non-zero
    // options[3] as least squares; 10 thus becomes 0.
    refined = true;
    opts[3] -= 10;
  }
  const int first = s->first, last = s->last;
  // The sample's range comes back when a fit fails.
  struct Range {
    curvsamp_s* s;
    int first, last;
    bool failed = true;
    // Runs on every way out, including a raised error in the middle of a piece, so a failure
    // cannot leave the sample narrowed to that piece.
    ~Range() {
      if (!failed) return;
      s->first = first;
      s->last = last;
    }
  } range{s, first, last};
  CurveTags pieces;
  CurveTag fitted;
  bool improved_any = false;
  VORN_WITH_SITE({
    const double closure[2] = {fit_tols[OPTCRV_FIT_DIST], 2.4};
    const bool closed = OPTCRV_curvsamp_is_periodic(s, 0, closure) != 0;
    const std::vector<int> list = pieces_of(s);
    if (list.size() > 2) {
      for (size_t i = 1; i < list.size(); ++i) {
        // Later pieces start at the second point of the coinciding pair, so each side of a break
        // uses its own tangent. The list 0, 8, 20 gives pieces 0 to 8 and 9 to 20.
        s->first = list[i - 1] + (i > 1 ? 1 : 0);
        s->last = list[i];
        tag_t piece = 0;
        bool improved = false;
        const bool ok = fit_with_backup(refined, s, opts, fit_tols, &piece, &improved);
        // The full range is put back before the result is examined, so the next pass starts from
        // an unnarrowed sample.
        s->first = first;
        s->last = last;
        if (!ok) OPTCRV_RAISE("The 1st call to OPTCRV__backup_when_non_cubic_fit_fails failed.");
        pieces.tags.push_back(piece);
        improved_any = improved_any || improved;
      }
      const double gap = small_distance();
      int count = static_cast<int>(pieces.tags.size()), status = 1;
      tag_t joined = 0;
      // A closed sample and an open one use different joiners; the open one takes its inputs by
      // address, hence the named zero and gap.
      if (closed) {
        status = GEN_VXTPAD_combine_curves(count, pieces.tags.data(), 0, gap, &joined);
      } else {
        const int zero = 0;
        bc_jnt_cvs(&count, pieces.tags.data(), &zero, &gap, &joined, &status);
      }
      pieces.clear();
      fitted.reset(joined);
      // Any joined curve is already in its holder here, so a raise does not lose track of it. A
      // positive status and a zero tag both count as failure.
      if (status > 0 || joined == 0) OPTCRV_RAISE("The bcurv joining function failed.");
    } else {
      bool improved = false;
      if (!fit_with_backup(refined, s, opts, fit_tols, fitted.out(), &improved))
        OPTCRV_RAISE("The 2nd call to OPTCRV__backup_when_non_cubic_fit_fails failed.");
      improved_any = improved;
    }
  });
  range.failed = false;
  *curve = fitted.release();
  // Tells the caller that a least-squares curve replaced the interpolation in at least one piece.
  if (options[3] == 10 && improved_any) options[3] = 1;
}

// Tries methods in order and stops at the first that works: least squares if asked for, then
// refined interpolation, then interpolation with end slopes, then without. Refined interpolation
// is final, so its failure does not reach the last two. The result is 0 on success, and tangents
// are required.
int OPTCRV__fit_sample_piece(int refined, curvsamp_s* s, const int* options, const double* fit_tols, tag_t* curve,
                             bool* improved) {
  *curve = 0;
  *improved = false;
  // Stays 1 until a method succeeds, so an early way out is not mistaken for success.
  int result = 1;
  const int rc = VORN_REPORT_AND_CONTINUE({
    const double closure[2] = {fit_tols[OPTCRV_FIT_DIST], 2.4};
    const bool closed = OPTCRV_curvsamp_is_periodic(s, 0, closure) != 0;
    if (!s->d1) OPTCRV_RAISE("Tangent vectors are missing.");
    const bool least_squares = options[3] != 0;
    const bool smooth_closed = !least_squares && OPTCRV_curvsamp_is_periodic(s, 1, closure) != 0;
    const int degree = std::max(1, options[4]);
    const int n = slot_count(s);
    std::vector<Point3> pts;
    std::vector<Vector3> tans;
    if (options[2] != 0 && n > 2) {
      std::vector<double> parms(n);
      OPTCRV_ask_ccl_parms_pre_allocated(n, s->points + s->first, parms.data());
      const samplmts_s limits{178.0, fit_tols[OPTCRV_FIT_DIST], fit_tols[OPTCRV_FIT_CHORD]};
      int kept = 0;
      Vorn::PoolArray<Point3> kp;
      Vorn::PoolArray<double> kt, ki;
      OPTCRV_reduce_curv_sample(&limits, 2 * n, n, 0, s->points + s->first, parms.data(), &kept, kp.out(), kt.out(),
                                ki.out());
      // ki holds positions within the piece, not the sample, so first is added to find the tangent
      // of each kept point.
      for (int i = 0; i < kept; ++i) {
        pts.push_back(kp[i]);
        tans.push_back(s->d1[s->first + static_cast<int>(ki[i])]);
      }
    } else {
      pts.assign(s->points + s->first, s->points + s->last + 1);
      tans.assign(s->d1 + s->first, s->d1 + s->last + 1);
    }
    const Vector3 start_slope = tans.front(), end_slope = tans.back();
    if (smooth_closed) {
      // A smoothly closed piece is fitted as periodic, and its last point only repeats the first.
      // The end slope was read before this, so it is still that of the closing point.
      pts.pop_back();
      tans.pop_back();
    }
    int count = static_cast<int>(pts.size());
    bool ok[2] = {false, false};
    if (count >= 2) OPTCRV__check_end_slopes_of_interp(count, pts.data(), xyz(start_slope), xyz(end_slope), ok);
    const bool slopes = ok[0] && ok[1];
    const double* ss = slopes ? xyz(start_slope) : nullptr;
    const double* es = slopes ? xyz(end_slope) : nullptr;
    int fail = 1;
    if (least_squares) {
      // smooth_closed is false whenever least squares is on, so this fit treats even a closed
      // piece as open.
      const int sizes[4] = {degree, smooth_closed ? 1 : 0, count, 0};
      const int opts[3] = {1, options[0], options[1]};
      double deviation = 1e19;
      int index = -1;
      BCRVFIT_least_squares_fit(sizes, opts, nullptr, xyz(pts[0]), ss, es, fit_tols[OPTCRV_FIT_DIST], nullptr, &deviation, &index,
                                curve, &fail);
      if (fail == 0) {
        result = 0;
        // Leaves only the guarded block; the function goes on to the code after it and returns
        // result.
        return;
      }
      EVM_free_wb_curve(curve);
    }
    if (refined) {
      if (closed && distance(pts.front(), pts.back()) > fit_tols[OPTCRV_FIT_DIST]) {
        // The interpolation with backup expects a closed polygon to end where it starts, and
        // raises otherwise. The closing point dropped for a smooth piece is therefore added again.
        pts.push_back(pts.front());
        ++count;
      }
      // The second value is the error above which the backups are tried, 0.04 for a distance
      // tolerance of 0.01.
      const double backup_tols[2] = {fit_tols[OPTCRV_FIT_DIST], 4 * fit_tols[OPTCRV_FIT_DIST]};
      if (OPTCRV_interp_pts_with_backup(degree, closed, options[0], count, pts.data(), ss, es, backup_tols, curve,
                                        improved) != 0)
        OPTCRV_RAISE("The call to OPTCRV_interp_pts_with_backup failed.");
      result = *curve ? 0 : 1;
      return;
    }
    const int opts[3] = {1, options[0], options[1]};
    if (slopes) {
      const int sizes[3] = {degree, smooth_closed ? 1 : 0, count};
      const double both[6] = {start_slope.x, start_slope.y, start_slope.z, end_slope.x, end_slope.y, end_slope.z};
      const int used[2] = {1, 1};
      BCRVFIT_thru_pts_endslopes(sizes, opts, xyz(pts[0]), nullptr, both, used, curve, &fail);
      if (fail == 0) {
        result = 0;
        return;
      }
      // End slopes can make the fit fail, so what it left is released and the points are tried
      // once more without them.
      EVM_free_wb_curve(curve);
    }
    // A closed piece with a corner at its seam keeps its closing point: the
    // open curve through all points runs back to the start.
    const int sizes[3] = {degree, smooth_closed ? 1 : 0, count};
    BCRVFIT_thru_pts(sizes, opts, xyz(pts[0]), nullptr, curve, &fail);
    result = fail;
  }) != 0;
  if (rc != 0) {
    EVM_free_wb_curve(curve);
    return 1;
  }
  return result;
}

// Returns 0 both when it replaced the curve and when the degree is below 4 and it did nothing, so
// callers must look at the tag as well.
int OPTCRV__backup_when_non_cubic_fit_fails(int refined, curvsamp_s* s, const int* options, const double* fit_tols,
                                            tag_t* curve, bool* improved) {
  if (std::max(1, options[4]) < 4) return 0;
  EVM_free_wb_curve(curve);
  *improved = false;
  int cubic[5];
  std::copy(options, options + 5, cubic);
  // The degree is raised back afterwards: for degree 5 a cubic is fitted and then lifted to 5,
  // which keeps the piece at the requested degree.
  cubic[4] = 3;
  if (OPTCRV__fit_sample_piece(refined, s, cubic, fit_tols, curve, improved) != 0 || *curve == 0 ||
      OPTCRV_raise_bcurve_degree(options[4], *curve) != 0) {
    EVM_free_wb_curve(curve);
    return 1;
  }
  return 0;
}

}  // extern "C"
