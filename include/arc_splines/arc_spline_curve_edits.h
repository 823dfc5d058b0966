#pragma once
// Curve entities reversed in place: from a point, or with their sample.
#include "brenfold_export.h"
#include "foundry/types.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// Reverses the entity when point is strictly nearer its end than its start
// (*reversed 1).
BRENFOLD_API void ARC_SPLINE_orient_curve_parm_wrt_pt(tag_t curve, const double point[3], int* reversed);
// Reverses the entity and hands back its new evaluator and sample (both
// taken from the in/out arguments): mode 1 samples it anew, other modes (and
// a sample with side information) reverse the sample. tols {t0, t1}.
// Returns 0, or 1 after a reported failure (outputs null).
BRENFOLD_API int ARC_SPLINE_reverse_curve_and_sample(int mode, const double tols[2], tag_t curve,
                                                     OZ_CURVE_struct_s** record, curvsamp_s** sample);
}  // extern "C"
