// Clean-up around breaks: crowding points, fake double corners, doubled
// break slots.

#include <algorithm>
#include <vector>

#include "curve_samples/common/optcrv_internal.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_data_reduction.h"
#include "curve_samples/optcrv_dist.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sided.h"
#include "reckon/entity.h"
#include "reckon/facetops.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Removes the neighbourhood of i0; *below counts the removed slots below i0.
int remove_neighbourhood(const double* tols, int i0, int mode, curvsamp_s* s, int* removed, int* below) {
  *removed = 0;
  // Optional. A caller walking through the slots needs this count, because each removal below i0
  // moves i0 down by one.
  if (below) *below = 0;
  // The range is cut to 1 to last - 1, so the two end slots survive, and i0 itself is spared. Mode
  // 1 spares corners too. Slots are removed from the highest down so that the indices still
  // waiting stay valid. tols needs four entries, as the last one decides what is coincident.
  return VORN_REPORT_AND_CONTINUE({
    if (!s || i0 < 0 || i0 > s->last) OPTCRV_RAISE("The input value of i0 is out of limits.");
    const bool periodic = OPTCRV_curvsamp_is_periodic(s, 0, tols) != 0;
    int range[2];
    if (OPTCRV_curvsamp_ask_coincident_pts_at_pt(periodic, i0, tols[3], s, range) < 2) return;
    const int lo = std::max(range[0], 1), hi = std::min(range[1], s->last - 1);
    std::vector<int> doomed;
    for (int k = lo; k <= hi; ++k)
      if (k != i0 && (mode != 1 || s->breaks[k] != 0)) doomed.push_back(k);
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) OPTCRV_curvsamp_remove_slot(*it, s);
    *removed = static_cast<int>(doomed.size());
    if (below) *below = static_cast<int>(std::count_if(doomed.begin(), doomed.end(), [&](int k) { return k < i0; }));
  }) != 0;
}

// Left (side -1) or right evaluation of the parabola through the slot and
// the slots towards the adjacent break, at the slot, in local chord-length
// parameters; false when no slot lies on that side before the break.
bool parabola_side(curvsamp_s* s, int slot, int side, double d1[3], double d2[3]) {
  // Zeros first, so that a caller gets defined derivatives also when the result is false.
  std::fill_n(d1, 3, 0.0);
  std::fill_n(d2, 3, 0.0);
  int b = slot, code;
  OPTCRV_curvsamp_ask_adjacent_break(s, side < 0 ? 'l' : 'r', slot, &b, &code);
  const int room = side < 0 ? slot - b : b - slot;
  if (room < 1) return false;
  // With two slots up to and including the adjacent break a parabola is possible; with one, only
  // the line through two points.
  const int n = room >= 2 ? 3 : 2;
  double pts[9], params[3];
  for (int i = 0; i < n; ++i) {
    // The points run in rising slot order on both sides, so the derivatives point along the
    // sample: for slot 7 the left side takes 5, 6, 7 and the right side 7, 8, 9.
    const int k = side < 0 ? slot - (n - 1) + i : slot + i;
    copy(xyz(s->points[k]), pts + 3 * i);
  }
  params[0] = 0.0;
  for (int i = 1; i < n; ++i) params[i] = params[i - 1] + distance(pts + 3 * (i - 1), pts + 3 * i);
  if (!OPTCRV__parms_are_distinct(n, params))
    OPTCRV_RAISE("The parameters input to FACETOPS_parab_interp_of_3_pts are not distinct.");
  // The slot is the last of the left points but the first of the right ones. With spacings 3 and 4
  // the parameters are 0, 3, 7, and the left side is evaluated at 7.
  const double at = side < 0 ? params[n - 1] : 0.0;
  double p[3];
  if (FACETOPS_parab_interp_of_3_pts(pts, params, n, at, p, d1, d2) != 0)
    OPTCRV_RAISE("The parameters input to FACETOPS_parab_interp_of_3_pts are not distinct.");
  return true;
}

}  // namespace

extern "C" {

int OPTCRV_curvsamp_remove_pts_in_neighborhood(const double* tols, int i0, int mode, curvsamp_s* s, int* removed) {
  return remove_neighbourhood(tols, i0, mode, s, removed, nullptr);
}

// Kinds 0 and 1 walk from break to break, any other kind slot by slot. The walk starts behind slot
// 0 and ends before the last slot, so the ends are not treated as centres.
int OPTCRV__curvsamp_clean_neighborhoods_of_kind(const double* tols, int mode, int kind, curvsamp_s* s,
                                                  int* removed) {
  *removed = 0;
  return VORN_REPORT_AND_CONTINUE({
    int current = 0;
    while (true) {
      int next = current + 1, code = 0;
      if (kind == 0 || kind == 1) OPTCRV_curvsamp_ask_adjacent_break(s, 'r', current, &next, &code);
      // The second test guards against an endless loop when the search does not get ahead.
      if (next > s->last - 1 || next <= current) break;
      if (s->breaks[next] == kind) {
        int n = 0, below = 0;
        if (remove_neighbourhood(tols, next, mode, s, &n, &below) != 0)
          OPTCRV_RAISE("The call to OPTCRV_curvsamp_remove_pts_in_neighborhood failed.");
        *removed += n;
        // Follows the centre slot to its new index: at 9 with two slots removed below it, the walk
        // goes on from 7.
        next -= below;
      }
      current = next;
    }
  }) != 0;
}

int OPTCRV_curvsamp_clean_neighborhoods_of_pts(const double* tols, int mode, int kind, curvsamp_s* s, int* removed) {
  *removed = 0;
  std::vector<int> kinds = {kind};
  // 210 stands for kinds 0, 1 and 2 in that order; any other value outside 0 to 2 means 0 and 1.
  if (kind != 0 && kind != 1 && kind != 2) kinds = kind == 210 ? std::vector<int>{0, 1, 2} : std::vector<int>{0, 1};
  for (int k : kinds) {
    int n = 0;
    // The first failure ends the work. *removed then counts the finished kinds only, though the
    // failing one may have removed slots too.
    if (const int rc = OPTCRV__curvsamp_clean_neighborhoods_of_kind(tols, mode, k, s, &n)) return rc;
    *removed += n;
  }
  return 0;
}

// Finds corners stored as two slots on one spot whose tangents are parallel, which means that the
// curve does not really turn there. Such a pair becomes a single regular slot.
int OPTCRV_curvsamp_remove_fake_double_corners(const double* tols, curvsamp_s* s, int* removed) {
  *removed = 0;
  return VORN_REPORT_AND_CONTINUE({
    const double sine = sin_deg(tols[OPTCRV_CORNER_TURN]);
    const bool periodic = OPTCRV_curvsamp_is_periodic(s, 0, tols) != 0;
    int b = 0;
    while (true) {
      int next = b, code = 0;
      OPTCRV_curvsamp_ask_adjacent_break(s, 'r', b, &next, &code);
      if (next <= b || next > s->last - 1) break;
      b = next;
      // Without tangents there is nothing to compare, so the sample stays unchanged.
      if (s->breaks[b] != 0 || !s->d1) continue;
      int range[2];
      // The group must be exactly b and b + 1; with a third slot on the spot it is left alone.
      if (OPTCRV_curvsamp_ask_coincident_pts_at_pt(periodic, b, tols[0], s, range) >= 2 && range[0] == b &&
          range[1] == b + 1 && VEC3_is_parallel(xyz(s->d1[b]), xyz(s->d1[b + 1]), sine)) {
        s->breaks[b] = OPTCRV_BREAK_REGULAR;
        OPTCRV_curvsamp_remove_slot(b + 1, s);
        ++*removed;
      }
    }
  }) != 0;
}

// Doubles breaks of code 0, of code 1, or of both for kind 10; another kind does nothing. tols[0]
// decides whether a neighbour already sits on the slot.
void OPTCRV_curvsamp_repeat_breaks(OZ_CURVE_struct_s* curve, const double* tols, int kind, curvsamp_s* s) {
  if (!s) OPTCRV_RAISE("The curve descretization is missing.");
  if (kind != 0 && kind != 1 && kind != 10) return;
  // Runs downwards because each doubling shifts the slots above, while those still to be visited
  // keep their indices. The end slots are not doubled.
  for (int slot = s->last - 1; slot >= s->first + 1; --slot) {
    const int code = s->breaks[slot];
    if (code > 1) continue;
    if (kind != 10 && code != kind) continue;
    // Already doubled: a neighbour on the slot.
    if (distance(s->points[slot], s->points[slot - 1]) <= tols[0] ||
        distance(s->points[slot], s->points[slot + 1]) <= tols[0])
      continue;
    OPTCRV__curvsamp_repeat_break(curve, tols, slot, s);
  }
}

// Puts a second copy of the slot right after it. At a corner with tangents the two copies can then
// carry different derivatives, one for the incoming and one for the outgoing side. These are
// worked out before the shift, while slot and its neighbours still have their old indices.
void OPTCRV__curvsamp_repeat_break(OZ_CURVE_struct_s* curve, const double* tols, int slot, curvsamp_s* s) {
  if (!s || !in_sample(s, slot)) OPTCRV_RAISE("The original slot index is out of limits.");
  const bool corner = s->breaks[slot] == 0 && s->d1;
  double left[9] = {0}, right[9] = {0};
  bool sides = false;
  if (corner && curve) {
    const bool periodic = OPTCRV_curvsamp_is_periodic(s, 0, tols) != 0;
    double bounds[2];
    OPTCRV_curvsamp_ask_slot_parm_bounds(s, slot, 1, bounds);
    const double cont_tols[4] = {tols[0], tols[1], OPTCRV_ask_flatness_tol_from_cu(curve, 10), 0.001};
    const int levels[3] = {1, 1, 2};
    int continuity, sl, sr, failure;
    // left and right each hold the point, the first and the second derivative, three numbers
    // apiece, which is why the offsets 3 and 6 are used below.
    OPTCRV__local_geom_cont_on_curv(curve, periodic, s->parms[slot], 1, bounds, cont_tols, levels, 0, &continuity,
                                    &sl, &sr, left, right, &failure);
    if (failure) OPTCRV_RAISE("The call to OPTCRV__local_geom_cont_on_curv failed.");
    sides = true;
  } else if (corner && EVM_hide_logical_req(true)) {
    parabola_side(s, slot, -1, left + 3, left + 6);
    parabola_side(s, slot, 1, right + 3, right + 6);
    sides = true;
  }
  if (s->capacity < s->last + 2) OPTCRV_curvsamp_aug(s, 20);
  // The loop includes slot itself, and that is what makes the copy: for slot 4 and last 9, slots 4
  // to 9 go to 5 to 10, and 4 and 5 are then equal.
  for (int k = s->last; k >= slot; --k) OPTCRV_curvsamp_copy_slot(k, s, k + 1, s);
  ++s->last;
  // Without separate sides the two copies stay identical, the break code included.
  if (!sides) return;
  copy(left + 3, xyz(s->d1[slot]));
  copy(right + 3, xyz(s->d1[slot + 1]));
  if (s->d2) {
    copy(left + 6, xyz(s->d2[slot]));
    copy(right + 6, xyz(s->d2[slot + 1]));
  }
}

// Expects rising parameters, so a falling pair fails as well: 0, 3, 7 passes, while 0, 3, 3 does
// not. For a count other than 3 only the first two are compared.
bool OPTCRV__parms_are_distinct(int count, const double* parms) {
  if (count == 3) return parms[1] - parms[0] >= 1e-10 && parms[2] - parms[1] >= 1e-10;
  return parms[1] - parms[0] >= 1e-10;
}

}  // extern "C"
