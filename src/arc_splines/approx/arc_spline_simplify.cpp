// Simplification of arc-spline chains: merging neighbouring segments of the
// same shape pairwise, and replacing runs of similar arcs by one mono-arc.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_hermite.h"
#include "arc_splines/arc_spline_internal.h"
#include "arc_splines/arc_spline_simplify.h"
#include "reckon/facetops.h"

using namespace arcspl;

namespace {

// Shortens a chain of straights and arcs in two ways: a pairwise pass that fuses neighbours of
// like shape, and a search for longer runs that one mono-arc can cover. Both pairwise entry points
// share one pass, which moves the segments out of the old chain into a new one; one entry point
// hands back a new chain, the other keeps the caller's chain object. The run merger finds a run,
// fits and inserts the mono-arc, then calls the in-place pairwise pass before moving on. Slots are
// counted from 0, while the segment queries take numbers from 1.
constexpr const char* kApprox = "arc_spline_curve_approx_with_circles";

#define SIMP_INTERNAL(text) ERROR_internal(kApprox, __LINE__, "%s", text)

// One pairwise pass over the first n slots of chain into a new chain.
ARC_SPLINE_seg_chain_2d_s* simp_pass(const double* settings, ARC_SPLINE_seg_chain_2d_s* chain, int n, int* changed,
                                     int* placed, int* arcs) {
  // In order: the length up to which a segment is short, the largest direction difference for
  // straights, the curvature at or below which an arc is too flat to compare, and the largest
  // radius difference.
  const double L = settings[0], angle = settings[1], flat = settings[2], rtol = settings[3];
  Chain2d made;
  ARC_SPLINE_allo_seg_chain_2d(n, made.slot());
  made->reserved = chain->reserved;
  int straights = 0, count = 0, slot = 0;
  *arcs = 0;
  auto place = [&](ARC_SPLINE_1_seg_2d_s* s) {
    made->segs[slot++] = s;
    ++count;
    if (s->type == 0) ++straights;
    else if (s->type == 1) ++*arcs;
  };
  for (int j = 0; j < n; ++j) {
    // The second slot of a merged pair was emptied by the step before. A merged segment is
    // therefore not compared again in this pass.
    if (!chain->segs[j]) continue;
    if (j == n - 1) {
      place(std::exchange(chain->segs[j], nullptr));
      continue;
    }
    SegData a, b;
    // Segment numbers start at 1, so slot j is read as j + 1 and its neighbour as j + 2.
    if (!read_seg_data(j + 1, chain, &a)) SIMP_INTERNAL("The 1st call to ARC_SPLINE_ask_ith_seg_2d_data failed.");
    if (!chain->segs[j + 1] || !read_seg_data(j + 2, chain, &b))
      SIMP_INTERNAL("The 2nd call to ARC_SPLINE_ask_ith_seg_2d_data failed.");
    const bool short_a = a.length <= L, short_b = b.length <= L;
    int ta = a.type, tb = b.type;
    // Unlike kinds can merge only when exactly one of the two is short; if both are short or both
    // long, the first is passed on unmerged.
    if (ta != tb) {
      if (short_a != short_b) {
        // A short segment counts as its neighbour's kind.
        if (short_a) ta = tb, a.orientation = b.orientation;
        else tb = ta, b.orientation = a.orientation;
      } else {
        place(std::exchange(chain->segs[j], nullptr));
        if (j == n - 2) place(std::exchange(chain->segs[j + 1], nullptr));
        continue;
      }
    }
    bool merge = false;
    Seg merged;
    if (ta == 0) {
      merge = short_a || short_b || std::fabs(a.angles[0] - b.angles[0]) <= angle;
      if (merge) {
        // Along the chord: the merged straight closes on both neighbours.
        ARC_SPLINE_allo_1_seg_2d(merged.slot());
        ARC_SPLINE_cre_strt_seg_2d(a.start, b.end, nullptr, merged.get());
      }
    } else if (ta == 1) {
      // Dividing the first difference test by ca * cb turns it into a radius difference of at
      // least rtol. Both difference tests must hold to keep arcs apart. With radii 10 and 10.004
      // and rtol 0.001, the curvatures differ by 0.00004: above 0.00001 for the first test, but
      // below 0.0001 for the second, so the arcs merge.
      const double ca = std::fabs(a.curvature), cb = std::fabs(b.curvature);
      const bool separate = !short_a && !short_b &&
                            (a.orientation * b.orientation < 1 || ca <= flat || cb <= flat ||
                             (std::fabs(ca - cb) >= ca * cb * rtol && std::fabs(ca - cb) >= 0.0005 * (ca + cb)));
      merge = !separate;
      if (merge) {
        ARC_SPLINE_allo_1_seg_2d(merged.slot());
        double r = 0.0;
        // The arc is set by the start point, start tangent and end point; the end tangent of b is
        // not an input, so the direction there may change.
        if (chord_end_arc(a.start, a.start_tangent, b.end, a.orientation, &r, merged.get()))
          SIMP_INTERNAL("The call to ARC_SPLINE_cre_circle_from_chord_end_data_2d failed.");
      }
    } else {
      SIMP_INTERNAL("Unexpexted type of curve from simplification.");
    }
    if (merge) {
      ARC_SPLINE_free_1_seg_2d(&chain->segs[j]);
      ARC_SPLINE_free_1_seg_2d(&chain->segs[j + 1]);
      place(merged.release());
      *changed = 1;
    } else {
      place(std::exchange(chain->segs[j], nullptr));
      if (j == n - 2) place(std::exchange(chain->segs[j + 1], nullptr));
    }
  }
  int st = 0;
  ARC_SPLINE_cre_global_parms_of_seg_chain_2d(made.get(), &st);
  if (st) SIMP_INTERNAL("The call to ARC_SPLINE_cre_global_parms_of_seg_chain_2d failed.");
  // Fails when a placed segment is neither a straight nor an arc, since such a one raises only
  // count.
  if (count != straights + *arcs) SIMP_INTERNAL("Something went wrong with the segment counting.");
  *placed = count;
  return made.release();
}

// Counts up to the first empty slot; segments behind a gap are not seen.
int simp_leading(const ARC_SPLINE_seg_chain_2d_s* chain) {
  int n = 0;
  while (n < chain->slot_count && chain->segs[n]) ++n;
  return n;
}

}  // namespace

extern "C" {

void ARC_SPLINE_simplify_seg_pairs_2d(const double* settings, ARC_SPLINE_seg_chain_2d_s** chain, int* changed,
                                      int* segments, int* arcs) {
  *segments = *arcs = 0;
  ARCSPL_REQUIRE(kApprox, settings, "The simplification settings are missing.");
  if (!chain || !*chain) SIMP_INTERNAL("No segments were input.");
  // The input is owned here from now on and the caller's pointer is cleared, so it never refers to
  // a chain whose segments have been moved out. An empty chain is handed back before the error is
  // raised.
  Chain2d input(*chain);
  *chain = nullptr;
  const int n = simp_leading(input.get());
  if (n == 0) {
    *chain = input.release();
    SIMP_INTERNAL("No segments were input.");
  }
  *chain = simp_pass(settings, input.get(), n, changed, segments, arcs);
}

void ARC_SPLINE_simplify_seg_chain_2d(const double* settings, ARC_SPLINE_seg_chain_2d_s** chain, int* changed,
                                      int* segments, int* arcs) {
  // A pass at best halves the chain, so three passes can bring eight like segments to 4, 2 and
  // then 1. The flag is cleared each time and tells only whether the last pass merged something.
  for (int pass = 0; pass < 3; ++pass) {
    *changed = 0;
    ARC_SPLINE_simplify_seg_pairs_2d(settings, chain, changed, segments, arcs);
  }
}

void ARC_SPLINE_simplify_seg_pairs_in_place_2d(const double* settings, ARC_SPLINE_seg_chain_2d_s* chain,
                                               int* changed, int* segments, int* arcs) {
  *segments = *arcs = 0;
  ARCSPL_REQUIRE(kApprox, settings, "The simplification settings are missing.");
  int type = 0;
  const int n = chain ? ARC_SPLINE_ask_last_seg_index_2d(chain, &type) : 0;
  if (n == 0) SIMP_INTERNAL("No segments were input.");
  // The pass only ever sets the changed flag, so the caller must clear it beforehand.
  Chain2d made(simp_pass(settings, chain, n, changed, segments, arcs));
  // The new arrays go into the given chain; the emptied old ones go.
  std::swap(chain->slot_count, made->slot_count);
  std::swap(chain->global_parms, made->global_parms);
  std::swap(chain->segs, made->segs);
}

void ARC_SPLINE_ask_run_of_similar_segs_2d(const ARC_SPLINE_seg_chain_2d_s* chain, int first, const double* settings,
                                           int* last, int* count) {
  *last = first;
  *count = 1;
  if (!chain) return;
  ARCSPL_REQUIRE(kApprox, settings, "The run settings are missing.");
  // Radii are cut off at this cap, so nearly straight arcs compare as equal: with settings[2] =
  // 0.001, radii 5000 and 20000 both become 1000, giving a ratio of 1.
  const double cap = settings[2] > 0.0 ? 1.0 / settings[2] : ARC_SPLINE_STRAIGHT_RADIUS;
  auto radius = [&](int i, int* type) {
    int st = 0;
    const double r = ARC_SPLINE_ask_ith_seg_radius_2d(i, chain, type, &st);
    if (st >= 1 && st <= 3) SIMP_INTERNAL("The call to ARC_SPLINE_ask_ith_seg_radius_2d failed.");
    return std::min(r, cap);
  };
  int T = 0, type = 0;
  const double r0 = radius(first + 1, &T);
  const int o = ARC_SPLINE_ask_ith_seg_orientation_2d(first + 1, chain);
  const int L = ARC_SPLINE_ask_last_seg_index_2d(chain, &type);
  for (int k = first + 2; k <= L; ++k) {
    int st = 0;
    // A short segment joins the run whatever its kind, turning or radius.
    if (ARC_SPLINE_ask_arcl_of_ith_seg_2d(k, chain, &st) < settings[0]) {
      ++*count;
      *last = k - 1;
      continue;
    }
    int tk = 0;
    const double rk = radius(k, &tk);
    // Each segment is compared with the first of the run, not with its predecessor, so small
    // differences cannot add up along it. With a limit of 0.9, radii 10 and 12 give 0.83 and end
    // the run.
    if (tk != T || ARC_SPLINE_ask_ith_seg_orientation_2d(k, chain) != o ||
        std::min(r0, rk) / std::max(r0, rk) < settings[5]) {
      *last = k - 2;
      break;
    }
    ++*count;
    *last = k - 1;
  }
  // A run should not close on a short segment of another kind, as its end data would shape the
  // mono-arc; at most one is given back.
  if (*last > first && ARC_SPLINE_ask_ith_seg_type_2d(*last + 1, chain) != T) --*last;
}

void ARC_SPLINE_merge_runs_of_similar_arcs_2d(const double* settings, ARC_SPLINE_seg_chain_2d_s* chain) {
  if (!chain) return;
  ARCSPL_REQUIRE(kApprox, settings, "The run settings are missing.");
  double mono_tols[8] = {settings[0], settings[1], 0, settings[3], settings[4], 0, 3 * settings[0], 0.01};
  const double rmin = settings[3];
  int type = 0;
  // Bounds the loop, as the chain's length changes while it is being walked.
  const int rounds = ARC_SPLINE_ask_last_seg_index_2d(chain, &type) + 1;
  int i = 0;
  bool done = false;
  for (int round = 0; round < rounds && !done; ++round) {
    const int L = ARC_SPLINE_ask_last_seg_index_2d(chain, &type);
    if (i >= L) break;
    int last = i, count = 1;
    ARC_SPLINE_ask_run_of_similar_segs_2d(chain, i, settings, &last, &count);
    // At most one segment lies behind such a run, and one alone cannot form another, so this round
    // is the last even if the mono-arc is refused.
    if (last >= L - 2) done = true;
    if (last <= i) {
      ++i;
      continue;
    }
    double p0[2], t0[2], p1[2], t1[2];
    // The mono-arc must take over the run's outer points and tangents to join the neighbours.
    ARC_SPLINE_ask_end_pts_of_1_seg_2d(chain->segs[i], p0, t0, nullptr, nullptr);
    ARC_SPLINE_ask_end_pts_of_1_seg_2d(chain->segs[last], nullptr, nullptr, p1, t1);
    char side = 'n';
    double R = 0;
    int kind = 0, flag = 0, fillet = 0, st = 0;
    Chain2d mono;
    ARC_SPLINE_cre_convex_mono_arc_2d(p0, t0, p1, t1, 0.0, mono_tols, &rmin, &side, &R, &kind, &flag, &fillet,
                                      mono.slot(), &st);
    mono_tols[2] = R;
    if (st) SIMP_INTERNAL("The cal to ARC_SPLINE_cre_convex_mono_arc_2d failed.");
    if (!mono.get() || flag != 0) {
      ++i;
      continue;
    }
    // Arc length at the end of the mono-arc, taken before the chain is altered. It finds the place
    // again when the pairwise pass has shifted the slots.
    const double s = ARC_SPLINE_ask_arcl_of_first_segs_2d(chain, i) + ARC_SPLINE_ask_arcl_of_seg_chain_2d(mono.get());
    int misfit = 0;
    ARC_SPLINE_replace_part_in_seg_chain_2d(chain, mono.get(), i, last, mono_tols, &misfit, &st);
    // A misfit leaves the run as it was; any other failed replacement is
    // an internal error.
    if (misfit) {
      ++i;
      continue;
    }
    if (st) SIMP_INTERNAL("The call to ARC_SPLINE_replace_part_in_seg_chain_2d failed.");
    int changed = 0, segments = 0, arcs = 0;
    ARC_SPLINE_simplify_seg_pairs_in_place_2d(settings, chain, &changed, &segments, &arcs);
    const int newL = ARC_SPLINE_ask_last_seg_index_2d(chain, &type);
    if (changed) {
      int j = 0;
      FACETOPS_bsearch_on_doubles(newL, chain->global_parms, s, &j);
      // Rounding may leave s just short of a segment boundary. With parameters 0, 10, 25, s =
      // 9.9996, a tolerance of 0.001 and j = 0 from the search, j moves to 1 and i becomes 2.
      if (j != newL - 1 && j + 1 < newL && std::fabs(chain->global_parms[j + 1] - s) <= settings[0]) ++j;
      i = std::min(j + 1, newL - 1);
    } else {
      const int m = ARC_SPLINE_ask_last_seg_index_2d(mono.get(), &type);
      i = std::min(i + m + 1, newL - 1);
    }
  }
}

void ARC_SPLINE_merge_runs_of_similar_arcs_3d(const double* settings, ARC_SPLINE_seg_chain_3d_s* chain) {
  if (!chain) SIMP_INTERNAL("The input seg_chain_3d is null.");
  ARCSPL_REQUIRE(kApprox, settings, "The run settings are missing.");
  // A missing planar chain is passed over quietly here, whereas a missing 3d chain is an error.
  ARC_SPLINE_merge_runs_of_similar_arcs_2d(settings, chain->seg_chain_2d);
  // Must follow the merging, which changes the segments of the planar chain.
  ARC_SPLINE_cre_tag_under_seg_chain_3d(settings[0], chain);
}

}  // extern "C"
