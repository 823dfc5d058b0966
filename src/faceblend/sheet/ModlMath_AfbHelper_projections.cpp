// Face blend helpers projecting curves: the stretch of a curve that
// imprints on a body along its normals, and the stretch of one curve that
// another projects onto.

#include <algorithm>
#include <cmath>

#include "faceblend/sheet/afb_helper.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "vxengine/vx.h"
#include "vxengine/vx_blend_queries.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

namespace AfbHelper_projections {

// Finds which parameter stretch of a curve is covered by other geometry. For a body, the curve is
// imprinted, the vertices of the resulting edges are projected back onto it, and the body is
// rolled back to a mark. For a second curve, the start, middle and end of the first are projected
// onto it and the three parameters are ordered, with extra work where the second curve is
// periodic. In that case the upper end may lie beyond the curve's own range, so that low to high
// still describes a stretch running through the seam.
VX_range_o_s ProjectionRangeOptions() {
  VX_range_o_s options = VX_range_o_m;
  options.o_t_version = 1;
  return options;
}

bool ProjectionIsPeriodic(const VX_PARAM_sf_s& param) { return param.periodic != VX_PARAM_periodic_no_c; }

bool ProjectionPointsMeet(int curve, double a, double b, double tolerance) {
  VX_VECTOR_s p{}, q{};
  return VX_CURVE_eval(curve, a, 0, &p) == 0 && VX_CURVE_eval(curve, b, 0, &q) == 0 &&
         AfbHelper::IsPointCoincident(p, q, tolerance);
}

}  // namespace AfbHelper_projections

using namespace AfbHelper_projections;

bool AfbHelper::ProjectCurveOnBody(int body, int curve, double tolerance, VX_INTERVAL_s& interval) {
  if (!body || !curve) return false;
  VX_INTERVAL_s own{};
  if (VX_CURVE_ask_interval(curve, &own) != 0) return false;
  interval = own;
  // Smaller tolerances are raised to 1e-5 before the imprint.
  tolerance = std::max(tolerance, 1e-5);
  int mark = 0;
  if (VX_MARK_create(&mark) != 0) return false;
  // Starts inverted so that the first edge sets both limits. If no edge is found the inverted pair
  // is what interval receives, so interval means something only when true is returned.
  double lo = own.high, hi = own.low;
  bool found = false;
  // The imprint changes the body only to be measured: it goes back to the
  // mark whatever happens.
  const int failed = Error::report_and_continue(__FILE__, __LINE__, [&] {
    TrackingRecord tracking;
    const VX_BODY_imprint_cus_normal_o_s options = VX_BODY_imprint_cus_normal_o_m;
    if (const int code = VX_BODY_imprint_cus_normal(body, 1, &curve, &own, tolerance, &options, &tracking.record))
      return code;
    if (tracking.record.n_track_records < 1) return 0;
    // Only the first track record is read.
    const VX_TOPOL_track_s& first = tracking.record.track_records[0];
    const VX_range_o_s rangeOptions = ProjectionRangeOptions();
    for (int i = 0; i < first.n_product_topols; ++i) {
      int ends[2] = {0, 0}, points[2] = {0, 0};
      VX_VECTOR_s at[2]{};
      const int edge = first.product_topols[i];
      // Edges without two vertices, such as a closed ring, have no end points to project and add
      // nothing to the range.
      if (!edge || VX_EDGE_ask_vertices(edge, ends) != 0 || !ends[0] || !ends[1]) continue;
      if (VX_VERTEX_ask_point(ends[0], &points[0]) != 0 || VX_VERTEX_ask_point(ends[1], &points[1]) != 0 ||
          VX_POINT_ask(points[0], &at[0]) != 0 || VX_POINT_ask(points[1], &at[1]) != 0)
        continue;
      int results[2] = {0, 0};
      VX_range_1_r_s ranges[2]{};
      if (VX_GEOM_range_vector_many(curve, 2, at, &rangeOptions, results, ranges) != 0) continue;
      const double pa = ranges[0].end.parameters[0], pb = ranges[1].end.parameters[0];
      // The result is one enclosing stretch: edges covering 0.2 to 0.4 and 0.6 to 0.7 give 0.2 to
      // 0.7, with the gap included.
      lo = std::min(lo, std::min(pa, pb));
      hi = std::max(hi, std::max(pa, pb));
      found = true;
    }
    return 0;
  }, {Error::passes_unless_kernel});
  // Back to the mark and the mark gone, a refusal tried once more, so that
  // the body is not left imprinted.
  if (Error::KernelCode([&] { return VX_MARK_goto(mark); }) != 0) Error::KernelCode([&] { return VX_MARK_goto(mark); });
  if (Error::KernelCode([&] { return VX_MARK_delete(mark); }) != 0)
    Error::KernelCode([&] { return VX_MARK_delete(mark); });
  // Tested only after the rollback, so a failed imprint is undone as well.
  if (failed) return false;
  interval = VX_INTERVAL_s{lo, hi};
  return found;
}

void AfbHelper::FindCurveProjectionRange(int curveA, const VX_INTERVAL_s* intervalA, int curveB,
                                         VX_INTERVAL_s& out) {
  VX_INTERVAL_s a{};
  VX_PARAM_sf_s pa{}, pb{};
  // With a given interval the comma expression copies it and yields false, so the kernel is asked
  // only when intervalA is null. On any failure here out keeps its old value.
  if (!curveA || !curveB || (intervalA ? (a = *intervalA, false) : VX_CURVE_ask_interval(curveA, &a) != 0) ||
      VX_CURVE_ask_param(curveA, &pa) != 0 || VX_CURVE_ask_param(curveB, &pb) != 0)
    return;
  VX_VECTOR_s p[3]{};
  const double at[3] = {a.low, 0.5 * (a.low + a.high), a.high};
  for (int i = 0; i < 3; ++i)
    if (VX_CURVE_eval(curveA, at[i], 0, &p[i]) != 0) return;
  const VX_range_o_s options = ProjectionRangeOptions();
  int results[3] = {0, 0, 0};
  VX_range_1_r_s ranges[3]{};
  if (VX_GEOM_range_vector_many(curveB, 3, p, &options, results, ranges) != 0) return;
  const double b0 = pb.range.low, b1 = pb.range.high;
  // A point that finds no projection falls back to the matching start, middle or end of B's range.
  const auto found = [&](int i, double otherwise) {
    return results[i] == VX_range_result_found_c ? ranges[i].end.parameters[0] : otherwise;
  };
  double t0 = found(0, b0), tm = found(1, 0.5 * (b0 + b1)), t1 = found(2, b1);
  double r[2] = {std::min(t0, t1), std::max(t0, t1)};
  if (ProjectionIsPeriodic(pb)) {
    const double period = b1 - b0;
    if (ProjectionIsPeriodic(pa)) {
      // With both curves periodic the stretch is taken through the seam: for a period of 10 and
      // parameters 2 and 9 it runs from 9 to 12.
      r[0] = std::max(t0, t1);
      r[1] = std::min(t0, t1) + period;
    } else {
      // Where B's seam lies decides whether the stretch crosses it.
      VX_VECTOR_s seam{};
      int result = 0;
      VX_range_1_r_s onA{};
      const VX_range_o_s one = VX_range_o_m;
      const bool seamFound = VX_CURVE_eval(curveB, b0, 0, &seam) == 0 &&
                             VX_GEOM_range_vector(curveA, &seam, &one, &result, &onA) == 0 &&
                             result == VX_range_result_found_c;
      const bool atAnEnd = seamFound && (AfbHelper::IsPointCoincident(onA.end.vector, p[0], 2e-6) ||
                                         AfbHelper::IsPointCoincident(onA.end.vector, p[2], 2e-6));
      // The seam does not fall inside A, or could not be placed, so the middle parameter decides
      // whether the plain order of the ends is right.
      if (!seamFound || atAnEnd) {
        const bool between = (t0 <= tm && tm <= t1) || (t1 <= tm && tm < t0);
        if (!between) {
          // An end on the seam can be reported at either bound. With B over [0, 10], t0 = 0, t1 =
          // 7 and tm = 8.5, the middle is not between them, so t0 moves to 10 and the stretch
          // becomes 7 to 10.
          if (t0 < t1 && std::fabs(t1 - b1) > std::fabs(t0 - b0))
            t0 = tm < t1 ? b0 : b1;
          else
            t1 = t0 < tm ? b1 : b0;
          r[0] = std::min(t0, t1);
          r[1] = std::max(t0, t1);
        }
      } else {
        // The seam lies inside A's stretch, so the low end gains a period: 8 and 1 with a period
        // of 10 give 8 to 11.
        r[0] = std::max(t0, t1);
        r[1] = std::min(t0, t1) + period;
      }
    }
  }
  // Ends within reach of B's bounds go onto them.
  if (std::fabs(r[0] - b0) < 2e-6 && ProjectionPointsMeet(curveB, r[0], b0, 2e-6))
    r[0] = b0;
  else if (std::fabs(r[0] - b1) < 2e-6 && ProjectionPointsMeet(curveB, r[0], b1, 2e-6))
    r[0] = b1;
  // Both the parameters and the points must agree within 2e-6. On a closed curve the two bounds
  // are the same point, so the parameter test is what stops an end from jumping across the seam.
  if (std::fabs(r[1] - b1) < 2e-6 && ProjectionPointsMeet(curveB, r[1], b1, 2e-6))
    r[1] = b1;
  else if (std::fabs(r[1] - b0) < 2e-6 && ProjectionPointsMeet(curveB, r[1], b0, 2e-6))
    r[1] = b0;
  out = VX_INTERVAL_s{r[0], r[1]};
}

}  // namespace Vorn::ModlMath
