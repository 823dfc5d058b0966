// Chord length, stepping, neighbours and location on a sample.

#include <algorithm>
#include <cmath>

#include "curve_samples/common/optcrv_internal.h"
#include "foundry/services.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_ccl.h"
#include "reckon/facetops.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Measures a sample along its polygon of chords, and steps, walks or locates positions on it. Span
// k joins slots k and k + 1, so k must stay below last, and the lengths here are sums of such
// spans. On a closed sample the first and last slots are the same place, so indices wrap with a
// period of last - first. Stepping gives whole slots, while walking gives a slot plus a fraction
// of the span that follows it. Locating works by parameter or by distance to a 3D point.
double span(const curvsamp_s* s, int k) { return distance(s->points[k], s->points[k + 1]); }

// Forward chord length from i to j, i <= j, both in the sample.
double forward(const curvsamp_s* s, int i, int j) {
  double l = 0.0;
  for (int k = i; k < j; ++k) l += span(s, k);
  return l;
}

// Index of a closed loop: the closing point counts once.
int wrap(const curvsamp_s* s, int index) {
  const int period = s->last - s->first;
  if (period <= 0) return s->first;
  // The remainder of a negative number is negative in C++, so the period is added and the
  // remainder taken again. With slots 0 to 10, -1 becomes 9, 10 becomes 0 and 11 becomes 1.
  return s->first + ((index - s->first) % period + period) % period;
}

// Unlike the periodicity test used for breaks, this one needs more than three slots, has a fixed
// small tolerance and does not alter the end points.
bool closed_for_adjacency(const curvsamp_s* s) {
  const double m = small_distance();
  return slot_count(s) > 3 && distance2(s->points[s->first], s->points[s->last]) <= m * m;
}

// The search below indexes the parameter array from 0 and passes last + 1 as its size, so a sample
// with any other first slot is refused.
void check_locatable(const curvsamp_s* s) {
  if (!s || s->first != 0 || s->last < s->first) OPTCRV_RAISE("Invalid curvsamp_structure.");
}

// The slot at or next to t; upper_margin is how much nearer the upper slot
// must be to win off the slots.
void locate(const curvsamp_s* s, double t, const Point3* point, double tol, double upper_margin, int* slot,
            int* on_slot) {
  *slot = -1;
  *on_slot = 0;
  // tol is therefore a length in space when a point is given, and a difference of parameters when
  // it is not.
  auto distance = [&](int k) {
    return point ? Vorn::Math::distance(*point, s->points[k]) : std::fabs(t - s->parms[k]);
  };
  if (s->last == 0) {
    *slot = 0;
    *on_slot = distance(0) <= tol ? 1 : 0;
    return;
  }
  int e = EVM_bsearch_on_doubles(s->last + 1, s->parms, t);
  // Keeps e + 1 a valid slot, also for t outside the sampled range.
  e = std::clamp(e, 0, s->last - 1);
  const double g = distance(e), h = distance(e + 1);
  // The lower slot is tested first and wins if both are within tol. Away from the slots, a tie
  // also goes to the lower one.
  if (g <= tol) {
    *slot = e;
    *on_slot = 1;
  } else if (h <= tol) {
    *slot = e + 1;
    *on_slot = 1;
  } else {
    *slot = g > h + upper_margin ? e + 1 : e;
  }
}

}  // namespace

extern "C" {

// Chord length from i1 forward to i2. If i1 is greater than i2 the sum passes over the closing
// point, which makes sense for a closed sample: on slots 0 to 10, going from 8 to 2 adds spans 8,
// 9, 0 and 1.
void OPTCRV_curvsamp_ccl(int i1, int i2, curvsamp_s* s, double* length) {
  if (!s || !length) OPTCRV_RAISE("Unexpected input.");
  *length = 0.0;
  if (s->last < s->first) return;
  // An index outside the sample stands for its end, so -1 and -1 together ask for the whole
  // length.
  if (!in_sample(s, i1)) i1 = s->first;
  if (!in_sample(s, i2)) i2 = s->last;
  // Equal slots give 0, not a full loop.
  if (i1 == i2) return;
  *length = i1 < i2 ? forward(s, i1, i2) : forward(s, i1, s->last) + forward(s, s->first, i2);
}

bool OPTCRV_curvsamp_is_within_length(curvsamp_s* s, double length) {
  if (!s) OPTCRV_RAISE("The sample is not inlut.");
  double l = 0.0;
  OPTCRV_curvsamp_ccl(s->first, s->last, s, &l);
  return l <= length;
}

// Moves forward to the farthest slot that overshoots dist_to_go by no more than tol, and reports
// the length really covered.
void OPTCRV_curvsamp_advance_by_ccl(curvsamp_s* s, int start, double dist_to_go, double tol, int* slot,
                                    double* length) {
  if (!s || !slot || !length) OPTCRV_RAISE("Unexpected input.");
  if (!in_sample(s, start)) OPTCRV_RAISE("The input slot index is out of limits.");
  *slot = start == s->last ? s->last : start + 1;
  *length = 0.0;
  double sum = 0.0;
  bool reached = false;
  for (int k = start; k < s->last; ++k) {
    const double l = span(s, k);
    sum += l;
    if (sum >= dist_to_go) {
      reached = true;
      // With unit spans from slot 0 and tol 0.1, a distance of 2.5 overshoots by 0.5 at slot 3 and
      // settles on slot 2 with length 2; a distance of 2.95 accepts slot 3 with length 3.
      if (sum - dist_to_go > tol) {
        *slot = k;
        *length = sum - l;
      } else {
        *slot = k + 1;
        *length = sum;
      }
      break;
    }
  }
  if (!reached) {
    *slot = s->last;
    *length = sum;
  }
  const bool closed = distance(s->points[s->first], s->points[s->last]) < tol;
  // The loop must be longer than tol, so that each recursive call has less distance left and the
  // recursion ends.
  if (*slot == s->last && dist_to_go - *length > tol && closed && forward(s, s->first, s->last) > tol) {
    int more_slot = s->first;
    double more = 0.0;
    // The remainder is walked from the first slot. On a unit loop of slots 0 to 10, a distance of
    // 5 from slot 8 covers 2 up to slot 10, then 3 more to slot 3.
    OPTCRV_curvsamp_advance_by_ccl(s, s->first, dist_to_go - *length, tol, &more_slot, &more);
    *slot = more_slot;
    *length += more;
    // The result is held to less than one turn: on that loop, a distance of 15 from slot 8 ends at
    // slot 7 with length 9.
    if (more_slot >= start) {
      // Wrapped past the start: the slot before it on the loop.
      const int before = wrap(s, start - 1);
      *slot = before;
      *length = before >= start ? forward(s, start, before) : forward(s, start, s->last) + forward(s, s->first, before);
    }
  }
}

// The backward counterpart of the advance, but it stops at the first slot even on a closed sample.
// With unit spans and tol 0.1, going back 2.5 from slot 5 gives slot 3 and length 2.
void OPTCRV_curvsamp_step_back_by_ccl(curvsamp_s* s, int start, double dist_to_go, double tol, int* slot,
                                      double* length) {
  if (!s || !slot || !length) OPTCRV_RAISE("Unexpected input.");
  if (!in_sample(s, start)) OPTCRV_RAISE("The input slot index is out of limits.");
  *slot = start == s->first ? s->first : start - 1;
  *length = 0.0;
  double sum = 0.0;
  for (int k = start; k > s->first; --k) {
    const double l = span(s, k - 1);
    sum += l;
    if (sum >= dist_to_go) {
      if (sum - dist_to_go > tol) {
        *slot = k;
        *length = sum - l;
      } else {
        *slot = k - 1;
        *length = sum;
      }
      return;
    }
  }
  *slot = s->first;
  *length = sum;
}

void OPTCRV_curvsamp_reparametrize_with_ccl(curvsamp_s* s) {
  if (!s) OPTCRV_RAISE("Unexpected input.");
  if (s->last < s->first) return;
  s->parms[s->first] = 0.0;
  // Replaces the parameters with running chord length: spans of 2 and 3 give 0, 2, 5.
  for (int k = s->first + 1; k <= s->last; ++k) s->parms[k] = s->parms[k - 1] + span(s, k - 1);
  // The derivatives are scaled to unit length to suit a parameter that now measures length.
  if (s->d1)
    for (int k = s->first; k <= s->last; ++k) VEC3_unitize(xyz(s->d1[k]), 1e-10, nullptr, xyz(s->d1[k]));
}

void OPTCRV_curvsamp_ask_adjacent_slots(int slot, int back, int ahead, curvsamp_s* s, int* left, int* right) {
  if (!s || !left || !right) OPTCRV_RAISE("Unexpected input.");
  *left = slot - back;
  *right = slot + ahead;
  // Both flags are taken before either index changes, as the closed and open cases below share
  // them.
  const bool left_out = *left < s->first, right_out = *right > s->last;
  if (!left_out && !right_out) return;
  if (closed_for_adjacency(s)) {
    // On a closed sample with slots 0 to 10, the left neighbour of slot 0 is 9 and the right
    // neighbour of slot 10 is 1, which steps over the repeated point.
    if (left_out) *left = wrap(s, *left);
    if (right_out) *right = wrap(s, *right);
  } else {
    *left = std::max(*left, s->first);
    *right = std::min(*right, s->last);
  }
}

// Returns -1 with adjacent set to -1 when a non-periodic walk has no neighbour on that side. The
// unit vector follows increasing slots for both directions, and is zero for a chord of 1e-10 or
// less.
double OPTCRV_curvsamp_ask_chord_to_adjacent_slot(int periodic, char dir, int slot, curvsamp_s* s, Vector3* unit_out,
                                                  int* adjacent) {
  if (!s) OPTCRV_RAISE("Unexpected input.");
  Vector3 u{};
  int adj = -1;
  double length = -1.0;
  if (!(periodic == 0 && ((dir == 'l' && slot == s->first) || (dir != 'l' && slot == s->last)))) {
    int left = slot, right = slot;
    // If periodic is set but the ends do not meet, the neighbour is clamped to the slot itself and
    // the length is 0.
    OPTCRV_curvsamp_ask_adjacent_slots(slot, 1, 1, s, &left, &right);
    adj = dir == 'l' ? left : right;
    const Point3& from = dir == 'l' ? s->points[adj] : s->points[slot];
    const Point3& to = dir == 'l' ? s->points[slot] : s->points[adj];
    double d[3];
    difference(xyz(to), xyz(from), d);
    length = Vorn::Math::length(d);
    if (length > 1e-10) scale(d, 1.0 / length, xyz(u));
  }
  if (unit_out) *unit_out = u;
  if (adjacent) *adjacent = adj;
  return length;
}

// fraction places the start within the span to the right of slot, 0 at the slot and 1 at the next,
// whichever way the walk goes.
void OPTCRV_curvsamp_walk_by_ccl(int periodic, char dir, int slot, double fraction, double dist_to_go,
                                 curvsamp_s* s, int* out_slot, double* out_fraction, int* at_end) {
  if (!s || !out_slot || !out_fraction || !at_end) OPTCRV_RAISE("Unexpected input.");
  *out_slot = -1;
  *out_fraction = 0.0;
  *at_end = 0;
  auto span_at = [&](int h, int* next) { return OPTCRV_curvsamp_ask_chord_to_adjacent_slot(periodic, 'r', h, s, nullptr, next); };
  auto end_here = [&]() {
    *out_slot = dir == 'r' ? s->last : s->first;
    *out_fraction = 0.0;
    *at_end = 1;
  };
  int next = -1;
  const double e = span_at(slot, &next);
  if (e < 0.0) return end_here();
  const bool right = dir == 'r';
  // What is left of the starting span in the walking direction: for a span of 4 and a fraction of
  // 0.25 that is 3 to the right and 1 to the left.
  const double piece = right ? (1.0 - fraction) * e : fraction * e;
  if (dist_to_go <= piece) {
    *out_slot = slot;
    // A span of no length keeps the fraction.
    *out_fraction = e > 1e-10 ? (right ? e * fraction + dist_to_go : e * fraction - dist_to_go) / e : fraction;
    return;
  }
  double walked = piece;
  int h = slot;
  // Limits the walk to one turn, so that a periodic walk ends for any distance. When the limit is
  // reached, the last slot is returned with fraction 0 and at_end unset.
  for (int visited = 0; visited < s->last - s->first; ++visited) {
    if (right) {
      h = next;
    } else {
      int left = -1;
      if (OPTCRV_curvsamp_ask_chord_to_adjacent_slot(periodic, 'l', h, s, nullptr, &left) < 0.0) return end_here();
      // A span is named by its left slot, so going left means moving to that slot first and then
      // measuring its right span.
      h = left;
    }
    const double l = span_at(h, &next);
    if (l < 0.0) return end_here();
    // With 1 already walked, a span of 4 and a distance of 2, the fraction is 0.25 going right and
    // 0.75 going left.
    if (walked + l >= dist_to_go) {
      *out_slot = h;
      *out_fraction = l > 1e-10 ? (right ? (dist_to_go - walked) / l : (walked + l - dist_to_go) / l) : 0.0;
      return;
    }
    walked += l;
  }
  *out_slot = h;
}

int OPTCRV_curvsamp_ask_num_of_slots_in_range(curvsamp_s* s, int i1, int i2) {
  if (!s) OPTCRV_RAISE("The original curve sample is not input.");
  if (!in_sample(s, i1) || !in_sample(s, i2)) OPTCRV_RAISE("The input limit indices are invalid.");
  // Across the closing point the shared point counts once: with slots 0 to 10, the range 8 to 2
  // holds 2 + 10 - 0 - 8 + 1 = 5 slots.
  return i1 <= i2 ? i2 - i1 + 1 : i2 + s->last - s->first - i1 + 1;
}

// Gives the parameters k slots to either side, held within the sample: for slot 1 and k = 3 in
// slots 0 to 10, those of slots 0 and 4.
void OPTCRV_curvsamp_ask_slot_parm_bounds(curvsamp_s* s, int slot, int k, double bounds[2]) {
  if (!s || !bounds || s->last < s->first) OPTCRV_RAISE("Unexpected input.");
  if (!in_sample(s, slot)) {
    if (MACH__checking_level > 0)
      ERROR_assertion_failed(__FILE__, __LINE__, "%s", "i_first <= i_slot && i_slot <= i_last");
    slot = std::clamp(slot, s->first, s->last);
  }
  if (s->last == s->first) {
    bounds[0] = bounds[1] = s->parms[s->first];
    return;
  }
  bounds[0] = s->parms[slot == s->first ? s->first : std::max(s->first, slot - k)];
  bounds[1] = s->parms[slot == s->last ? s->last : std::min(slot + k, s->last)];
}

void OPTCRV_curvsamp_locate_parm(curvsamp_s* s, double t, Point3* point, double tol, int* slot, int* on_slot) {
  if (!slot || !on_slot) OPTCRV_RAISE("Unexpected input.");
  check_locatable(s);
  locate(s, t, point, tol, 0.0, slot, on_slot);
}

// Insists on a point, so tol is always a distance in space here.
void OPTCRV_curvsamp_ask_is_parm_in(curvsamp_s* s, double t, Point3* point, double tol, int* slot, int* on_slot) {
  if (!slot || !on_slot || !point) OPTCRV_RAISE("Unexpected input.");
  check_locatable(s);
  locate(s, t, point, tol, 0.0, slot, on_slot);
}

// The margin of 1e-10 lets the lower slot win when both are equally near up to rounding.
void OPTCRV_parm_is_in_curvsamp(curvsamp_s* s, double t, Point3* point, double tol, int* slot, int* on_slot) {
  if (!slot || !on_slot) OPTCRV_RAISE("Unexpected input.");
  check_locatable(s);
  locate(s, t, point, tol, 1e-10, slot, on_slot);
}

// Finds the nearest span by trying them all, then a slot or parameter on it. between stays 1 if
// neither end of that span is within tol.
void OPTCRV_curvsamp_place_xyz_pt(Point3* point, double tol, curvsamp_s* s, double* t, int* between, int* slot) {
  if (!point || !s || !t || !between || !slot) OPTCRV_RAISE("Unexpected input.");
  *slot = -1;
  *between = 1;
  *t = 0.0;
  if (slot_count(s) < 2) OPTCRV_RAISE("Something awfully wrong has occurred.");
  int a = s->first;
  double best = HUGE_VAL;
  for (int k = s->first; k < s->last; ++k) {
    double h, foot[3], squared;
    int outside;
    FACETOPS_pt_to_side_min_dist(xyz(*point), xyz(s->points[k]), xyz(s->points[k + 1]), &h, foot, &squared,
                                 &outside);
    // The strict comparison keeps the earlier span when two are equally near.
    if (squared < best) {
      best = squared;
      a = k;
    }
  }
  // The parameter is shared out by the distances to the two ends, not by the foot on the chord:
  // distances 1 and 3 with parameters 0 and 1 give 0.25.
  const double g = distance(*point, s->points[a]), h = distance(*point, s->points[a + 1]);
  if (g <= tol) {
    *slot = a;
    *between = 0;
    *t = s->parms[a];
  } else if (h <= tol) {
    *slot = a + 1;
    *between = 0;
    *t = s->parms[a + 1];
  } else {
    *slot = a;
    *t = s->parms[a] + g / (g + h) * (s->parms[a + 1] - s->parms[a]);
  }
}

}  // extern "C"
