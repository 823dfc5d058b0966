#pragma once
// Joining curve entities into as few curves as possible: by smooth bridging
// (chains of connected curves, each pair oriented end to start, overlaps
// trimmed, gaps closed by tangent bridges) or end to end (in the given order
// and sense, gaps filled by straight segments).
//
// Tolerance vectors here: [0] distance (ends closer coincide; wider gaps are
// bridged), [1] angle in degrees, [2] chaining distance.
#include "brenfold_export.h"
#include "foundry/types.h"
extern "C" {
// Method 1 by smooth bridging, 2 and 3 end to end. *results is a new array
// (SM_free) of *n_results curves: condemned results for n > 1, a sleeping
// copy for n = 1, none for n < 1. Every input is consumed (logged for
// deletion, its entry set to 0). Raises 670156 "Unrecognizable joining
// method.", "The call to OPTCRV_join_curves_by_smooth_bridging failed.",
// "The call to OPTCRV__join_curves_end_to_end failed." (inputs kept, no
// results).
BRENFOLD_API void OPTCRV_join_curves(int n, tag_t* curves, int method, const double* tols, int* n_results,
                                     tag_t** results);
// One new curve per chain (inputs stay, possibly reversed in place). Returns
// 0, or the code of a caught and reported failure (results made so far
// handed out).
BRENFOLD_API int OPTCRV_join_curves_by_smooth_bridging(const double* tols, int n, tag_t* curves, int* n_results,
                                                       tag_t** results);
// The pair oriented end to start (reversed in place), trimmed back at the
// projections of their facing ends, bridged when the gap is at least tols[0]
// and joined. A curve whose ends coincide is dropped. Returns 0 with
// *joined (0 when the joiner gave none), the joiner's code, or the code of a
// caught and reported failure.
BRENFOLD_API int OPTCRV__join_pair_of_curves_by_smooth_bridging(const double* tols, tag_t first, tag_t second,
                                                                tag_t* joined);
// The curves in order and sense, gaps wider than tol filled by segments,
// combined into one (a copy for one curve). Returns 0, 1 when the
// combination failed, 2 on any other failure.
BRENFOLD_API int OPTCRV__join_curves_end_to_end(int n, const tag_t* curves, int option, double tol, tag_t* joined);
// The senses (+1 keep, -1 reverse) that make the end of the first face the
// start of the second by the nearest ends (ties: start-start, start-end,
// end-end, end-start); with reverse set and the distance within limit the
// curves are reversed in place. Returns that distance.
BRENFOLD_API double OPTCRV__orient_curves_by_nearest_ends(bool reverse, double limit, tag_t first, tag_t second,
                                                          int* sense1, int* sense2);
}  // extern "C"
