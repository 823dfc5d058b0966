#pragma once
// Bridge curves between the ends of two curves.
#include "foundry/types.h"
#include "reckon/curve.h"
extern "C" {
// Where a bridge meets a curve: the curve record (the caller's), the
// parameter, and the side the curve lies on from there: +1 towards higher
// parameters (a start: the bridge arrives along its tangent), -1 towards
// lower ones (an end: the bridge leaves along its tangent).
typedef struct BCRVFIT_end_data_s {
  const OZ_CURVE_struct_s* curve;
  double parameter;
  int side;
} BCRVFIT_end_data_s;

// A cubic Hermite bridge (a new free B-curve entity) from the first end
// to the second, tangent to both curves (continuity[0] 1; 0 joins the
// points only) with tangent lengths of the chord. type, continuity[1] and
// flags are accepted as callers pass them. Returns 0 with *bridge, or 1
// (*bridge 0) for a null end, a failed evaluation or ends that coincide.
int BCRVFIT_cre_bridge_curve(int type, const int continuity[2], const int flags[2], const BCRVFIT_end_data_s* first,
                             const BCRVFIT_end_data_s* second, tag_t* bridge);
}  // extern "C"
