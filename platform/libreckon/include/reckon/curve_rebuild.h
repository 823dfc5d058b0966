#pragma once
// Rebuilding B-curve data to a degree and span limit.

#include "reckon/bcurve.h"

extern "C" {

// The two switches of a rebuild (both 1 as the curve features ask).
typedef struct bc_rebuild_switches_s {
  int keep_ends;      // the rebuilt curve starts and ends where the data does
  int smooth_spans;   // C2 between spans (0: C1)
} bc_rebuild_switches_s;

// New B-curve data (the caller frees it with ev0952) within tolerance (part
// units) of the data, of degree at most max_degree (1 to 25) and at most
// max_segments spans, keeping the data's parameter range. angle_tolerance
// (degrees) is accepted as callers pass it. Null when no curve within the
// limits is found, or for null data. switches may be null (both 1).
BCURVE_DATA* bc_rebuild_a_curve(const BCURVE_DATA* data, int max_degree, int max_segments, double tolerance,
                                double angle_tolerance, const bc_rebuild_switches_s* switches);

}  // extern "C"
