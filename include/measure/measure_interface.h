/*
 * Gives C-callable access to measurements at two levels: smart objects addressed by tag, and
 * features addressed by their FEATURE_RECORD. At both levels a create call writes the new tag
 * through its last argument, an ask call fills the caller's outputs, and an edit call takes a full
 * set of inputs. Features also carry a unit, which creation takes and ask reports but the edit
 * calls have no argument for. Mass and area properties are offered as smart objects only. The
 * curve validator near the end answers true for acceptance, so it must not be tested like the int
 * functions, where 0 means success.
 */
#pragma once
// The measurement C interface: measure smart objects of every kind (create,
// ask, edit) and measurement features around them (create, ask, edit).
// Every function answers 0 or a code (measure/measure_feature.h and the
// codes of the geometry library); creations leave no undo mark behind, and a
// failed one leaves the part as it was.

#include "brenfold_export.h"
#include "featurebase/feature_record.h"
#include "foundry/types.h"
#include "foundry/ustring.h"

namespace Vorn {
// Only pointers to units are passed below, so a declaration is enough and the full class stays out
// of this header. Code that looks inside a unit has to include its definition itself.
class UNIT_type;
}

extern "C" {

// Smart objects.
BRENFOLD_API int MEASURE_create_length_so(tag_t part, int count, const tag_t* curves, const tag_t* transforms,
                                          tag_t* so);
// The sizes in brackets do not bind the compiler: each array parameter is a plain pointer, so a
// one-element array would compile and the callee could not detect it. Objects and transforms are
// matched by position, entry 0 for the first object and entry 1 for the second.
BRENFOLD_API int MEASURE_create_distance_so(tag_t part, const tag_t objects[2], const tag_t transforms[2], tag_t* so);
// The vector is a tag, not three doubles, so the direction must already exist as an object before
// this call.
BRENFOLD_API int MEASURE_create_projected_dist_so(tag_t part, const tag_t objects[2], const tag_t transforms[2],
                                                  tag_t vector, int projection_type, tag_t* so);
// Help points are also tags, not coordinates. They follow the transforms, whereas the qualifiers
// of an angle come before them.
BRENFOLD_API int MEASURE_create_local_dist_so(tag_t part, const tag_t objects[2], const tag_t transforms[2],
                                              const tag_t help_points[2], tag_t* so);
BRENFOLD_API int MEASURE_create_angle_so(tag_t part, const tag_t objects[2], const int qualifiers[2],
                                         const tag_t transforms[2], int angle_option, tag_t* so);
// Three points stand in for the two objects, and neither qualifiers nor transforms can be given
// with them.
BRENFOLD_API int MEASURE_create_angle_3_points_so(tag_t part, const tag_t points[3], int angle_option, tag_t* so);
// No argument tells how many doubles accuracy_values or extra hold, so caller and callee must
// agree on that separately; count belongs to the bodies. The flag and extra arguments appear only
// in this call: neither the edit nor the ask function has them, so values read back with ask are
// not enough to repeat a creation exactly.
BRENFOLD_API int MEASURE_create_mass_property_so(tag_t part, int count, const tag_t* bodies, const tag_t* transforms,
                                                 int result_kind, int units_code, int accuracy_type,
                                                 const double* accuracy_values, bool flag, const double* extra,
                                                 tag_t* so);
// Accuracy is one double passed by value here, unlike the type and value list of the mass
// properties, and there is no units code.
BRENFOLD_API int MEASURE_create_area_property_so(tag_t part, int count, const tag_t* faces, const tag_t* transforms,
                                                 int result_kind, double accuracy, tag_t* so);
// The arc_flag can be given only at creation, since the edit and ask calls for the radius do not
// have it. It comes directly before the output here but after the unit in the feature form, so
// argument lists cannot be copied from one to the other.
BRENFOLD_API int MEASURE_create_arc_radius_so(tag_t part, tag_t arc, tag_t transform, bool arc_flag, tag_t* so);
// The parameter list is identical to that of MEASURE_create_distance_so, so calling the wrong one
// of the two compiles without complaint.
BRENFOLD_API int MEASURE_create_max_dist_so(tag_t part, const tag_t objects[2], const tag_t transforms[2], tag_t* so);
BRENFOLD_API int MEASURE_create_dist_comp_sets_so(tag_t part, const tag_t sets[2], tag_t* so);

// The first argument is the smart object, where the create call has the part; both are tag_t, so
// the compiler does not notice a mix-up. There is no argument for adding or removing a single
// curve: to go from three curves to four, pass count 4 and all four curves with their transforms.
BRENFOLD_API int MEASURE_edit_length_so_parms(tag_t so, int count, const tag_t* curves, const tag_t* transforms);
BRENFOLD_API int MEASURE_edit_distance_so_parms(tag_t so, const tag_t objects[2], const tag_t transforms[2]);
BRENFOLD_API int MEASURE_edit_projected_dist_so_parms(tag_t so, const tag_t objects[2], const tag_t transforms[2],
                                                      tag_t vector, int projection_type);
BRENFOLD_API int MEASURE_edit_local_dist_so_parms(tag_t so, const tag_t objects[2], const tag_t transforms[2],
                                                  const tag_t help_points[2]);
// The inputs are exactly the outputs of MEASURE_ask_angle_so_parms. To change one object, ask for
// the current values, replace that entry and pass the whole set back, keeping each qualifier and
// transform at the index of its object.
BRENFOLD_API int MEASURE_edit_angle_so_parms(tag_t so, const tag_t objects[2], const int qualifiers[2],
                                             const tag_t transforms[2], int angle_option);
BRENFOLD_API int MEASURE_edit_angle_3_points_so_parms(tag_t so, const tag_t points[3], int angle_option);
BRENFOLD_API int MEASURE_edit_mass_property_so_parms(tag_t so, int count, const tag_t* bodies,
                                                     const tag_t* transforms, int result_kind, int units_code,
                                                     int accuracy_type, const double* accuracy_values);
BRENFOLD_API int MEASURE_edit_area_property_so_parms(tag_t so, int count, const tag_t* faces, const tag_t* transforms,
                                                     int result_kind, double accuracy);
BRENFOLD_API int MEASURE_edit_arc_radius_so_parms(tag_t so, tag_t arc, tag_t transform);
BRENFOLD_API int MEASURE_edit_max_dist_so_parms(tag_t so, const tag_t objects[2], const tag_t transforms[2]);
BRENFOLD_API int MEASURE_edit_dist_comp_sets_so_parms(tag_t so, const tag_t sets[2]);

// The number of curves is not known before the call, so the lists come back through pointers to
// pointers. With three curves, count is 3 and the valid indices of both lists are 0 to 2.
BRENFOLD_API int MEASURE_ask_length_so_parms(tag_t so, int* count, tag_t** curves, tag_t** transforms);
// Here the caller supplies the storage: both arrays must have room for two tags before the call.
BRENFOLD_API int MEASURE_ask_distance_so_parms(tag_t so, tag_t objects[2], tag_t transforms[2]);
BRENFOLD_API int MEASURE_ask_projected_dist_so_parms(tag_t so, tag_t objects[2], tag_t transforms[2], tag_t* vector,
                                                     int* projection_type);
BRENFOLD_API int MEASURE_ask_local_dist_so_parms(tag_t so, tag_t objects[2], tag_t transforms[2],
                                                 tag_t help_points[2]);
BRENFOLD_API int MEASURE_ask_angle_so_parms(tag_t so, tag_t objects[2], int qualifiers[2], tag_t transforms[2],
                                            int* angle_option);
BRENFOLD_API int MEASURE_ask_angle_3_points_so_parms(tag_t so, tag_t points[3], int* angle_option);
// The count output describes the bodies and transforms. It must not be used as the length of
// accuracy_values, which comes back without a count of its own.
BRENFOLD_API int MEASURE_ask_mass_property_so_parms(tag_t so, int* count, tag_t** bodies, tag_t** transforms,
                                                    int* result_kind, int* units_code, int* accuracy_type,
                                                    double** accuracy_values);
BRENFOLD_API int MEASURE_ask_area_property_so_parms(tag_t so, int* count, tag_t** faces, tag_t** transforms,
                                                    int* result_kind, double* accuracy);
BRENFOLD_API int MEASURE_ask_arc_radius_so_parms(tag_t so, tag_t* arc, tag_t* transform);
BRENFOLD_API int MEASURE_ask_max_dist_so_parms(tag_t so, tag_t objects[2], tag_t transforms[2]);
BRENFOLD_API int MEASURE_ask_dist_comp_sets_so_parms(tag_t so, tag_t sets[2]);

// Features.
BRENFOLD_API int MEASURE_create_length_feature(tag_t part, int count, const tag_t* curves, const tag_t* transforms,
                                               Vorn::UNIT_type* unit, tag_t* feature);
// Creation hands back a tag, but the feature ask and edit functions take a FEATURE_RECORD pointer,
// so a caller has to get the record of the new feature before using them.
BRENFOLD_API int MEASURE_create_distance_feature(tag_t part, const tag_t objects[2], const tag_t transforms[2],
                                                 Vorn::UNIT_type* unit, tag_t* feature);
BRENFOLD_API int MEASURE_create_projected_dist_feature(tag_t part, const tag_t objects[2], const tag_t transforms[2],
                                                       tag_t vector, int projection_type, Vorn::UNIT_type* unit,
                                                       tag_t* feature);
BRENFOLD_API int MEASURE_create_local_dist_feature(tag_t part, const tag_t objects[2], const tag_t transforms[2],
                                                   const tag_t help_points[2], Vorn::UNIT_type* unit,
                                                   tag_t* feature);
BRENFOLD_API int MEASURE_create_angle_feature(tag_t part, const tag_t objects[2], const int qualifiers[2],
                                              const tag_t transforms[2], int angle_option, Vorn::UNIT_type* unit,
                                              tag_t* feature);
BRENFOLD_API int MEASURE_create_angle_3_points_feature(tag_t part, const tag_t points[3], int angle_option,
                                                       Vorn::UNIT_type* unit, tag_t* feature);
BRENFOLD_API int MEASURE_create_arc_radius_feature(tag_t part, tag_t arc, tag_t transform, Vorn::UNIT_type* unit,
                                                   bool arc_flag, tag_t* feature);
BRENFOLD_API int MEASURE_create_max_dist_feature(tag_t part, const tag_t objects[2], const tag_t transforms[2],
                                                 Vorn::UNIT_type* unit, tag_t* feature);
BRENFOLD_API int MEASURE_create_dist_comp_sets_feature(tag_t part, const tag_t sets[2], Vorn::UNIT_type* unit,
                                                       tag_t* feature);

// The unit comes back as a pointer written through the last argument, so the caller passes the
// address of its own UNIT_type pointer.
BRENFOLD_API int MEASURE_ask_length_feature_parms(Vorn::FEATURE_RECORD* frec, int* count, tag_t** curves,
                                                  tag_t** transforms, Vorn::UNIT_type** unit);
BRENFOLD_API int MEASURE_ask_distance_feature_parms(Vorn::FEATURE_RECORD* frec, tag_t objects[2],
                                                    tag_t transforms[2], Vorn::UNIT_type** unit);
BRENFOLD_API int MEASURE_ask_projected_dist_feature_parms(Vorn::FEATURE_RECORD* frec, tag_t objects[2],
                                                          tag_t transforms[2], tag_t* vector, int* projection_type,
                                                          Vorn::UNIT_type** unit);
BRENFOLD_API int MEASURE_ask_local_dist_feature_parms(Vorn::FEATURE_RECORD* frec, tag_t objects[2],
                                                      tag_t transforms[2], tag_t help_points[2],
                                                      Vorn::UNIT_type** unit);
// Despite the shorter name this reads a feature, as do the two functions after it. The
// FEATURE_RECORD argument sets them apart from the smart object versions, which take a tag.
BRENFOLD_API int MEASURE_ask_angle_parms(Vorn::FEATURE_RECORD* frec, tag_t objects[2], int qualifiers[2],
                                         tag_t transforms[2], int* angle_option, Vorn::UNIT_type** unit);
BRENFOLD_API int MEASURE_ask_angle_3_points_parms(Vorn::FEATURE_RECORD* frec, tag_t points[3], int* angle_option,
                                                  Vorn::UNIT_type** unit);
BRENFOLD_API int MEASURE_ask_arc_radius_parms(Vorn::FEATURE_RECORD* frec, tag_t* arc, tag_t* transform,
                                              Vorn::UNIT_type** unit);
BRENFOLD_API int MEASURE_ask_max_dist_feature_parms(Vorn::FEATURE_RECORD* frec, tag_t objects[2],
                                                    tag_t transforms[2], Vorn::UNIT_type** unit);
BRENFOLD_API int MEASURE_ask_dist_comp_sets_feature_parms(Vorn::FEATURE_RECORD* frec, tag_t sets[2],
                                                          Vorn::UNIT_type** unit);

BRENFOLD_API int MEASURE_edit_length_feature(Vorn::FEATURE_RECORD* frec, int count, const tag_t* curves,
                                             const tag_t* transforms);
BRENFOLD_API int MEASURE_edit_distance_feature(Vorn::FEATURE_RECORD* frec, const tag_t objects[2],
                                               const tag_t transforms[2]);
// The vector and projection type have to be passed even when only the objects change;
// MEASURE_ask_projected_dist_feature_parms returns the current ones.
BRENFOLD_API int MEASURE_edit_projected_dist_feature(Vorn::FEATURE_RECORD* frec, const tag_t objects[2],
                                                     const tag_t transforms[2], tag_t vector, int projection_type);
BRENFOLD_API int MEASURE_edit_local_dist_feature(Vorn::FEATURE_RECORD* frec, const tag_t objects[2],
                                                 const tag_t transforms[2], const tag_t help_points[2]);
BRENFOLD_API int MEASURE_edit_angle_feature(Vorn::FEATURE_RECORD* frec, const tag_t objects[2],
                                            const int qualifiers[2], const tag_t transforms[2], int angle_option);
BRENFOLD_API int MEASURE_edit_angle_3_points_feature(Vorn::FEATURE_RECORD* frec, const tag_t points[3],
                                                     int angle_option);
BRENFOLD_API int MEASURE_edit_arc_radius_feature(Vorn::FEATURE_RECORD* frec, tag_t arc, tag_t transform);
BRENFOLD_API int MEASURE_edit_max_dist_feature(Vorn::FEATURE_RECORD* frec, const tag_t objects[2],
                                               const tag_t transforms[2]);
// Both sets are needed even if one stays the same. The matching ask function gives the current
// pair, along with a unit that has no place in this call.
BRENFOLD_API int MEASURE_edit_dist_comp_sets_feature(Vorn::FEATURE_RECORD* frec, const tag_t sets[2]);

// The accepted curves of a length measurement (true for none).
BRENFOLD_API bool MEASURE_validate_length_curves(int count, const tag_t* objects);
// The measure's name as a new SM_ text. Codes: 0.
BRENFOLD_API int MEASURE__ask_exp_name_of_measure_so(tag_t so, char** name);

}  // extern "C"

// The measure's name.
BRENFOLD_API Vorn::UString MEASURE__ask_exp_name_of_measure_so(tag_t so);
