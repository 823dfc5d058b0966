// Alternating straight-arc form: orientation lookups near a segment,
// degenerate segments, and bringing a chain into the form straight, arc,
// straight, ..., arc, straight.

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "arc_splines/arc_spline_internal.h"
#include "document/update.h"

using namespace arcspl;

namespace {

bool alt_is_oriented_arc(const ARC_SPLINE_1_seg_2d_s* s) { return s && s->type >= 1 && s->orientation != 0; }

// The orientation a zero-sweep arc takes at position i: opposite to the
// nearest arc before it, else from the lookup with the chord fallback.
int alt_degenerate_orientation(const std::function<int(int mode, int* status)>& lookup) {
  // The nearest arc behind with orientation 1 gives -1. If only a later arc exists, its
  // orientation is reversed too. Status 1 says that no arc was found and the chord decided, and
  // that answer is taken as it is, since there is no neighbour to oppose.
  int st = 0;
  const int before = lookup(-1, &st);
  if (before != 0) return -before;
  const int any = lookup(10, &st);
  return st == 1 ? any : -any;
}

// Takes over seg. It is released only after the insert succeeded, because from then on the chain
// holds it.
void alt_append(ARC_SPLINE_seg_chain_2d_s* chain, ARC_SPLINE_1_seg_2d_s* seg, const char* message) {
  Seg owned(seg);
  int st = 0;
  ARC_SPLINE_1_seg_2d_s* p = owned.get();
  ARC_SPLINE_insert_in_seg_chain_2d(chain, &p, 2, &st);
  if (st) ARCSPL_RAISE(kDataOps, message);
  owned.release();
}

// Points a and b may coincide; the segment then has no length and its tangent can come only from
// direction. The caller owns the result.
ARC_SPLINE_1_seg_2d_s* alt_straight(const double* a, const double* b, const double* direction) {
  Seg s;
  ARC_SPLINE_allo_1_seg_2d(s.slot());
  ARC_SPLINE_cre_strt_seg_2d(a, b, direction, s.get());
  return s.release();
}

// The sweep is in degrees, and 0 makes a degenerate arc that still carries a radius and an
// orientation. The caller owns the result.
ARC_SPLINE_1_seg_2d_s* alt_arc(const double* p, const double* t, double sweep, double radius, int orientation) {
  Seg s;
  ARC_SPLINE_allo_1_seg_2d(s.slot());
  if (ARC_SPLINE_cre_arc_seg_2d(p, t, sweep, radius, orientation, s.get(), nullptr, nullptr))
    ARCSPL_RAISE(kDataOps, "The call to ARC_SPLINE_cre_arc_seg_2d failed.");
  return s.release();
}

// Even slots must hold straights and odd slots arcs, and a chain of two or more must end in a
// straight. So straight, arc, straight passes, while straight, arc does not. Empty slots inside
// the run are passed over.
bool alt_is_alternating(const ARC_SPLINE_seg_chain_2d_s* chain, int n) {
  for (int k = 0; k < n; ++k) {
    const ARC_SPLINE_1_seg_2d_s* s = chain->segs[k];
    if (!s) continue;
    if (k % 2 == 0 && s->type != 0) return false;
    if (k % 2 == 1 && s->type != 1) return false;
  }
  return n < 2 || (chain->segs[n - 1] && chain->segs[n - 1]->type == 0);
}

// Orientation lookup in the chain being made alternating (its chord fallback
// is the section y in 2D, the absolute z for a 3D chain).
using AltLookup = std::function<int(int i, int mode, int* status)>;

// "The kth call to ARC_SPLINE_insert_in_seg_chain_2d failed." (k = 1 to 7)
// or its 3D name.
const char* alt_insert_message(int k, bool three_d) {
  static const char* const k2d[7] = {
      "The 1st call to ARC_SPLINE_insert_in_seg_chain_2d failed.",
      "The 2nd call to ARC_SPLINE_insert_in_seg_chain_2d failed.",
      "The 3rd call to ARC_SPLINE_insert_in_seg_chain_2d failed.",
      "The 4th call to ARC_SPLINE_insert_in_seg_chain_2d failed.",
      "The 5th call to ARC_SPLINE_insert_in_seg_chain_2d failed.",
      "The 6th call to ARC_SPLINE_insert_in_seg_chain_2d failed.",
      "The 7th call to ARC_SPLINE_insert_in_seg_chain_2d failed.",
  };
  static const char* const k3d[7] = {
      "The 1st call to ARC_SPLINE_insert_in_seg_chain_3d failed.",
      "The 2nd call to ARC_SPLINE_insert_in_seg_chain_3d failed.",
      "The 3rd call to ARC_SPLINE_insert_in_seg_chain_3d failed.",
      "The 4th call to ARC_SPLINE_insert_in_seg_chain_3d failed.",
      "The 5th call to ARC_SPLINE_insert_in_seg_chain_3d failed.",
      "The 6th call to ARC_SPLINE_insert_in_seg_chain_3d failed.",
      "The 7th call to ARC_SPLINE_insert_in_seg_chain_3d failed.",
  };
  return (three_d ? k3d : k2d)[k - 1];
}

// Builds the alternating copy of chain; the chain itself is not changed.
ARC_SPLINE_seg_chain_2d_s* alt_build(double radius, int min_count, const ARC_SPLINE_seg_chain_2d_s* chain, int n,
                                     const AltLookup& old_lookup, bool three_d) {
  auto msg = [three_d](int k) { return alt_insert_message(k, three_d); };
  Chain2d made;
  // Room for the worst case, a chain of arcs only: every arc needs a straight in front and the
  // last one a straight behind. Two arcs become straight, arc, straight, arc, straight, which is 2
  // * 2 + 1 = 5 slots.
  ARC_SPLINE_allo_seg_chain_2d(std::max(min_count + 2, 2 * n + 1), made.slot());
  SegData first;
  if (!read_seg_data(1, chain, &first)) ARCSPL_RAISE(kDataOps, "The 1st call to ARC_SPLINE_ask_ith_seg_2d_data failed.");
  int next = 1;
  // The copy has to open with a straight. A leading arc therefore gets a zero-length one at its
  // start point with its start tangent, and the loop below then begins with the arc itself.
  if (first.type == 0) {
    alt_append(made.get(), alt_straight(first.start, first.end, first.start_tangent), msg(1));
    next = 2;
  } else {
    alt_append(made.get(), alt_straight(first.start, first.start, first.start_tangent), msg(1));
  }
  // x counts the segments in the copy. The form makes its parity tell what comes last: odd means a
  // straight, even means an arc.
  int x = 1;
  // A single straight is extended to straight, zero-sweep arc, zero-length straight. The loop
  // would add nothing to it, so this case is finished here.
  if (n == 1 && first.type == 0) {
    int st = 0;
    const int o = old_lookup(1, 10, &st);
    alt_append(made.get(), alt_arc(first.end, first.end_tangent, 0.0, radius, o == 0 ? 1 : o), msg(6));
    ARC_SPLINE_insert_1_degenerate_seg_2d(0.0, 0, -1, made.get());
    return made.release();
  }
  for (int j = next; j <= n; ++j) {
    // Empty slots are dropped, so the copy has no gaps even if the old chain has some.
    if (!chain->segs[j - 1]) continue;
    SegData d;
    if (!read_seg_data(j, chain, &d)) ARCSPL_RAISE(kDataOps, "The 2nd call to ARC_SPLINE_ask_ith_seg_2d_data failed.");
    const bool arc = d.type == 1;
    // The arc is rebuilt from its data: angles 30 and 75 with curvature 0.02 give a sweep of 45
    // and a radius of 50. A curvature near zero has no usable radius and raises instead.
    auto remade_arc = [&] {
      if (std::fabs(d.curvature) < 1e-10) ARCSPL_RAISE(kDataOps, "The circular arc is flat.");
      return alt_arc(d.start, d.start_tangent, std::fabs(d.angles[1] - d.angles[0]), 1.0 / std::fabs(d.curvature),
                     d.orientation);
    };
    // Behind an arc a straight fits as it is, but a second arc needs a zero-length straight
    // between the two, placed at the point where they meet.
    if (x % 2 == 0) {
      if (!arc) {
        alt_append(made.get(), alt_straight(d.start, d.end, d.start_tangent), msg(2));
        x += 1;
      } else {
        alt_append(made.get(), alt_straight(d.start, d.start, d.start_tangent), msg(3));
        alt_append(made.get(), remade_arc(), msg(4));
        x += 2;
      }
    } else if (arc) {
      alt_append(made.get(), remade_arc(), msg(5));
      x += 1;
    } else {
      // Two straights in a row need a zero-sweep arc between them. The look backwards goes to the
      // copy at x, because arcs inserted earlier exist only there; the wider look goes to the old
      // chain at j, where the later segments are. Three straights in a row thus get two inserted
      // arcs of opposite orientation.
      ARC_SPLINE_seg_chain_2d_s* m = made.get();
      const int o = alt_degenerate_orientation([&](int mode, int* st) {
        if (mode == -1) return ARC_SPLINE_ask_orientation_near_seg_2d(m, x, -1, st);
        return old_lookup(j, mode, st);
      });
      alt_append(m, alt_arc(d.start, d.start_tangent, 0.0, radius, o == 0 ? 1 : o), msg(6));
      alt_append(m, alt_straight(d.start, d.end, d.start_tangent), msg(7));
      x += 2;
    }
  }
  // An even count means that the copy ends in an arc, so a zero-length straight closes it.
  if (x % 2 == 0) ARC_SPLINE_insert_1_degenerate_seg_2d(0.0, 0, -1, made.get());
  return made.release();
}

// The alternating form of chain, or null when it is in that form already
// (or empty); the chain itself is not changed.
ARC_SPLINE_seg_chain_2d_s* alt_make(double radius, int min_count, const ARC_SPLINE_seg_chain_2d_s* chain,
                                    const AltLookup& old_lookup, bool three_d) {
  int type = 0;
  const int n = ARC_SPLINE_ask_last_seg_index_2d(chain, &type);
  // A lone straight passes the alternation test, yet it is still built out to three segments; a
  // lone arc fails the test and is built out as well.
  if (n == 0 || (alt_is_alternating(chain, n) && !(n == 1 && type == 0))) return nullptr;
  return alt_build(radius, min_count, chain, n, old_lookup, three_d);
}

}  // namespace

extern "C" {

// Segment i (1-based) answers itself if it is an oriented arc. Otherwise a negative mode looks
// only backwards, mode 1 only forwards, mode 0 takes the nearer side, and mode 10 does the same
// but falls back to the chord. The result is 0 when nothing is found, and status becomes 1 only
// for the chord fallback.
int ARC_SPLINE_ask_orientation_near_seg_2d(const ARC_SPLINE_seg_chain_2d_s* chain, int i, int mode, int* status) {
  *status = 0;
  ARCSPL_REQUIRE(kDataOps, chain, "The input 2d section pointer is null.");
  if (i < 1) ARCSPL_RAISE(kDataOps, "Segment index is zero.");
  if (i > chain->slot_count) ARCSPL_RAISE(kDataOps, "Segment index too large.");
  if (alt_is_oriented_arc(chain->segs[i - 1])) return chain->segs[i - 1]->orientation;
  int back = -1;
  if (mode <= 0 || mode == 10)
    for (int k = i - 2; k >= 0; --k)
      if (alt_is_oriented_arc(chain->segs[k])) {
        back = k;
        break;
      }
  if (mode == -1) return back >= 0 ? chain->segs[back]->orientation : 0;
  if (mode < -1) return back >= 0 ? chain->segs[back]->orientation : 0;
  if (mode == 0 || mode == 1 || mode == 10)
    for (int f = i; f < chain->slot_count; ++f)
      if (alt_is_oriented_arc(chain->segs[f])) {
        // Both distances are counted from slot i - 1, and the arc behind wins only when it is
        // strictly nearer. For i = 5 with arcs in slots 2 and 6 both distances are 2, so the one
        // in slot 6 is returned.
        if (mode != 1 && back >= 0 && (i - 1 - back) < (f - i + 1)) return chain->segs[back]->orientation;
        return chain->segs[f]->orientation;
      }
  if (back >= 0) return chain->segs[back]->orientation;
  if (mode != 10) return 0;
  *status = 1;
  double a[2], at[2], b[2], bt[2], len = 0;
  int last = 0;
  ARC_SPLINE_ask_end_pts_of_seg_chain_2d(chain, a, at, b, bt, &last, &len);
  // A chain that rises in section y turns positive; equal heights count as falling and give -1.
  return b[1] > a[1] ? 1 : -1;
}

int ARC_SPLINE_ask_orientation_near_seg_3d(const ARC_SPLINE_seg_chain_3d_s* chain, int i, int mode, int* status) {
  *status = 0;
  ARCSPL_REQUIRE(kDataOps, chain, "The input 3d section pointer is null.");
  if (i < 1) ARCSPL_RAISE(kDataOps, "Segment index is zero.");
  ARCSPL_REQUIRE(kDataOps, chain->seg_chain_2d, "The input 2d section pointer is null.");
  const int o = ARC_SPLINE_ask_orientation_near_seg_2d(chain->seg_chain_2d, i, mode, status);
  // An orientation taken from a real arc holds in 3D as well. Only the chord guess is replaced,
  // since the section's y need not point along absolute z.
  if (*status != 1) return o;
  // The chord decides by the absolute z of the chain's ends.
  double a[3], at[3], b[3], bt[3], len = 0;
  int last = 0;
  ARC_SPLINE_ask_end_pts_of_seg_chain_3d(chain, a, at, b, bt, &last, &len);
  return b[2] > a[2] ? 1 : -1;
}

void ARC_SPLINE_insert_1_degenerate_seg_3d(double curvature, int orientation, int i,
                                           ARC_SPLINE_seg_chain_3d_s* chain) {
  ARCSPL_REQUIRE(kDataOps, chain && chain->seg_chain_2d, "The input 3d section pointer is null.");
  int o = orientation;
  // Only an arc needs an orientation. It is settled here with the 3D lookup, because the 2D insert
  // would otherwise use its own fallback and compare section y instead of absolute z.
  if (curvature > 1e-10 && o == 0) {
    int type = 0;
    const int k = i == -1 ? ARC_SPLINE_ask_last_seg_index_2d(chain->seg_chain_2d, &type) : i;
    // An empty chain gives k = 0 here; the lookup is skipped and the 2D insert below raises for
    // it.
    if (k >= 1)
      o = alt_degenerate_orientation(
          [&](int mode, int* st) { return ARC_SPLINE_ask_orientation_near_seg_3d(chain, k, mode, st); });
  }
  // Appending changes the chain's run and drops its curve.
  if (i == -1 && chain->curve_tag) {
    UPDATE_log_entity_to_delete(chain->curve_tag);
    chain->curve_tag = 0;
  }
  ARC_SPLINE_insert_1_degenerate_seg_2d(curvature, o, i, chain->seg_chain_2d);
}

// Curvature above 1e-10 makes a zero-sweep arc of radius 1 / curvature, anything less a
// zero-length straight. With i = -1 it goes behind the last segment, at its end point and end
// tangent; any other i puts it in front of segment i, at that segment's start.
void ARC_SPLINE_insert_1_degenerate_seg_2d(double curvature, int orientation, int i,
                                           ARC_SPLINE_seg_chain_2d_s* chain) {
  ARCSPL_REQUIRE(kDataOps, chain, "The input 2d section pointer is null.");
  int type = 0;
  const int last = ARC_SPLINE_ask_last_seg_index_2d(chain, &type);
  if (last < 1) ARCSPL_RAISE(kDataOps, "The section contains no segments.");
  // The chain does not grow here, so one slot behind the last segment must exist for the shift or
  // the append.
  if (last >= chain->slot_count) ARCSPL_RAISE(kDataOps, "There is no slot to insert the segment.");
  const int k = i == -1 ? last : i;
  if (k < 1 || k > last) ARCSPL_RAISE(kDataOps, "Input segment index is out of limits.");
  SegData d;
  if (!read_seg_data(k, chain, &d)) ARCSPL_RAISE(kDataOps, "The 4th call to ARC_SPLINE_ask_ith_seg_2d_data failed.");
  const bool append = i == -1;
  const double* p = append ? d.end : d.start;
  const double* t = append ? d.end_tangent : d.start_tangent;
  Seg made;
  if (curvature > 1e-10) {
    int o = orientation;
    if (o == 0)
      o = alt_degenerate_orientation(
          [&](int mode, int* st) { return ARC_SPLINE_ask_orientation_near_seg_2d(chain, k, mode, st); });
    *made.slot() = alt_arc(p, t, 0.0, 1.0 / curvature, o == 0 ? 1 : o);
  } else {
    *made.slot() = alt_straight(p, p, t);
  }
  if (append) {
    alt_append(chain, made.release(), "The call to ARC_SPLINE_insert_in_seg_chain_3d failed.");
    return;
  }
  // The shift runs from the top down so that no pointer is overwritten before it is copied. With
  // last = 4 and k = 2, slots 3, 2 and 1 move to 4, 3 and 2, and slot 1 then takes the new
  // segment; its old pointer lives on in slot 2 and must not be freed.
  for (int s = last; s >= k; --s) chain->segs[s] = chain->segs[s - 1];
  chain->segs[k - 1] = made.release();
  int st = 0;
  // The slots were written directly, without the insert function, so the parameters along the
  // chain have to be renewed here.
  ARC_SPLINE_cre_global_parms_of_seg_chain_2d(chain, &st);
  if (st) ARCSPL_RAISE(kDataOps, "The call to ARC_SPLINE_cre_global_parms_of_seg_chain_2d failed.");
}

// On a change the old chain is freed and *chain points to a new one, so other pointers to the old
// chain or its segments become invalid. A chain that is empty or already in the form keeps its
// address.
void ARC_SPLINE_make_segs_alternating_in_seg_chain_2d(double radius, int min_count, const double* unused,
                                                      ARC_SPLINE_seg_chain_2d_s** chain) {
  (void)unused;
  ARCSPL_REQUIRE(kDataOps, chain && *chain, "The input 2d section pointer is null.");
  const ARC_SPLINE_seg_chain_2d_s* old = *chain;
  // The caller's chain stays whole until the new one is complete.
  ARC_SPLINE_seg_chain_2d_s* made = alt_make(
      radius, min_count, old,
      [old](int i, int mode, int* st) { return ARC_SPLINE_ask_orientation_near_seg_2d(old, i, mode, st); }, false);
  if (!made) return;
  ARC_SPLINE_free_seg_chain_2d(chain);
  *chain = made;
}

void ARC_SPLINE_make_segs_alternating(double radius, int min_count, const double* unused,
                                      ARC_SPLINE_seg_chain_3d_s** chain) {
  (void)unused;
  // The matrix is required because it is copied into the new record below.
  ARCSPL_REQUIRE(kDataOps, chain && *chain && (*chain)->seg_chain_2d && (*chain)->sec_to_abs_mtx,
                 "The input 3d section pointer is null.");
  ARC_SPLINE_seg_chain_3d_s* old = *chain;
  // The chord fallback of the lookups compares absolute z here; the caller's
  // chain stays whole until the new one is complete.
  Chain2d work(alt_make(
      radius, min_count, old->seg_chain_2d,
      [old](int i, int mode, int* st) { return ARC_SPLINE_ask_orientation_near_seg_3d(old, i, mode, st); }, true));
  // Unlike the 2D version, this one hands back a new 3D record in every case, even when the 2D
  // chain was in the form already. Callers must read *chain again and drop older pointers to it.
  Chain3d made;
  ARC_SPLINE_allo_seg_chain_3d(made.slot());
  *made->sec_to_abs_mtx = *old->sec_to_abs_mtx;
  // A chain in the form already moves over as it is.
  made->seg_chain_2d = work.get() ? work.release() : std::exchange(old->seg_chain_2d, nullptr);
  // When the 2D chain was moved over, the old record now holds null in its place, so this call
  // cannot free the segments that the new record owns.
  ARC_SPLINE_free_seg_chain_3d(chain);
  *chain = made.release();
}

}  // extern "C"
