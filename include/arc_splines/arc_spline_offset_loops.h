#pragma once
// Points matched between a planar base sample and its offset in xy, and the
// base slots whose offset point lies at the offset distance (out of the
// loops the trimmed offset leaves out). A distance above |x| + t2 (tols[2])
// is in a loop, one below |x| - t2 infeasible (670509).
#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"

extern "C" {

enum { ARC_SPLINE_ERR_infeasible_offset = 670509 };

// The offset point matching the base at polygon parameter p (wrapped once by
// the base's last slot): the nearest offset point in xy (z 0); with refine,
// when its distance is off |x| by more than t2, the crossing of the base's
// right-hand normal with the offset when no farther. Returns 0, or 1 after a
// reported failure ("Invalid input." for a missing sample or parameter).
BRENFOLD_API int ARC_SPLINE_correspond_base_pt_to_offset_xy(const double* tols, double x, curvsamp_s* base,
                                                            curvsamp_s* offset, double p, int refine,
                                                            double* distance, double base_point[3],
                                                            double offset_point[3], double* offset_parm);
// The mirror image: the base point matching the offset at parameter q, the
// refining ray along the offset's left-hand normal.
BRENFOLD_API int ARC_SPLINE_correspond_offset_pt_to_base_xy(const double* tols, double x, curvsamp_s* base,
                                                            curvsamp_s* offset, double q, int refine,
                                                            double* distance, double base_point[3],
                                                            double* base_parm, double offset_point[3]);
// The first run of base slots out of loops scanned from start, backwards
// for direction 'l' else forwards (across the seam of a periodic base), at
// most max_count slots (all when not positive). Slot last of a periodic
// base is reported as 0. Returns 0, 670509 or 670156 (reported).
BRENFOLD_API int ARC_SPLINE_ask_consecutive_base_pts_out_of_loops(const double* tols, double x, curvsamp_s* base,
                                                                  curvsamp_s* offset, int start, int max_count,
                                                                  char direction, int* first, int* last,
                                                                  int* count);
// One flag per base slot (1 out of loops; SM_free), their count and the
// longest run (the first of equal ones); the closing slot of a periodic
// base is not scanned. Returns 0, 670509 or 670156 (reported; no flags).
BRENFOLD_API int ARC_SPLINE_ask_points_free_of_loops_xy(const double* tols, double x, curvsamp_s* base,
                                                        curvsamp_s* offset, int** flags, int* count, int run[2]);
// Every interval (first slot, last slot; first above last wraps the seam)
// of base slots out of loops (SM_free) and the index of the longest.
// Returns 0, 670509 or 670156 (reported; no intervals).
BRENFOLD_API int ARC_SPLINE_ask_all_intervals_of_base_pts_out_of_loops(const double* tols, double x,
                                                                       curvsamp_s* base, curvsamp_s* offset,
                                                                       int* n_intervals, int** intervals,
                                                                       int* longest);
// Slot a against the interval b .. c (wrapping past n when c < b and n is
// not 0): 12 at its last slot, 11 at its first, 1 inside, 0 outside.
BRENFOLD_API int ARC_SPLINE_ask_slot_position_in_interval(int a, int b, int c, int n);

}  // extern "C"
