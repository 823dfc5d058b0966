#pragma once
// The curve on surface feature ("CURVE_ON_SURFACE"): the list of spline
// curves that lie on faces and are defined by smart-object parameters, of
// the older kind (a curve through points on one face) or the current kind
// (a curve on the faces of a face collector). The feature holds the list;
// the smart objects make and update the curves.

#include <stdbool.h>

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {

enum COS_error_e {
  COS_ERR_wrong_curve = 671429,     // a curve of another kind or update option
  COS_ERR_out_of_date = 671387,     // an out-of-date curve in a feature nobody owns
  COS_ERR_not_computed = 1520042,   // a current-kind curve did not compute
  COS_ERR_off_tolerance = 1520043,  // a current-kind curve without a result misses the tolerance
};

typedef enum COS_constraint_type_e {
  COS_constraint_none = 0,
  COS_constraint_1 = 1,
  COS_constraint_2 = 2,
  COS_constraint_3 = 3,
  COS_constraint_4 = 4,
} COS_constraint_type_t;

// A feature over curves all of the current kind with update option 1;
// 671429 in *error (nothing made) for any other curve. record may be null.
BRENFOLD_API void COS_create_frec(int count, const tag_t* curves, Vorn::FEATURE_RECORD** record, int* error);
BRENFOLD_API bool COS_is_cos_frec(Vorn::FEATURE_RECORD* record);
BRENFOLD_API Vorn::FEATURE_RECORD* COS_ask_frec_of_eid(tag_t curve);
BRENFOLD_API bool COS_is_cos_curve(tag_t curve, Vorn::FEATURE_RECORD** record);
// The curve list (caller frees); 0 and null for a null record.
BRENFOLD_API void COS_ask_feature_parms(Vorn::FEATURE_RECORD* record, int* count, tag_t** curves);
// Faces under a curve, or under the first curve of a feature (caller frees).
BRENFOLD_API void COS_ask_faces_of_cos_curve(tag_t curve, int* count, tag_t** faces);
BRENFOLD_API void COS_ask_faces_of_cos_frec(Vorn::FEATURE_RECORD* record, int* count, tag_t** faces);
BRENFOLD_API bool COS_is_v18_cos_curve(tag_t curve);
BRENFOLD_API bool COS_is_tq5_cos_curve(tag_t curve);
BRENFOLD_API COS_constraint_type_t COS_determine_constraint_type(unsigned unused, unsigned kind, unsigned second,
                                                                 unsigned third);
// Deletes the smart-object definitions of the feature's curves and empties
// its list: the curves stay as plain curves.
BRENFOLD_API int COS_remove_parms(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int COS_init_method(void);

}  // extern "C"
