// Straightness of curve spans, straight runs of break lists and curvature
// thresholds of entities.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_samples/common/optcrv_internal.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "curve_samples/optcrv_angles.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_flats.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_sided.h"
#include "vxengine/vx.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

struct SidedZero {
  bool left = false, right = false;
};

// Whether the sided curvatures at t are zero (the sides are straight).
SidedZero zero_sides(OZ_CURVE_struct_s* curve, const double* crit, int method, double t, const double* range,
                     const char* failure) {
  double p[3], tl[3], tr[3], cl[3], cr[3], kl, kr;
  int continuity, inflection, failed;
  OPTCRV_evaluate_sided_curv_derivs(curve, false, t, 1, range, crit, method, p, tl, tr, &kl, &kr, cl, cr, &continuity,
                                    &inflection, &failed);
  if (failed) OPTCRV_RAISE(failure);
  // The comparison is with exactly 0.0, so a side counts as straight only when the evaluator
  // itself returns no curvature for it; a tiny nonzero value makes the side curved.
  return SidedZero{kl == 0.0, kr == 0.0};
}

// Distinct knots of a B-curve record and the indices of the first knots
// at or above the start and the end of its range.
struct DomainKnots {
  Vorn::PoolArray<KNOT_DATA> knots;
  int count = 0, first = -1, last = -1;
};

// Returns false when the knots cannot be extracted or when no knot reaches one of the range ends.
// The buffer is sized for poles plus order, the full knot count, which is the upper bound for the
// distinct ones.
bool domain_knots(const OZ_CURVE_struct_s* curve, DomainKnots* out) {
  const auto* d = static_cast<const BCURVE_DATA*>(curve->data);
  const int n = d->num_poles + d->order;
  out->knots.reset(static_cast<KNOT_DATA*>(SM_alloc(sizeof(KNOT_DATA) * n)));
  if (e0922(n, d->knots, out->knots.get(), &out->count) != 0) return false;
  // The second entry of range is a length, not an end: {2, 3} covers parameters 2 to 5.
  const double s = curve->range[0], e = curve->range[0] + curve->range[1];
  for (int i = 0; i < out->count; ++i) {
    const double k = out->knots[i].value;
    // The 1e-8 slack lets a knot slightly below a range end still count as that end. With knots 0,
    // 0.5, 1 and range {0, 1}, first is 0 and last is 2, so the spans are the pairs (i, i + 1) for
    // i from first to last - 1.
    if (out->first < 0 && (std::fabs(k - s) <= 1e-8 || k > s)) out->first = i;
    if (out->last < 0 && (std::fabs(k - e) <= 1e-8 || k > e)) out->last = i;
  }
  return out->first >= 0 && out->last >= 0;
}

// Exact mode applies the full curvature test with crit and ignores tol; the other mode asks only
// whether the chord stays on the curve within tol and ignores crit.
bool span_test(int exact, OZ_CURVE_struct_s* curve, const double* crit, double tol, int samples, double t0,
               double t1) {
  if (exact) return OPTCRV_ask_is_span_flat(curve, crit, samples, 1, t0, t1, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, nullptr);
  double chord;
  return OPTCRV_is_chord_on_curv(curve, tol, samples, t0, t1, &chord);
}

double box_diagonal(const double* box) {
  const double d[3] = {box[3] - box[0], box[4] - box[1], box[5] - box[2]};
  return length(d);
}

bool kernel_box(tag_t entity, VX_BOX_s* box) {
  return Vorn::Error::KernelCode([&] { return VX_TOPOL_find_box(static_cast<int>(entity), box); }) == 0;
}

}  // namespace

extern "C" {

// A span is flat when its sagitta curvature is below the limit for angle crit[1], the curvature
// vanishes at both ends on the sides facing into the span, and it vanishes on both sides of each
// interior sample. The sagitta check against crit[4] is reported through sagitta_ok but does not
// influence the answer. Every output pointer may be null.
bool OPTCRV_ask_is_span_flat(OZ_CURVE_struct_s* curve, const double* crit, int samples, int method, double t0,
                             double t1, int* zero_count, bool* start_zero, bool* end_zero, bool* sagitta_ok,
                             double* sagitta, bool* chord_flat) {
  int zeros = 0;
  bool sz = false, ez = false, sok = false, cf = false;
  double sag = 0.0;
  auto publish = [&](bool answer) {
    if (zero_count) *zero_count = zeros;
    if (start_zero) *start_zero = sz;
    if (end_zero) *end_zero = ez;
    if (sagitta_ok) *sagitta_ok = sok;
    if (sagitta) *sagitta = sag;
    if (chord_flat) *chord_flat = cf;
    return answer;
  };
  // Outputs get their defaults before anything can fail, so an early return or a raised evaluation
  // error still leaves them defined.
  publish(false);
  double a[3], b[3];
  if (!curve || evcrve(curve, 0, t0, a) != 0 || evcrve(curve, 0, t1, b) != 0) return false;
  const double chord = distance(a, b);
  double t_max, p_max[3];
  sag = OPTCRV_ask_max_chord_dev_of_span(curve, samples, t0, t1, &t_max, p_max);
  cf = OPTCRV_ask_curvature_from_sagitta_and_chord(sag, chord) < OPTCRV_ask_curvature_from_angle_and_chord(crit[1], chord);
  sok = sag <= crit[4];
  const double range[2] = {t0, t1};
  // Only the side inside the span matters at its ends: the right side at t0 and the left side at
  // t1. Curvature in a neighbouring span must not spoil the result.
  sz = zero_sides(curve, crit, method, t0, range, "The 1st call to OPTCRV_evaluate_sided_curv_derivs failed.").right;
  ez = zero_sides(curve, crit, method, t1, range, "The 2nd call to OPTCRV_evaluate_sided_curv_derivs failed.").left;
  for (int i = 1; i <= samples; ++i) {
    // Samples divide the span evenly without touching its ends: three samples on 0 to 1 fall at
    // 0.25, 0.5 and 0.75.
    const SidedZero z = zero_sides(curve, crit, method, t0 + i * (t1 - t0) / (samples + 1), range,
                                   "The 3rd call to OPTCRV_evaluate_sided_curv_derivs failed.");
    if (z.left && z.right) ++zeros;
  }
  return publish(cf && sz && ez && zeros == std::max(samples, 0));
}

// A lighter test than OPTCRV_ask_is_span_flat: it estimates one curvature from the largest chord
// deviation and skips the sided curvatures. Both outputs are zero when the curve is null or an end
// cannot be evaluated.
bool OPTCRV__span_is_flat_by_sagitta(OZ_CURVE_struct_s* curve, double angle, double t0, double t1, int samples,
                                     double* curvature, double* sagitta) {
  double a[3], b[3], t_max, p_max[3];
  if (curvature) *curvature = 0.0;
  if (sagitta) *sagitta = 0.0;
  if (!curve || evcrve(curve, 0, t0, a) != 0 || evcrve(curve, 0, t1, b) != 0) return false;
  const double chord = distance(a, b);
  const double s = OPTCRV_ask_max_chord_dev_of_span(curve, samples, t0, t1, &t_max, p_max);
  const double k = OPTCRV_ask_curvature_from_sagitta_and_chord(s, chord);
  if (curvature) *curvature = k;
  if (sagitta) *sagitta = s;
  return k < OPTCRV_ask_curvature_from_angle_and_chord(angle, chord);
}

// A positive max_spans ends the scan with true after that many leading flat spans, without looking
// at the rest; zero or less demands that the whole range be flat. Curves that are neither lines
// nor B-curves answer false.
bool OPTCRV_ask_are_all_spans_flat(OZ_CURVE_struct_s* curve, int max_spans, const double* tols) {
  if (!curve) return false;
  // Both line kinds are straight.
  if (curve->type == OZ_CURVE_LINE || curve->type == OZ_CURVE_LINE_2) return true;
  if (curve->type != OZ_CURVE_BCURVE) return false;
  // Order 2 means degree one, so each span is a line segment, even if the curve turns at its
  // knots.
  if (static_cast<const BCURVE_DATA*>(curve->data)->order == 2) return true;
  return VORN_WITH_SITE({
    DomainKnots k;
    if (!domain_knots(curve, &k)) OPTCRV_RAISE("Lower or higher i failed; something is wrong with the bcurve knots.");
    const double crit[6] = {tols[0], 0.05, 1e-10, OPTCRV_ask_dist_to_detect_flat(curve), 1.2 * tols[0], 15.0};
    int flat = 0;
    for (int i = k.first; i < k.last; ++i) {
      if (!OPTCRV_ask_is_span_flat(curve, crit, 1, 0, k.knots[i].value, k.knots[i + 1].value, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr))
        return false;
      if (max_spans > 0 && ++flat >= max_spans) return true;
    }
    return true;
  });
}

// Looks for a straight run that begins at item start and returns its last item in stop, or false
// with stop at -1. An item after the first whose code is 0 cannot start a run, and the last item
// has nothing after it to run to.
bool OPTCRV__slot_is_start_of_flat(int exact, OZ_CURVE_struct_s* curve, int count, const KNOT_DATA* items,
                                   const int* codes, const double* tols, int samples, int start, int* stop) {
  *stop = -1;
  if (start < 0 || start > count - 2 || (start > 0 && codes && codes[start] == 0)) return false;
  const double crit[6] = {tols[0], 0.05, tols[OPTCRV_CRIT_CURVATURE], OPTCRV_ask_dist_to_detect_flat(curve),
                          1.2 * tols[0], 15.0};
  const double chord_tol = 1.2 * tols[0];
  if (!span_test(exact, curve, crit, chord_tol, samples, items[start].value, items[start + 1].value)) return false;
  int end = -1;
  for (int i = start + 1; i < count; ++i) {
    // The run holds while the span from its start stays straight.
    if (i > start + 1 &&
        !span_test(exact, curve, crit, chord_tol, samples * (i - start), items[start].value, items[i].value)) {
      end = i - 1;
      break;
    }
    // A corner directly after the start does not end the run if a stronger corner lies within 5 *
    // tols[0] of it; otherwise a kind 3 item is a stop.
    const bool lesser_twin = i == start + 1 && OPTCRV__is_weaker_of_close_c0_knots(curve, 5 * tols[0], i, count, items);
    if (i == count - 1 || (kind(items[i]) == 3 && !lesser_twin)) {
      end = i;
      break;
    }
  }
  if (end < 0) OPTCRV_RAISE("Unexpectedly, the stop point of a straught segment was not found.");
  double a[3], b[3];
  // Runs with a chord shorter than mm(1.0) are rejected, and stop keeps its -1.
  if (evcrve(curve, 0, items[start].value, a) != 0 || evcrve(curve, 0, items[end].value, b) != 0 ||
      distance(a, b) < mm(1.0))
    return false;
  *stop = end;
  return true;
}

// Replaces the break list by one that keeps the first and last items, corners outside runs and the
// two ends of each straight run. The old array is released with SM_free, so it must come from that
// allocator. The codes are changed in place and keep the indexing of the incoming list, which may
// be longer than the new one.
void OPTCRV__merge_flats_of_break_list(int exact, OZ_CURVE_struct_s* curve, int* codes, const double* tols,
                                       int* count, KNOT_DATA** items) {
  const int n = *count;
  KNOT_DATA* in = *items;
  if (n < 1 || !in) return;
  std::vector<KNOT_DATA> out;
  auto append = [&](const KNOT_DATA& k, bool unless_repeated) {
    // A corner that stops one run can start the next and would be appended twice without this
    // check.
    if (unless_repeated && !out.empty() && std::fabs(out.back().value - k.value) <= 1e-10) return;
    out.push_back(k);
  };
  bool last_in = false;
  int j = 0;
  while (j < n - 1) {
    int stop = -1;
    if (OPTCRV__slot_is_start_of_flat(exact, curve, n, in, codes, tols, 3, j, &stop)) {
      if (stop <= j) OPTCRV_RAISE("Invalid output from OPTCRV__slot_is_start_of_flat.");
      const int stop_kind = kind(in[stop]);
      // Corners (kind 3) keep their kind and code; weaker ends become kind 2, with code 2 for a
      // run's start and 1 for its stop. Items strictly inside get code 12 and are dropped. Four
      // items with kinds 3, 2, 2, 3 on one straight line thus shrink to the two corners.
      if (kind(in[j]) < 3) {
        if (codes) codes[j] = 2;
        kind(in[j]) = 2;
      }
      for (int k = j + 1; k < stop; ++k) {
        if (codes) codes[k] = 12;
        kind(in[k]) = 1;
      }
      if (kind(in[stop]) < 3) {
        if (codes) codes[stop] = 1;
        kind(in[stop]) = 2;
      }
      append(in[j], true);
      append(in[stop], false);
      if (stop == n - 1) {
        last_in = true;
        break;
      }
      // A corner is visited again because a new run may leave from it; a weaker stop is used up,
      // so the scan moves past it.
      j = stop_kind < 3 ? stop + 1 : stop;
    } else {
      if (j == 0) {
        append(in[0], false);
      } else if (kind(in[j]) == 3) {
        append(in[j], true);
      } else {
        if (codes) codes[j] = 0;
        kind(in[j]) = 1;
      }
      ++j;
    }
  }
  if (!last_in) append(in[n - 1], true);
  auto* fresh = static_cast<KNOT_DATA*>(SM_alloc(sizeof(KNOT_DATA) * std::max<size_t>(out.size(), 1)));
  std::copy(out.begin(), out.end(), fresh);
  // The old list is freed only after its replacement is filled, so an error raised during the scan
  // leaves the caller's pointer valid.
  SM_free(in);
  *items = fresh;
  *count = static_cast<int>(out.size());
}

// Compares a corner with its direct neighbours that are corners too and closer than length along
// the curve. The first item and the last two are not considered.
bool OPTCRV__is_weaker_of_close_c0_knots(OZ_CURVE_struct_s* curve, double length, int index, int count,
                                         const KNOT_DATA* breaks) {
  if (!(index >= 1 && index < count - 2) || kind(breaks[index]) != 3) return false;
  const bool left_c0 = kind(breaks[index - 1]) == 3, right_c0 = kind(breaks[index + 1]) == 3;
  if (!left_c0 && !right_c0) return false;
  auto turn = [&](double t) {
    double p[3], l[3], r[3], angle = 180.0;
    OPTCRV_turning_angle_on_curve(curve, t, p, l, r, &angle);
    return std::fabs(angle - 180.0);
  };
  const double g = turn(breaks[index].value);
  auto weaker_than = [&](int other) {
    const double a = std::min(breaks[other].value, breaks[index].value), b = std::max(breaks[other].value, breaks[index].value);
    if (!(OPTCRV_ask_approx_arc_length_of_curve_geom(curve, a, b, 3) < length)) return false;
    const double h = turn(breaks[other].value);
    // At least one of the two turns must exceed 15 degrees, and a tie counts as weaker. Turns of
    // 20 here and 40 at the neighbour give true, 40 and 20 give false, 10 and 12 give false.
    return (g > 15.0 || h > 15.0) && g <= h;
  };
  if (left_c0 && weaker_than(index - 1)) return true;
  return right_c0 && weaker_than(index + 1);
}

// The tolerance is the reciprocal of the scaled longest box side: side 0.2, scale 1000 and factor
// 5 give a size of 1000 and a result of 0.001. Larger edges therefore get tighter limits.
double OPTCRV_ask_flatness_tol_from_edge(tag_t edge, double factor) {
  VX_BOX_s box{};
  if (!kernel_box(edge, &box)) return 1e-10;
  double kernel_to_part = 1.0;
  pxsfac_read_kvwb(&kernel_to_part, nullptr);
  const double e = std::max({box.coord[3] - box.coord[0], box.coord[4] - box.coord[1], box.coord[5] - box.coord[2]});
  const double size = kernel_to_part * factor * e;
  // A box without extent (or no factor) gives no size: the failure answer.
  return size > 0.0 ? 1.0 / size : 1e-10;
}

// The box diagonal serves as the chord, so a box of 3 by 4 by 12 is treated as a chord of 13.
double OPTCRV_ask_curvature_from_angle_and_box(const double box[6], double angle) {
  return OPTCRV_ask_curvature_from_angle_and_chord(angle, box_diagonal(box));
}

// Unlike the edge variant, which falls back to 1e-10, this one raises if the box cannot be found.
double OPTCRV_ask_flatness_tol_from_kv_entity(tag_t entity, double angle) {
  double box[6];
  OPTCRV_ask_kv_entity_box_in_req_units(entity, 'u', box);
  return OPTCRV_ask_curvature_from_angle_and_box(box, angle);
}

void OPTCRV_ask_kv_entity_box_in_req_units(tag_t entity, char units, double box[6]) {
  VX_BOX_s b{};
  if (!kernel_box(entity, &b)) OPTCRV_RAISE("The function VX_TOPOL_find_box failed.");
  // With 'p' the kernel's own values are kept; any other letter scales them by pxsfac[1].
  const double f = units == 'p' ? 1.0 : pxsfac[1];
  for (int i = 0; i < 6; ++i) box[i] = b.coord[i] * f;
}

}  // extern "C"
