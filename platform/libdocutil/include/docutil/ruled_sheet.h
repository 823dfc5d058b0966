#pragma once
// Temporary ruled sheets between two curves or a curve and a point.

#include "foundry/types.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/surface.h"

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

// The ruled B-surface from the first curve record (v = 0) to the second
// (v = 1), u over [0, 1] along both; option 1 (the only one). New data
// (ev4350), or null for a null curve, another option or a refused loft.
BSURF_DATA* k2143a(const OZ_CURVE_struct_s* first, const OZ_CURVE_struct_s* second, int option);

}  // extern "C"
