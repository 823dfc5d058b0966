// Procedural sampling of whole curves and the sampling entry points.

#include <cmath>

#include "curve_samples/common/optcrv_internal.h"
#include "foundry/holders.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_data_reduction.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_knots.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "reckon/entity.h"

using namespace optcrv;

namespace {

// Appends a piece: one shorter than the join distance only moves the
// result's last slot onto its end, which becomes a corner.
void join_piece(Sample& result, Sample& piece, int junction, const double* join) {
  // The first piece becomes the result as it is, so its junction code is not used.
  if (!result) {
    result.reset(piece.release());
    return;
  }
  // Moving the last slot keeps the result ending where the short piece ended, so the next piece
  // still starts at the end of the result.
  if (OPTCRV_curvsamp_is_within_length(piece.get(), join[0])) {
    OPTCRV_curvsamp_copy_slot(piece->last, piece.get(), result->last, result.get());
    result->breaks[result->last] = OPTCRV_BREAK_CORNER;
    piece.reset();
    return;
  }
  double tols[2] = {join[0], join[1]};
  curvsamp_s* joined = nullptr;
  OPTCRV_curvsamp_join_2(result.get(), piece.get(), 0, junction, tols, &joined);
  // The join released both inputs.
  piece.release();
  result.release();
  result.reset(joined);
}

// Samples one stretch of the curve between t0 and t1. limits holds the chord limit, the join
// distance and the deviation limit, in that order.
void sample_piece(OZ_CURVE_struct_s* curve, double t0, double t1, const double* limits, int derivative_order,
                  Sample& piece) {
  const double span[2] = {t0, t1};
  const double chord_limits[2] = {limits[0], limits[1]};
  samplmts_s core{178.0, limits[2], limits[0]};
  // Needs the deviation limit already set in core, and may lower its chord limit for a long
  // straight stretch.
  OPTCRV_set_chord_step_limit(curve, span, chord_limits, &core);
  // The argument 10 is the reduce flag: being non-zero, it has each piece reduced right after
  // sampling, before any joining.
  OPTCRV_ask_discrete_c2_crv_geom(curve, t0, t1, nullptr, &core, 10, derivative_order, 0, piece.slot());
}

// Moves the arrays out and leaves null behind, so the sample can be released without freeing what
// the caller now owns. Derivatives are not handed over.
void hand_over(curvsamp_s* s, int* count, Point3** points, double** parameters, int** codes) {
  *count = slot_count(s);
  *points = std::exchange(s->points, nullptr);
  *parameters = std::exchange(s->parms, nullptr);
  *codes = std::exchange(s->breaks, nullptr);
}

// Runs before any sampling, so a raised error leaves the caller with a count of 0 and null arrays
// instead of stale values.
void clear_hand_over(int* count, Point3** points, double** parameters, int** codes) {
  *count = 0;
  *points = nullptr;
  *parameters = nullptr;
  *codes = nullptr;
}

}  // namespace

extern "C" {

// Splits a B-curve at its breaks, samples each stretch and joins the pieces in order; other curves
// are sampled in one go. The output is assigned only at the end, so it stays null after an error.
void OPTCRV_ask_discrete_proc_curve(OZ_CURVE_struct_s* curve, int derivative_order, const double* limits,
                                    curvsamp_s** sample) {
  if (!sample) OPTCRV_RAISE("Unexpected input.");
  *sample = nullptr;
  if (!curve) OPTCRV_RAISE("Curve is missing.");
  VORN_WITH_SITE({
    const double g = 0.2 * limits[1];
    const double join[2] = {g, 2.4};
    Sample result;
    bool pieces = false;
    if (curve->type == OZ_CURVE_BCURVE) {
      // g is a fifth of the join distance: limits[1] = 0.5 gives 0.1. The same value decides below
      // which pieces are too short to join.
      const double knot_tols[4] = {g, 2.4, OPTCRV_ask_flatness_tol_from_cu(curve, 10.0), 0.001};
      int knot_count = 0, count = 0;
      Vorn::PoolArray<double> knots;
      Vorn::PoolArray<KNOT_DATA> breaks;
      OPTCRV_ask_c0_and_c1_knots(curve, 1, 0, 1, knot_tols, &knot_count, knots.out(), &count, breaks.out());
      // Neighbouring entries bound one piece, so values 0, 1 and 3 give the pieces 0 to 1 and 1 to
      // 3. With fewer than three entries there is nothing to split, and the whole range is sampled
      // below.
      if (count >= 3) {
        pieces = true;
        for (int i = 0; i + 1 < count; ++i) {
          Sample piece;
          sample_piece(curve, breaks[i].value, breaks[i + 1].value, limits, derivative_order, piece);
          // The junction code belongs to the start of piece i, where it meets the result so far,
          // and therefore comes from breaks[i] and not from breaks[i + 1].
          join_piece(result, piece, kind(breaks[i]) < 3 ? OPTCRV_BREAK_SOFT : OPTCRV_BREAK_CORNER, join);
        }
      }
    }
    if (!pieces) {
      double lim[2];
      if (evcrvp(curve, lim) != 0) OPTCRV_RAISE("Curve is missing.");
      Sample piece;
      sample_piece(curve, lim[0], lim[1], limits, derivative_order, piece);
      join_piece(result, piece, OPTCRV_BREAK_CORNER, join);
    }
    int corner = 0;
    OPTCRV_curvsamp_end_continuity(join, result.get(), &corner);
    *sample = result.release();
  });
}

// Samples the curve, then optionally reduces the sample and removes lopsided points. A negative
// reduction_type skips the reduction, and only lopsided == 1 asks for the removal.
void OPTCRV_ask_discrete_curv_with_post_process(OZ_CURVE_struct_s* curve, int spare, int derivative_order,
                                                int reduction_type, int lopsided, int spare_2, const double* tols,
                                                curvsamp_s** sample) {
  (void)spare, (void)spare_2;
  if (!sample) OPTCRV_RAISE("Unexpected input.");
  *sample = nullptr;
  if (!curve) OPTCRV_RAISE("Curve is missing.");
  VORN_WITH_SITE({
    const double limits[3] = {tols[OPTCRV_TOL_CHORD], tols[OPTCRV_TOL_JOIN], tols[OPTCRV_TOL_DEVIATION]};
    const double criteria[6] = {tols[0], tols[1], tols[OPTCRV_TOL_CHORD], tols[OPTCRV_TOL_JOIN], tols[OPTCRV_TOL_DEVIATION], 45.0};
    Sample s;
    OPTCRV_ask_discrete_proc_curve(curve, derivative_order, limits, s.slot());
    if (s && reduction_type >= 0) {
      // Runs at most three passes. It ends early when no slot has a code below 2, or when a pass
      // leaves the last index unchanged and so has gained nothing.
      for (int pass = 0; pass < 3; ++pass) {
        bool breaks = false;
        for (int i = s->first; i <= s->last && !breaks; ++i) breaks = s->breaks[i] < 2;
        if (!breaks) break;
        const int before = s->last;
        int corners, seam;
        OPTCRV_curvsamp_reduction(reduction_type, criteria, s.get(), &corners, &seam);
        if (s->last == before) break;
      }
    }
    if (s && lopsided == 1) {
      int removed = 0;
      // The 10.0 is fixed here and does not come from tols. The removal comes after the reduction,
      // so it sees only the points that are left.
      OPTCRV_curvsamp_remove_lopsided_pts(curve, 10.0, s.get(), &removed);
    }
    if (s) s->geom->curve = curve;
    *sample = s.release();
  });
}

// The holder keeps the evaluated curve for the length of the call, and the work is passed on with
// the plain pointer.
void OPTCRV_ask_discrete_curve(tag_t curve_tag, int derivative_order, const double* limits, curvsamp_s** sample) {
  if (!sample) OPTCRV_RAISE("Unexpected input.");
  *sample = nullptr;
  Curve curve(evcrvu(curve_tag));
  if (!curve) OPTCRV_RAISE("Curve is missing.");
  VORN_WITH_SITE({ OPTCRV_ask_discrete_proc_curve(curve.get(), derivative_order, limits, sample); });
}

// limits needs a fourth entry here: above zero it asks for a reduction, otherwise the sample is
// returned as it came.
void OPTCRV_ask_discrete_curve_rova(tag_t curve_tag, const double* limits, int* count, Point3** points,
                                    double** parameters, int** codes) {
  clear_hand_over(count, points, parameters, codes);
  VORN_WITH_SITE({
    Sample s;
    OPTCRV_ask_discrete_curve(curve_tag, 1, limits, s.slot());
    if (limits[3] > 0.0) {
      // Same order as the criteria of the post-processing entry: limits 4, 0.5 and 0.1 give 0.1,
      // 2.4, 4, 0.5, 0.1 and 45.
      const double criteria[6] = {0.2 * limits[1], 2.4, limits[0], limits[1], limits[2], 45.0};
      // A fourth limit of 11 selects type 1; another positive value, such as 5, selects type 0.
      const int type = std::fabs(limits[3] - 11.0) <= 1e-10 ? 1 : 0;
      int corners, seam;
      OPTCRV_curvsamp_reduction(type, criteria, s.get(), &corners, &seam);
    }
    hand_over(s.get(), count, points, parameters, codes);
  });
}

// Asks for derivative order 0, since only points, parameters and codes are returned. Unlike the
// tag version it does not reduce further and reads only three limits.
void OPTCRV_ask_discrete_proc_rova(OZ_CURVE_struct_s* curve, const double* limits, int* count, Point3** points,
                                   double** parameters, int** codes) {
  clear_hand_over(count, points, parameters, codes);
  VORN_WITH_SITE({
    Sample s;
    OPTCRV_ask_discrete_proc_curve(curve, 0, limits, s.slot());
    hand_over(s.get(), count, points, parameters, codes);
  });
}

}  // extern "C"
