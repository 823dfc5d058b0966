#pragma once
// Curve utilities of the part modeller: copies and end-to-end combination
// of curve entities (free kernel curves, part units).

#include "foundry/types.h"

extern "C" {

// An independent copy of a curve entity, for the caller to trim, reverse or
// delete (free kernel curves have no sleep state). 0 when the tag has no
// curve.
tag_t GEN_VXTPAD_curve_copy_asleep(tag_t curve);

// Joins count connected curves into one new curve entity, in the given
// order, each taken in the direction whose start meets the end reached so
// far within distance (a closed chain ends where it began). option (0, 10
// or 11) is accepted and not read. Returns 0 with *result the new curve, or
// a positive status (*result 0) when a gap exceeds the distance or a piece
// has no curve.
int GEN_VXTPAD_combine_curves(int count, const tag_t* curves, int option, double distance, tag_t* result);

// One curve entity through the edges of the kernel-interface tag list, in
// list order, each converted within the distance and taken in the
// direction that continues the chain. Returns 0 with *curve, or 1 (*curve
// 0) when an edge has no curve or a gap exceeds the distance.
int GEN_VXTPAD_curve_from_edges(int edge_list, double distance, tag_t* curve);
// Connected components of the curves (ends within tolerance meet), in the
// order of their first curves, each in input order: *n_groups groups,
// counts[i] curves in groups[i]. The arrays and each group are SM_alloc'd
// (the caller frees them with SM_free). Returns 0, or 1 (nothing) for a tag
// without curve.
int GEN_VXTPAD__sort_curves(int count, const tag_t* curves, double tolerance, int* n_groups, int** counts,
                            tag_t*** groups);
// The point and unit normal of a datum plane entity (part units). Returns
// 0, or 1 (outputs untouched) for a tag that is no datum plane.
int GEN_VXTPAD_get_pt_and_dir(tag_t plane, double point[3], double direction[3]);
}  // extern "C"
