#pragma once
// Point and first derivative, length and centre of curve entities, in part
// units, for the older offsets.

#include "foundry/types.h"
#include "reckon/curve.h"

extern "C" {

// The evaluator record of a curve entity (freed with evcrvf); null for a tag
// that has no curve.
OZ_CURVE_struct_s* e7009(tag_t curve);
// Point and first derivative at t (either output may be null). Returns 0, or
// 1 for a null record or a failed evaluation (outputs untouched).
int e7008(const OZ_CURVE_struct_s* curve, double t, double point[3], double derivative[3]);
// Arc length of a curve entity over its whole range. Returns 0, or 1 (length
// 0) for a tag that has no curve.
int em7013c(tag_t curve, double* length);
// Centre of an arc or circle entity. Returns 0, or 1 (centre untouched) for
// any other curve.
int em0210(tag_t arc, double centre[3]);

}  // extern "C"
