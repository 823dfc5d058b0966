#pragma once
// Trimmed copies of curve records and curve entities made from records.

#include "foundry/types.h"
#include "reckon/curve.h"

extern "C" {

// A new record of the curve over [range[0], range[1]] (either order, within
// the curve's own limits for a non-periodic curve); the caller frees it
// (evcrvf). Null for a null record or an empty range.
OZ_CURVE_struct_s* crvtrm_edit_curve(const OZ_CURVE_struct_s* curve, const double range[2]);

// A curve entity of the work part from a record (part units): a line entity
// for a line record, a spline entity otherwise. Returns the tag and sets *tag
// (0 on failure) and *error (0, or 1 when no entity could be made).
tag_t kcrvev(const OZ_CURVE_struct_s* curve, tag_t* tag, int* error);

}  // extern "C"
