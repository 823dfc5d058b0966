#pragma once
// A straight segment against an axis box.
#ifdef __cplusplus
extern "C" {
#endif
// 1 when the segment p0 p1 keeps off the box {low corner, high corner}
// grown by tols[0] (no point of it inside), 0 when it reaches into it.
// tols[1] is accepted as callers pass it.
int FACETOPS_position_straight_segment_wrt_box_3d(const double box[6], const double p0[3], const double p1[3],
                                                  const double tols[2]);
// The ray from start along direction against the box: *n_hits (0 to 2)
// crossings of its boundary beyond tols[0] from the start, the first in
// hit; *result 1 with a crossing, 0 without (also for a zero direction).
void FACETOPS_intersect_ray_with_bbox_3d(const double start[3], const double direction[3], const double box[6],
                                         const double tols[2], double hit[3], int* n_hits, int* result);
#ifdef __cplusplus
}
#endif
