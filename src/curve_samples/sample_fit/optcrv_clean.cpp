// Curve cleaning by a fit to a reduced sample of the curve.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_samples/common/optcrv_internal.h"
#include "docutil/bcurve_entity.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_clean.h"
#include "curve_samples/optcrv_data_reduction.h"
#include "curve_samples/optcrv_dist.h"
#include "curve_samples/optcrv_fit.h"
#include "curve_samples/optcrv_flats.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_knots.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_shape.h"
#include "curve_samples/optcrv_sided.h"
#include "curve_samples/optcrv_utils_corners.h"
#include "reckon/entity.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Cleans a curve by sampling it, thinning the sample and fitting a new B-curve to what is left.
// OPTCRV_clean_curve works on tags and decides where the result goes,
// OPTCRV__clean_curve_get_sample does the sampling and fitting, and OPTCRV_clean_curve_get_sample
// wraps the latter for callers that keep the sample. The sample is the state the steps share: its
// breaks steer the fit, so they are settled before the sample is doubled at them and
// reparametrized. Failures travel as raised errors inside the guarded blocks and as return codes
// between the functions.
curvsamp_s* sampled(OZ_CURVE_struct_s* curve, int reduction, const double* vector) {
  curvsamp_s* s = nullptr;
  OPTCRV_ask_discrete_curv_with_post_process(curve, 0, 1, reduction, 1, 1, vector, &s);
  if (!s) OPTCRV_RAISE("The first call to OPTCRV_ask_discrete_curv_with_post_process failed.");
  return s;
}

// Straight stretches and the inflections between them (break mode 2).
void mark_stretches(OZ_CURVE_struct_s* curve, int selector, const double* t, curvsamp_s* s,
                    std::vector<OPTCRV_flat_s>* flats) {
  // One flat per two points is the room given, so 21 points leave space for 10; the minimum of 1
  // keeps the array non-empty for a tiny sample.
  const int room = std::max(1, (s->last + 1) / 2);
  flats->assign(room, OPTCRV_flat_s{});
  const double flat_criteria[3] = {t[0], std::min(t[1], 0.05), std::min(t[4], 1.2 * t[0])};
  int count = 0;
  OPTCRV_curvsamp_find_flats(curve, s, flat_criteria, -1, -1, 1, 1, room, &count, flats->data());
  flats->resize(count);
  // The flats are already trimmed to the number found, so the caller can use them at the seam even
  // when the inflection search is left out here.
  if (count < 1 || !EVM_hide_logical_req(false)) return;
  const double inflection_criteria[3] = {t[0], std::min(t[1], 0.05), OPTCRV_ask_flatness_tol_from_sm(s, 10.0)};
  std::vector<std::pair<int, int>> stretches;
  // The searched ranges stay two points clear of the sample ends and of each flat. With last = 60
  // and flats 10 to 20 and 40 to 50 they are 2 to 8, 22 to 38 and 52 to 58.
  stretches.emplace_back(2, (*flats)[0].start - 2);
  for (int i = 1; i < count; ++i) stretches.emplace_back((*flats)[i - 1].end + 2, (*flats)[i].start - 2);
  stretches.emplace_back((*flats)[count - 1].end + 2, s->last - 2);
  for (auto [a, b] : stretches) {
    // Flats close together or near an end leave an empty range: one ending at 20 and the next
    // starting at 23 give 22 to 21.
    if (b < a) continue;
    std::vector<OPTCRV_inflection_s> found(std::max(1, b - a + 1));
    int n = 0;
    OPTCRV_curvsamp_find_inflections(s, a, b, selector, 1, inflection_criteria, static_cast<int>(found.size()), &n,
                                     found.data());
  }
}

// Tangents at the seam of a closed sample from the curve and the flats
// beside it.
void seam_tangents(OZ_CURVE_struct_s* curve, const std::vector<OPTCRV_flat_s>& flats, curvsamp_s* s) {
  if (!s->d1) return;
  double left[3], right[3];
  OPTCRV_eval_left_and_right_tans_of_curve(curve, s->parms[s->first], OPTCRV_ask_dist_to_detect_flat(curve), 1, left,
                                           right);
  // Only the first and last flats can touch the seam, which relies on the list running from start
  // to end of the sample. A flat on one side alone dictates the tangent, so that the straight
  // stretch stays straight; with none the two sides are averaged.
  const bool after = !flats.empty() && flats.front().start == s->first;
  const bool before = !flats.empty() && flats.back().end == s->last;
  double d[3];
  if (after && !before) {
    copy(right, d);
  } else if (before && !after) {
    copy(left, d);
  } else if (after && before) {
    // Two straight stretches meeting at the seam each need their own direction, so the seam
    // becomes a corner and the stored tangents are left alone.
    s->breaks[s->first] = OPTCRV_BREAK_CORNER;
    return;
  } else {
    sum(left, right, d);
    scale(d, 0.5, d);
  }
  // Both ends of a closed sample are the same place on the curve, so they get the same tangent.
  copy(d, xyz(s->d1[s->first]));
  copy(d, xyz(s->d1[s->last]));
}

}  // namespace

extern "C" {

// A sample passed in through *sample is used directly; a null one is created here. On failure the
// result is 1 with *new_curve at 0, and whatever *sample then holds is still the caller's to free.
int OPTCRV__clean_curve_get_sample(OZ_CURVE_struct_s* curve, int selector, int fit_code, int break_mode,
                                   int straightness_test, const double* t, curvsamp_s** sample, tag_t* new_curve) {
  *new_curve = 0;
  CurveTag made;
  const int rc = VORN_REPORT_AND_CONTINUE({
    if (!curve) OPTCRV_RAISE("Curve is missing.");
    const double vector[5] = {t[0], t[1], t[2], t[3], std::min(t[4], 1.2 * t[0])};
    const double straightness[2] = {t[0], 0.05};
    const bool straight = straightness_test && OPTCRV_ask_are_all_spans_flat(curve, 0, straightness);
    if (!*sample) *sample = sampled(curve, straight ? 0 : 1, vector);
    curvsamp_s* s = *sample;
    const double criteria[6] = {t[0], t[1], t[3], t[3], vector[4], 45.0};
    int type = 2;
    if (!(break_mode == 0 && !straight)) {
      // Breaks survive only in break mode 0 on a curve not found straight. A straight curve loses
      // them in that mode too, and the reduction then runs with type 0 instead of 2.
      OPTCRV_curvsamp_remove_breaks(s);
      type = 0;
    }
    int corners = 0, seam = 0;
    OPTCRV_curvsamp_reduction(type, criteria, s, &corners, &seam);
    const bool periodic = OPTCRV_curvsamp_is_periodic(s, 0, t) != 0;
    if (periodic) s->points[s->last] = s->points[s->first];
    std::vector<OPTCRV_flat_s> flats;
    if (break_mode == 2) mark_stretches(curve, selector, t, s, &flats);
    if (periodic && s->breaks[s->first] > 0) seam_tangents(curve, flats, s);
    // Breaks are doubled while the parameters are still the curve's, so
    // that corners take its one-sided tangents; the fit finds them doubled.
    OPTCRV_curvsamp_repeat_breaks(curve, vector, 10, s);
    OPTCRV_curvsamp_reparametrize_with_ccl(s);
    OPTCRV_curvsamp_fit_bcurve(s, vector, fit_code, made.out());
    if (fit_code >= 100 && made.get() != 0) {
      Curve fitted(evcrvu(made.get()));
      // The slot is emptied before the old sample is freed, so if the new sampling raises, the
      // caller finds null there and cannot free the old sample twice.
      OPTCRV_curvsamp_free(std::exchange(*sample, nullptr), 0);
      *sample = sampled(fitted.get(), 1, vector);
      (*sample)->geom->curve = nullptr;  // the record is released here
      (*sample)->geom->curve_tag = made.get();
    }
  }) != 0;
  if (rc != 0) return 1;
  *new_curve = made.release();
  return 0;
}

void OPTCRV_clean_curve_get_sample(OZ_CURVE_struct_s* curve, int selector, int fit_code, int break_mode,
                                   const double* tols, curvsamp_s** sample, tag_t* new_curve) {
  if (OPTCRV__clean_curve_get_sample(curve, selector, fit_code, break_mode, 1, tols, sample, new_curve) != 0) {
    // The sample is freed on failure even when the caller supplied it, and the caller's pointer
    // becomes null.
    OPTCRV_curvsamp_free(std::exchange(*sample, nullptr), 0);
    EVM_free_wb_curve(new_curve);
  }
}

// With replace equal to 1 the entity is overwritten and new_curve is not set. Otherwise the new
// curve goes to new_curve if that is given. Break mode 10 prepares its own sample with corners
// reset before the common path.
void OPTCRV_clean_curve(tag_t curve_tag, int fit_code, int break_mode, int replace, const double* t, tag_t* new_curve) {
  if (!replace && new_curve) *new_curve = 0;
  VORN_WITH_SITE({
    Curve curve(evcrvu(curve_tag));
    if (!curve) OPTCRV_RAISE("Curve is missing.");
    Sample s;
    int straightness = 1;
    if (break_mode == 10) {
      const double vector[5] = {t[0], t[1], t[2], t[3], std::min(t[4], 1.2 * t[0])};
      s.reset(sampled(curve.get(), 1, vector));
      const double corner_criteria[3] = {t[0], t[1], 15.0};
      if (OPTCRV_reset_corners_of_curve_on_sheet(0, 2, corner_criteria, curve_tag, 0, s.get()) > 0)
        OPTCRV_RAISE("The first call to OPTCRV_reset_corners_of_curve_on_sheet failed.");
      // The corners just set must survive. Mode 0 keeps breaks only if the curve is not taken as
      // straight, so the straightness test is turned off as well.
      break_mode = 0;
      straightness = 0;
    }
    CurveTag made;
    if (OPTCRV__clean_curve_get_sample(curve.get(), 0, fit_code, break_mode, straightness, t, s.slot(), made.out()) != 0)
      OPTCRV_RAISE("The first call to OPTCRV__clean_curve_get_sample failed.");
    if (replace == 1) {
      // The entity keeps its tag and takes the new curve's data.
      const BCurveData data(es0950(made.get()));
      // Missing curve data counts as a failed write, so both cases end in the same error.
      const int written = data ? j0990c(curve_tag, data.get()) : 1;
      if (written != 0) OPTCRV_RAISE("The cleaned curve could not be written into the entity.");
    } else if (new_curve) {
      *new_curve = made.release();
    }
  });
}

// Cleans in place, and does nothing unless the tag is a B-curve whose knot count for the chosen
// kind is above zero.
void OPTCRV_clean_curve2(tag_t curve, int c1, const double* t) {
  if (curve == 0) return;
  Curve record(evcrvu(curve));
  if (!record || record.get()->type != OZ_CURVE_BCURVE) return;
  if (OPTCRV_count_c0_and_c1_knots(curve, c1 == 1 ? 1 : 0) <= 0) return;
  // Only t[0] and t[1] are read. With t[0] = 0.01 the rest become 10, 0.05 and 0.012. Fit code 103
  // asks for the refined cubic fit, and break mode 1 discards the sample's own breaks.
  const double tols[5] = {t[0], t[1], 1000 * t[0], 5 * t[0], 1.2 * t[0]};
  OPTCRV_clean_curve(curve, 103, 1, 1, tols, nullptr);
}

}  // extern "C"
