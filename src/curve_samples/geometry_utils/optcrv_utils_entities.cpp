// Curve entities made, oriented and moved from curve geometry.

#include <utility>

#include "arc_splines/arc_spline_curves.h"
#include "arc_splines/arc_spline_data.h"
#include "reckon/bcurve_entity.h"
#include "document/rm.h"
#include "document/update.h"
#include "numerics/layouts.h"
#include "curve_samples/optcrv_data_reduction.h"
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_shape.h"
#include "curve_samples/optcrv_trim.h"
#include "curve_samples/optcrv_utils_entities.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"
#include "curve_samples/geometry_utils/utils_internal.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Sample of a curve entity for the closing-point move: reduced while it has
// corners (at most three rounds), lopsided slots removed.
curvsamp_s* entities_closing_sample(tag_t tag, const double* tols) {
  if (!tag) OPTCRV_RAISE("The curve is missing.");
  Sample s;
  const double limits[3] = {tols[2], tols[3], tols[4]};
  OPTCRV_ask_discrete_curve(tag, 1, limits, s.out());
  if (!s) return nullptr;
  Curve record(evcrvu(tag));
  if (s->geom && s->geom->curve_tag == 0) s->geom->curve_tag = tag;
  // The sampling above took tols[2] to tols[4] alone; the reduction takes the first five
  // tolerances in order and a fixed sixth value.
  const double criteria[6] = {tols[0], tols[1], tols[2], tols[3], tols[4], 45.0};
  for (int round = 0; round < 3; ++round) {
    bool corner = false;
    // A zero break at an interior slot counts as a corner. The two end slots are left out, so a
    // zero break there starts no reduction.
    for (int i = s->first; i <= s->last && !corner; ++i) corner = s->breaks[i] == 0 && i != s->first && i != s->last;
    if (!corner) break;
    const int last = s->last;
    int corners = 0, seam = 0;
    OPTCRV_curvsamp_reduction(1, criteria, s.get(), &corners, &seam);
    // An unchanged last slot means the round took nothing away, so another round with the same
    // criteria is not tried.
    if (s->last == last) break;
  }
  int removed = 0;
  if (record) OPTCRV_curvsamp_remove_lopsided_pts(record.get(), 10.0, s.get(), &removed);
  // The record is a local holder, so the sample leaves with the tag and a null curve pointer, not
  // one that could outlive its geometry.
  if (s->geom) {
    s->geom->curve_tag = tag;
    s->geom->curve = nullptr;
  }
  return s.release();
}

}  // namespace

extern "C" {

// Orients a closed curve, moves its closing point and then trims it; the result is nonzero when a
// step raised. Mode 1 reverses a curve that is not counter-clockwise, mode 0 one that is. *curve
// takes a new tag right after the old one is discarded, so a later failure does not leave the
// caller with a discarded tag.
int OPTCRV_cre_curve_with_tracing_sense(int mode, bool unused, bool closing_placed, const double* point1,
                                        double* point2, const double* tols, tag_t* curve) {
  (void)unused;
  tag_t trimmed = 0;
  const int failed = VORN_REPORT_AND_CONTINUE({
    tag_t tag = *curve;
    bool closed = false;
    double distance = tols[0];
    if (mode >= 100) {
      // Adding 100 declares the curve closed without a test and doubles the distance: mode 101
      // with tols[0] = 0.01 becomes mode 1 with a distance of 0.02.
      mode -= 100;
      closed = true;
      distance = 2.0 * tols[0];
    }
    if (!tag) OPTCRV_RAISE("Product sheet outer loop is missing.");
    bool trim = false, move_closing = true;
    {
      Curve record(evcrvu(tag));
      if (!record) OPTCRV_RAISE("Tangency curve geometry extraction failed.");
      if (!closed) {
        const double closed_tols[2] = {distance, tols[1]};
        closed = OPTCRV_curve_is_closed(record.get(), closed_tols, 0);
      }
      if ((point1 == nullptr) != (point2 == nullptr)) OPTCRV_RAISE("One trimming point is not input.");
      if (!point1) {
        // With no points given, the closing point may be moved on a B-curve but stays put on other
        // curve types.
        move_closing = record.get()->type == OZ_CURVE_BCURVE;
      } else if (Vorn::Math::distance(point1, point2) < distance) {
        // Two points closer than the distance stand for the whole curve: the caller's point2 is
        // overwritten with point1 and nothing is trimmed.
        copy(point1, point2);
        move_closing = false;
      } else {
        trim = true;
      }
    }
    if (closed) {
      const int ccw = OPTCRV_ask_is_curve_tag_ccw(tag, 0, 1);
      if ((mode == 1 && ccw != 1) || (mode == 0 && ccw == 1)) CURVE_reverse(tag);
      if (!closing_placed && move_closing) {
        Sample s(entities_closing_sample(tag, tols));
        if (!s) OPTCRV_RAISE("Invalid output from OPTCRV_ask_discrete_curve.");
        const double pair[2] = {tols[4], tols[0]};
        tag_t moved_tag = tag;
        int moved = 0;
        ARC_SPLINE_make_closing_pt_an_extreme_pt(&moved_tag, s.get(), 1, pair, &moved);
        if (moved && moved_tag != tag) {
          optcrv_utils::discard_curve(tag);
          tag = moved_tag;
          *curve = tag;
        }
      }
    }
    if (trim) {
      const double trim_tols[2] = {tols[0], tols[0]};
      OPTCRV_trim_curve_to_pts(tag, point1, point2, trim_tols, &trimmed);
      if (trimmed) {
        optcrv_utils::discard_curve(tag);
        // Zeroing trimmed hands the tag over to *curve. If it stayed set, a failure in the next
        // step would make the cleanup at the end discard the curve the caller now holds.
        tag = std::exchange(trimmed, 0u);
        *curve = tag;
      }
    }
    RM_set_sleep_state(tag, true);
    *curve = tag;
  }) != 0;
  if (failed && trimmed) optcrv_utils::discard_curve(trimmed);
  return failed;
}

// The matrix layout depends on the mode: helpers_move_curve passes 'n' with the translation at
// slots 3, 7 and 11. The tag is handed on by address, so callers must go by its value after the
// call.
void OPTCRV_transform_curve_tag_wb(const double matrix[16], char mode, tag_t* curve) {
  if (!curve || !*curve) OPTCRV_RAISE("The curve tag is not input.");
  // 'r': a row-vector motion; otherwise a placement.
  const Vorn::Math::Placement place =
      mode == 'r' ? Vorn::Math::RowMotion::of(matrix).placement() : Vorn::Math::Placement::of(matrix);
  double motion[16];
  Vorn::Math::PackedTransform::of_placement(place).store(motion);
  em2000(curve, motion);
}

void OPTCRV_cre_eid_of_strt_seg(const double p1[3], const double p2[3], double tol, tag_t* curve) {
  *curve = 0;
  const Point3 a{p1[0], p1[1], p1[2]}, b{p2[0], p2[1], p2[2]};
  BCurveData data;
  OPTCRV_cre_bcurve_of_strt_seg(a, b, tol, data.out());
  // Without curve data the tag keeps its zero, which OPTCRV__join_curves_end_to_end takes as no
  // segment.
  if (data) *curve = BC_generate_eid(nullptr, data.get(), 0);
  RM_condemn_entity_quick(*curve);
}

}  // extern "C"
