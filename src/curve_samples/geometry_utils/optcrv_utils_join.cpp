// Joining curves by smooth bridging or end to end.

#include <vector>

#include "foundry/holders.h"
#include "shapes/curve_entities.h"
#include "curves/derived/join/crv_join.h"
#include "docshape/gen_vxtpad.h"
#include "docshape/sweep_curves.h"
#include "reckon/bcurve_entity.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_utils_arrays.h"
#include "curve_samples/optcrv_utils_entities.h"
#include "curve_samples/optcrv_utils_join.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bridge.h"
#include "reckon/foot_search.h"
#include "shapes/crv_lst.h"
#include "curve_samples/geometry_utils/utils_internal.h"

using namespace optcrv;
using namespace Vorn::Math;
using optcrv_utils::discard_curve;
using optcrv_utils::free_temporary_curve;
using optcrv_utils::pool_copy;

namespace {

// Chain lists released at scope exit.
struct JoinChains {
  // The lists belong to this struct, so the two heads may be swapped, as
  // OPTCRV_join_curves_by_smooth_bridging does, and both are still released.
  CRV_LST_loop_t* first = nullptr;
  CRV_LST_loop_t* second = nullptr;
  int n_first = 0, n_second = 0;
  ~JoinChains() {
    CRV_LST_free_curve_list(first);
    CRV_LST_free_curve_list(second);
  }
};

// Working curves of a pair join, put to sleep and freed at scope exit.
struct JoinTemporaries {
  // Slot 0 holds the first working copy, slot 1 the second and slot 2 the bridge. The copies must
  // stay next to each other, because a join without a bridge passes this array with a count of 2.
  tag_t tags[3] = {0, 0, 0};
  ~JoinTemporaries() {
    for (tag_t& t : tags) free_temporary_curve(&t);
  }
};

// Tells whether the curve belongs to a chain of the list; its position there is not passed on.
bool join_in_chains(const CRV_LST_loop_t* list, tag_t curve) {
  for (; list; list = list->next) {
    int at;
    if (OPTCRV_wb_entity_is_in_array(list->count, list->curves, curve, &at)) return true;
  }
  return false;
}

// The pair join that must give a curve.
tag_t join_pair_or_raise(const double* tols, tag_t first, tag_t second) {
  tag_t joined = 0;
  const int status = OPTCRV__join_pair_of_curves_by_smooth_bridging(tols, first, second, &joined);
  // A zero tag counts as a failure even when the status does not report one.
  if (status > 0 || !joined) {
    EVM_free_wb_curve(&joined);
    OPTCRV_RAISE("The call to OPTCRV__join_pair_of_curves_by_smooth_bridging failed.");
  }
  return joined;
}

// The working copy of a curve over [t0, t1] of its data, trimmed when that
// is shorter than its range.
tag_t join_working_copy(const OZ_CURVE_struct_s* ev, const double limits[2], double t0, double t1) {
  // The cast needs ev to hold B-curve data, which the pair join ensures by opening its curves with
  // EVC_initialize_as_bcurve.
  const auto* data = static_cast<const BCURVE_DATA*>(ev->data);
  // Differences up to 1e-10 in the parameter count as the full range. With limits 0 to 1 and t1 =
  // 0.8, the 0.2 left over leads to a trimmed piece.
  if (t0 - limits[0] > 1e-10 || limits[1] - t1 > 1e-10) {
    const BCurveData piece(em0941(data, t0, t1));
    if (!piece) OPTCRV_RAISE("The curve could not be trimmed.");
    return BC_generate_eid(nullptr, piece.get(), 0);
  }
  return BC_generate_eid(nullptr, data, 0);
}

}  // namespace

extern "C" {

// Finds the closest of the four end pairings and returns its distance. A sense of -1 marks a curve
// that must be reversed for the first to end where the second starts. With reverse set and the
// distance within the limit, the curves passed in are themselves reversed; otherwise they are just
// measured.
double OPTCRV__orient_curves_by_nearest_ends(bool reverse, double limit, tag_t first, tag_t second, int* sense1,
                                             int* sense2) {
  double s1[3], e1[3], s2[3], e2[3];
  SWEEP_extract_end_pts(first, s1, e1);
  SWEEP_extract_end_pts(second, s2, e2);
  struct Pairing {
    // If s1 and e2 are nearest, both curves are reversed; if e1 and s2 are, neither is.
    const double *a, *b;
    int sense1, sense2;
  } pairings[4] = {{s1, s2, -1, 1}, {s1, e2, -1, -1}, {e1, e2, 1, -1}, {e1, s2, 1, 1}};
  double best = 1e19;
  *sense1 = *sense2 = 1;
  for (const Pairing& p : pairings) {
    const double d = h301(p.a, p.b);
    // The strict comparison lets the earlier row win a tie.
    if (d < best) {
      best = d;
      *sense1 = p.sense1;
      *sense2 = p.sense2;
    }
  }
  if (reverse && best <= limit) {
    if (*sense1 == -1) CURVE_reverse(first);
    if (*sense2 == -1) CURVE_reverse(second);
  }
  return best;
}

namespace {

// The pieces joined as free curves are: a kernel B-curve of the joined data
// (the join's code; nothing is made on a failure).
int join_as_free_curve(int n, const tag_t* pieces, const double* tols, tag_t* joined) {
  int code = 0;
  BCURVE_DATA* data = CRV_JOIN_create_joined_curve_1(n, pieces, 1, tols, nullptr, nullptr, &code);
  // A join that gives no data but reports code 0 is still returned as a failure, 2.
  if (!data) return code ? code : 2;
  *joined = BC_generate_eid(nullptr, data, 0);
  ev0952(data);
  return *joined ? 0 : 2;
}

}  // namespace

// Joins two curves into a new one and returns 0, or a nonzero code with *joined left at 0. The
// inputs are not consumed, but they may come back reversed, since they are first oriented so that
// the first ends where the second starts.
int OPTCRV__join_pair_of_curves_by_smooth_bridging(const double* tols, tag_t first, tag_t second, tag_t* joined) {
  *joined = 0;
  Curve ev1, ev2;
  JoinTemporaries temp;
  tag_t result = 0;
  int status = 0;
  // The geometry is opened after the orientation, so lim1[1] and lim2[0] are the ends that meet.
  // The meeting end of one curve is projected on the other, and a foot inside the range cuts off
  // the overhang: with limits 0 to 1 and a foot at 0.9, the first curve keeps 0 to 0.9. A failed
  // projection falls back to the end itself, which means no trim.
  const int code = VORN_REPORT_AND_CONTINUE({
    double s1[3], e1[3], s2[3], e2[3];
    SWEEP_extract_end_pts(first, s1, e1);
    SWEEP_extract_end_pts(second, s2, e2);
    const bool closed1 = h301(s1, e1) < tols[0], closed2 = h301(s2, e2) < tols[0];
    int sense1, sense2;
    double gap = OPTCRV__orient_curves_by_nearest_ends(true, 1e300, first, second, &sense1, &sense2);
    ev1.reset(EVC_initialize_as_bcurve(first));
    ev2.reset(EVC_initialize_as_bcurve(second));
    if (!ev1 || !ev2) OPTCRV_RAISE("The curve geometry is missing.");
    double lim1[2], lim2[2], end1[3], start2[3];
    EVC_ask_curve_limits(ev1.get(), lim1);
    EVC_ask_curve_limits(ev2.get(), lim2);
    evcrve(ev1.get(), 0, lim1[1], end1);
    evcrve(ev2.get(), 0, lim2[0], start2);
    double foot[7];
    const double p1 = em015c(ev1.get(), start2, foot) == 0 ? foot[0] : lim1[1];
    const double p2 = em015c(ev2.get(), end1, foot) == 0 ? foot[0] : lim2[0];
    const bool trim1 = lim1[1] - p1 > 1e-10 && p1 > lim1[0], trim2 = p2 - lim2[0] > 1e-10 && p2 < lim2[1];
    temp.tags[0] = join_working_copy(ev1.get(), lim1, lim1[0], trim1 ? p1 : lim1[1]);
    temp.tags[1] = join_working_copy(ev2.get(), lim2, trim2 ? p2 : lim2[0], lim2[1]);
    if (!temp.tags[0] || !temp.tags[1]) OPTCRV_RAISE("The working curves could not be made.");
    if ((trim1 || trim2) && gap >= tols[0]) {
      // Trimming moved the meeting ends, so the gap is measured again between the working copies
      // before choosing whether to bridge.
      double a[3], b[3], c[3], d[3];
      SWEEP_extract_end_pts(temp.tags[0], a, b);
      SWEEP_extract_end_pts(temp.tags[1], c, d);
      gap = h301(b, c);
    }
    // Whether a joint is a corner is not asked here: the pieces meet as the
    // bridge or the trimming made them.
    const double pair[2] = {tols[0], tols[1]};
    if (closed1) {
      // A closed curve has no free end to join, so the other curve alone is the result; when both
      // are closed, the second is returned. It is a copy because the working curve is freed at
      // scope exit.
      result = GEN_VXTPAD_curve_copy_asleep(temp.tags[1]);
    } else if (closed2) {
      result = GEN_VXTPAD_curve_copy_asleep(temp.tags[0]);
    } else if (gap >= tols[0]) {
      const int continuity[2] = {1, 0}, flags[2] = {1, 0};
      // The bridge is attached to the full curves at the parameters where the working copies end,
      // so that it meets the trimmed pieces.
      const BCRVFIT_end_data_s on1{ev1.get(), trim1 ? p1 : lim1[1], -1}, on2{ev2.get(), trim2 ? p2 : lim2[0], 1};
      if (BCRVFIT_cre_bridge_curve(1, continuity, flags, &on1, &on2, &temp.tags[2]) != 0 || !temp.tags[2])
        OPTCRV_RAISE("The call to BCRVFIT_cre_bridge_curve failed.");
      // The bridge goes in the middle because the pieces are listed in the order in which they
      // follow one another.
      const tag_t three[3] = {temp.tags[0], temp.tags[2], temp.tags[1]};
      status = join_as_free_curve(3, three, pair, &result);
    } else {
      status = join_as_free_curve(2, temp.tags, pair, &result);
    }
  });
  // A raise shows in code and a failed join in status, so both are tested before the result is
  // handed over.
  if (code != 0 || status != 0) {
    EVM_free_wb_curve(&result);
    return code != 0 ? code : status;
  }
  *joined = result;
  return 0;
}

// Sorts the curves into chains and joins each chain of the second list from pair to pair into one
// curve. The input tags are not discarded here; that is left to OPTCRV_join_curves.
int OPTCRV_join_curves_by_smooth_bridging(const double* tols, int n, tag_t* curves, int* n_results,
                                          tag_t** results) {
  *n_results = 0;
  *results = nullptr;
  std::vector<tag_t> made;
  const int code = VORN_REPORT_AND_CONTINUE({
    JoinChains chains;
    CRV_LST_make_loops(curves, n, 0, tols[2], &chains.n_first, &chains.first, &chains.n_second, &chains.second);
    if (chains.n_second == 0) {
      if (chains.n_first == 0) OPTCRV_RAISE("No curves were found.");
      // With an empty second list the first takes its place. Its count is then 0, so the
      // attachment of end curves below does not apply.
      std::swap(chains.first, chains.second);
      std::swap(chains.n_first, chains.n_second);
    }
    const tag_t first_curve = curves[0], last_curve = curves[n - 1];
    bool attach_first = false, attach_last = false;
    if (chains.n_first > 0 && chains.n_second == 1) {
      attach_first = join_in_chains(chains.first, first_curve);
      attach_last = join_in_chains(chains.first, last_curve);
    }
    for (const CRV_LST_loop_t* chain = chains.second; chain; chain = chain->next) {
      Vorn::PoolArray<tag_t> tags;
      int count = 0;
      CRV_LST_get_eids_in_loop(chain, &count, tags.out());
      if (count == 1) {
        // A chain of one curve gives a copy, so that a result is not the same entity as an input.
        made.push_back(GEN_VXTPAD_curve_copy_asleep(tags[0]));
        continue;
      }
      tag_t running = tags[0];
      for (int j = 1; j < count; ++j) {
        tag_t next = join_pair_or_raise(tols, running, tags[j]);
        // At j = 1 the running curve is still an input and must be kept; from j = 2 it is an
        // intermediate made here. For three curves, the join of the first two is freed once the
        // third has been added.
        if (j > 1) free_temporary_curve(&running);
        running = next;
      }
      made.push_back(running);
    }
    if (made.size() == 1) {
      const tag_t ends[2] = {attach_first ? first_curve : 0u, attach_last ? last_curve : 0u};
      for (int k = 0; k < 2; ++k) {
        if (!ends[k]) continue;
        int a, b;
        // Passing false measures the distance without reversing either curve; an end curve farther
        // away than tols[2] is left out.
        if (OPTCRV__orient_curves_by_nearest_ends(false, tols[2], ends[k], made[0], &a, &b) > tols[2]) continue;
        // The argument order sets the place: the first input goes before the chain, the last one
        // after it.
        tag_t joined = k == 0 ? join_pair_or_raise(tols, ends[k], made[0]) : join_pair_or_raise(tols, made[0], ends[k]);
        free_temporary_curve(&made[0]);
        made[0] = joined;
      }
    }
  });
  *n_results = static_cast<int>(made.size());
  *results = pool_copy(made);
  // The results are filled in on a failure too, so the caller has to dispose of the curves already
  // made, as OPTCRV_join_curves does.
  return code;
}

// Combines the curves in the given order and direction, without orienting them, and fills gaps
// wider than tol with straight segments. Returns 0 on success, 1 when the combining failed and 2
// for other failures.
int OPTCRV__join_curves_end_to_end(int n, const tag_t* curves, int option, double tol, tag_t* joined) {
  *joined = 0;
  std::vector<tag_t> work;
  bool combine_failed = false;
  // Tells the caller's curves from the segments made here, which share the work list.
  auto is_input = [&](tag_t t) {
    for (int i = 0; i < n; ++i)
      if (curves[i] == t) return true;
    return false;
  };
  const int code = VORN_REPORT_AND_CONTINUE({
    if (n < 1 || !curves || !curves[0]) OPTCRV_RAISE("The curves are missing.");
    work.reserve(2 * n);
    work.push_back(curves[0]);
    double ends[6];
    OPTCRV_extract_end_pts_of_curve(curves[0], ends);
    double previous[3] = {ends[3], ends[4], ends[5]};
    for (int i = 1; i < n && curves[i]; ++i) {
      OPTCRV_extract_end_pts_of_curve(curves[i], ends);
      // The first three values of ends are the start of this curve and the last three its end, so
      // the gap is measured from the end of the curve before.
      if (h301(previous, ends) > tol) {
        tag_t gap = 0;
        OPTCRV_cre_eid_of_strt_seg(previous, ends, tol, &gap);
        if (gap) work.push_back(gap);
      }
      work.push_back(curves[i]);
      copy(ends + 3, previous);
    }
    if (work.size() > 1) {
      tag_t result = 0;
      const int status = GEN_VXTPAD_combine_curves(static_cast<int>(work.size()), work.data(), option, tol, &result);
      RM_condemn_entity_quick(result);
      if (status != 0) {
        discard_curve(result);
        // The flag outlives the raise, which is how the return at the end can tell 1 from 2.
        combine_failed = true;
        OPTCRV_RAISE("The call to GEN_VXTPAD_combine_curves failed.");
      }
      *joined = result;
    } else {
      *joined = GEN_VXTPAD_curve_copy_asleep(work[0]);
    }
  });
  // This runs after success and failure alike. With work holding c0, a segment, c1 and c2, the
  // segment alone is discarded.
  for (tag_t t : work)
    if (!is_input(t)) discard_curve(t);
  if (code == 0) return 0;
  return combine_failed ? 1 : 2;
}

// Replaces the input curves by their join: method 1 bridges smoothly, 2 and 3 join end to end. The
// inputs are discarded last, so when a join raises, the caller still holds their tags.
void OPTCRV_join_curves(int n, tag_t* curves, int method, const double* tols, int* n_results, tag_t** results) {
  *n_results = 0;
  *results = nullptr;
  if (n < 1) return;
  std::vector<tag_t> made;
  if (n > 1) {
    if (method == 1) {
      int count = 0;
      Vorn::PoolArray<tag_t> out;
      const int status = OPTCRV_join_curves_by_smooth_bridging(tols, n, curves, &count, out.out());
      if (status != 0) {
        // The array holder frees the array, not the curves in it, so partial results are discarded
        // one by one before raising.
        for (int i = 0; i < count; ++i) discard_curve(out[i]);
        OPTCRV_RAISE("The call to OPTCRV_join_curves_by_smooth_bridging failed.");
      }
      made.assign(out.get(), out.get() + count);
    } else if (method == 2 || method == 3) {
      tag_t joined = 0;
      if (OPTCRV__join_curves_end_to_end(n, curves, 11, tols[0], &joined) != 0)
        OPTCRV_RAISE("The call to OPTCRV__join_curves_end_to_end failed.");
      made.push_back(joined);
    } else {
      OPTCRV_RAISE("Unrecognizable joining method.");
    }
    for (tag_t t : made) RM_condemn_entity_quick(t);
  } else {
    // A single curve is copied because the loop below discards the input itself.
    made.push_back(GEN_VXTPAD_curve_copy_asleep(curves[0]));
  }
  for (int i = 0; i < n; ++i) {
    discard_curve(curves[i]);
    // Zeroing the slots keeps the caller's array from holding tags of discarded curves.
    curves[i] = 0;
  }
  *n_results = static_cast<int>(made.size());
  *results = pool_copy(made);
}

}  // extern "C"
