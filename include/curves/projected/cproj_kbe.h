#pragma once
// The projected curve in the rule language: the class "wb_curve_projection"
// and the services its link calls.

#include "brenfold_export.h"
#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class KLINK_projection_curve_feat;
}  // namespace Vorn

extern "C" {

enum CPROJ_kbe_error_e {
  CPROJ_KBE_ERR_bad_value = 670405,   // a name, point, line, x vector or angle not allowed
  CPROJ_KBE_ERR_bad_target = 670406,  // a projection target not allowed
  CPROJ_KBE_ERR_bad_curve = 670407,   // an input curve not allowed
  CPROJ_KBE_ERR_zero_vector = 670408, // a projection vector of zero length
};

// The nine attributes of the class (tokens and kinds), appended to the
// caller's arrays (SM_free).
BRENFOLD_API void CPROJ_feature_parms_ask_kbe_attributes(int* count, unsigned int** tokens, int** kinds);
// Whether two object lists name the same objects in any order.
BRENFOLD_API bool CPROJ_feature_parms_is_equal(Vorn::KLINK_projection_curve_feat* link, unsigned int token,
                                               Vorn::OM::Object* value_a, Vorn::OM::Object* value_b);
// The rule text of "Angle_To_Vector" of an angle projection (a copy, SM_free);
// null otherwise.
BRENFOLD_API char* CPROJ_feature_parms_ask_rule_text(Vorn::KLINK_projection_curve_feat* link, unsigned int token);
// Creates the feature of the link's instance and returns its record; raises
// the rule error of the refused attribute, or the creation's code, with no
// feature made.
BRENFOLD_API Vorn::FEATURE_RECORD* CPROJ_feature_parms_create_cproj_feat_for_klink(
    Vorn::KLINK_projection_curve_feat* link);

}  // extern "C"
