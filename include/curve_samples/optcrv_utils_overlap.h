#pragma once
// Overlaps of curve entities: how two curves overlap, judged by the
// distances of their ends and middles to each other, and the removal of
// overlaps from a set of curves.
#include "brenfold_export.h"
#include "foundry/types.h"
extern "C" {
enum OPTCRV_overlap_e {
  OPTCRV_OVERLAP_NONE = 0,
  OPTCRV_OVERLAP_PARTIAL = 1,      // an end of each lies on the other
  OPTCRV_OVERLAP_SECOND_ON_FIRST = 2,
  OPTCRV_OVERLAP_FIRST_ON_SECOND = 3,
  OPTCRV_OVERLAP_COINCIDENT = 4,
};
// The overlap code of the two curves within tol and the overlapping
// parameter range on each ((0, 0) for none). Raises 670156 "The 1st call to
// OPTCRV_ask_dist_pt_to_curve_tag failed." (and 2nd to 7th) when a distance
// cannot be measured.
BRENFOLD_API int OPTCRV_ask_do_2_curves_overlap(tag_t first, tag_t second, double tol, double range1[2],
                                                double range2[2]);
// Partial overlaps trimmed off the later curve of each pair, curves lying
// on others dropped (logged for deletion; the earlier of coincident ones
// stays); the array compacted and *n updated. Raises 670156 "Invalid trimming
// values.".
BRENFOLD_API void OPTCRV_remove_overlaps_of_curves(double tol, int* n, tag_t* curves);
}  // extern "C"
