#pragma once
// Associative points, lines and arcs: recipes of constraints, their solve on
// a support plane, the feature family around the smart curve, and the
// closed-form constructions the solve uses. Lengths in part units, angles of
// arc values in radians, constraint and limit angles in degrees.

#include "brenfold_export.h"
#include "featurebase/feature_record.h"
#include "foundry/int_object_map.h"
#include "shapes/curve_abc.h"

enum ABC_error_e {
  ABC_ERR_zero_line = 670368,          // the solved line has zero length
  ABC_ERR_points_radius = 672144,      // two points farther apart than the diameter, or coincident
  ABC_ERR_no_centre = 674064,          // no arc from the centre
  ABC_ERR_support_plane = 674065,      // a reference could not be put on the support plane
  ABC_ERR_not_abc_curve = 674053,      // the curve is not a valid associative curve
  ABC_ERR_no_constraints = 690000,     // the parameters hold no constraint
  ABC_ERR_too_many = 690001,           // the caller's array cannot hold every constraint
  ABC_ERR_parent_removed = 671387,     // "Parent has been removed"
  ABC_ERR_cannot_copy = 671254,        // the feature cannot be copied
  ABC_ERR_paste_failed = 674401,       // reason of a failed paste
};

extern "C" {

// Recipe life cycle. ABC_init_recipe_data makes the containers and the part
// settings of a zeroed recipe; ABC_common_init_recipe_data resets every
// setting; ABC_clean_recipe_data releases all the recipe owns and the
// recipe (null ignored), logging projected copies and temporaries for deletion.
BRENFOLD_API void ABC_init_recipe_data(CURVE_ABC_create_data_s* recipe);
BRENFOLD_API void ABC_common_init_recipe_data(CURVE_ABC_create_data_s* recipe);
BRENFOLD_API void ABC_clean_recipe_data(CURVE_ABC_create_data_s* recipe);
BRENFOLD_API void ABC_clean_proj_map(Vorn::OM_tag_map* map);
BRENFOLD_API void ABC_remove_obj_from_graphics(tag_t object);
BRENFOLD_API void ABC_init_constraint(CURVE_ABC_constraint_s* constraint);
// A new constraint (SM_alloc, initialised) appended to the recipe's list.
BRENFOLD_API CURVE_ABC_constraint_s* ABC_add_constraint(CURVE_ABC_create_data_s* recipe, int kind, tag_t object,
                                                       int slot);

// Filled slots, the first kind of each slot and completeness.
BRENFOLD_API int ABC_get_method_and_state_from_recipe(CURVE_ABC_create_data_s* recipe, bool* complete,
                                                      CURVE_ABC_constraint_type_t types[3], bool* complete_out);
BRENFOLD_API CURVE_ABC_method_t ABC_get_method(CURVE_ABC_create_data_s* recipe);

// The persistent constraints as new records in constraints[0..count-1].
// capacity is the length of the caller's array. Codes: 0; 690000 when the
// parameters hold none; 690001 when they hold more than capacity (nothing
// allocated, *count the number held).
BRENFOLD_API int ABC_get_constraints_from_parms(Vorn::CURVE_ABC_parms* parms, int* count, int capacity,
                                                CURVE_ABC_constraint_s* constraints[],
                                                Vorn::OM_tag_map* projection_map, Vorn::OM_int_object_map* value_map);
// Help data of the records back into the persistent constraints. Codes: 0; -1 for another count.
BRENFOLD_API int ABC_update_help_data_in_parms(Vorn::CURVE_ABC_parms* parms, int count,
                                               CURVE_ABC_constraint_s* constraints[]);
// The valid help point. Codes: 0; -1 for help type 0 or unknown.
BRENFOLD_API int ABC_get_help_data_from_constraint(const CURVE_ABC_constraint_s* constraint, double out[3]);

// Solve of a complete recipe into its geometry (codes: ABC_error_e and those
// of the arc constructions); 0 and nothing changed for a curve kind other
// than line or arc.
BRENFOLD_API int ABC_get_solved_geom(CURVE_ABC_create_data_s* recipe);
// The tangent methods; codes as the constraint-system solve gives them.
BRENFOLD_API int ABC_solve_with_constraint_system(CURVE_ABC_create_data_s* recipe);

// Alternate solutions and the slot order of constraints.
BRENFOLD_API void ABC_cal_combinations_for_alt_soln(CURVE_ABC_create_data_s* recipe);
BRENFOLD_API bool ABC_is_point_constraint_on_curve(CURVE_ABC_constraint_s* first, CURVE_ABC_constraint_s* second,
                                                   unsigned support_plane, bool ui_only);
BRENFOLD_API void ABC_is_tangent_help_pt_off_curve(unsigned curve, int count, CURVE_ABC_constraint_s* constraints[],
                                                   bool* off);
BRENFOLD_API void ABC_sorted_push(LL_ptr_s* list, CURVE_ABC_constraint_s* constraint);

// Limits by value.
BRENFOLD_API int ABC_extend_line_by_dist(const double line[6], const double values[2], const int codes[2],
                                         double out[6]);
BRENFOLD_API int ABC_extend_arc_by_angle(double angles[2], const double values[2], const int codes[2], bool reversed);
BRENFOLD_API int ABC_get_unextended_line(int count, CURVE_ABC_constraint_s* constraints[], Vorn::OM_tag_map* map,
                                         const double frame[12], double line[6]);
BRENFOLD_API int ABC_get_unextended_arc(double arc[6], double matrix[9], const double p[3], const double q[3],
                                        bool reversed, const double plane[6], bool check_perpendicular);

// Constructions. Arc values: start, end, centre in the arc frame, radius.
// Plane-with-axes: X axis, Y axis, normal, origin (twelve values).
BRENFOLD_API int ABC_eval_line_thro_pt_angle_to_vec(const double point[3], const double vector[3], bool at_end,
                                                    const double axis[3], double angle, double line[6]);
BRENFOLD_API int ABC_line_along_vector(const double point[3], const double vector[3], bool at_end, double line[6]);
BRENFOLD_API int ABC_ask_arc_data_from_center_and_start(const double centre[3], const double start[3],
                                                        const double frame[12], double arc[6]);
BRENFOLD_API int ABC_calculate_arc_from_center_and_radius(CURVE_ABC_constraint_s* constraints[], int count,
                                                          double arc[6], const double frame[12]);
BRENFOLD_API int ABC_calculate_arc_from_center_and_start(CURVE_ABC_constraint_s* constraints[], double arc[6],
                                                         const double frame[12]);
BRENFOLD_API int ABC_get_complement_arc_data(double* start, double* end);
BRENFOLD_API void ABC_flip_arc_data(double arc[6], double matrix[9]);
BRENFOLD_API int ABC_check_arc_flipped_for_cen_rad(CURVE_ABC_create_data_s* recipe);
BRENFOLD_API void ABC_calculate_help_pt_for_ppr(const CURVE_ABC_create_data_s* recipe, const double p1[3],
                                                const double p2[3], double radius, double help[3]);
BRENFOLD_API int ABC_get_help_pt_for_altn_ppr(const double p1[3], const double p2[3], double start, double end,
                                              double radius, const double centre[3], double help[3]);
BRENFOLD_API void ABC_abc_eval_point_on_arc(const CURVE_ABC_create_data_s* recipe, double angle, double point[3],
                                            double* derivative);
BRENFOLD_API void ABC_abc_eval_mid_point_on_arc(const CURVE_ABC_rubberband_data_s* arc, const double plane[6],
                                                const double direction[3], const double p1[3], const double p2[3],
                                                double mid[3]);
BRENFOLD_API void ABC_xform_point(const double matrix[9], double point[3]);
BRENFOLD_API void ABC_convert_real_2_string(double value, char text[1024]);

// Projections and entity utilities.
BRENFOLD_API void ABC_project_point_on_sp(const double point[3], tag_t support_plane, double out[3]);
BRENFOLD_API tag_t ABC_project_entity_on_support_plane(tag_t entity, int type, const double plane[6],
                                                       const double* tolerances, bool ui_only);
BRENFOLD_API tag_t ABC_project_entity_on_supp_plane(tag_t entity, int type, const double plane[6], bool ui_only);
BRENFOLD_API tag_t ABC_project_entity_on_sp(tag_t entity, tag_t support_plane, bool ui_only);
BRENFOLD_API void ABC_ES_create_point_in_part_condemn(tag_t part, const double coords[3], tag_t* point, bool ui_only);
BRENFOLD_API void ABC_replace_geometry_data(tag_t target, tag_t source);
BRENFOLD_API void UpdateDumbCurveForOverlapScenario(tag_t new_curve, tag_t old_curve, double tolerance);
// Puts the source objects of a map (source -> copy) back into the
// constraints that hold their copies; nothing for a null or empty map.
BRENFOLD_API void ABC_convert_objects_in_constraints(int count, CURVE_ABC_constraint_s* constraints[],
                                                    Vorn::OM_tag_map* map);
BRENFOLD_API void ABC_set_conic_pref(tag_t curve);
// The smart copies (extracted curves, lines of datum axes) held by the
// constraints, into map as source -> copy; the first copy of a source wins.
BRENFOLD_API void ABC_get_map_of_orginal_vs_smart_copy(int count, CURVE_ABC_constraint_s* constraints[],
                                                      Vorn::OM_tag_map* map);

// Where the coordinates of a smart point at a location are defined.
typedef int CURVE_ABC_point_option_t;
enum CURVE_ABC_point_option_e {
  CURVE_ABC_point_in_wcs = 0,   // the work coordinate system
  CURVE_ABC_point_in_csys = 2,  // the given coordinate system; any other value: absolute
};
// A smart point at an absolute location whose three coordinates are
// expressions in the length base unit ("%g" texts when short_format, else
// "%.18g"), made through the journaled collections. A failing collection
// raises its code; objects made before it stay.
BRENFOLD_API void CURVE_ABC_create_smart_point_at_location(double location[3], int update,
                                                          CURVE_ABC_point_option_t option,
                                                          unsigned coordinate_system, bool short_format,
                                                          unsigned* point);

// The support plane: made from the recipe's plane constraints, read back
// for an edit, taken from a preselected face, recorded from a point and a
// direction, made for the two-dimensional case or from an arc's plane.
BRENFOLD_API void ABC_SUPPORT_PLANE_create_plane(CURVE_ABC_create_data_s* recipe);
BRENFOLD_API void ABC_retrive_sp_plane_data(CURVE_ABC_create_data_s* recipe);
BRENFOLD_API bool ABC_process_presel_face_for_support_plane(CURVE_ABC_create_data_s* recipe, tag_t face);
BRENFOLD_API bool ABC_SUPPORT_PLANE_infer_with_point_direction(CURVE_ABC_create_data_s* recipe, tag_t point,
                                                               const double direction[3]);
BRENFOLD_API tag_t AbcSupportPlaneCreatePlanefor2DCase(CURVE_ABC_create_data_s* recipe);
BRENFOLD_API tag_t AbcSupportPlaneCreatePlaneFromArc(tag_t arc, const double point[3], int option);

// Support plane inference from the first one, two or three curve
// constraints. ABC_infer_plane: 0, or the code of a failure (674065 for an
// object no rule can use); the shown plane stays on failure.
BRENFOLD_API int ABC_infer_plane(CURVE_ABC_create_data_s* recipe, tag_t view, int count);
BRENFOLD_API bool ABC_SUPPORT_PLANE_infer_with_one_constr(CURVE_ABC_create_data_s* recipe,
                                                          CURVE_ABC_constraint_s* constraints[], tag_t view);
BRENFOLD_API bool ABC_SUPPORT_PLANE_infer_with_two_constr(CURVE_ABC_create_data_s* recipe,
                                                          CURVE_ABC_constraint_s* constraints[]);
BRENFOLD_API bool ABC_SUPPORT_PLANE_infer_with_three_constr(CURVE_ABC_create_data_s* recipe,
                                                            CURVE_ABC_constraint_s* constraints[]);
BRENFOLD_API bool ABC_SUPPORT_PLANE_point_lies_on_line(tag_t point, tag_t line);
// The frame the inference gives a plane through a straight direction: rows
// X, Y, Z (Z the normal), from the work coordinate system's axes.
BRENFOLD_API void ABC_SUPPORT_PLANE_ask_direction_frame(const double direction[3], double tolerance, double frame[9]);

// The feature family.
BRENFOLD_API int ABC_init_method(void);
BRENFOLD_API bool ABC_is_abc_parms(int class_id);
BRENFOLD_API bool ABC_is_abc_frec(Vorn::FEATURE_RECORD* record);
BRENFOLD_API bool ABC_is_abc_curve(tag_t entity, Vorn::FEATURE_RECORD** record);
BRENFOLD_API Vorn::FEATURE_RECORD* ABC_ask_frec_of_eid(tag_t entity);
BRENFOLD_API tag_t ABC_ask_curve(Vorn::FEATURE_RECORD* record);
BRENFOLD_API void ABC_inquire_curve(Vorn::FEATURE_RECORD* record);
BRENFOLD_API void ABC_create_frec(tag_t curve, tag_t* feature, int* error);
BRENFOLD_API int ABC_create_curve_and_frec(CURVE_ABC_create_data_s* recipe, tag_t tag, int option,
                                           Vorn::OM_tag_map* tag_map, Vorn::OM_int_object_map* value_map, tag_t* out);
BRENFOLD_API int ABC_cae_create_curve(CURVE_ABC_create_data_s* recipe, tag_t tag, int option, tag_t* out);
BRENFOLD_API int ABC_edit_curve_and_frec(CURVE_ABC_create_data_s* recipe, tag_t tag, int option,
                                         Vorn::OM_tag_map* tag_map, Vorn::OM_int_object_map* value_map);

}  // extern "C"

namespace Vorn {
class ABC_feature_parms;
struct PartModule_xfer_s;
namespace ModlFeature {
class IPartModuleUtils;
}
namespace OM {
class MethodicObject;
}
}  // namespace Vorn

extern "C" {
// The part-module utilities of the document host module; null when absent.
BRENFOLD_API Vorn::ModlFeature::IPartModuleUtils* ABC_ask_part_module_utils(void);
// The part-module step of the transfer fix-up of copied parameters (the
// object manager's transfers carry no application data, so the generated
// fix-up never has a record to give): when the part-module utilities say
// the source's feature goes back into the target, the copy becomes a linked
// point, and the copied parameters are logged for deletion once they are
// replaced. Nothing when the module is absent.
BRENFOLD_API void ABC_fixup_part_module_xfer(Vorn::ABC_feature_parms* parms, Vorn::OM::MethodicObject* source,
                                             const Vorn::PartModule_xfer_s* xfer);
}
