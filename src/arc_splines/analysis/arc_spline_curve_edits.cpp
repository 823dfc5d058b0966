// Curve entities reversed in place: from a point, or with their sample.

#include "arc_splines/arc_spline_curve_edits.h"
#include "curve_samples/common/optcrv_internal.h"
#include "curve_samples/optcrv_assembly.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_tols.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Reverses curve entities in place and keeps the data read from them in step. One entry point
// reverses only when a given point is nearer the curve's end than its start; the other always
// tries to reverse and hands back a new record, with the sample rebuilt or reversed to match. A
// record read before the reversal describes the old direction, so neither function keeps it.
constexpr const char* kEditsUnit = "arc_spline_discrete_curve_utils";

#define EDITS_RAISE(text) ERROR_raise(kEditsUnit, __LINE__, OPTCRV_ERR, "%s", text)

// Start and end points of the curve record.
void edits_ends(const OZ_CURVE_struct_s* c, double start[3], double end[3]) {
  double range[2] = {0, 0};
  evcrvp(c, range);
  evcrve(c, 0, range[0], start);
  evcrve(c, 0, range[1], end);
}

}  // namespace

extern "C" {

void ARC_SPLINE_orient_curve_parm_wrt_pt(tag_t curve, const double point[3], int* reversed) {
  *reversed = 0;
  Curve c(evcrvu(curve));
  if (!c) EDITS_RAISE("The input curve is missing.");
  double start[3], end[3];
  edits_ends(c.get(), start, end);
  // The strict comparison leaves the curve alone on a tie, for instance when start and end
  // coincide.
  if (distance2(point, end) < distance2(point, start)) {
    c.reset();
    if (CURVE_reverse(curve) != 0) EDITS_RAISE("The call to CURVE_reverse failed.");
    *reversed = 1;
  }
}

// The holders take over record and sample at once and the caller's pointers are nulled, so a
// failure returns 1 with both pointers null. Mode 1 samples the curve afresh, except that a sample
// with side info switches to mode 2 and is reversed as it stands.
int ARC_SPLINE_reverse_curve_and_sample(int mode, const double tols[2], tag_t curve, OZ_CURVE_struct_s** record,
                                        curvsamp_s** sample) {
  Curve old(*record);
  Sample s(*sample);
  *record = nullptr;
  *sample = nullptr;
  Curve fresh;
  const int failed = VORN_REPORT_AND_CONTINUE({
    double vector[6] = {tols[0], tols[1], 0, 0, 0, 0};
    OPTCRV_ask_tols(6, vector);
    if (mode == 1 && s && (s->side_info_1 || s->side_info_2)) mode = 2;
    if (CURVE_reverse(curve) != 0) EDITS_RAISE("The call to CURVE_reverse failed.");
    old.reset();
    fresh.reset(evcrvu(curve));
    if (!fresh) EDITS_RAISE("The input curve is missing.");
    if (mode == 1) {
      const int order = s ? s->deriv_order : 1;
      OPTCRV_ask_discrete_curv_with_post_process(fresh.get(), 0, order, 1, 1, 1, vector, s.out());
      if (!s) EDITS_RAISE("The 2nd call to OPTCRV_ask_discrete_curv_with_post_process failed.");
    } else if (s) {
      // The old record is already freed, so geom must name the fresh one before the sample is used
      // again.
      if (s->geom) {
        s->geom->curve_tag = curve;
        s->geom->curve = fresh.get();
      }
      if (OPTCRV_curvsamp_reverse(1, s.get(), 12) != 0) EDITS_RAISE("The call to OPTCRV_curvsamp_reverse failed.");
    }
  }) != 0;
  if (failed) {
    // The sample must not keep the record freed with fresh.
    if (s && s->geom && s->geom->curve == fresh.get()) s->geom->curve = nullptr;
    return 1;
  }
  *record = fresh.release();
  *sample = s.release();
  return 0;
}

}  // extern "C"
