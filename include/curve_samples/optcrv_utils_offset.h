#pragma once
// Offset of a planar curve in its plane: by the machining module when the
// part has one, else by a constant law; optionally rebuilt from a sample so
// that the input's straights and corners reappear.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "reckon/curve.h"

extern "C" {

// method: 0 module offset with the law offset as fallback, 1 law offset;
// plus 100 refits the result, plus 1000 keeps the loops of a fallback law
// offset. tols: the toolkit's tolerance vector (five entries read). The
// result is a new condemned curve entity (a sleeping copy for an offset
// below 1e-10). Method 0 without a machining module reports 641139
// "warning : expected module not found" and offsets by the law; *failed 1
// after a failed law offset or refit (the curve may then be 0).
BRENFOLD_API void OPTCRV_offset_curve_2d(int method, tag_t curve, const Vorn::Math::Vector3* normal, double offset,
                                         const double* tols, tag_t* result, int* failed);
// The offset of the curve record by a constant law along the normal; 0
// when the evaluator gives no data.
BRENFOLD_API void OPTCRV__cre_offset_curve_by_law_offset(OZ_CURVE_struct_s* curve, const Vorn::Math::Vector3* normal,
                                                         double offset, const double* tols, tag_t* result);

}  // extern "C"
