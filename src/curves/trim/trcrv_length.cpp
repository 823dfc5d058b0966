// Arc length of curve strings: the length, the point at a length and the cut
// of a string at one point, and the trim of one curve to a range.

#include <algorithm>
#include <cmath>

#include "curves/trim/trcrv_internal.h"
#include "curves/trim/trim_curves.h"
#include "docutil/bcurve_entity.h"
#include "docutil/curve_entity.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/owned.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_entity.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_curve_length.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::BCurveData;

using Vorn::Trcrv::kSameParm;
// Lengths equal within this are equal.
constexpr double kSameLength = 1e-15;

// The parameter range of one curve; both ends stay 0 until LimitsOf succeeds.
struct Limits {
  double low = 0.0, high = 0.0;
};

// A null record or a failed evaluator call leaves *l as it was, so callers must test the result
// before they use the limits.
bool LimitsOf(const OZ_CURVE_struct_s* c, Limits* l) {
  double lim[2];
  if (!c || evcrvp(c, lim) != 0) return false;
  l->low = lim[0];
  l->high = lim[1];
  return true;
}

// The kernel curve of a spline entity (its parameters are the record's),
// 0 for other curves: its lengths come from the kernel.
int KernelCurveOf(tag_t curve) {
  if (!curve || !RM_is_entity(curve) || RM_ask_entity_type(curve) != RM_type_spline) return 0;
  const Vorn::RM_entity* e = RM_ask_entity_of_tag(curve, 0);
  return e ? static_cast<int>(e->kernelTag) : 0;
}

// Asks the kernel first when a kernel curve is given and falls back to the evaluator if that call
// fails. If both fail the length is 0, so to a caller a failure looks like an empty curve.
// pxsfac[1] takes kernel lengths to document lengths; ParmAtLength goes the other way with
// pxsfac[0].
double LengthOf(const OZ_CURVE_struct_s* c, double a, double b, int kernel = 0) {
  if (kernel) {
    double length = 0.0;
    // The kernel gets its interval in rising order, whichever way round a and b come.
    const VX_INTERVAL_s piece{std::min(a, b), std::max(a, b)};
    if (Vorn::Error::KernelCode([&] { return VX_CURVE_find_length(kernel, piece, &length); }) == 0)
      return length * pxsfac[1];
  }
  const double range[2] = {a, b};
  double length = 0.0;
  return ev_crv_length(c, range, &length) == 0 ? length : 0.0;
}

// The size of the first derivative, d[3] to d[5], which is arc length per unit of parameter. A
// failure gives 0, and ParmAtLength then bisects instead of dividing by it.
double Speed(const OZ_CURVE_struct_s* c, double t) {
  double d[6];
  if (evcrve(c, 1, t, d) != 0) return 0.0;
  return std::sqrt(d[3] * d[3] + d[4] * d[4] + d[5] * d[5]);
}

// The parameter at arc length `target` from `from` towards `to` (either
// order), length measured along the curve: a Newton step on the measured
// length, kept inside the bracket that still holds the answer and halved
// when it leaves it. Each measurement runs from the last one, so the work
// follows the length covered, not the whole span.
double ParmAtLength(const OZ_CURVE_struct_s* c, double from, double to, double whole, double target, int kernel) {
  // Multiplying a parameter difference by sense makes "further along" positive, even when a
  // reversed curve is walked from its high limit down.
  const double sense = to >= from ? 1.0 : -1.0;
  if (kernel) {
    double t = from;
    // The kernel takes a signed distance in its own units, so a walk downwards passes a negative
    // length. The result is clamped because rounding may put it just outside the span. On failure
    // the iteration below does the work.
    if (Vorn::Error::KernelCode([&] {
          return VX_CURVE_find_param_at_length(kernel, from, sense * target * pxsfac[0], 1e-12, &t);
        }) == 0)
      return std::clamp(t, std::min(from, to), std::max(from, to));
  }
  double lo = from, hi = to;  // along the sense: lo before the answer, hi after it
  // The first guess assumes constant speed: from 0 to 10 with whole 20 and target 5 it is 2.5, and
  // walking from 10 to 0 it is 7.5.
  double p = from + (whole > 0.0 ? target / whole : 0.5) * (to - from);
  double at = from, s_at = 0.0;  // the last measured place and its length
  // Negative means no earlier measurement, so the first pass can't be mistaken for a length that
  // has stopped changing.
  double last = -1.0;
  for (int step = 0; step < 100; ++step) {
    // LengthOf gets an ordered range, so the sign is added here: a step back from the last
    // measured place takes length off.
    const double s = s_at + ((p - at) * sense >= 0.0 ? 1.0 : -1.0) * LengthOf(c, std::min(at, p), std::max(at, p));
    at = p;
    s_at = s;
    const double miss = s - target;
    // Stops on a hit, on a bracket too small to split further, or when two measurements agree and
    // more steps would gain nothing.
    if (std::fabs(miss) <= kSameLength || std::fabs(hi - lo) <= 5e-15 ||
        (last >= 0.0 && std::fabs(s - last) <= kSameLength))
      break;
    last = s;
    (miss < 0.0 ? lo : hi) = p;
    const double speed = Speed(c, p);
    // The excess length over the speed is the parameter step: 2 too long at speed 4 moves p back
    // by 0.5 along the sense.
    double next = speed > 0.0 ? p - sense * miss / speed : 0.5 * (lo + hi);
    // A step that lands on or beyond a bracket end is replaced by the midpoint, so the bracket
    // keeps shrinking.
    if ((next - lo) * sense <= 0.0 || (next - hi) * sense >= 0.0) next = 0.5 * (lo + hi);
    p = next;
  }
  return p;
}

// Rewrites a curve through a new spline entity of its B-curve over the range.
int TrimThroughBCurve(tag_t curve, double a, double b) {
  const BCurveData data(bc_jnt_1(curve));
  if (!data) return 1;
  Vorn::ScratchEntity basis(static_cast<int>(BC_generate_eid(nullptr, data.get(), 0)));
  Vorn::ScratchEntity piece;
  logical exact = false;
  if (!basis || Vorn::Error::KernelCode([&] {
        return VX_CURVE_make_bcurve(basis.get(), VX_INTERVAL_s{a, b}, false, false, 1e-9, piece.out(), &exact);
      }) != 0)
    return 1;
  const BCurveData cut(es0950(static_cast<tag_t>(piece.get())));
  const tag_t fresh = cut ? k09evb(cut.get()) : 0;
  // The curve's data are replaced in this last step, after each earlier stage has been tested. The
  // result goes under the old tag because that is the one the callers hold.
  return fresh && RM_replace_object_data(curve, fresh) == 0 ? 0 : 1;
}

}  // namespace

namespace Vorn::Trcrv {

// Writes the limits on success only, so a caller's values survive a failure.
bool CurveLimits(tag_t curve, double* low, double* high) {
  if (!curve) return false;
  const Vorn::CurveRecord c(evcrvu(curve));
  Limits l;
  if (!LimitsOf(c.get(), &l)) return false;
  *low = l.low;
  *high = l.high;
  return true;
}

// Sets the caller's tag to 0, which turns an array slot into a gap that the loops here skip. The
// array isn't closed up, so indices into the string stay valid.
void RemoveCurve(tag_t& curve) {
  if (!curve) return;
  RM_set_sleep_state(curve, true);
  UPDATE_log_entity_to_delete(curve);
  curve = 0;
}

// Reports the kernel's last error as 820000 plus its code, so code 5 becomes 820005, and does
// nothing if none is recorded. Callers clear the last error before their work so that an older one
// isn't reported.
void RaiseQuietKernelFailure() {
  VX_ERROR_s last{};
  if (VX_ERROR_ask_last(&last) == 0 && last.code != 0)
    ERROR_raise(kTrcrvSource, __LINE__, 820000 + last.code, "kernel error %d", last.code);
}

// A curve that can't be trimmed is removed rather than left at its full length.
void KeepRange(tag_t& curve, const double range[2], int normalized) {
  VX_ERROR_clear_last();
  if (TRCRV_trim_curve_to_range(curve, range, normalized) == 0) return;
  RaiseQuietKernelFailure();
  RemoveCurve(curve);
}

// Walks the string with keep as a state that flips at the cut curve. With three curves, index 1
// and keep true, curve 0 stays, curve 1 is cut and curve 2 goes; with keep false, curve 0 goes and
// curve 2 stays.
void CutAtOneParm(int index, double t, bool keep, int first, int last, tag_t* curves, const int* reversed) {
  auto back = [&](int i) { return reversed && reversed[i] != 0; };
  for (int i = first; i <= last; ++i) {
    if (!curves[i]) continue;
    if (i != index) {
      if (!keep) RemoveCurve(curves[i]);
      continue;
    }
    Limits l;
    VX_ERROR_clear_last();
    if (!CurveLimits(curves[i], &l.low, &l.high)) {
      RaiseQuietKernelFailure();
      RemoveCurve(curves[i]);
      // The state must flip here too, or the curves after the cut would be treated as if they lay
      // before it.
      keep = !keep;
      continue;
    }
    const double at = std::clamp(t, l.low, l.high);
    // The keep state keeps the piece from the chain-side start to the point,
    // the delete state the piece from the point on.
    const bool lower = keep != back(i);
    // With limits 0 to 10, a cut at 4 and keep true, a forward curve keeps 0 to 4. A reversed one
    // keeps 4 to 10, since its chain-side start is at 10.
    const double range[2] = {lower ? l.low : at, lower ? at : l.high};
    // A cut at a curve's end leaves a piece of no length, which is removed; if the piece is the
    // whole curve, no trim is made.
    if (range[1] - range[0] < kSameParm) {
      RemoveCurve(curves[i]);
    } else if (range[0] > l.low + kSameParm || range[1] < l.high - kSameParm) {
      KeepRange(curves[i], range, 0);
    }
    keep = !keep;
  }
}

}  // namespace Vorn::Trcrv

extern "C" {

// Null tags and curves whose limits can't be read add nothing to the sum.
double TRCRV_length(int count, const tag_t* curves) {
  double total = 0.0;
  for (int i = 0; i < count && curves; ++i) {
    if (!curves[i]) continue;
    const Vorn::CurveRecord c(evcrvu(curves[i]));
    Limits l;
    if (LimitsOf(c.get(), &l)) total += LengthOf(c.get(), l.low, l.high, KernelCurveOf(curves[i]));
  }
  return total;
}

int TRCRV_parm_at_length(int count, const tag_t* curves, const int* reversed, double length, int* index_out,
                         double* parm) {
  if (index_out) *index_out = -1;
  if (parm) *parm = 0.0;
  if (!index_out || !parm || !curves || count < 1) return -1;
  int index = -1;
  double run = 0.0, before = 0.0, whole = 0.0;
  for (int i = 0; i < count; ++i) {
    if (!curves[i]) continue;
    const Vorn::CurveRecord c(evcrvu(curves[i]));
    Limits l;
    const double own = LimitsOf(c.get(), &l) ? LengthOf(c.get(), l.low, l.high, KernelCurveOf(curves[i])) : 0.0;
    // Noted for each curve in turn, so a length beyond the end of the string settles on the last
    // curve present.
    index = i;
    before = run;
    whole = own;
    run += own;
    // A length that falls on a joint belongs to the earlier curve: with two curves of 10, length
    // 10 gives the end of curve 0, not the start of curve 1.
    if (run > length - kSameLength) break;
  }
  if (index < 0) return -1;
  const Vorn::CurveRecord c(evcrvu(curves[index]));
  Limits l;
  if (!LimitsOf(c.get(), &l)) return -1;
  const bool back = reversed && reversed[index] != 0;
  const double from = back ? l.high : l.low, to = back ? l.low : l.high;
  const double target = length - before;
  *index_out = index;
  // Both ends are settled without a search. Past the end, as with 25 on two curves of 10, the
  // answer is the end of curve 1; a negative length gives the start of the first curve.
  if (std::fabs(before + whole - length) <= kSameLength || target >= whole)
    *parm = to;
  else if (target <= 0.0)
    *parm = from;
  else
    *parm = ParmAtLength(c.get(), from, to, whole, target, KernelCurveOf(curves[index]));
  return index;
}

void TRCRV_trim_curves_to_one_parm(const TRCRV_trim_pt_t* point, int side, int count, tag_t* curves,
                                   const int* reversed) {
  if (!point || !curves || count < 1 || point->index < 0 || point->index >= count) return;
  // Gaps at both ends are passed over, so the end tests below look at real curves.
  int first = 0, last = count - 1;
  while (first < count && !curves[first]) ++first;
  while (last >= 0 && !curves[last]) --last;
  if (first > last) return;
  auto back = [&](int i) { return reversed && reversed[i] != 0; };
  bool keep = side == 1;
  Limits l;
  // A point on a free end of the string would leave either everything or nothing. The state is
  // forced so that everything stays, whatever side says.
  if (point->index == first && Vorn::Trcrv::CurveLimits(curves[first], &l.low, &l.high) &&
      std::fabs(point->parm - (back(first) ? l.high : l.low)) <= kSameParm)
    keep = false;
  else if (point->index == last && Vorn::Trcrv::CurveLimits(curves[last], &l.low, &l.high) &&
           std::fabs(point->parm - (back(last) ? l.low : l.high)) <= kSameParm)
    keep = true;
  Vorn::Trcrv::CutAtOneParm(point->index, point->parm, keep, first, last, curves, reversed);
}

int TRCRV_trim_curve_to_range(tag_t curve, const double range[2], int normalized) {
  if (!range) return 1;
  const Vorn::CurveRecord c(evcrvu(curve));
  Limits l;
  if (!LimitsOf(c.get(), &l)) return 1;
  double a = range[0], b = range[1];
  // Normalized values are fractions of the span: on limits 2 to 6, 0.25 to 0.75 becomes 3 to 5.
  if (normalized) {
    a = l.low + a * (l.high - l.low);
    b = l.low + b * (l.high - l.low);
  }
  const double slack = 1e-9 * (1.0 + std::fabs(l.high - l.low));
  // Written as a negated comparison so that a NaN is refused along with an empty or reversed
  // range. Ends outside by no more than the slack pass and are then pulled back to the limits.
  if (!(b > a) || a < l.low - slack || b > l.high + slack) return 1;
  a = std::max(a, l.low);
  b = std::min(b, l.high);
  switch (RM_ask_entity_type(curve)) {
    case RM_type_line: {
      // A line is rebuilt from its two end points, evaluated at a and b before the edit.
      double ends[6];
      if (evcrve(c.get(), 0, a, ends) != 0 || evcrve(c.get(), 0, b, ends + 3) != 0) return 1;
      return ES_edit_line(curve, ends) == 0 ? 0 : 1;
    }
    case RM_type_arc: {
      double values[6], matrix[9];
      if (ES_ask_data_of_arc(curve, values) != 0 || ES_ask_matrix_values_of_entity(curve, matrix) != 0) return 1;
      // The arc's record runs over its angles.
      values[0] = a;
      values[1] = b;
      return ES_edit_arc(curve, values, matrix) == 0 ? 0 : 1;
    }
    case RM_type_spline: {
      const double piece[2] = {a, b};
      // The direct trim is tried first; the way through a B-curve is the fallback for splines and
      // the sole way for conics.
      if (j0991(curve, piece) == 0) return 0;
      return TrimThroughBCurve(curve, a, b);
    }
    case RM_type_conic:
      return TrimThroughBCurve(curve, a, b);
    default:
      return 1;
  }
}

}  // extern "C"
