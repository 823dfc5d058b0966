// Turning angles, chord sides, convexity and orientation of samples in the
// xy plane.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_samples/common/optcrv_internal.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/arcvec.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_data_reduction.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_turn.h"
#include "reckon/facetops.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

const double kUp[3] = {0, 0, 1};

// Signed turn in degrees about +z, counterclockwise positive: an angle of 350 becomes -10, and 90
// stays 90.
double turn_between(const double* in, const double* out) {
  // A reversal comes out a rounding above 180 and stays 180.
  const double a = VEC3_angle_between(in, out, kUp) * kRadToDeg;
  return a - 180.0 > 1e-9 ? a - 360.0 : std::min(a, 180.0);
}

bool periodic(curvsamp_s* s, const double* criteria) { return OPTCRV_curvsamp_is_periodic(s, 0, criteria) != 0; }

// Slot index of a walk that runs past the last slot of a closed sample.
int wrapped(const curvsamp_s* s, int i) { return i > s->last ? i - s->last + s->first : i; }

// The slots start .. stop, across the seam for stop < start.
std::vector<int> range_of(const curvsamp_s* s, int start, int stop) {
  // On a closed sample the first and last slots are the same point, so a run across the seam takes
  // last and skips first. With slots 0 to 5, start 4 and stop 1 give 4, 5, 1.
  std::vector<int> out;
  if (stop >= start) {
    for (int i = start; i <= stop; ++i) out.push_back(i);
  } else {
    for (int i = start; i <= s->last; ++i) out.push_back(i);
    for (int i = s->first + 1; i <= stop; ++i) out.push_back(i);
  }
  return out;
}

// Works on x and y alone; the sign of *side tells on which side of the segment p lies.
double xy_dist(const Point3& p, const Point3& a, const Point3& b, double tol, int* side) {
  const double pp[2] = {p.x, p.y}, aa[2] = {a.x, a.y}, bb[2] = {b.x, b.y};
  return ARC_SPLINE_ask_dist_pt_to_line_seg_2d(pp, aa, bb, tol, 0, side, nullptr);
}

}  // namespace

extern "C" {

// Turn at one slot, in degrees: between the chords meeting there for what = 0, or from the
// previous slot's vector to this one's for 1 (d1) and 2 (side_info_2). A slot out of range is
// clamped to the nearer end.
double OPTCRV_curvsamp_1_turn_angle_xy(int what, int slot, curvsamp_s* s, int closed) {
  slot = std::clamp(slot, s->first, s->last);
  if (slot_count(s) <= 1) return 0.0;
  if (what == 1 && !s->d1) OPTCRV_RAISE("The curve tangent vectors are not available.");
  if (what == 2 && !s->side_info_2) OPTCRV_RAISE("The curve side info 1 vectors are not available.");
  if (what < 0 || what > 2) OPTCRV_RAISE("Unrecognized vector request.");
  // On an open sample the first slot has no predecessor, so its turn is zero. The last slot lacks
  // only an outgoing chord, which is why a vector turn is still measured there.
  if (!closed && (slot == s->first || (what == 0 && slot == s->last))) return 0.0;
  const Vector3* v = what == 1 ? s->d1 : s->side_info_2;
  double in[3], out[3];
  const bool seam = closed && (slot == s->first || slot == s->last);
  if (what == 0) {
    const Point3* p = s->points;
    // At the seam the incoming chord is last - 1 to last and the outgoing one first to first + 1,
    // so both end slots give the same turn.
    const int a = seam ? s->last : slot, b = seam ? s->first : slot;
    difference(xyz(p[a]), xyz(p[a - 1]), in);
    difference(xyz(p[b + 1]), xyz(p[b]), out);
  } else {
    // The vector before the seam sits at last - 1, so slot first is answered through slot last.
    const int k = seam ? s->last : slot;
    copy(xyz(v[k - 1]), in);
    copy(xyz(v[k]), out);
  }
  return turn_between(in, out);
}

// Reports 1 or -1 when the points off the chord lie on one side, 2 when they lie on both, and 0
// when none is off it. *max_dist and *slot describe the farthest point; *slot stays -1 if no
// distance exceeds zero.
void OPTCRV_curvsamp_what_side_of_chord(int i1, int i2, curvsamp_s* s, const double* tols, int* side, double* max_dist,
                                        int* slot) {
  *side = 0;
  *max_dist = 0.0;
  *slot = -1;
  const bool closed = periodic(s, tols);
  if (!in_sample(s, i1)) i1 = s->first;
  if (!in_sample(s, i2)) i2 = s->last;
  // The chord over a whole closed sample joins coincident points and has no sides, so the answer
  // is 2 at once.
  if (closed && i1 == s->first && i2 == s->last) {
    *side = 2;
    return;
  }
  if (i2 == i1 + 1) return;
  std::vector<int> slots;
  if (i1 < i2) {
    for (int i = i1 + 1; i < i2; ++i) slots.push_back(i);
  } else {
    // The run goes across the seam. It includes i1 and i2 themselves, which lie on the chord and
    // add no distance.
    for (int i = i1; i <= s->last; ++i) slots.push_back(i);
    for (int i = s->first + 1; i <= i2; ++i) slots.push_back(i);
  }
  bool left = false, right = false;
  for (int k : slots) {
    int which = 0;
    const double d = xy_dist(s->points[k], s->points[i1], s->points[i2], tols[0], &which);
    if (which > 0) left = true;
    if (which < 0) right = true;
    // A strict comparison keeps the first of several equally distant points.
    if (d > *max_dist) {
      *max_dist = d;
      *slot = k;
    }
  }
  if (left || right) *side = !right ? 1 : (!left ? -1 : 2);
}

// Sets *convex to 2 when the significant turns share one sign or there are none, to 1 when they
// are mixed but the opposing ones are negligible, and to 0 otherwise. *sign is meaningful only
// with 2; for mixed turns it stays -2.
void OPTCRV_curvsamp_is_approx_convex(int i1, int i2, curvsamp_s* s, const double* tols, double* turn_sum, int* convex,
                                      int* sign) {
  *turn_sum = 0.0;
  *convex = 1;
  *sign = -2;
  const bool closed = periodic(s, tols);
  if (!in_sample(s, i1)) i1 = s->first;
  if (!in_sample(s, i2)) i2 = s->last;
  // Slots first and last share the seam turn, so one of them is left out or the sum would count it
  // twice.
  if (closed && i1 == s->first && i2 == s->last) i2 = s->last - 1;
  if (i2 < i1) {
    *convex = 2;
    *sign = 0;
    return;
  }
  const int n = i2 - i1 + 1;
  std::vector<double> turn(n);
  int plus = 0, minus = 0;
  for (int k = 0; k < n; ++k) {
    const double f = OPTCRV_curvsamp_1_turn_angle_xy(0, i1 + k, s, closed);
    *turn_sum += f;
    // A turn within tols[1] counts as straight for the signs, though it has already entered the
    // sum.
    turn[k] = std::fabs(f) > tols[1] ? f : 0.0;
    if (turn[k] > 0) ++plus;
    if (turn[k] < 0) ++minus;
  }
  if (plus == 0 || minus == 0) {
    *convex = 2;
    *sign = plus > 0 ? 1 : (minus > 0 ? -1 : 0);
    return;
  }
  // The more frequent sign leads; a tie goes to plus.
  const double major = plus >= minus ? 1.0 : -1.0;
  // The end slots of the range are not examined here, as the test needs a neighbour on both sides.
  for (int k = 1; k + 1 < n; ++k) {
    if (!(turn[k] * major < 0)) continue;
    // An opposing turn is tolerated only alone between two turns of the leading sign: 10, -3, 12
    // goes on to the distance test, while 10, -3, 0 ends with 0.
    if (turn[k - 1] * major <= 0 || turn[k + 1] * major <= 0) {
      *convex = 0;
      return;
    }
    int which;
    const int at = i1 + k;
    // The lone opposing point must also lie within tols[0] of the chord between its neighbours.
    if (xy_dist(s->points[at], s->points[at - 1], s->points[at + 1], tols[0], &which) > tols[0]) {
      *convex = 0;
      return;
    }
  }
}

// Sums the turns over the range, and separately the positive ones. A stop below start runs across
// the seam and therefore needs a closed sample.
void OPTCRV_curvsamp_turn_angle_xy(int type, int start, int stop, curvsamp_s* s, const double* criteria,
                                   double* total, double* positive, int* sign_changes) {
  *total = *positive = 0.0;
  *sign_changes = 0;
  if (!in_sample(s, start)) start = s->first;
  if (!in_sample(s, stop)) stop = s->last;
  const bool closed = periodic(s, criteria);
  if (stop < start && !closed) OPTCRV_RAISE("start_index > stop_index, and the sample is not from a closed curve.");
  double previous = 0.0;
  for (int k : range_of(s, start, stop)) {
    const double a = OPTCRV_curvsamp_1_turn_angle_xy(type, k, s, closed);
    *total += a;
    if (a > 0) *positive += a;
    const double significant = std::fabs(a) > criteria[1] ? a : 0.0;
    if (significant * previous < 0) ++*sign_changes;
    // An insignificant turn resets the memory to zero, so a change counts only between adjacent
    // slots: 5, -5 counts one, but 5, 0, -5 counts none.
    previous = significant;
  }
}

// Lists the slots where the sign of the turn differs from that at the slot before. Arrays passed
// in as null are allocated here and left to the caller; arrays passed in must hold as many entries
// as the range has slots. The turn at start itself is not looked at. On an error *count is 0.
int OPTCRV_curvsamp_turn_angle_sign_changes_xy(int type, int start, int stop, curvsamp_s* s, const double* criteria,
                                               int* count, int** slots, double** angles) {
  *count = 0;
  const int rc = VORN_REPORT_AND_CONTINUE({
    if (!s) OPTCRV_RAISE("The input sample is missing.");
    const bool closed = periodic(s, criteria);
    if (!in_sample(s, start) || !in_sample(s, stop) || (!closed && stop < start) || (closed && start == s->last))
      OPTCRV_RAISE("Invalid limit indices.");
    const int n = OPTCRV_curvsamp_ask_num_of_slots_in_range(s, start, stop);
    if (n <= 0) OPTCRV_RAISE("Invalid number of slots between the input limit indices.");
    if (!*slots) *slots = static_cast<int*>(SM_calloc(n, sizeof(int)));
    if (!*angles) *angles = static_cast<double*>(SM_calloc(n, sizeof(double)));
    (*angles)[0] = 0.0;
    if (start == stop) return;
    const std::vector<int> run = range_of(s, start + 1, stop);
    int previous = ARC_SPLINE_ask_sign_of_var(OPTCRV_curvsamp_1_turn_angle_xy(type, run[0], s, closed), criteria[1]);
    for (size_t j = 1; j < run.size(); ++j) {
      const int k = run[j];
      const double a = OPTCRV_curvsamp_1_turn_angle_xy(type, k, s, closed);
      const int sg = ARC_SPLINE_ask_sign_of_var(a, criteria[1]);
      // Zero is a sign of its own here: turns of 5, 0, -5 record two changes, the first with angle
      // 0.
      if (sg != previous && *count < n) {
        (*slots)[*count] = k;
        (*angles)[*count] = sg == 0 ? 0.0 : a;
        ++*count;
      }
      previous = sg;
    }
  }) != 0;
  if (rc != 0) *count = 0;
  return rc;
}

// Adds up turns from start, whose own turn is included, until the size of the sum reaches the
// angle. With stop_at_corner a corner can end the walk earlier. *slot stays -1 when neither
// happens.
void OPTCRV_curvsamp_advance_by_cta(int stop_at_corner, int type, int start, double angle, curvsamp_s* s,
                                    const double* criteria, int* slot) {
  *slot = -1;
  if (!in_sample(s, start)) start = s->first;
  const bool closed = periodic(s, criteria);
  // On a closed sample the walk makes one full round. With slots 0 to 8 and start 3, end is 10:
  // slots 3 to 8, then 9 and 10 wrap to 1 and 2, so the seam point is met once.
  const int end = closed ? s->last + (start - s->first) - 1 : s->last;
  double sum = 0.0;
  for (int i = start; i <= end; ++i) {
    const int k = wrapped(s, i);
    sum += OPTCRV_curvsamp_1_turn_angle_xy(type, k, s, closed);
    if (std::fabs(sum) >= angle || std::fabs(sum - angle) <= criteria[1]) {
      *slot = k;
      return;
    }
    if (stop_at_corner) {
      int look = k;
      // A chord turn at a slot already contains the bend of that slot. Looking one slot ahead ends
      // the walk before a corner's bend enters the sum; vector turns stop at the corner itself.
      if (type == 0) {
        int left;
        OPTCRV_curvsamp_ask_adjacent_slots(k, 1, 1, s, &left, &look);
      }
      if (s->breaks[look] == 0) {
        *slot = k;
        return;
      }
    }
  }
}

// Decides the orientation from the xy points. Unless as_is is set, it uses a flattened and reduced
// copy, so the caller's sample does not change.
bool OPTCRV_curvsamp_ask_is_ccw_xy(curvsamp_s* s, int as_is, int* is_periodic) {
  if (!s) OPTCRV_RAISE("Invalid input.");
  return VORN_WITH_SITE({
    const double m = small_distance();
    const double closure[2] = {m, 0.005};
    *is_periodic = OPTCRV_curvsamp_is_periodic(s, 0, closure);
    Sample copy;
    const curvsamp_s* used = s;
    if (!as_is) {
      OPTCRV_curvsamp_copy(s, s->last + 1, copy.slot());
      for (int i = copy->first; i <= copy->last; ++i) copy->points[i].z = 0.0;
      const double criteria[6] = {m, 2.4, 5 * m, 5 * m, 1.2 * m, 45.0};
      int corners = 0, seam = 0;
      OPTCRV_curvsamp_reduction(0, criteria, copy.get(), &corners, &seam);
      used = copy.get();
    }
    const int n = slot_count(used);
    std::vector<double> xy(2 * std::max(n, 1));
    for (int i = 0; i < n; ++i) {
      xy[2 * i] = used->points[used->first + i].x;
      xy[2 * i + 1] = used->points[used->first + i].y;
    }
    if (*is_periodic && n > 0) {
      // The ends of a periodic sample agree only within tolerance; copying the first point over
      // the last closes the polygon exactly.
      xy[2 * (n - 1)] = xy[0];
      xy[2 * (n - 1) + 1] = xy[1];
    }
    return FACETOPS_is_clockwise_point_set(n, xy.data()) == 1;
  });
}

// Steps along the slots to the right ('r') or left ('l') until a break of the wanted kind or until
// steps are used up. *slot is the last slot reached and *walked the number of steps made; another
// side letter leaves it at start with 0 steps.
void OPTCRV_curvsamp_walk_to_break(curvsamp_s* s, int is_periodic, OZ_CURVE_struct_s* curve, const double* corner_tols,
                                   char side, int kind, int start, int steps, int* slot, int* walked) {
  if (!s) OPTCRV_RAISE("The curve descretization is missing.");
  // Fewer steps than slots keeps a walk round a periodic sample from lapping itself.
  if (!in_sample(s, start) || slot_count(s) < steps + 1)
    OPTCRV_RAISE("The input index value is not within acceptable range.");
  *slot = start;
  *walked = 0;
  if (side != 'l' && side != 'r') return;
  for (int step = 0; step < steps; ++step) {
    int next = *slot + (side == 'r' ? 1 : -1);
    if (next > s->last || next < s->first) {
      if (!is_periodic) return;
      // First and last are one point, so the wrap skips the twin: with slots 0 to 5, 6 becomes 1
      // and -1 becomes 4.
      next = next > s->last ? next - s->last + s->first : next + s->last - s->first;
    }
    *slot = next;
    ++*walked;
    const int code = s->breaks[next];
    bool stop = false;
    // For kind 0 a break code of 0 is not enough: the corner must be confirmed on the curve, so
    // without a curve the walk does not stop for it. Kinds other than 0, 1 and 10 use all their
    // steps.
    if (kind == 0)
      stop = code == 0 && curve && corner_tols[OPTCRV_CORNER_ANGLE] < corner_tols[OPTCRV_CORNER_TURN] &&
             OPTCRV_curvsamp_ask_is_slot_a_corner(curve, nullptr, corner_tols, s, next);
    else if (kind == 1)
      stop = code == 1;
    else if (kind == 10)
      stop = code < 2;
    if (stop) return;
  }
}

}  // extern "C"
