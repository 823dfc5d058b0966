#pragma once
// The swept, through-curves and curve-mesh features in the rule language:
// conversion of parameter codes, strings and method records to rule values
// and back, and the classes' attribute tables and pending-edit hooks.
//
// Ask functions write into the value the caller made (a name, list, number
// or other value of the attribute's kind) and answer 0. A code the
// parameters should never hold is an internal error; a wrong value in a rule
// instance is raised against the attribute (instance, token) and ends the
// reading. Arrays handed out are SM_alloc'd and the caller's.

#include "brenfold_export.h"
#include "featurebase/profile.h"
#include "foundry/om.h"
#include "kelp/klink.h"
#include "surfaces/freeform/skin.h"

namespace Vorn {
class KLINK_swept_feat;
class KLINK_thru_curve_feat;
class KLINK_curve_mesh_feat;
}  // namespace Vorn

extern "C" {

// --- codes to names
BRENFOLD_API int SKIN_PARMS__ask_alignment(int code, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_interpolation(int code, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_patch(int code, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_status(int code, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_emphasis(int code, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_end_point_method(bool first, bool last, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_creation_method(bool has_primary, bool has_cross, int kind, int word, int version,
                                                 Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_degree(int degree, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_spline_points(int flag, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_direction(Vorn::SKIN_PARMS* parms, int alignment, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_point(Vorn::SKIN_PARMS* parms, int alignment, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_tolerances(Vorn::SKIN_PARMS* parms, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_body_type(Vorn::SKIN_PARMS* parms, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_operation(Vorn::SKIN_PARMS* parms, Vorn::IM::InstanceValue* value);
// A string list: one sublist per profile, the string value of its curves.
BRENFOLD_API int SKIN_PARMS__ask_profile(int n, Vorn::CM_profile* const* profiles, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_trajectory(int n, Vorn::CM_profile* const* profiles,
                                            Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_spine(Vorn::CM_profile* profile, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_orient_template(Vorn::CM_profile* profile, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_scale_template(Vorn::CM_profile* profile, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_aligment_points(Vorn::FEATURE_RECORD* record, int n, Vorn::CM_profile* const* profiles,
                                                 Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_orientation(Vorn::SKIN_PARMS* parms, Vorn::CM_profile* orient,
                                             Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_PARMS__ask_scaling(const skin_method_list* method, Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_CONSTR_feature_parms__ask_constrained(Vorn::SKIN_CONSTR_feature_parms* parms,
                                                            Vorn::IM::InstanceValue* value);
BRENFOLD_API int SKIN_CONSTR_feature_parms__ask_constraint_dir(Vorn::SKIN_CONSTR_feature_parms* parms,
                                                               Vorn::IM::InstanceValue* value);

// --- names to codes (code -1 first; -1 and no message for a value that is
// no name)
BRENFOLD_API void SKIN_PARMS__get_alignment(Vorn::OM::Object* instance, unsigned token, Vorn::IM::InstanceValue* value,
                                            int* code);
BRENFOLD_API void SKIN_PARMS__get_interpolation(Vorn::OM::Object* instance, unsigned token,
                                                Vorn::IM::InstanceValue* value, int* code);
BRENFOLD_API void SKIN_PARMS__get_patch(Vorn::OM::Object* instance, unsigned token, Vorn::IM::InstanceValue* value,
                                        int* code);
BRENFOLD_API void SKIN_PARMS__get_status(Vorn::OM::Object* instance, unsigned token, Vorn::IM::InstanceValue* value,
                                         int* code);
BRENFOLD_API void SKIN_PARMS__get_emphasis(Vorn::OM::Object* instance, unsigned token, Vorn::IM::InstanceValue* value,
                                           int* code);
BRENFOLD_API void SKIN_PARMS__get_end_point_method(Vorn::OM::Object* instance, unsigned token,
                                                   Vorn::IM::InstanceValue* value, int* code);
BRENFOLD_API void SKIN_PARMS__get_constraint_direction(Vorn::OM::Object* instance, unsigned token,
                                                       Vorn::IM::InstanceValue* value, int* code);
BRENFOLD_API int SKIN_PARMS__get_body_type(Vorn::OM::Object* instance, unsigned token, Vorn::IM::InstanceValue* value);
// Kind 3 or 2; a name of the other kind or not listed leaves -1 silently.
BRENFOLD_API void SKIN_PARMS__get_creation_method(Vorn::OM::Object* instance, unsigned token, int kind,
                                                  Vorn::IM::InstanceValue* value, int* code);
BRENFOLD_API void SKIN_PARMS__get_tolerances(Vorn::OM::Object* instance, unsigned token,
                                             Vorn::IM::InstanceValue* value, double tolerances[3]);
BRENFOLD_API unsigned SKIN_PARMS__convert_flow_to_token(int flow);
BRENFOLD_API int SKIN_PARMS__convert_token_to_flow(unsigned token);
BRENFOLD_API int SKIN_PARMS__convert_token_to_constraint_method(unsigned token);
// A string value [flow, curve, ...]: its curves (a new array, null for none)
// and its flow token (left as it was when the list is empty).
BRENFOLD_API void SKIN_PARMS__get_curves_and_token_from_list(Vorn::OM::Object* instance, unsigned token,
                                                             Vorn::IM::InstanceValue* value, int* count, tag_t** tags,
                                                             unsigned* flow);
// A list of string values: per string its curve count and flow token (-1
// when the string gives none), the curves of all strings one after another.
BRENFOLD_API void SKIN_PARMS__extract_curves_and_tokens(Vorn::OM::Object* instance, unsigned token,
                                                        Vorn::IM::InstanceValue* value, int* n, int** counts,
                                                        tag_t** tags, unsigned** flows);
// Method records; a curve string they fill is freed with
// skin_free_method_list.
BRENFOLD_API void SKIN_PARMS__get_orientation(Vorn::OM::Object* instance, unsigned token,
                                              Vorn::IM::InstanceValue* value, skin_method_list* method);
BRENFOLD_API void SKIN_PARMS__get_scaling(Vorn::OM::Object* instance, unsigned token, Vorn::IM::InstanceValue* value,
                                          skin_method_list* method);
// One sublist of points per section string: for section i and point j the
// curve of curves[i] that has the point at an end (within the tolerance) and
// that end (0 start, 1 end). *point_curves and *point_ends are new arrays
// of sections arrays (free with skin_free_alignment_points).
BRENFOLD_API void SKIN_PARMS__extract_alignment_points(Vorn::OM::Object* instance, unsigned token,
                                                       Vorn::IM::InstanceValue* value, double tolerance, int sections,
                                                       const int* counts, const tag_t* const* curves, int* points,
                                                       tag_t*** point_curves, int*** point_ends);
BRENFOLD_API void skin_free_alignment_points(int sections, tag_t** point_curves, int** point_ends);

// The strings of a record's sections, guides or spine (one string, only
// when set): counts, flows and the curves one after another.
BRENFOLD_API void SKIN_PARMS__get_profiles_from_frec(Vorn::FEATURE_RECORD* record, int* n, int** counts, tag_t** tags,
                                                     int** flows);
BRENFOLD_API void SKIN_PARMS__get_trajectory_from_frec(Vorn::FEATURE_RECORD* record, int* n, int** counts,
                                                       tag_t** tags, int** flows);
BRENFOLD_API void SKIN_PARMS__get_spine_from_frec(Vorn::FEATURE_RECORD* record, int* n, int** counts, tag_t** tags,
                                                  int** flows);

// The curves of a profile (a sketch's curves by its feature record) and its
// flow; n 0, null tags and flow 1 for a null profile.
BRENFOLD_API void skin_profile_ask_curves(Vorn::CM_profile* profile, int* n, tag_t** tags, int* flow);

// --- the rule classes
BRENFOLD_API void FF_SWEPT_PARMS_ask_kbe_attributes(int* count, unsigned** tokens, int** kinds);
BRENFOLD_API void FF_THRU_CURVE_PARMS_ask_kbe_attributes(int* count, unsigned** tokens, int** kinds);
BRENFOLD_API void FF_CURVE_MESH_PARMS_ask_kbe_attributes(int* count, unsigned** tokens, int** kinds);
// Start (starting true) or end the pending mode of a modification through
// the link: while it lasts the attributes answer from the feature's pending
// parameter edit.
// A feature made (create 1) or updated (create 0, record) from the link's
// rule instance; answers the feature record (null for a suppressed curve
// mesh). Wrong values and failures raise the rule language's errors and
// leave the part as it was.
BRENFOLD_API Vorn::FEATURE_RECORD* FF_SWEPT_PARMS_cre_klink_feat(int create, Vorn::FEATURE_RECORD* record,
                                                                 Vorn::KLINK_swept_feat* link);
BRENFOLD_API Vorn::FEATURE_RECORD* FF_THRU_CURVE_PARMS_cre_klink_feat(int create, Vorn::FEATURE_RECORD* record,
                                                                      Vorn::KLINK_thru_curve_feat* link);
BRENFOLD_API Vorn::FEATURE_RECORD* FF_CURVE_MESH_PARMS_cre_klink_feat(int create, Vorn::FEATURE_RECORD* record,
                                                                      Vorn::KLINK_curve_mesh_feat* link);
BRENFOLD_API void FF_THRU_CURVE_PARMS_on_modify(Vorn::KLINK_thru_curve_feat* link, bool starting);
BRENFOLD_API void FF_CURVE_MESH_PARMS_on_modify(Vorn::KLINK_curve_mesh_feat* link, bool starting);

}  // extern "C"
