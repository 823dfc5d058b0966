// A curve made to run the same way as another: three points of the curve
// are placed on the reference by their closest parameters.

#include <cmath>
#include <utility>

#include "arc_splines/arc_spline_orient.h"
#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_queries.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "reckon/curve_reverse.h"
#include "reckon/entity.h"
#include "sheets/asc/asc.h"
#include "shapes/curve_entities.h"

namespace {

constexpr int kFlowFailed = 670156;

// Whether the three points follow the reference record's flow.
bool FlowsAsRecord(OZ_CURVE_struct_s* reference, const double points[9], double tolerance) {
  return Vorn::Error::with_site("asc", __LINE__, [&] {
    const double closed_tols[2] = {tolerance, 0.005};
    const bool closed = OPTCRV_curve_is_closed(reference, closed_tols, 0);
    double t[3], foot[3];
    for (int j = 0; j < 3; ++j) OPTCRV_ask_dist_pt_to_curve_geom(reference, nullptr, points + 3 * j, 0, 5 * tolerance, &t[j], foot);
    if (!closed) return t[2] > t[0];
    if (t[0] < t[1] && t[1] < t[2]) return true;
    if (t[0] > t[1] && t[1] > t[2]) return false;
    // The seam lies between the points: the larger gap crosses it.
    return std::fabs(t[1] - t[0]) >= std::fabs(t[2] - t[1]) ? t[1] < t[2] : t[1] > t[0];
  });
}

// Runs the record the other way in place.
void ReverseRecord(OZ_CURVE_struct_s* record) {
  OZ_CURVE_struct_s* reversed = ev_rev_dir(record);
  if (!reversed) ERROR_raise("asc", __LINE__, kFlowFailed, "%s", "The curve cannot be reversed.");
  std::swap(*record, *reversed);
  evcrvf(reversed);
}

}  // namespace

extern "C" {

int ASC_make_curve_flow_as_other(const double* tolerances, OZ_CURVE_struct_s* reference_record,
                                 OZ_CURVE_struct_s* curve_record, tag_t reference, tag_t curve) {
  OZ_CURVE_struct_s* loaded = nullptr;
  const int ended = Vorn::Error::report_and_continue("asc", __LINE__, [&] {
    OZ_CURVE_struct_s* record = curve_record;
    if (!record && curve) record = loaded = evcrvu(curve);
    if (!record) ERROR_raise("asc", __LINE__, kFlowFailed, "%s", "The curve is not input.");
    if (!reference && !reference_record) ERROR_raise("asc", __LINE__, kFlowFailed, "%s", "The reference curve is not input.");
    const bool closed = OPTCRV_curve_is_closed(record, tolerances, 0);
    int kept = 0;
    double five[15];
    OPTCRV_extract_pts_from_curve(record, 0, 0, 5, 0, &kept, five);
    if (kept < 5) ERROR_raise("asc", __LINE__, kFlowFailed, "%s", "The call to OPTCRV_extract_pts_from_curve failed.");
    const int first = closed ? 1 : 0, step = closed ? 1 : 2;
    double test[9];
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) test[3 * j + i] = five[3 * (first + step * j) + i];
    bool same = false;
    if (reference) {
      double parms[3], feet[9], distances[3];
      int shifted = 0;
      same = ARC_SPLINE_ask_are_3_pts_ordered_as_curve_flows(reference, test, tolerances[0], parms, feet, distances,
                                                           &shifted);
    } else {
      same = FlowsAsRecord(reference_record, test, tolerances[0]);
    }
    if (same) return;
    // An entity is reversed keeping its tag; a curve given only as a record
    // is reversed in the record.
    if (curve) {
      if (const int code = CURVE_reverse(curve)) ERROR_raise("asc", __LINE__, code, "The curve cannot be reversed.");
    } else {
      ReverseRecord(record);
    }
  });
  evcrvf(loaded);
  return ended != 0 ? 1 : 0;
}

}  // extern "C"
