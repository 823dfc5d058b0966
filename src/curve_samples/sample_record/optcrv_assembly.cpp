// Samples from arrays, combined and reversed samples, inserted slots and
// artificial breaks.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "curve_samples/common/optcrv_internal.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "curve_samples/optcrv_assembly.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_data_reduction.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "reckon/entity.h"
#include "reckon/facetops.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

template <class T>
T* copy_of(const T* from, int n) {
  // Room for at least one element is requested, so an empty array still gets a block of its own.
  // The caller owns it.
  auto* p = static_cast<T*>(SM_alloc(sizeof(T) * std::max(n, 1)));
  std::copy(from, from + n, p);
  return p;
}

// Opens slot `at` by shifting the slots from it up by one (growing when full).
void open_slot(curvsamp_s* s, int at, int growth) {
  // The shift writes to slot last + 1, so that slot must exist before the loop runs.
  if (s->last + 1 >= s->capacity) OPTCRV_curvsamp_aug(s, growth);
  // Goes from the top down, because each copy overwrites the slot above. With at = last + 1
  // nothing moves and the sample just grows by one. The opened slot holds old data until the
  // caller fills it.
  for (int k = s->last; k >= at; --k) OPTCRV_curvsamp_copy_slot(k, s, k + 1, s);
  ++s->last;
}

// Joins the samples one after another into one. Input refused by the checks at the top stays with
// the caller; after them the entries of the samples array are null and the parts belong to this
// function.
void combine(int count, curvsamp_s** samples, const int* codes, int reparametrise, const double* join_distance,
             curvsamp_s** sample) {
  if (!sample) OPTCRV_RAISE("Unexpected input.");
  *sample = nullptr;
  if (count < 1 || !samples) OPTCRV_RAISE("The number of discrete components is less than one.");
  for (int i = 0; i < count; ++i)
    if (!samples[i]) OPTCRV_RAISE("One of the input discrete components is NULL.");
  // The samples are consumed from here on, also when the join fails.
  std::vector<Sample> parts;
  parts.reserve(count);
  for (int i = 0; i < count; ++i) parts.emplace_back(std::exchange(samples[i], nullptr));
  Sample result(std::move(parts[0]));
  VORN_WITH_SITE({
    const double gap = join_distance ? *join_distance : 0.0;
    double join[2] = {gap, 2.4};
    for (int i = 1; i < count; ++i) {
      const Sample next(std::move(parts[i]));
      // codes[i - 1] belongs to the joint between parts i - 1 and i, so codes needs count - 1
      // entries. Without codes the next part's first break decides.
      const int junction = codes ? codes[i - 1] : next->breaks[next->first];
      // A part no longer than the gap is not joined as a curve. Its last slot replaces the end of
      // the result, which becomes a corner, and the junction code is not used.
      if (OPTCRV_curvsamp_is_within_length(next.get(), gap)) {
        OPTCRV_curvsamp_copy_slot(next->last, next.get(), result->last, result.get());
        result->breaks[result->last] = OPTCRV_BREAK_CORNER;
        continue;
      }
      curvsamp_s* joined = nullptr;
      OPTCRV_curvsamp_join_2(result.get(), next.get(), 1, junction, join, &joined);
      // The joined sample is a new one, so the holder has to switch to it before the next round
      // reads result again.
      result.reset(joined);
    }
    if (reparametrise) OPTCRV_curvsamp_reparametrize_with_ccl(result.get());
  });
  *sample = result.release();
}

// Overwrites an existing slot. An optional value is written only if the sample has the array and
// the caller passed the data; otherwise the slot keeps what it had, such as its old d2 when d2 is
// null.
void write_slot(curvsamp_s* s, int slot, const double* point, double t, const double* d1, const double* d2, int code,
                const double* extra) {
  copy(point, xyz(s->points[slot]));
  s->parms[slot] = t;
  if (s->d1 && d1) copy(d1, xyz(s->d1[slot]));
  if (s->d2 && d2) copy(d2, xyz(s->d2[slot]));
  s->breaks[slot] = code;
  if (s->side_status) s->side_status[slot] = 1;
  // extra carries six numbers: the first three go to side_info_1, the next three to side_info_2.
  if (extra && s->side_info_1) copy(extra, xyz(s->side_info_1[slot]));
  if (extra && s->side_info_2) copy(extra + 3, xyz(s->side_info_2[slot]));
}

}  // namespace

extern "C" {

// With take equal to 1 the arrays change owner and the caller's pointers become null; otherwise
// they are copied and stay with the caller. Parameters and codes are optional, and
// OPTCRV_curvsamp_from_simple fills them in when they are null.
void OPTCRV_simple_curvsamp_from_arrays(int take, int count, Point3** points, double** parameters, int** codes,
                                        OPTCRV_simple_curvsamp_s** simple) {
  if (!simple) OPTCRV_RAISE("Unexpected input.");
  if (!points || !*points) OPTCRV_RAISE("The input xyz_pts_ptr is NULL.");
  OPTCRV_simple_curvsamp_s* s = nullptr;
  OPTCRV_simple_curvsamp_allo(0, &s);
  // The capacity is set to count, so an array handed over must hold at least count elements.
  s->capacity = count;
  s->last = count - 1;
  const bool have_parms = parameters && *parameters, have_codes = codes && *codes;
  if (take == 1) {
    s->points = std::exchange(*points, nullptr);
    if (have_parms) s->parms = std::exchange(*parameters, nullptr);
    if (have_codes) s->breaks = std::exchange(*codes, nullptr);
  } else {
    s->points = copy_of(*points, count);
    if (have_parms) s->parms = copy_of(*parameters, count);
    if (have_codes) s->breaks = copy_of(*codes, count);
  }
  *simple = s;
}

// Turns a simple sample into a full one. Missing parameters and breaks are first added to the
// input structure itself, so the input changes even when it is only copied. With take equal to 1
// it is used up.
void OPTCRV_curvsamp_from_simple(int take, OPTCRV_simple_curvsamp_s** simple, curvsamp_s** sample) {
  if (!sample) OPTCRV_RAISE("Unexpected input.");
  *sample = nullptr;
  if (!simple || !*simple) OPTCRV_RAISE("The input structure is NULL.");
  OPTCRV_simple_curvsamp_s* in = *simple;
  const int n = in->last + 1;
  if (!in->parms && n > 0) {
    // Sized by the capacity and not just by n, because with take equal to 1 the new sample adopts
    // this array together with that capacity.
    in->parms = static_cast<double*>(SM_alloc(sizeof(double) * std::max(in->capacity, n)));
    OPTCRV_ask_ccl_parms_pre_allocated(n, in->points, in->parms);
  }
  if (!in->breaks && n > 0) {
    in->breaks = static_cast<int*>(SM_alloc(sizeof(int) * std::max(in->capacity, n)));
    const double m = small_distance();
    // Four points or more whose ends meet count as closed, and then the ends are regular. An open
    // sample gets corners at both ends.
    const bool closed = n > 3 && distance(in->points[0], in->points[n - 1]) < m;
    for (int i = 0; i < n; ++i) in->breaks[i] = OPTCRV_BREAK_REGULAR;
    in->breaks[0] = in->breaks[n - 1] = closed ? OPTCRV_BREAK_REGULAR : OPTCRV_BREAK_CORNER;
  }
  curvsamp_s* s = nullptr;
  OPTCRV_curvsamp_init(0, 0, &s);
  // Read now, because the structure is released below when its arrays are taken over.
  const int first = in->first;
  if (take == 1) {
    s->capacity = in->capacity;
    s->points = std::exchange(in->points, nullptr);
    s->parms = std::exchange(in->parms, nullptr);
    s->breaks = std::exchange(in->breaks, nullptr);
    // The arrays have been detached by now, so releasing the structure does not take them along.
    OPTCRV_simple_curvsamp_free(simple);
  } else {
    OPTCRV_curvsamp_allo(n, 0, 0, 0, s);
    for (int i = in->first; i <= in->last; ++i) {
      s->points[i] = in->points[i];
      s->parms[i] = in->parms[i];
      s->breaks[i] = in->breaks[i];
    }
  }
  s->first = first;
  s->last = n - 1;
  *sample = s;
}

void OPTCRV_curvsamp_combine(int count, curvsamp_s** samples, const int* codes, int reparametrise,
                             const double* join_distance, curvsamp_s** sample) {
  combine(count, samples, codes, reparametrise, join_distance, sample);
}

// Runs the same code as OPTCRV_curvsamp_combine, so a change in combine reaches both entries.
void OPTCRV_curvsamp_combine_components(int count, curvsamp_s** samples, const int* codes, int reparametrise,
                                        const double* join_distance, curvsamp_s** sample) {
  combine(count, samples, codes, reparametrise, join_distance, sample);
}

// Reverses the slot order in place and then repairs what depends on direction. Parameters come
// either from the curve or from mirroring the old ones. A sample with one slot or none is left as
// it is and counts as success. extra_kind 1 or 2 flips that side info, 12 flips both.
int OPTCRV_curvsamp_reverse(int use_curve, curvsamp_s* s, int extra_kind) {
  return VORN_REPORT_AND_CONTINUE({
    if (!s) OPTCRV_RAISE("The input discretization is not there.");
    if (slot_count(s) <= 1) return;
    Curve loaded;
    OZ_CURVE_struct_s* curve = nullptr;
    const bool by_curve = use_curve && s->geom->curve_tag != 0;
    if (by_curve) {
      curve = s->geom->curve;
      if (!curve) {
        // The loaded curve belongs to the holder declared above, which keeps it alive through the
        // projection loop below.
        loaded.reset(evcrvu(s->geom->curve_tag));
        curve = loaded.get();
      }
      if (!curve) OPTCRV_RAISE("The call to OPTCRV_ask_dist_pt_to_curve_tag failed.");
    }
    if (s->last + 1 >= s->capacity) OPTCRV_curvsamp_aug(s, 1);
    const int spare = s->last + 1;
    for (int j = s->first, k = s->last; j < k; ++j, --k) {
      // Three copies through the spare slot behind the last one swap all data of a pair; the
      // capacity check before the loop provides that slot.
      OPTCRV_curvsamp_copy_slot(j, s, spare, s);
      OPTCRV_curvsamp_copy_slot(k, s, j, s);
      OPTCRV_curvsamp_copy_slot(spare, s, k, s);
    }
    if (by_curve) {
      double lim[2];
      evcrvp(curve, lim);
      for (int i = s->first; i <= s->last; ++i) {
        double c[6], t;
        int status = 0;
        OPTCRV_ask_dist_pt_to_curve_tag(2, 1, 3 * small_distance(), xyz(s->points[i]), s->geom->curve_tag, 0, 0, 0, &t,
                                        c, &status);
        if (status == -1 || status > 3) OPTCRV_RAISE("The call to OPTCRV_ask_dist_pt_to_curve_tag failed.");
        // The ends take the limits of the curve directly, since projecting an end point of a
        // closed curve could yield either limit. Slot first gets the lower limit, so the curve is
        // expected to run in the new slot order.
        s->parms[i] = i == s->first ? lim[0] : (i == s->last ? lim[1] : t);
        if (s->d1) copy(c + 3, xyz(s->d1[i]));
        if (s->d2) {
          double e[9];
          // If the evaluation fails, the slot keeps its previous second derivative.
          if (evcrve(curve, 2, s->parms[i], e) == 0) copy(e + 6, xyz(s->d2[i]));
        }
      }
    } else {
      // Mirrors the parameters within their range: 0, 1, 4 stand as 4, 1, 0 after the swap, the
      // sum is 4, and the result is 0, 3, 4, rising again.
      const double sum = s->parms[s->first] + s->parms[s->last];
      for (int i = s->first; i <= s->last; ++i) {
        s->parms[i] = sum - s->parms[i];
        // Reversing the parameter changes the sign of the first derivative but not of the second,
        // so d2 needs no change here.
        if (s->d1) scale(xyz(s->d1[i]), -1.0, xyz(s->d1[i]));
      }
    }
    for (int i = s->first; i <= s->last; ++i) {
      if (s->side_info_1 && (extra_kind == 1 || extra_kind == 12)) scale(xyz(s->side_info_1[i]), -1, xyz(s->side_info_1[i]));
      if (s->side_info_2 && (extra_kind == 2 || extra_kind == 12)) scale(xyz(s->side_info_2[i]), -1, xyz(s->side_info_2[i]));
    }
  }) != 0;
}

void OPTCRV_curvsamp_insert_slot(int reparametrise, int from_index, curvsamp_s* from, int to_index, curvsamp_s* to) {
  if (!from || !to) OPTCRV_RAISE("Unexpected input.");
  // Opening the slot would shift the source slot as well if both were the same sample.
  if (from == to) OPTCRV_RAISE("The original and the insert structure are identical.");
  if (!in_sample(from, from_index)) OPTCRV_RAISE("The original slot index is out of limits.");
  // One past the last slot is allowed and appends.
  if (to_index < to->first || to_index > to->last + 1) OPTCRV_RAISE("The inserted slot index is out of limits.");
  open_slot(to, to_index, 1);
  OPTCRV_curvsamp_copy_slot(from_index, from, to_index, to);
  if (reparametrise == 1) OPTCRV_curvsamp_reparametrize_with_ccl(to);
}

// Adds the curve point at t unless a slot is already near it. *status is 1 for a new slot, -1 for
// an existing slot moved to the point and 0 when nothing changed; *slot tells which slot is meant
// in each case.
void OPTCRV_curvsamp_insert_by_parm(OZ_CURVE_struct_s* curve, double t, double distance, curvsamp_s* s, int* status,
                                    int* slot) {
  *status = 1;
  *slot = -1;
  if (!curve || !s || slot_count(s) < 2) OPTCRV_RAISE("Unexpected input.");
  int c = -1;
  bool outside;
  if (s->first == 0) {
    c = EVM_bsearch_on_doubles(s->last + 1, s->parms, t);
    outside = c < 0 || c >= s->last;
  } else {
    outside = true;
    // Each interval excludes its lower end and includes its upper one, so a t equal to an inner
    // parameter belongs to the interval on its left.
    for (int i = s->first; i < s->last; ++i)
      if (s->parms[i] < t && t <= s->parms[i + 1]) {
        c = i;
        outside = false;
        break;
      }
  }
  // No extrapolation: outside the sample the end nearer in parameter is reported, the first one on
  // a tie.
  if (outside) {
    *status = 0;
    *slot = std::fabs(t - s->parms[s->first]) <= std::fabs(t - s->parms[s->last]) ? s->first : s->last;
    return;
  }
  evalcurv_s e{};
  double out[9];
  if (evcrve(curve, 2, t, out) != 0) OPTCRV_RAISE("The curve evaluation failed.");
  e.t = t;
  copy(out, e.point);
  copy(out + 3, e.d1);
  copy(out + 6, e.d2);
  // The qualified name is needed because the parameter called distance hides the function.
  const double left = Vorn::Math::distance(e.point, xyz(s->points[c])),
               right = Vorn::Math::distance(e.point, xyz(s->points[c + 1]));
  // Both neighbours must be farther away than distance; one that is closer is reused instead, so
  // slots do not crowd.
  if (left > distance && right > distance) {
    open_slot(s, c + 1, 25);
    OPTCRV_curvsamp_store_pt_data(&e, c + 1, OPTCRV_BREAK_REGULAR, nullptr, 1, nullptr, s);
    *slot = c + 1;
    return;
  }
  const int u = left <= right ? c : c + 1;
  *slot = u;
  // Only an inner slot that is no corner may move to the new point, and it keeps its code. Ends
  // and corners stay where they are.
  if (u > s->first && u < s->last && s->breaks[u] != 0) {
    OPTCRV_curvsamp_store_pt_data(&e, u, s->breaks[u], nullptr, 1, nullptr, s);
    *status = -1;
  } else {
    *status = 0;
  }
}

// Like OPTCRV_curvsamp_insert_by_parm, with the same status values, but the place is found from
// the position of the point and not from its parameter.
void OPTCRV_curvsamp_insert_eval_pt(evalcurv_s* point, int code, evalsurf_s* surface_point, int side_status,
                                    const double* extra, double tolerance, curvsamp_s* s, int* status, int* slot) {
  *slot = -1;
  *status = 1;
  Point3 p{point->point[0], point->point[1], point->point[2]};
  double t;
  int between, k;
  OPTCRV_curvsamp_place_xyz_pt(&p, tolerance, s, &t, &between, &k);
  if (!between) {
    *slot = k;
    // Lower codes are stronger breaks. The slot is overwritten only if its own code is not
    // stronger than the new one, so an insertion cannot weaken a break.
    if (k > s->first && k < s->last && s->breaks[k] >= code) {
      OPTCRV_curvsamp_store_pt_data(point, k, code, surface_point, side_status, extra, s);
      *status = -1;
    } else {
      *status = 0;
    }
    return;
  }
  open_slot(s, k + 1, 25);
  OPTCRV_curvsamp_store_pt_data(point, k + 1, code, surface_point, side_status, extra, s);
  *slot = k + 1;
}

// Moves the slot that fits the point best; no slot is added, so the indices of the others hold.
// point and *t are both input and output: with at_parameter set the point follows from *t,
// otherwise both are replaced by the projection onto the curve.
int OPTCRV_curvsamp_insert_eval_at_closest_slot(tag_t curve_tag, int min_code, const double* extra, int code,
                                                int at_parameter, double tolerance, double point[3], double* t,
                                                curvsamp_s* s, int* on_slot, int* slot, int* placed) {
  *slot = -1;
  *on_slot = 1;
  *placed = 1;
  return VORN_REPORT_AND_CONTINUE({
    Curve curve(evcrvu(curve_tag));
    if (!curve || !s) OPTCRV_RAISE("The curve is missing.");
    double d1[3];
    if (at_parameter) {
      double e[6];
      if (evcrve(curve.get(), 1, *t, e) != 0) OPTCRV_RAISE("The curve evaluation failed.");
      copy(e, point);
      copy(e + 3, d1);
    } else {
      double closest[3], distance;
      if (OPTCRV_ask_min_data_pt_to_curve(2, curve_tag, point, t, closest, d1, &distance) != 0)
        OPTCRV_RAISE("The call to OPTCRV_ask_min_data_pt_to_curve failed.");
      copy(closest, point);
    }
    Point3 p{point[0], point[1], point[2]};
    OPTCRV_parm_is_in_curvsamp(s, *t, &p, tolerance, slot, on_slot);
    if (*on_slot) code = std::min(code, s->breaks[*slot]);
    if (s->breaks[*slot] < min_code) {
      *placed = 0;
      // The slot's break is stronger than min_code permits, so the slot stays untouched. point and
      // *t have been updated already.
      return;
    }
    write_slot(s, *slot, point, *t, d1, nullptr, code, extra);
  }) != 0;
}

// Marks each given point as a break, on an existing slot if one is near, otherwise on a new one.
// *at_slots counts just the points that fell on existing slots.
int OPTCRV_curvsamp_insert_breaks_at_3d_pts(double tolerance, int count, const Point3* points, int code,
                                            curvsamp_s* s, int* at_slots) {
  *at_slots = 0;
  return VORN_REPORT_AND_CONTINUE({
    if (!s) OPTCRV_RAISE("Invalid input.");
    for (int i = 0; i < count; ++i) {
      Point3 q = points[i];
      double t;
      int between, k;
      OPTCRV_curvsamp_place_xyz_pt(&q, tolerance, s, &t, &between, &k);
      if (!between) {
        ++*at_slots;
        // The code can only get stronger here; an existing corner survives a softer code.
        if (s->breaks[k] > code) s->breaks[k] = code;
        continue;
      }
      const int b = k;
      // The spacing test below reads slots b - 1 to b + 2, so b must lie between 1 and last - 2.
      // Points outside that range are passed over.
      if (!(b > 0 && b < s->last - 1)) continue;
      const double gq = distance(q, s->points[b]), hq = distance(q, s->points[b + 1]);
      if (distance(s->points[b - 1], s->points[b]) < tolerance ||
          distance(s->points[b + 1], s->points[b + 2]) < tolerance || gq < tolerance || hq < tolerance)
        continue;
      evalcurv_s e{};
      // Divides the parameter interval in the ratio of the distances: between 2 and 4 with gq = 1
      // and hq = 3 the result is 2.5. The spacing test above keeps the divisor from being zero for
      // a positive tolerance.
      e.t = s->parms[b] + gq / (gq + hq) * (s->parms[b + 1] - s->parms[b]);
      copy(xyz(q), e.point);
      const double pts[9] = {s->points[b - 1].x, s->points[b - 1].y, s->points[b - 1].z,
                             s->points[b].x,     s->points[b].y,     s->points[b].z,
                             q.x,                q.y,                q.z};
      const double params[3] = {s->parms[b - 1], s->parms[b], e.t};
      double p[3];
      // Only the derivatives at the new point are wanted from the parabola through b - 1, b and q;
      // its position in p is dropped because q is stored as given.
      if (FACETOPS_parab_interp_of_3_pts(pts, params, 3, e.t, p, e.d1, e.d2) != 0) continue;
      int status, slot;
      OPTCRV_curvsamp_insert_eval_pt(&e, code, nullptr, 1, nullptr, tolerance, s, &status, &slot);
    }
  }) != 0;
}

void OPTCRV_curvsamp_insert_artificial_breaks(int gap, int code, curvsamp_s* s) {
  if (!s) OPTCRV_RAISE("Invalid input.");
  // Returns before any clearing, so a sample too short for the gap keeps the breaks it has.
  if (gap > s->last - s->first) return;
  OPTCRV_curvsamp_insert_artificial_breaks_2(1, nullptr, 2, std::max(gap, 2), code, s);
}

// Spreads breaks over a stretch so that no part gets too long. With clear set the old breaks are
// removed and the whole sample is used, so range may be null; otherwise range must hold the two
// end slots.
int OPTCRV_curvsamp_insert_artificial_breaks_2(int clear, const int range[2], int min_gap, int max_gap, int code,
                                               curvsamp_s* s) {
  if (!s) OPTCRV_RAISE("Invalid input.");
  const int least = std::max(2, min_gap), most = std::max(max_gap, least);
  int lo, hi;
  if (clear) {
    OPTCRV_curvsamp_remove_breaks(s);
    lo = s->first;
    hi = s->last;
  } else {
    lo = range[0];
    hi = range[1];
  }
  // For slots 0 to 20 and most = 6 the breaks fall on 5, 10 and 15, where the last part fits
  // exactly. For 0 to 18 they fall on 5, 10 and 14, the last being the middle of 10 to 18. A
  // stretch shorter than most gets none.
  while (hi - lo >= most) {
    const int m = lo + most - 1;
    if (m + most - 1 == hi) {
      s->breaks[m] = code;
      break;
    }
    if (m + most - 1 > hi) {
      if (hi - lo >= least) s->breaks[(lo + hi) / 2] = code;
      break;
    }
    s->breaks[m] = code;
    lo = m;
  }
  return 0;
}

// Fills each stretch between neighbouring breaks on its own and keeps those breaks. The list of
// slots is taken once; that is enough because only codes are written and no slot moves.
int OPTCRV_curvsamp_insert_artificial_breaks_3(int min_gap, int max_gap, int code, curvsamp_s* s) {
  return VORN_REPORT_AND_CONTINUE({
    if (!s) OPTCRV_RAISE("Invalid input.");
    int count = 0;
    Vorn::PoolArray<int> slots;
    OPTCRV_curvsamp_ask_break_slots_with_ends(s->last + 1, s->breaks, 10, &count, slots.out());
    for (int i = 0; i + 1 < count; ++i) {
      const int range[2] = {slots[i], slots[i + 1]};
      if (OPTCRV_curvsamp_insert_artificial_breaks_2(0, range, min_gap, max_gap, code, s) > 0)
        OPTCRV_RAISE("The call to OPTCRV_curvsamp_insert_artificial_breaks_2 failed.");
    }
  }) != 0;
}

}  // extern "C"
