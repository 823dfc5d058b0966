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
#ifdef __cplusplus
}
#endif
