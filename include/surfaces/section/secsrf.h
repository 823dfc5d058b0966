#pragma once
// The section surface feature: its 26 kinds with their tables and queries,
// the validity rules of its parameters and the conversion of older parts.

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class SECSRF_feature_parms;
class CM_profile;
namespace OM {
class Object;
}
namespace IM {
class InstanceValue;
}
}  // namespace Vorn
struct CMP_profile_s;

extern "C" {

enum SECSRF_kind_e {
  SECSRF_KIND_five_points = 1,
  SECSRF_KIND_fillet_rho = 10,
  SECSRF_KIND_circle = 20,
  SECSRF_KIND_inherited_bridge = 22,
  SECSRF_KIND_swoop = 23,
  SECSRF_KIND_law_extension = 25,
  SECSRF_KIND_silhouette_flange = 26,
  SECSRF_KIND_last = 26,
};

// Rule numbers of SECSRF_is_valid.
enum SECSRF_rule_e {
  SECSRF_RULE_faces_1 = 0,
  SECSRF_RULE_faces_2 = 1,
  SECSRF_RULE_tangent_faces = 2,
  SECSRF_RULE_rho_range = 6,
  SECSRF_RULE_no_const_rho = 7,
  SECSRF_RULE_const_with_law = 8,
  SECSRF_RULE_tension_with_const = 9,
  SECSRF_RULE_tension_with_law = 10,
  SECSRF_RULE_law_rho_range = 11,
  SECSRF_RULE_no_rho_law = 12,
  SECSRF_RULE_law_with_const = 13,
  SECSRF_RULE_curve_count = 14,
  SECSRF_RULE_empty_curve = 15,
  SECSRF_RULE_no_spine = 16,
  SECSRF_RULE_radius_law = 17,
  SECSRF_RULE_angle_law = 18,
};

// Names and counts by kind (0 the feature's generic name); null, or 0, for
// a kind, method or type outside its table.
BRENFOLD_API const char* SECSRF_get_surf_type_str(int kind);
BRENFOLD_API int SECSRF_get_curves_count(int kind);
BRENFOLD_API const char* SECSRF_get_rho_defn_method_str(int method);
BRENFOLD_API const char* SECSRF_get_cubic_status_str(int type);
BRENFOLD_API const char* SECSRF_get_lofting_status_str(int type);

// Families of kinds.
BRENFOLD_API int SECSRF_is_fillet(Vorn::SECSRF_feature_parms* parms);
BRENFOLD_API int SECSRF_is_flange(Vorn::SECSRF_feature_parms* parms);
BRENFOLD_API int SECSRF_is_tangent(Vorn::SECSRF_feature_parms* parms);
BRENFOLD_API int SECSRF_has_a_rho(Vorn::SECSRF_feature_parms* parms);
BRENFOLD_API int SECSRF_has_a_radius_law(Vorn::SECSRF_feature_parms* parms);
BRENFOLD_API int SECSRF_has_an_angle_law(Vorn::SECSRF_feature_parms* parms);
BRENFOLD_API int SECSRF_has_a_cubic(Vorn::SECSRF_feature_parms* parms);
// 1 for a rho kind of method 1 that holds its constant rho expression: a
// missing expression answers 0, whatever the checking level.
BRENFOLD_API int SECSRF_has_constant_rho(Vorn::SECSRF_feature_parms* parms);
// 1 for a rho kind of method 5 that holds its rho law (a missing law answers
// 0), or for a law extension with a second law.
BRENFOLD_API int SECSRF_has_rho_law(Vorn::SECSRF_feature_parms* parms);
// Start and end values of a radius or an angle law.
BRENFOLD_API int SECSRF_is_valid_radius(const double pair[2]);
BRENFOLD_API int SECSRF_is_valid_angle(const double pair[2]);

// The feature's name is exactly "SECTION_SURF" (not a swoop or extension).
BRENFOLD_API bool SECSRF_is_a(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool SECSRF_is_law_extension_feature(Vorn::FEATURE_RECORD* record);
// A new string (SM_free): "LAW_EXTENSION", "SWOOP" or "SECTION_SURF". Returns 0.
BRENFOLD_API int SECSRF_ask_name(Vorn::FEATURE_RECORD* record, char** name);

// False with the first rule broken in *reason (0 when valid). A record
// without section surface parameters or of a kind outside 1 to 26 breaks
// rule 14.
BRENFOLD_API bool SECSRF_is_valid(Vorn::FEATURE_RECORD* record, int* reason);
// 1 when every curve of the profile is an edge; unless no_faces, the faces
// of those edges in first-seen order (a new array, SM_free). *shared_edge 1
// when an edge lies on more than one face.
BRENFOLD_API int SECSRF_ck_edge_in_profile(Vorn::FEATURE_RECORD* record, Vorn::CM_profile* profile, int no_faces,
                                           int* face_count, int** faces, int* shared_edge, int* error);
// Retires the constant rho or the rho law the old method used; the caller
// writes the new method.
BRENFOLD_API void SECSRF_change_rho_method(Vorn::FEATURE_RECORD* record, int old_method, int new_method);

// Replaces the record's older constructed-surface parameters by section
// surface parameters. Returns 0, or 671048 for a record without them or an
// old subtype that names no kind (the old object left as it was).
BRENFOLD_API int SECSRF_from_consrf(Vorn::FEATURE_RECORD* record);

// A section-profile record of one curve: role 1 a control curve, 2 a spine.
BRENFOLD_API void SECSRF_profile_from_curve(tag_t curve, int role, int reversed, double tolerance,
                                            CMP_profile_s* profile);

// Class operations' services.
// The name of a law type for the listing ("##98Constant", ... "Dynamic" for
// 1 to 8); other types, as the simple laws 11 to 13, by their number.
// Valid until the next call.
BRENFOLD_API const char* SECSRF_law_type_name(int type);
// The information listing of the feature. Returns 0.
BRENFOLD_API int SECSRF_inquire(Vorn::FEATURE_RECORD* record);

// The law extension's rule attributes ("References", "Control_Curves",
// "Spine"); nothing for other kinds. 0 or the rule language's code.
BRENFOLD_API int SECSRF_kbe_ask_references(void* parms, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SECSRF_kbe_set_references(void* parms, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SECSRF_kbe_ask_control_curves(void* parms, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SECSRF_kbe_set_control_curves(void* parms, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SECSRF_kbe_ask_spine(void* parms, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SECSRF_kbe_set_spine(void* parms, Vorn::IM::InstanceValue* value);

// A profile's inputs (its curve references, then its collectors): a new
// array (SM_free), none for no profile.
BRENFOLD_API void SECSRF_ask_profile_input_tags(Vorn::CM_profile* profile, int* count, tag_t** tags);
// 1 face reference, 2 feature record, 4 collector, 3 a bare entity of type
// 134, 0 otherwise.
BRENFOLD_API int SECSRF_classify_profile_input(tag_t tag);
BRENFOLD_API bool SECSRF_same_profile_inputs(int count, const tag_t* old_tags, const tag_t* new_tags);
// The profile's inputs made the given ones, and the profile updated.
BRENFOLD_API int SECSRF_update_profile_inputs(Vorn::SECSRF_feature_parms* parms, Vorn::CM_profile* profile,
                                              int count, const tag_t* tags);
// The objects of the profile's inputs.
BRENFOLD_API int SECSRF_ask_profile_objects(Vorn::CM_profile* profile, int* count, Vorn::OM::Object*** objects);

}  // extern "C"
