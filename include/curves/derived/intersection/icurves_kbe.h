#pragma once
// The intersection curves in the rule language: the class
// "wb_curve_intersection" with "Set1_References", "Set2_References" and
// "Tolerances", called by the rule language's intersection-curve link.

#include "brenfold_export.h"
#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class KLINK_intersect_curve_feat;
}  // namespace Vorn

extern "C" {

enum ICURVES_kbe_error_e {
  ICURVES_KBE_ERR_negative_tolerance = 1395023,  // "Tolerances": below -1e-10
  ICURVES_KBE_ERR_zero_tolerance = 1395088,      // "Tolerances": absolute value not above 1e-10
  ICURVES_KBE_ERR_bad_set1 = 1395150,            // a wrong kind, mixed kinds or another part's object in set 1
  ICURVES_KBE_ERR_bad_set2 = 1395151,
  ICURVES_KBE_ERR_empty_set1 = 1395153,          // "Set1_References" names no object
  ICURVES_KBE_ERR_empty_set2 = 1395154,
};

// The class's own attributes (tokens and kinds), appended to the caller's
// arrays (SM_free).
BRENFOLD_API void ICURVES_parms_ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds);
// Creates the feature of the link's instance and returns its record. Raises
// the rule error (code, instance, attribute) with "Unable to create CURVE
// INTERSECTION" and leaves no feature when an input is refused or the
// creation fails.
BRENFOLD_API Vorn::FEATURE_RECORD* ICURVES_parms_create_icurves_feat_for_klink(Vorn::KLINK_intersect_curve_feat* link);
// Whether two values of a reference attribute name the same objects, in any
// order (two values of different counts never do).
BRENFOLD_API bool ICURVES_parms_is_equal(Vorn::KLINK_intersect_curve_feat* link, unsigned int token,
                                         Vorn::OM::Object* value1, Vorn::OM::Object* value2);
// The rule text of a set attribute held by a face collector; null otherwise
// (and for a collector, which keeps no rule text in this host).
BRENFOLD_API char* ICURVES_parms_ask_rule_text(Vorn::KLINK_intersect_curve_feat* link, const char* name_chain,
                                               unsigned int token);

}  // extern "C"
