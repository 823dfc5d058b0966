// Trimmed copies of curve records and curve entities made from records.

#include <algorithm>
#include <cmath>

#include "docutil/curve_entity.h"
#include "docutil/shortest_path_curves.h"
#include "document/es.h"
#include "document/part.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"

extern "C" {

// Makes trimmed copies of curve records and turns records into curve entities. A trim leaves the
// source record alone and gives the caller a new one, or null when the range is empty or runs off
// a curve that is not periodic. For entities, lines are made from their two evaluated end points
// and other types go through B-curve data.
OZ_CURVE_struct_s* crvtrm_edit_curve(const OZ_CURVE_struct_s* curve, const double range[2]) {
  if (!curve || !range) return nullptr;
  const double t0 = std::min(range[0], range[1]);
  const double t1 = std::max(range[0], range[1]);
  if (!(t1 > t0)) return nullptr;
  double limits[2];
  if (evcrvp(curve, limits) != 0) return nullptr;
  if (!EVC_is_curve_periodic(curve)) {
    // The slack grows with the length of the range but is at least 1e-9: limits of 0 and 500 allow
    // 5e-7 beyond either end.
    const double slack = 1e-9 * std::max(1.0, std::fabs(limits[1] - limits[0]));
    if (t0 < limits[0] - slack || t1 > limits[1] + slack) return nullptr;
  }
  OZ_CURVE_struct_s* copy = ev_copy_curve(curve);
  if (!copy) return nullptr;
  copy->range[0] = t0;
  // The record stores a start and a length, not two ends, so a trim from 2 to 5 is kept as 2 and
  // 3.
  copy->range[1] = t1 - t0;
  copy->flag = 0;
  return copy;
}

tag_t kcrvev(const OZ_CURVE_struct_s* curve, tag_t* tag, int* error) {
  tag_t made = 0;
  if (curve && (curve->type == OZ_CURVE_LINE || curve->type == OZ_CURVE_LINE_2)) {
    double limits[2], ends[6];
    if (evcrvp(curve, limits) == 0 && evcrve(curve, 0, limits[0], ends) == 0 &&
        evcrve(curve, 0, limits[1], ends + 3) == 0)
      ES_create_line_in_part(CONTEXT_ask_work_part(), ends, &made);
  } else if (curve) {
    int failed = 0;
    BCURVE_DATA* data = em0960(curve, 1, &failed);
    if (data && !failed) made = k0990c(data);
    if (data) ev0952(data);
  }
  if (tag) *tag = made;
  if (error) *error = made ? 0 : 1;
  return made;
}

}  // extern "C"
