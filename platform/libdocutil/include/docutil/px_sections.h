#pragma once
// Kernel helpers of single-body sections: the kernel tag of a solid entity
// and product curve records of kernel curves.

#include "foundry/types.h"

struct OZ_CURVE_struct_s;

extern "C" {

// Kernel tag of a body, face or edge entity in
// *kernel; 0 when it has none. Parts here have no occurrences, so an
// occurrence never reaches this. Returns *kernel.
int es7010_occ(tag_t entity, int* kernel);

// Product curve record (part units) of the kernel curve, or of a kernel
// edge over the edge, over the interval (null: the curve's or edge's own);
// the record owns its data (evcrvf), the kernel entity stays the caller's. options and flag are accepted as callers pass
// them. Null for a tag that is no curve or an empty interval.
OZ_CURVE_struct_s* pxtccu_new(int kernel_curve, const double* interval, const void* options, int flag);

// Part face entity of a kernel face; 0 for a dead or unknown tag.
tag_t PX_look_checking(int kernel_face);

}  // extern "C"
