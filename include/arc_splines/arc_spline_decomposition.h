#pragma once
// Decompositions of a sampled planar curve into consecutive parts, each
// with its convexity sign: +1 or -1 (turning one way), 0 (straight), -2
// (mixed or not decided).

#include "arc_splines/arc_spline_extreme.h"
#include "brenfold_export.h"
#include "foundry/types.h"
#include "curve_samples/optcrv_types.h"

extern "C" {

typedef struct ARC_SPLINE_decomposition_comp_s {
  double start_pt[3];
  double end_pt[3];
  double start_parm;
  double end_parm;
  int start_slot;
  int end_slot;    // -1 while undecided
  int extreme;     // 1 on the hull (or a flat gulf), 0 in a gulf, -1 not decided
  int convexity;   // the part's sign, -2 while undecided
  int level;       // refinement level that made the part
} ARC_SPLINE_decomposition_comp_s;

typedef struct ARC_SPLINE_extreme_decomposition_comps_s {
  tag_t curve;
  curvsamp_s* sample;                            // not owned
  ARC_SPLINE_hull_and_gulf_data_of_curve_s hull;  // a copy; its arrays are not owned
  int start_slot;
  int end_slot;
  int whole_convex;  // 2 when the range has no gulf (no parts)
  int end_code;      // gulf ends of an open range: 0 none, 1 start, 2 end, 12 both
  int capacity;
  int count;
  ARC_SPLINE_decomposition_comp_s* parts;  // capacity entries, owned
} ARC_SPLINE_extreme_decomposition_comps_s;

// Points 0, parameters 0, start slot 0, end slot -1, extreme -1, convexity
// -2, level 0.
BRENFOLD_API void ARC_SPLINE_init_decomposition_comp(ARC_SPLINE_decomposition_comp_s* comp);
// Raises 670156 "One of the input pointers is null." for a null argument.
BRENFOLD_API void ARC_SPLINE_copy_decomposition_comp(const ARC_SPLINE_decomposition_comp_s* source,
                                                     ARC_SPLINE_decomposition_comp_s* destination);
// Creates the record when *record is null (empty hull copy, end code 12, no
// parts); with capacity above 0 also that many initialised parts, raising
// 670156 "The input structure has the field comps_array already allocated."
// (the record unchanged) when it has parts already.
BRENFOLD_API void ARC_SPLINE_alloc_extreme_decomposition(int capacity,
                                                         ARC_SPLINE_extreme_decomposition_comps_s** record);
// Frees the parts and the record and nulls the pointer; null is ignored.
BRENFOLD_API void ARC_SPLINE_free_extreme_decomposition(ARC_SPLINE_extreme_decomposition_comps_s** record);
// Only while the evaluator's logical switch is on: the part where the turn
// reverses (part 0 when it reverses the preceding convexity, else the last
// reversal) gives its first span to a straight part of its own; a part of one
// span becomes mixed (-2) instead. Raises 670156 "The input
// extreme_decomp_of_part is NULL.", "The allocated length not enough to expand
// by a slot.".
BRENFOLD_API void ARC_SPLINE_split_off_first_span_of_comp(int preceding_convexity,
                                                          ARC_SPLINE_extreme_decomposition_comps_s* record);
// Replaces the part whose slots equal the sub-decomposition's range by its
// parts (a part on the hull keeps itself) and frees the sub-decomposition; an
// empty one changes nothing. Raises 670156 "The input extreme_decomp is
// missing.", "The input extreme_decomp_of_part is missing.", "The component
// is invalid.".
BRENFOLD_API void ARC_SPLINE_splice_sub_decomposition(ARC_SPLINE_extreme_decomposition_comps_s* record,
                                                      ARC_SPLINE_extreme_decomposition_comps_s** sub);

}  // extern "C"
