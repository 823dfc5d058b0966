#pragma once
// Developed curves: curve entities tied by a link record to the curve
// feature that made them. Expanding a curve reference (a curve or a curve
// feature) into its curves, finding the feature behind a curve and telling
// curve features apart. Arrays are SM_alloc'd and the caller's.

#include <stdbool.h>

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {

enum DCRV_error_e {
  DCRV_ERR_needs_allocation = 671430,  // a reference whose curves only an allocated array can take
};

// The members of a sketch that may be swept, counted and in member order
// (the array only when there is one); the number of objects referencing
// the sketch.
BRENFOLD_API void DCRV_ask_num_expanded_skcurves(tag_t sketch, int* count);
BRENFOLD_API void DCRV_expand_sk_ref(tag_t sketch, int* count, tag_t** curves);
BRENFOLD_API int DCRV_sk_has_dependents(tag_t sketch);
// Curves a reference stands for without allocation: a curve gives 1, a
// sketch its sweepable members, a feature record, face or edge reference 0.
BRENFOLD_API void DCRV_ask_num_expanded_curves(tag_t reference, int* count);
// Expands one reference: a feature record into the curves it made (for a
// family without its own answer, the curves the feature core links to
// it), a face or edge reference into none, a sketch into its sweepable
// members, anything else into itself. With allocate,
// *curves receives a new array; without, *curves is the caller's array of
// capacity *count (in) and receives at most that many. Codes: 0;
// DCRV_ERR_needs_allocation (nothing written, *count 0) when the curves do
// not fit the caller's array.
BRENFOLD_API int DCRV_expand_curve_ref(tag_t reference, logical allocate, int* count, tag_t** curves);
// The curves a curve feature made (none for other records).
BRENFOLD_API void DCRV_expand_dcurve_ftr_ref(Vorn::FEATURE_RECORD* record, int* count, tag_t** curves);
BRENFOLD_API void DCRV_ask_dcurves_of_feature(Vorn::FEATURE_RECORD* record, int* count, tag_t** curves);
// 1 when the record's parameters are those of a curve feature.
BRENFOLD_API int DCRV_is_developed_curve_feature(Vorn::FEATURE_RECORD* record);
// The feature behind a developed curve, or null.
BRENFOLD_API void DCRV_ask_feature_of_dcurve(tag_t curve, Vorn::FEATURE_RECORD** record);
BRENFOLD_API int DCRV_is_developed_curve(tag_t curve, Vorn::FEATURE_RECORD** record);
BRENFOLD_API int DCRV_is_parametric_curve(tag_t curve, Vorn::FEATURE_RECORD** record);
// The same by address: *flag 1 and the feature's entity identifier for a
// developed curve, else 0 and 0.
BRENFOLD_API void dcrv_is_developed_curve_fr(const tag_t* curve, tag_t* eid, int* flag);
BRENFOLD_API void dcrv_is_parametric_curve_fr(const tag_t* curve, tag_t* eid, int* flag);
// 1 when the record is not a curve feature, or is a helix or spline law
// feature; else 0.
BRENFOLD_API int DCRV_trnsform_parametric_crv(Vorn::FEATURE_RECORD* record);
// The curves then the face references of an older projected curve feature
// (0 and null for any other record).
BRENFOLD_API void PROJ_ask_dcurve_refs(Vorn::FEATURE_RECORD* record, int* count, tag_t** refs);

}  // extern "C"
