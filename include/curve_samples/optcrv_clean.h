#pragma once
// Curve cleaning: a B-curve replaced by a fresh one fitted to a reduced
// sample of it, keeping real corners and, when asked, straight stretches.
// Tolerances are a vector of 5 entries; the fit code goes to the sample fit
// (100 and above: refined, and the result is sampled again). Break modes: 0
// keep the sample's breaks, 1 clear them, 2 clear them and mark straight
// stretches and inflections, 10 (entities only) keep only real corners.
// Failures raise 670156 with the texts given.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// Cleans the curve entity: its data are rewritten by the new curve's with
// replace 1, else *new_curve receives the new curve entity.
BRENFOLD_API void OPTCRV_clean_curve(tag_t curve, int fit_code, int break_mode, int replace, const double* tols,
                                     tag_t* new_curve);
// Cleans a B-curve entity in place when it has C0 knots (or C1 knots with
// c1 1).
BRENFOLD_API void OPTCRV_clean_curve2(tag_t curve, int c1, const double* tols);
// The cleaning core with the straightness test: the new curve and the final
// sample (the caller's; null after a failure).
BRENFOLD_API void OPTCRV_clean_curve_get_sample(OZ_CURVE_struct_s* curve, int selector, int fit_code, int break_mode,
                                                const double* tols, curvsamp_s** sample, tag_t* new_curve);
// The core: a sample passed in is used instead of sampling the curve; on
// return *sample holds the final one. Returns 0, or 1 after a caught
// failure.
BRENFOLD_API int OPTCRV__clean_curve_get_sample(OZ_CURVE_struct_s* curve, int selector, int fit_code, int break_mode,
                                                int straightness_test, const double* tols, curvsamp_s** sample,
                                                tag_t* new_curve);

}  // extern "C"
