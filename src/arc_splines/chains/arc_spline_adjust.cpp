// Adjustment of arc-spline chains: arcs that are rather straights become
// straights, steep straights are found, and a 3D chain whose segments are
// all long enough gets its curve.

#include <algorithm>
#include <cmath>

#include "arc_splines/arc_spline_internal.h"
#include "arc_splines/arc_spline_penta.h"
#include "arc_splines/arc_spline_simplify.h"

using namespace arcspl;

namespace {

// Inclination in (-180, 180].
double adjust_signed_angle(double a) {
  // fmod keeps the sign of its argument, so a negative rest is lifted by one turn before the upper
  // half is folded down: 350 gives -10, -190 gives 170, and 180 stays 180.
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360.0;
  return a > 180.0 ? a - 360.0 : a;
}

// Arcs right after slot k sharing the first one's orientation.
int adjust_arcs_after(const ARC_SPLINE_seg_chain_2d_s* chain, int k, int last) {
  // last is the 1-based index of the last segment, which makes it the exclusive bound for slots.
  // An empty slot, a straight or a change of orientation ends the count, so only an unbroken run
  // right behind k is counted.
  int n = 0, o = 0;
  for (int s = k + 1; s < last; ++s) {
    const ARC_SPLINE_1_seg_2d_s* seg = chain->segs[s];
    if (!seg || seg->type != 1) break;
    if (n == 0) o = seg->orientation;
    else if (seg->orientation != o) break;
    ++n;
  }
  return n;
}

}  // namespace

extern "C" {

// Walks the straights from slot from on. The first one becomes before, and each later one is
// tested: it is found when it is steep or when more than one arc of equal orientation lies in a
// row on either side of it. Otherwise it becomes the new before and the walk goes on. All results
// are 0-based slots, with -1 for none, and a null chain or a limit near zero finds nothing.
void ARC_SPLINE_find_straight_to_adjust_2d(const ARC_SPLINE_seg_chain_2d_s* chain, int from, double limit, int* found,
                                           int* before, int* after, int* count_before, int* count_after,
                                           bool* steep) {
  *found = *before = *after = -1;
  *count_before = *count_after = 0;
  *steep = false;
  if (!chain || limit <= 1e-10) return;
  int type = 0;
  const int L = ARC_SPLINE_ask_last_seg_index_2d(chain, &type);
  for (int s = from; s < L; ++s) {
    const ARC_SPLINE_1_seg_2d_s* seg = chain->segs[s];
    if (!seg || seg->type != 0) continue;
    if (*before < 0) {
      *before = s;
      continue;
    }
    *count_before = adjust_arcs_after(chain, *before, L);
    *count_after = adjust_arcs_after(chain, s, L);
    *after = -1;
    // The search starts behind the counted arcs and passes over further arcs of the other
    // orientation until a straight closes the stretch. Without such a straight after stays -1,
    // which the caller takes as the end of its work.
    for (int k = s + 1 + *count_after; k < L && *count_after > 0; ++k)
      if (chain->segs[k] && chain->segs[k]->type == 0) {
        *after = k;
        break;
      }
    // S followed directly by a straight: the stretch ends at S, or at that
    // straight when S follows "before" directly.
    if (*count_after == 0 && s + 1 < L && chain->segs[s + 1] && chain->segs[s + 1]->type == 0)
      *after = s == *before + 1 ? s + 1 : s;
    // With a limit of 5, inclinations beyond 85 degrees either way are steep, and so is a backward
    // one such as 100 or -170.
    if (std::fabs(adjust_signed_angle(seg->start_angle)) > std::fabs(90.0 - limit)) {
      *found = s;
      *steep = true;
      return;
    }
    if (*count_before > 1 || *count_after > 1) {
      *found = s;
      return;
    }
    *before = s;
  }
}

// On entry flag holds the mode, on return the result. Arcs are tested first, because an arc turned
// into a straight here can then take part in the adjustment of the straights. That second pass
// needs a positive settings[4] and a positive mode; without them the result is 1.
void ARC_SPLINE_adjust_seg_chain_2d(ARC_SPLINE_seg_chain_2d_s* chain, const double* settings, int* flag) {
  ARCSPL_REQUIRE(kDataOps, chain, "seg_chain_2d");
  ARCSPL_REQUIRE(kDataOps, settings && flag, "The adjustment parameters are missing.");
  const int mode = *flag;
  bool changed = false;
  for (int k = 0; k < chain->slot_count; ++k) {
    const int type = chain->segs[k] ? chain->segs[k]->type : -1;
    int st = 0;
    ARC_SPLINE_ask_is_arc_rather_strt_2d(chain->segs[k], settings, &st);
    if (st > 0) ARCSPL_RAISE(kDataOps, "The called function ARC_SPLINE_ask_is_arc_rather_strt_2d failed.");
    // The segment is rewritten in place, so comparing with the type saved before the call is what
    // reveals the change.
    changed = changed || (chain->segs[k] && chain->segs[k]->type != type);
  }
  if (changed) {
    // A straight along the chord is shorter than its arc.
    int st = 0;
    ARC_SPLINE_cre_global_parms_of_seg_chain_2d(chain, &st);
  }
  *flag = mode;
  if (settings[4] > 0.0 && mode > 0) ARC_SPLINE_adjust_straights_of_seg_chain_2d(chain, settings, flag);
  else *flag = 1;
}

// Each round finds one straight, replaces the stretch from before to after by a fitted one, and
// resumes behind it. A result of 1 means the walk ended normally, 0 that a steep straight had no
// closing straight behind it, and otherwise the fit's own count below 1 is passed on.
void ARC_SPLINE_adjust_straights_of_seg_chain_2d(ARC_SPLINE_seg_chain_2d_s* chain, const double* settings,
                                                 int* flag) {
  ARCSPL_REQUIRE(kDataOps, settings && flag, "The adjustment parameters are missing.");
  const int mode = *flag;
  *flag = 1;
  if (!chain || !(settings[4] > 0.0)) return;
  int type = 0;
  int L0 = ARC_SPLINE_ask_last_seg_index_2d(chain, &type);
  const double tols[5] = {settings[0], settings[1], settings[3], settings[4], 40.0 * settings[0]};
  int from = 0;
  // The bound ends the loop even if the fits keep producing new candidates.
  for (int round = 0; round < 1001; ++round) {
    int found, before, after, cb, ca;
    bool steep = false;
    ARC_SPLINE_find_straight_to_adjust_2d(chain, from, settings[4], &found, &before, &after, &cb, &ca, &steep);
    if (found < 0 || after < 0) {
      if (steep) *flag = 0;
      return;
    }
    // Mode 1 changes steep straights only. The scan restarts at after, so that straight serves as
    // before in the next round.
    if (mode == 1 && !steep) {
      from = after;
      continue;
    }
    // The fit gets the smallest radius of the arcs between before and found, but at least
    // settings[3]. With settings[3] at 5, radii 12 and 8 give 8, while radii 12 and 3 give 5. If
    // no arc lies between, the start value remains and settings[3] is used.
    double r = ARC_SPLINE_STRAIGHT_RADIUS;
    for (int k = before + 1; k < found; ++k) {
      if (!chain->segs[k] || chain->segs[k]->type != 1) continue;
      int t = 0, st = 0;
      const double rk = ARC_SPLINE_ask_ith_seg_radius_2d(k + 1, chain, &t, &st);
      if (st != 0) ARCSPL_RAISE(kDataOps, "The cal to ARC_SPLINE_fit_penta_arc_to_curve_part_2d failed.");
      r = std::min(r, rk);
    }
    if (r < settings[3] || r == ARC_SPLINE_STRAIGHT_RADIUS) r = settings[3];
    double angle = adjust_signed_angle(chain->segs[found]->start_angle);
    const double limit = std::fabs(90.0 - settings[4]);
    // A steep angle is pulled back to the limit with its sign kept: for settings[4] = 5, 92
    // becomes 85 and -88 becomes -85.
    if (std::fabs(angle) > limit) angle = angle < 0 ? -limit : limit;
    int created = 0, failure = 0;
    ARC_SPLINE_fit_penta_arc_to_curve_part_2d(chain, before, after, 0, -1.0, -1.0, tols, r, angle, -1.0, -1.0, &created,
                                              &failure);
    if (failure != 0) ARCSPL_RAISE(kDataOps, "The cal to ARC_SPLINE_fit_penta_arc_to_curve_part_2d failed.");
    if (created < 1) {
      *flag = created;
      return;
    }
    const int L = ARC_SPLINE_ask_last_seg_index_2d(chain, &type);
    // The fit can change the number of segments, so the old slot is shifted by the difference.
    // With after at 6 and a last index going from 9 to 11, the scan resumes at slot 8.
    from = after + (L - L0);
    L0 = L;
  }
}

// True when the chain has slots and no segment is shorter than min_length; a length equal to it is
// not short. The shortest slot is reported 0-based, and the first one wins among equals.
bool ARC_SPLINE_count_short_segs_2d(const ARC_SPLINE_seg_chain_2d_s* chain, double min_length, int* count,
                                    double* shortest, int* shortest_slot) {
  *count = 0;
  *shortest = ARC_SPLINE_STRAIGHT_RADIUS;
  *shortest_slot = -1;
  if (!chain || chain->slot_count < 1) return false;
  for (int k = 0; k < chain->slot_count; ++k) {
    if (!chain->segs[k]) continue;  // empty slots are no segments
    const double len = ARC_SPLINE_ask_arcl_of_ith_seg_2d_2(k + 1, chain);
    if (len < min_length) ++*count;
    if (len < *shortest) *shortest = len, *shortest_slot = k;
  }
  return *count == 0;
}

// The curve is rebuilt only after the 2D adjustment reported at least 1 and every segment reaches
// settings[0]. One shorter segment turns the result into 0 and no curve is made.
void ARC_SPLINE_adjust_seg_chain_3d(ARC_SPLINE_seg_chain_3d_s* chain, const double* settings, int* flag) {
  ARCSPL_REQUIRE(kDataOps, chain && chain->seg_chain_2d, "seg_chain_3d");
  ARCSPL_REQUIRE(kDataOps, settings && flag, "The adjustment parameters are missing.");
  ARC_SPLINE_adjust_seg_chain_2d(chain->seg_chain_2d, settings, flag);
  if (*flag < 1) return;
  int count = 0, slot = -1;
  double shortest = 0;
  if (ARC_SPLINE_count_short_segs_2d(chain->seg_chain_2d, settings[0], &count, &shortest, &slot))
    ARC_SPLINE_cre_tag_under_seg_chain_3d(settings[0], chain);
  else
    *flag = 0;
}

}  // extern "C"
