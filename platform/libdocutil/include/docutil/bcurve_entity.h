#pragma once
// B-curve data of curve entities, read and rewritten in place. A curve
// entity is a free kernel curve or a spline entity of the part that holds
// one; the entity keeps its tag. Data are in part units.

#include "foundry/types.h"
#include "reckon/bcurve.h"

extern "C" {

// A copy of the entity's B-curve data (the caller frees it with ev0952), or
// null when the entity is not a B-curve. A periodic curve comes in the
// wrapped form with its periodic flag, over the same parameter range.
BCURVE_DATA* es0950(tag_t curve);

// Replaces the entity's geometry by the data and keeps its tag. Codes: 0; 1
// (nothing changed) for null data, a tag that is not a free curve, or data
// the kernel refuses.
int j0990c(tag_t curve, const BCURVE_DATA* data);

// Trims the entity in place to [range[0], range[1]] of its parameter. Codes:
// 0; 1 (nothing changed) for a range that does not rise, leaves the
// entity's limits, or a tag that is not a free curve.
int j0991(tag_t curve, const double range[2]);
// The same trim in place to [range[0], range[1]]: 0, or 1 on failure.
int j0037(tag_t curve, const double range[2]);

// Sets the parameter limits of a line, arc or B-curve entity to
// [limits[0], limits[1]] of its evaluator's parameter: a line's end points
// or an arc's angles are rewritten, a B-curve is trimmed in place. Codes: 0;
// 1 (nothing changed) for limits that do not rise, a B-curve range beyond
// its own, or any other entity.
int j0012(tag_t curve, const double limits[2]);

// Dimensions and B-curve definitions hung on a curve entity: free kernel
// curves carry none, so there is nothing to delete.
void df_delete_dims(tag_t curve);
void df_bcurv_delete(tag_t curve);

}  // extern "C"
