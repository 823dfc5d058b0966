// Base and offset samples matched in xy, and the runs and intervals of base
// slots whose offset is not trimmed away by loops.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_offset_loops.h"
#include "arc_splines/arc_spline_orient.h"
#include "curve_samples/common/optcrv_internal.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "curve_samples/optcrv_breaks.h"
#include "reckon/facetops.h"
#include "reckon/facetops_offset_loops.h"
#include "foundry/holders.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

constexpr const char* kLoopsUnit = "arc_spline_discrete_curve_utils";

// The text is passed behind "%s", so a percent sign in it is not read as a format. Code after a
// use counts on control not coming back: loops_correspond reads from->last right after its null
// test.
#define LOOPS_RAISE(code, text) ERROR_raise(kLoopsUnit, __LINE__, code, "%s", text)

// Infeasible offset keeps its own code; any other raised code reaches the caller as OPTCRV_ERR.
int loops_code(int code) { return code == ARC_SPLINE_ERR_infeasible_offset ? code : OPTCRV_ERR; }

// Slots 0 .. last of the sample as 3 doubles each.
std::vector<double> loops_points(const curvsamp_s* s) {
  // Copying starts at slot 0, not at s->first, so slot i begins at 3 * i. The edge lookup in
  // loops_correspond depends on that.
  std::vector<double> out;
  for (int i = 0; i <= s->last; ++i) {
    out.push_back(s->points[i].x);
    out.push_back(s->points[i].y);
    out.push_back(s->points[i].z);
  }
  return out;
}

// 1 in a loop, 0 out of loops, -1 infeasible.
int loops_classify(double d, double x, double t2) {
  // Only the size of x matters, not its side. With x = -5 and t2 = 0.01, a distance of 5.02 gives
  // 1, 4.98 gives -1 and 4.995 gives 0.
  const double ax = std::fabs(x);
  if (d > ax + t2) return 1;
  if (d < ax - t2) return -1;
  return 0;
}

// Shifts by one period at most: for n = 10, -3 becomes 7, 13 becomes 3 and 10 stays 10, while 25
// comes down to 15 and is raised.
double loops_wrap(double p, int n) {
  if (p < 0.0) p += n;
  else if (p > n) p -= n;
  if (p < 0.0 || p > n) LOOPS_RAISE(OPTCRV_ERR, "Invalid input.");
  return p;
}

// Point of one polygon at parameter p, nearest point of the other in xy
// (z 0) and, with refine, the crossing of the ray along the side normal
// (reversed when flip) when no farther.
void loops_correspond(const double* tols, double x, curvsamp_s* from, curvsamp_s* to, double p, int refine,
                      bool flip, double* d, double from_point[3], double to_point[3], double* to_parm) {
  if (!from || !to || from->last < 0 || to->last < 0) LOOPS_RAISE(OPTCRV_ERR, "Invalid input.");
  const int n = from->last;
  p = loops_wrap(p, n);
  const std::vector<double> a = loops_points(from), b = loops_points(to);
  FACETOPS_eval_polygon(n + 1, a.data(), p, from_point);
  double foot[3], dxy = 0.0;
  FACETOPS_pt_polygon_dist_xy(from_point, to->last + 1, b.data(), to_parm, foot, &dxy);
  to_point[0] = foot[0];
  to_point[1] = foot[1];
  to_point[2] = 0.0;
  *d = distance(from_point, to_point);
  // The nearest point stands when its distance already matches the offset within tols[2]. A
  // one-point polygon has no side normal to shoot a ray along.
  if (!refine || std::fabs(*d - std::fabs(x)) <= tols[2] || n < 1) return;
  // local[0] decides whether the polygon counts as closed; local[1] is the parameter step to
  // either side of p at which the two tangents are taken.
  const double normal[3] = {0, 0, 1}, local[2] = {tols[0], 1e-8};
  double at[3], in[3], out[3], angle = 0, mean[3], side[3];
  ARC_SPLINE_eval_polygon(n + 1, a.data(), p, normal, local, at, in, out, &angle, mean, side);
  if (flip) scale(side, -1.0, side);
  const double ray_tols[3] = {1e-8, 1e-8, tols[0]};
  int found = 0, edge = -1, position = -1;
  double s = 0.0, hit[3] = {0, 0, 0};
  FACETOPS_polygon_ray_1_intersec_xy(to->last + 1, b.data(), from_point, side, ray_tols, &found, &edge, &position,
                                     &s, hit);
  if (!found) return;
  hit[2] = 0.0;
  const double dh = distance(from_point, hit);
  if (dh > *d) return;
  const double* e0 = &b[3 * edge];
  const double* e1 = &b[3 * (edge + 1)];
  // The hit becomes a parameter by projection onto its edge. On edge 2 from (0,0) to (4,0), a hit
  // at (1,0) gives 4 / 16 = 0.25, hence 2.25. An edge without length gives fraction 0 instead of a
  // division by zero.
  const double ex = e1[0] - e0[0], ey = e1[1] - e0[1], l2 = ex * ex + ey * ey;
  const double f = l2 > 0.0 ? ((hit[0] - e0[0]) * ex + (hit[1] - e0[1]) * ey) / l2 : 0.0;
  copy(hit, to_point);
  *d = dh;
  *to_parm = edge + (f < 0.0 ? 0.0 : (f > 1.0 ? 1.0 : f));
}

// The run scan; raises what it cannot handle, returns 0 or 670509.
int loops_scan(const double* tols, double x, curvsamp_s* base, curvsamp_s* offset, int start, int max_count,
               char direction, int* first, int* last, int* count) {
  *first = *last = -1;
  *count = 0;
  if (!base || !offset) LOOPS_RAISE(OPTCRV_ERR, "Invalid input.");
  const int n = base->last;
  const bool periodic = OPTCRV_curvsamp_is_periodic(base, 0, tols) != 0;
  // All slots: the closing slot of a periodic base repeats its first.
  if (max_count <= 0) max_count = periodic ? n : n + 1;
  // Any direction other than 'l' walks towards higher slots.
  const bool back = direction == 'l';
  // On a periodic base the range is one full turn and would reach the start slot again; the
  // default cap of n slots stops the walk before that slot is counted twice.
  const int end = back ? (periodic ? start - n : 0) : (periodic ? start + n : n);
  for (int i = start; back ? i >= end : i <= end; i += back ? -1 : 1) {
    // The seam point is visited once in either direction. With n = 10, going forward 10 stays 10
    // and 11 becomes 1, so slot 0 is passed over; going back, 0 is followed by 9.
    const int f = back ? (i < 0 ? i + n : i) : (i > n ? i - n : i);
    double d = 0.0, bp[3], op[3], oq = 0.0;
    if (ARC_SPLINE_correspond_base_pt_to_offset_xy(tols, x, base, offset, f, 0, &d, bp, op, &oq) != 0)
      LOOPS_RAISE(OPTCRV_ERR, "The call to ARC_SPLINE_correspond_base_pt_to_offset_xy failed.");
    const int c = loops_classify(d, x, tols[2]);
    // first, last and count may already describe an unfinished run here, so the return value has
    // to be looked at before them.
    if (c < 0) return ARC_SPLINE_ERR_infeasible_offset;
    if (c > 0) {
      // Loop slots ahead of the run are skipped; the first one behind it ends the run.
      if (*first >= 0) break;
      continue;
    }
    ++*count;
    if (*first < 0) *first = f;
    *last = f;
    if (*count >= max_count) break;
  }
  // The closing slot is reported as slot 0, so last can be smaller than first; loops_slots_of and
  // the interval search read such a pair as a run across the seam.
  if (periodic && *last == n) *last = 0;
  return 0;
}

// For n = 10 the run 8 .. 2 has (10 - 8) + 2 + 1 = 5 slots: 8, 9, 0, 1, 2. The closing slot is not
// counted beside slot 0.
int loops_slots_of(int f, int l, int n) { return f <= l ? l - f + 1 : (n - f) + l + 1; }

}  // namespace

extern "C" {

int ARC_SPLINE_correspond_base_pt_to_offset_xy(const double* tols, double x, curvsamp_s* base, curvsamp_s* offset,
                                               double p, int refine, double* distance, double base_point[3],
                                               double offset_point[3], double* offset_parm) {
  *distance = 0.0;
  std::fill_n(base_point, 3, 0.0);
  std::fill_n(offset_point, 3, 0.0);
  *offset_parm = 0.0;
  // A raise ends here and becomes return value 1. Both samples are copied anew in each call, so a
  // scan over the base pays for that copy at each slot.
  const int code = Vorn::Error::report_and_continue(kLoopsUnit, __LINE__, [&] {
    loops_correspond(tols, x, base, offset, p, refine, false, distance, base_point, offset_point, offset_parm);
  });
  return code != 0 ? 1 : 0;
}

// The mirror of the function above: q runs along the offset, the two samples and their point
// outputs change places, and the ray is reversed so that it leads from the offset back to the
// base.
int ARC_SPLINE_correspond_offset_pt_to_base_xy(const double* tols, double x, curvsamp_s* base, curvsamp_s* offset,
                                               double q, int refine, double* distance, double base_point[3],
                                               double* base_parm, double offset_point[3]) {
  *distance = 0.0;
  std::fill_n(base_point, 3, 0.0);
  std::fill_n(offset_point, 3, 0.0);
  *base_parm = 0.0;
  const int code = Vorn::Error::report_and_continue(kLoopsUnit, __LINE__, [&] {
    loops_correspond(tols, x, offset, base, q, refine, true, distance, offset_point, base_point, base_parm);
  });
  return code != 0 ? 1 : 0;
}

// A max_count of 0 or less asks for the whole run. When no slot is out of loops the result is
// still 0, with first and last at -1 and count 0.
int ARC_SPLINE_ask_consecutive_base_pts_out_of_loops(const double* tols, double x, curvsamp_s* base,
                                                     curvsamp_s* offset, int start, int max_count, char direction,
                                                     int* first, int* last, int* count) {
  int result = 0;
  const int code = Vorn::Error::report_and_continue(kLoopsUnit, __LINE__, [&] {
    result = loops_scan(tols, x, base, offset, start, max_count, direction, first, last, count);
  });
  return code != 0 ? loops_code(code) : result;
}

// On success the caller owns flags, one entry for each slot 0 .. last. The closing slot of a
// periodic base is not scanned and keeps 0. run is the longest stretch in plain slot order and is
// not joined across the seam.
int ARC_SPLINE_ask_points_free_of_loops_xy(const double* tols, double x, curvsamp_s* base, curvsamp_s* offset,
                                           int** flags, int* count, int run[2]) {
  *flags = nullptr;
  *count = 0;
  run[0] = run[1] = -1;
  Vorn::PoolArray<int> marks;
  int result = 0;
  const int code = Vorn::Error::report_and_continue(kLoopsUnit, __LINE__, [&] {
    if (!base || !offset) LOOPS_RAISE(OPTCRV_ERR, "Invalid input.");
    const int n = base->last;
    const int scan_last = OPTCRV_curvsamp_is_periodic(base, 0, tols) != 0 ? n - 1 : n;
    marks.reset(static_cast<int*>(SM_alloc(sizeof(int) * (n + 1))));
    for (int j = 0; j <= n; ++j) marks[j] = 0;
    const std::vector<double> b = loops_points(offset);
    int cur_first = -1, cur_len = 0, best_len = 0;
    for (int j = 0; j <= scan_last; ++j) {
      const double p[3] = {base->points[j].x, base->points[j].y, 0.0};
      double s = 0.0, foot[3], d = 0.0;
      if (FACETOPS_pt_polygon_dist_xy(p, offset->last + 1, b.data(), &s, foot, &d) != 0)
        LOOPS_RAISE(OPTCRV_ERR, "Invalid input.");
      const int c = loops_classify(d, x, tols[2]);
      if (c < 0) {
        result = ARC_SPLINE_ERR_infeasible_offset;
        break;
      }
      if (c > 0) {
        // A loop slot closes the current run. For marks 1 1 0 1 1 1 0 the runs are 0 .. 1 and 3 ..
        // 5, and run becomes 3, 5. Of equally long runs the earlier one stays.
        if (cur_len > best_len) best_len = cur_len, run[0] = cur_first, run[1] = cur_first + cur_len - 1;
        cur_len = 0;
        continue;
      }
      marks[j] = 1;
      ++*count;
      if (cur_len++ == 0) cur_first = j;
    }
    // A run that reaches the last scanned slot has no loop slot behind it to close it, so it is
    // compared here.
    if (result == 0 && cur_len > best_len) run[0] = cur_first, run[1] = cur_first + cur_len - 1;
  });
  if (code != 0 || result != 0) {
    *count = 0;
    run[0] = run[1] = -1;
    return code != 0 ? loops_code(code) : result;
  }
  *flags = marks.release();
  return 0;
}

// Scans run after run, each from the slot behind the previous one. The caller owns the array of
// first and last pairs; longest is the index of a pair, not a slot.
int ARC_SPLINE_ask_all_intervals_of_base_pts_out_of_loops(const double* tols, double x, curvsamp_s* base,
                                                          curvsamp_s* offset, int* n_intervals, int** intervals,
                                                          int* longest) {
  *n_intervals = 0;
  *intervals = nullptr;
  *longest = -1;
  std::vector<int> found;
  int best = -1, best_slots = 0;
  const auto store = [&](int f, int l, int n) {
    found.push_back(f);
    found.push_back(l);
    const int slots = loops_slots_of(f, l, n);
    if (slots > best_slots) best_slots = slots, best = static_cast<int>(found.size()) / 2 - 1;
  };
  const int code = Vorn::Error::report_and_continue(kLoopsUnit, __LINE__, [&] {
    if (!base || !offset) LOOPS_RAISE(OPTCRV_ERR, "Invalid input.");
    const int n = base->last;
    const bool periodic = OPTCRV_curvsamp_is_periodic(base, 0, tols) != 0;
    const int c = periodic ? n - 1 : n;
    int first = -1, last = -1, count = 0;
    const int r = loops_scan(tols, x, base, offset, 0, 0, 'r', &first, &last, &count);
    // A base lying wholly in loops gives no run at all, and is treated like an infeasible offset.
    if (r == ARC_SPLINE_ERR_infeasible_offset || first < 0 || last < 0)
      LOOPS_RAISE(ARC_SPLINE_ERR_infeasible_offset,
                  "The offset distance is too long, and no feasible offset was found.");
    if (first == 0 && last >= c) {
      store(0, last, n);
      return;
    }
    // A first run from slot 0 of a periodic base may be the tail of a run
    // across the seam.
    const bool held = periodic && first == 0;
    const int held_last = last;
    if (!held) store(first, last, n);
    bool merged = false;
    int previous = last;
    // Slot n need not be tried as a start: a run that ended at n - 1 ended because slot n is in a
    // loop or repeats slot 0.
    while (previous + 1 < n) {
      int f = -1, l = -1, k = 0;
      int sr = 0;
      // A failed scan ends the search unreported.
      const Vorn::Error::CatchPolicy quiet{Vorn::Error::passes_house, Vorn::Error::reports_none};
      if (Vorn::Error::firewall(kLoopsUnit, __LINE__,
                                [&] { sr = loops_scan(tols, x, base, offset, previous + 1, 0, 'r', &f, &l, &k); },
                                quiet) != 0)
        break;
      if (sr != 0 || f < 0 || l < 0) break;
      if (!periodic) {
        if (l <= previous) break;
        store(f, l, n);
        if (l >= n) break;
        previous = l;
        continue;
      }
      // Slot 0 lying between previous and f means the scan has gone round past the seam, into
      // slots that earlier scans covered.
      if (ARC_SPLINE_ask_slot_position_in_interval(0, previous, f, n) != 0) break;
      // With n = 10 and slots 0 .. 2 and 8 .. 9 free, the scan finds f = 8 and l = 2; the held run
      // is then stored as part of 8 .. 2, five slots.
      if (held && ARC_SPLINE_ask_slot_position_in_interval(0, f, l, n) != 0) {
        store(f, held_last, n);
        merged = true;
        break;
      }
      if (!held && (ARC_SPLINE_ask_slot_position_in_interval(0, f, l, n) != 0 ||
                    ARC_SPLINE_ask_slot_position_in_interval(found[0], f, l, n) != 0))
        break;
      if (l <= previous) break;
      store(f, l, n);
      previous = l;
    }
    // A held run that no run across the seam took up is an interval of its
    // own, the first in slot order.
    if (held && !merged) {
      // The pairs are stored again behind the held run, so that longest is an index in the new
      // order.
      const std::vector<int> later = found;
      found.clear();
      best = -1;
      best_slots = 0;
      store(0, held_last, n);
      for (size_t i = 0; i < later.size(); i += 2) store(later[i], later[i + 1], n);
    }
  });
  if (code != 0) return loops_code(code);
  if (found.empty()) return 0;
  *intervals = static_cast<int*>(SM_alloc(sizeof(int) * found.size()));
  for (size_t i = 0; i < found.size(); ++i) (*intervals)[i] = found[i];
  *n_intervals = static_cast<int>(found.size()) / 2;
  *longest = best;
  return 0;
}

// Place of slot a in the interval from b to c: 12 at c, 11 at b, 1 between them, 0 outside. A
// nonzero n lets the interval wrap. For b = 8, c = 2, n = 10, slots 9 and 1 give 1 and slot 5
// gives 0. The test against c comes first, so a one-slot interval gives 12.
int ARC_SPLINE_ask_slot_position_in_interval(int a, int b, int c, int n) {
  if (n != 0 && a == c) return 12;
  if (n != 0 && c < b) {
    if (a == 0 || a == n || (b < a && a < n)) return 1;
    if (a < 0) return a == b ? 11 : 0;
    if (a < c) return 1;
    return a == b ? 11 : 0;
  }
  if (c < b) return 0;
  if (a == c) return 12;
  if (a <= b) return a == b ? 11 : 0;
  if (a < c) return 1;
  return 0;
}

}  // extern "C"
