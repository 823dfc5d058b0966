#pragma once
// Simplification and adjustment of arc-spline chains.
//
// Simplification settings: {short length, straight merge angle (degrees),
// flatness curvature, radius tolerance}. Run settings: {short length, angle
// tolerance, flatness curvature, minimum radius, mono-arc value, smallest
// radius ratio within a run}. Adjustment settings: {distance tolerance,
// angle tolerance, flatness curvature, minimum radius, limit angle
// (degrees, 0: no refit)}.

#include "arc_splines/arc_spline_data.h"
#include "brenfold_export.h"

extern "C" {

// One pass merging neighbours of the same shape; the chain is replaced.
BRENFOLD_API void ARC_SPLINE_simplify_seg_pairs_2d(const double* settings, ARC_SPLINE_seg_chain_2d_s** chain,
                                                   int* changed, int* segments, int* arcs);
// Three passes.
BRENFOLD_API void ARC_SPLINE_simplify_seg_chain_2d(const double* settings, ARC_SPLINE_seg_chain_2d_s** chain,
                                                   int* changed, int* segments, int* arcs);
BRENFOLD_API void ARC_SPLINE_simplify_seg_pairs_in_place_2d(const double* settings, ARC_SPLINE_seg_chain_2d_s* chain,
                                                            int* changed, int* segments, int* arcs);
// Run of similar segments from the 0-based index first: last index and count.
BRENFOLD_API void ARC_SPLINE_ask_run_of_similar_segs_2d(const ARC_SPLINE_seg_chain_2d_s* chain, int first,
                                                        const double* settings, int* last, int* count);
BRENFOLD_API void ARC_SPLINE_merge_runs_of_similar_arcs_2d(const double* settings, ARC_SPLINE_seg_chain_2d_s* chain);
BRENFOLD_API void ARC_SPLINE_merge_runs_of_similar_arcs_3d(const double* settings, ARC_SPLINE_seg_chain_3d_s* chain);

// Arcs that are rather straights become straights; with a limit angle and
// *flag above 0 (1: steep straights only, else every stretch found) the
// straights are refitted with the arcs around them by penta-arcs whose
// middle straight stands at most 90 - limit steep. *flag 1 done, 0 a steep
// straight left, or the penta-arc fit's result below 1.
BRENFOLD_API void ARC_SPLINE_adjust_seg_chain_2d(ARC_SPLINE_seg_chain_2d_s* chain, const double* settings, int* flag);
// The refit pass alone (*flag in: the mode, out: as above).
BRENFOLD_API void ARC_SPLINE_adjust_straights_of_seg_chain_2d(ARC_SPLINE_seg_chain_2d_s* chain,
                                                             const double* settings, int* flag);
// The same, then the chain's curve when no segment is shorter than
// settings[0] (else *flag 0).
BRENFOLD_API void ARC_SPLINE_adjust_seg_chain_3d(ARC_SPLINE_seg_chain_3d_s* chain, const double* settings, int* flag);
// True when no occupied slot is shorter than min_length; the shortest
// occupied slot (0-based) and its length (-1 and 1e19 when none).
BRENFOLD_API bool ARC_SPLINE_count_short_segs_2d(const ARC_SPLINE_seg_chain_2d_s* chain, double min_length,
                                                 int* count, double* shortest, int* shortest_slot);
BRENFOLD_API void ARC_SPLINE_find_straight_to_adjust_2d(const ARC_SPLINE_seg_chain_2d_s* chain, int from,
                                                        double limit, int* found, int* before, int* after,
                                                        int* count_before, int* count_after, bool* steep);

}  // extern "C"
