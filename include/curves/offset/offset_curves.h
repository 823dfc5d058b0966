#pragma once
// Offset curves: the parameters' rule-language services and the check of
// the entities an offset string may be made of.

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class KLINK_feat;
class OM_tag_map;
namespace IM {
class InstanceValue;
}
}  // namespace Vorn

extern "C" {

enum OFFCRV_error_e {
  OFFCRV_ERR_tolerance = 1395023,    // a tolerance below -1e-10
  OFFCRV_ERR_bad_input = 1395035,    // an entity of a kind that cannot be offset
  OFFCRV_ERR_rule_input = 1395176,   // an invalid rule value
  OFFCRV_ERR_law_instance = 671021,  // a rule instance of the class on a law offset
};

// Each entity must be a curve feature (category 1 or 2) or an entity of type
// 1, 2, 3, 5, 6, 9 or 134, or of type 70 with subtype 2 or 3; else
// OFFCRV_ERR_bad_input at once. *first is 0 when the first entity is a
// feature, of type 134 or of type 70 subtype 2, else that entity. Returns 0.
BRENFOLD_API int OFFCRV_feature_parms_check_input_eids(int count, const tag_t* entities, tag_t* first);

// The rule class's ten attributes for a link whose feature offsets by
// distance, draft or axis (nothing otherwise, for a null link or a link
// without feature); appended as KLINK_ask_attributes does.
BRENFOLD_API void OFFCRV_feature_parms_ask_kbe_attributes(Vorn::KLINK_feat* link, int* count, unsigned** tokens,
                                                          int** kinds);
// The rule text of the expression behind "Offset_Distance" or "Draft_Angle";
// null otherwise.
BRENFOLD_API const char* OFFCRV_feature_parms_ask_rule_text(Vorn::KLINK_feat* link, unsigned token);
// For "String_To_Offset" only: the two lists name the same entities, order
// aside; a repeated entity in the second list makes them unequal.
BRENFOLD_API bool OFFCRV_feature_parms_is_equal(Vorn::KLINK_feat* link, unsigned token,
                                                Vorn::IM::InstanceValue* first, Vorn::IM::InstanceValue* second);

// The offset curve feature a rule instance asks for ("Offset_Side",
// "Offset_Method", "Offset_Type", "Offset_Distance", "Draft_Angle",
// "Trim_Option", "Tolerances", "String_To_Offset", "Offset_Axis_Vector" and,
// for a straight string, "Offset_Plane_Orientation"), created and updated.
// Invalid rule values raise their rule errors; a profile made on the way is
// deleted before a failure is raised.
BRENFOLD_API Vorn::FEATURE_RECORD* OFFCRV_feature_parms_create_offcrv_feat_for_klink(Vorn::KLINK_feat* link);

// Matches the outputs of a feature with those of its copy (other): old
// entries leave the map and new ones the reverse map (when given); then
// first to first, last to last when both have more than one, and inner
// curves by position while both have one, with the inverse pairs in the
// reverse map. A copy whose string runs the other way has the pick points of
// the pairs reset. Nothing for a string built from sections.
BRENFOLD_API void OFFCRV_set_output_curve_flip(Vorn::FEATURE_RECORD* record, Vorn::OM_tag_map* map,
                                               Vorn::OM_tag_map* reverse, Vorn::FEATURE_RECORD* other);

}  // extern "C"
