#pragma once
// Services of the measure manager shared by the measurements: tag validity,
// object kinds, the object checks of the automation adapters, occurrences
// and transforms, and the annotation callback.

#include "brenfold_export.h"
#include "featurebase/feature_record.h"
#include "foundry/types.h"

extern "C" {

enum JAUTL_MEASURE_MANAGER_check_mode { JAUTL_MEASURE_check_minimum = 0, JAUTL_MEASURE_check_maximum = 1,
                                        JAUTL_MEASURE_check_radial = 2 };

enum JAUTL_MEASURE_MANAGER_error_e {
  JAUTL_MEASURE_ERR_first_object = 3520002,   // first object or base point
  JAUTL_MEASURE_ERR_second_object = 3520003,  // second object of an angle or local distance, first end point
  JAUTL_MEASURE_ERR_third_object = 3520004,   // second object of a distance, second end point, direction
};

typedef void (*JAUTL_MEASURE_MANAGER_annotation_cb_t)(Vorn::FEATURE_RECORD* record, bool flag);

BRENFOLD_API bool JAUTL_MEASURE_MANAGER_tag_ok(tag_t tag);
BRENFOLD_API void JAUTL_MEASURE_MANAGER_init(JAUTL_MEASURE_MANAGER_annotation_cb_t callback);
BRENFOLD_API bool JAUTL_MEASURE_MANAGER_display_annotation(Vorn::FEATURE_RECORD* record, bool flag);
BRENFOLD_API void JAUTL_MEASURE_MANAGER_ask_occurrence(int count, const tag_t* objects, const tag_t* transforms,
                                                       tag_t* occurrences);
BRENFOLD_API int JAUTL_MEASURE_MANAGER_ensure_parts_fully_loaded(int count, const tag_t* objects);

BRENFOLD_API bool JAUTL_MEASURE_MANAGER_is_a_curve(tag_t tag);
BRENFOLD_API bool JAUTL_MEASURE_MANAGER_is_a_face(tag_t tag);
BRENFOLD_API bool JAUTL_MEASURE_MANAGER_is_a_body(tag_t tag);
BRENFOLD_API bool JAUTL_MEASURE_MANAGER_is_a_cylinder(tag_t tag);
BRENFOLD_API bool JAUTL_MEASURE_MANAGER_is_circular(tag_t tag);
BRENFOLD_API bool JAUTL_MEASURE_MANAGER_is_linear(tag_t tag);
BRENFOLD_API bool JAUTL_MEASURE_MANAGER_valid_curve_array(tag_t part, int count, const tag_t* objects,
                                                          bool refuse_occurrences);
BRENFOLD_API bool JAUTL_MEASURE_MANAGER_valid_face_array(tag_t part, int count, const tag_t* objects,
                                                         bool refuse_occurrences);
BRENFOLD_API bool JAUTL_MEASURE_MANAGER_valid_body_array(tag_t part, int count, const tag_t* objects,
                                                         bool refuse_occurrences);

// Object checks: 0, or the code of the first object refused.
BRENFOLD_API int JAUTL_MEASURE_MANAGER_distance_objects_ok(tag_t part, tag_t object1, tag_t object2, int mode,
                                                           bool local);
BRENFOLD_API int JAUTL_MEASURE_MANAGER_angle_objects_ok(tag_t part, tag_t object1, tag_t object2, bool lenient,
                                                        bool true_angle);
BRENFOLD_API int JAUTL_MEASURE_MANAGER_point_objects_ok(tag_t part, tag_t base, tag_t end1, tag_t end2);
BRENFOLD_API int JAUTL_MEASURE_MANAGER_direction_ok(tag_t direction);

// Objects mapped to occurrences with their transforms (SM_ arrays of count
// tags the caller frees). One part: every object is its own, transform 0.
BRENFOLD_API void JAUTL_MEASURE_MANAGER_map_possible_occurrence(int count, const tag_t* objects, bool force,
                                                                tag_t** mapped, tag_t** transforms);

}  // extern "C"
