#pragma once
// Temporary ruled sheets between two curves or a curve and a point.

#include "foundry/types.h"
#include "reckon/bcurve.h"

extern "C" {

// A new kernel sheet body of one face ruled from the curve entity to the
// other curve entity, or to the point entity (a cone with its apex there);
// option is 1 (the only one). The sheet is the caller's (a temporary of its
// step). *failure 0 when made; 1, with 0 returned and nothing left, for a
// null or unreadable entity, another option or a sheet the kernel refuses.
int k2143b(tag_t curve, tag_t other, int option, int* failure);

// The same from B-curve data in part units: to the second curve, or with
// second null to the point (part units).
int k2143b_data(const BCURVE_DATA* first, const BCURVE_DATA* second, const double point[3], int* failure);

}  // extern "C"
