#pragma once
// The offset curve feature: its construction, working record, feature
// methods and the exported construction utilities.

#include "brenfold_export.h"
#include "featurebase/profile.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class OFFCRV_feature_parms;
class MODL_law;
class OM_tag_map;
class EXP_expression;
}  // namespace Vorn

extern "C" {

enum OFFCRV_code_e {
  OFFCRV_ERR_no_plane = 670971,          // the input is not planar, or the plane normal is zero
  OFFCRV_ERR_section_empty = 670991,     // section check: the section has no curves
  OFFCRV_ERR_section_crosses = 670002,   // section check: curves of the section cross each other
  OFFCRV_ERR_section_chains = 671608,    // section check: the section holds more than one chain
  OFFCRV_ERR_section_law = 672041,       // section check: a spine point of the law lies outside 0 to 100 %
  OFFCRV_ERR_no_projection = 670416,     // a curve has no projection onto the active sketch
  OFFCRV_ERR_no_module = 641139,         // the work part has no machining module root
  OFFCRV_ERR_no_output = 674974,         // the engines made no curve
  OFFCRV_ERR_timestamp = 680029,         // the time stamp check after the update failed
  OFFCRV_ERR_no_profile = 1395037,       // an input profile cannot be built
  OFFCRV_ERR_join = 1395038,             // the outputs cannot be joined (sketch), or the legacy engine failed
  OFFCRV_ERR_parallel = 1395061,         // the two lines are parallel
  OFFCRV_ERR_linear = 1395069,           // the curves are linear
  OFFCRV_ERR_no_arc = 1395089,           // no tangent arc
  OFFCRV_ERR_check = 1395176,            // the feature check failed
  OFFCRV_ERR_no_law = 671128,            // law method without law
  OFFCRV_ERR_tolerance_zero = 1395028,   // offset tolerance 0
  OFFCRV_ERR_count_zero = 1395029,       // copy count 0
  OFFCRV_ERR_string_tol_zero = 1395030,  // string tolerance 0 (edit)
  OFFCRV_ERR_tolerance_negative = 1395031,
  OFFCRV_ERR_trim_negative = 1395032,
  OFFCRV_ERR_count_negative = 1395033,
  OFFCRV_ERR_string_tol_negative = 1395034,
  OFFCRV_ERR_invalid_parent = 1395095,   // creation: the input depends on an invalid parent
  OFFCRV_ERR_invalid_parent_edit = 1395096,
  OFFCRV_ERR_copy = 671254,              // copy: axial without axis, or no input copied
  OFFCRV_ERR_no_parms = 690000,
  OFFCRV_ERR_ui_no_profile = 670463,
};

// Copy types of the general engine.
typedef enum OFFCRV_copy_type_items_t {
  OFFCRV_copy_type_replace = 0,
  OFFCRV_copy_type_copy = 1,
} OFFCRV_copy_type_items_t;

// The working record through which an offset curve is created, edited and
// read.
typedef struct OFFCRV_instance_s {
  int offset_method;  // 0 distance, 1 draft, 2 law, 3 axial
  double distance_value;
  char distance_text[1024];
  Vorn::EXP_expression* distance_exp;
  double draft_height_value;
  char draft_height_text[1024];
  Vorn::EXP_expression* draft_height_exp;
  double draft_angle_value;
  char draft_angle_text[1024];
  Vorn::EXP_expression* draft_angle_exp;
  double offset_value;
  char offset_value_text[1024];
  Vorn::EXP_expression* offset_value_exp;
  double offset_tolerance;
  int copy_count;
  OFFCRV_copy_type_items_t copy_type;
  int rough_offset;
  int trim_method;  // 0 none, 1 extended tangents, 2 fillet
  double trim_value;
  double string_tolerance;
  double reference_direction[3];
  double side_vector[3];
  tag_t axis_direction;
  double start_tangent[3];
  double plane_normal[3];
  double start_point[3];
  CMP_profile_s working_profile;
  Vorn::CM_profile* input_profile;
  int curve_count;
  tag_t* curves;  // SM_alloc_persistent
  int offset_curve_direction;
  int side_direction;
  int needs_sort;
  int link_status;
  int update_after_create;
  unsigned char owns_inputs;
  Vorn::FEATURE_RECORD* record;
  Vorn::MODL_law* law;
  int input_curve_option;
  tag_t offset_constraint;
  int out_quintic_type;
  int max_degree;
  int max_segments;
  int degree;
  int segments;
  int fit_method;
  unsigned char align_shape;
  int min_degree;
  unsigned char advanced_fit;
} OFFCRV_instance_s;

// --- construction -----------------------------------------------------------

// Builds or rebuilds the offset curves of the parameters (see the module).
BRENFOLD_API int OFFCRV_apply_parms(Vorn::FEATURE_RECORD* record, Vorn::OFFCRV_feature_parms* parms,
                                    bool update_profile, bool associative);
// Whether the code is one of the modelling results the offset code returns.
BRENFOLD_API bool offcrv_is_model_error_code(int code);
BRENFOLD_API int OFFCRV_create_profile(const CMP_string_list_s* strings, Vorn::FEATURE_RECORD* record,
                                       int offset_method, Vorn::CM_profile** profile);
BRENFOLD_API int OFFCRV_build_profile_from_section(Vorn::FEATURE_RECORD* record, int offset_method, tag_t curve,
                                                   int direction, const double point[3], const double vector[3],
                                                   tag_t section, Vorn::CM_profile** profile);
// Start point, unit start tangent, unit plane normal and side vector
// (normal x tangent) of a chain. Returns 0, 1395069 (linear), 670971 (not
// coplanar) or 670416.
BRENFOLD_API int OFFCRV_compute_vectors_curves(int count, const tag_t* curves, bool no_projection,
                                               double reference[3], int direction, int version, double point[3],
                                               double tangent[3], double normal[3], double side[3]);
BRENFOLD_API int OFFCRV_compute_vectors_profile(Vorn::CM_profile* profile, Vorn::FEATURE_RECORD* record,
                                                double reference[3], int* direction, double point[3],
                                                double tangent[3], double normal[3], double side[3]);
BRENFOLD_API bool OFFCRV_is_linear_cm_profile(Vorn::CM_profile* profile, Vorn::FEATURE_RECORD* record);
BRENFOLD_API int OFFCRV_find_2_vec_int(const double p1[3], const double d1[3], const double p2[3],
                                       const double d2[3], double out[3]);
BRENFOLD_API int OFFCRV_create_tangent_arc(const double p1[3], const double d1[3], const double p2[3],
                                           const double d2[3], tag_t* arc);
BRENFOLD_API int OFFCRV_latest_version(void);
BRENFOLD_API int OFFCRV_ask_quintic_type(Vorn::FEATURE_RECORD* record);
// The legacy construction of features made before the current one.
BRENFOLD_API int OFFCRV_apply_v13(Vorn::FEATURE_RECORD* record);
// The legacy offset engine's callbacks, registered for it by
// OFFCRV_init_method: while both work lists "OFFCVI" and "OFFCVT" exist,
// the named one gets the legacy curve list's count and tags, or has the
// first entry equal to the old tag replaced by the new tag.
BRENFOLD_API void offcrv_ftn_save_tags(const char* list);
BRENFOLD_API void offcrv_ftn_replace_tags(const char* list, tag_t old_tag, tag_t new_tag);
BRENFOLD_API void OFFCRV_v13_register_callbacks(void);

// --- working record and sketch offsets ----------------------------------------

BRENFOLD_API int OFFCRV_validate_input(OFFCRV_instance_s* instance);
BRENFOLD_API int OFFCRV_sort_cmp(OFFCRV_instance_s* instance);
BRENFOLD_API int OFFCRV_create_frec(OFFCRV_instance_s* instance, Vorn::FEATURE_RECORD** record);
BRENFOLD_API int OFFCRV_update_frec(OFFCRV_instance_s* instance, Vorn::FEATURE_RECORD* record);
BRENFOLD_API int OFFCRV_read_frec(Vorn::FEATURE_RECORD* record, Vorn::OFFCRV_feature_parms* parms,
                                  OFFCRV_instance_s* instance);
BRENFOLD_API int OFFCRV_create_sketch_parms(OFFCRV_instance_s* instance);
BRENFOLD_API int OFFCRV_update_sketch_parms(OFFCRV_instance_s* instance);
BRENFOLD_API void OFFCRV_update_offset_con(tag_t constraint);
BRENFOLD_API void OFFCRV_process_offset_constraint(tag_t object);
BRENFOLD_API void OFFCRV_delete_offset_sketch_parms(tag_t constraint, bool delete_object);
BRENFOLD_API void OFFCRV_delete_sketch_offset_parms(tag_t constraint);
BRENFOLD_API tag_t OFFCRV_ask_offset_con_of_curve(tag_t curve);
BRENFOLD_API int OFFCRV_ask_offset_curves_no_frec(Vorn::OFFCRV_feature_parms* parms, int* count, tag_t** curves);

// --- feature methods and queries -------------------------------------------------

BRENFOLD_API void OFFCRV_init_method(void);
BRENFOLD_API bool OFFCRV_frec_is_a_offset_curve(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int OFFCRV_ask_offset_curves(Vorn::FEATURE_RECORD* record, int* count, tag_t** curves, int* direction);
BRENFOLD_API int OFFCRV_ask_linear_plane_normal(Vorn::FEATURE_RECORD* record, double vector[3]);
BRENFOLD_API void OFFCRV_ask_input_curves(Vorn::OFFCRV_feature_parms* parms, int* count, tag_t** curves);
BRENFOLD_API int OFFCRV_ask_profile_curves(Vorn::FEATURE_RECORD* record, int* count, tag_t** curves,
                                           tag_t** sources);
BRENFOLD_API int OFFCRV_blank_profile(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int OFFCRV_remove_parms(Vorn::FEATURE_RECORD* record);
BRENFOLD_API int OFFCRV_delete_parms(bool log, Vorn::FEATURE_RECORD* record);

// Offset of a curve along a surface (all arguments by reference).
BRENFOLD_API void OFFCRV_in_surface(tag_t* curve, tag_t* surface, int* side, double* distance, double* tolerance,
                                    tag_t* result, int* status);

}  // extern "C"
