#pragma once
// The spline feature: the feature record around a smart spline, its
// look-ups and the feature methods of its family.

#include "brenfold_export.h"
#include "featurebase/feature_record.h"

extern "C" {

enum { BCURVE_ERR_not_general = 671426 };  // no general smart spline within modelling

BRENFOLD_API void BCURVE_create_frec(tag_t curve, tag_t* eid, int* error);
BRENFOLD_API bool BCURVE_is_bcurve_frec(Vorn::FEATURE_RECORD* record);
BRENFOLD_API Vorn::FEATURE_RECORD* BCURVE_ask_frec_of_eid(tag_t curve);
BRENFOLD_API bool BCURVE_is_bcurve_curve(tag_t curve, Vorn::FEATURE_RECORD** record);
BRENFOLD_API tag_t BCURVE_ask_curve(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int BCURVE_init_method(void);
BRENFOLD_API int BCURVE_ask_ui_parents(Vorn::FEATURE_RECORD* record, CMCP_parent_select_c** list, int* count);

// The body callback of features without a body: no body, code 0.
BRENFOLD_API int COS_create_no_body(Vorn::FEATURE_RECORD* record, int mode, int* body);

}  // extern "C"
