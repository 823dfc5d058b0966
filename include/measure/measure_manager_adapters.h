#pragma once
// Adapters of the automation class MeasureManager: new measurements of
// every kind, records from measurement features, and edits of measurement
// features and of measure expressions by name. The object passed is the
// part; records are SM_alloc_persistent and owned by the automation object.

#include "brenfold_export.h"
#include "measure/measure_data.h"

extern "C" {

enum JAX_MEASURE_MANAGER_error_e {
  JAX_MEASURE_ERR_bad_feature = 3520001,  // feature or expression missing or of the wrong kind
  JAX_MEASURE_ERR_occurrence = 3520021,   // a by-name edit given an occurrence
  JAX_MEASURE_ERR_unresolved = 630009,    // an object of an existing feature cannot be resolved
};
// MeasureManager.EndpointType and ProjectionType.
enum { JA_MEASURE_MANAGER_endpoint_None = 0, JA_MEASURE_MANAGER_endpoint_StartPoint = 1,
       JA_MEASURE_MANAGER_endpoint_EndPoint = 2 };
enum { JA_MEASURE_MANAGER_projection_Minimum = 0, JA_MEASURE_MANAGER_projection_MinClearance = 1,
       JA_MEASURE_MANAGER_projection_MaxClearance = 2 };

BRENFOLD_API int X0JA_MEASURE_MANAGER_new_distance(tag_t part, tag_t units, int min_max, tag_t object1, tag_t object2,
                                                   DLOG__ja_data_t** data);
BRENFOLD_API int X1JA_MEASURE_MANAGER_new_distance(tag_t part, tag_t units, tag_t object1, tag_t object2,
                                                   DLOG__ja_data_t** data);
BRENFOLD_API int X2JA_MEASURE_MANAGER_new_distance(tag_t part, tag_t units, tag_t object1, const double start1[3],
                                                   tag_t object2, const double start2[3], DLOG__ja_data_t** data);
BRENFOLD_API int X3JA_MEASURE_MANAGER_new_distance(tag_t part, tag_t units, tag_t object1, tag_t object2,
                                                   tag_t direction, DLOG__ja_data_t** data);
BRENFOLD_API int X4JA_MEASURE_MANAGER_new_distance(tag_t part, tag_t units, tag_t object1, tag_t object2,
                                                   tag_t direction, int projection, DLOG__ja_data_t** data);
BRENFOLD_API int X5JA_MEASURE_MANAGER_new_distance(tag_t part, tag_t units, tag_t object1, DLOG__ja_data_t** data);
BRENFOLD_API int JAX_MEASURE_MANAGER_new_length(tag_t part, tag_t units, int count, const tag_t* objects,
                                                DLOG__ja_data_t** data);
BRENFOLD_API int X21JA_MEASURE_MANAGER_new_angle(tag_t part, tag_t units, tag_t object1, int qualifier1,
                                                 tag_t object2, int qualifier2, bool minor, DLOG__ja_data_t** data);
BRENFOLD_API int X22JA_MEASURE_MANAGER_new_angle(tag_t part, tag_t units, tag_t object1, int qualifier1,
                                                 tag_t object2, int qualifier2, bool minor, bool true_angle,
                                                 DLOG__ja_data_t** data);
BRENFOLD_API int X23JA_MEASURE_MANAGER_new_angle(tag_t part, tag_t units, tag_t base, tag_t end1, tag_t end2,
                                                 bool minor, DLOG__ja_data_t** data);
BRENFOLD_API int JAX_MEASURE_MANAGER_new_face_properties(tag_t part, tag_t area_unit, tag_t length_unit,
                                                         double accuracy, int count, const tag_t* objects,
                                                         DLOG__ja_data_t** data);
BRENFOLD_API int X35JA_MEASURE_MANAGER_new_mass_properties(tag_t part, int n_units, const tag_t* units,
                                                           double accuracy, int count, const tag_t* objects,
                                                           DLOG__ja_data_t** data);
BRENFOLD_API int X36JA_MEASURE_MANAGER_new_mass_properties(tag_t part, int n_units, const tag_t* units,
                                                           int n_tolerances, const double* tolerances, int count,
                                                           const tag_t* objects, DLOG__ja_data_t** data);
// Fewer than two objects: 3520001 and no record (nothing read past the array).
BRENFOLD_API int JAX_MEASURE_MANAGER_new_points_on_curves_length(tag_t part, tag_t units, int count,
                                                                 const tag_t* objects, DLOG__ja_data_t** data);
BRENFOLD_API int JAX_MEASURE_MANAGER_new_routing_path_length(tag_t part, tag_t units, int count, const tag_t* objects,
                                                             DLOG__ja_data_t** data);

BRENFOLD_API int JAX_MEASURE_MANAGER_initialize_distance(tag_t part, tag_t feature, DLOG__ja_data_t** data);
BRENFOLD_API int JAX_MEASURE_MANAGER_initialize_length(tag_t part, tag_t feature, DLOG__ja_data_t** data);
BRENFOLD_API int JAX_MEASURE_MANAGER_initialize_angle(tag_t part, tag_t feature, DLOG__ja_data_t** data);
BRENFOLD_API int JAX_MEASURE_MANAGER_initialize_face_properties(tag_t part, tag_t feature, DLOG__ja_data_t** data);

BRENFOLD_API int X6JA_MEASURE_MANAGER_edit_distance(tag_t part, tag_t feature, tag_t object1, tag_t object2);
BRENFOLD_API int X10JA_MEASURE_MANAGER_edit_distance(tag_t part, tag_t feature, tag_t object1);
BRENFOLD_API int X11JA_MEASURE_MANAGER_edit_distance(tag_t part, const char* name, tag_t object1, tag_t object2);
BRENFOLD_API int X15JA_MEASURE_MANAGER_edit_distance(tag_t part, const char* name, tag_t object1);
BRENFOLD_API int X18JA_MEASURE_MANAGER_edit_length(tag_t part, tag_t feature, int count, const tag_t* objects);
BRENFOLD_API int X19JA_MEASURE_MANAGER_edit_length(tag_t part, const char* name, int count, const tag_t* objects);
BRENFOLD_API int X24JA_MEASURE_MANAGER_edit_angle(tag_t part, tag_t feature, tag_t object1, int qualifier1,
                                                  tag_t object2, int qualifier2, bool minor);
BRENFOLD_API int X26JA_MEASURE_MANAGER_edit_angle(tag_t part, tag_t feature, tag_t base, tag_t end1, tag_t end2,
                                                  bool minor);
BRENFOLD_API int X32JA_MEASURE_MANAGER_edit_face_properties(tag_t part, tag_t feature, int count,
                                                            const tag_t* objects);

BRENFOLD_API int X7JA_MEASURE_MANAGER_edit_distance(tag_t part, tag_t feature, tag_t object1, const double start1[3],
                                                  tag_t object2, const double start2[3]);
BRENFOLD_API int X8JA_MEASURE_MANAGER_edit_distance(tag_t part, tag_t feature, tag_t object1, tag_t object2,
                                                  tag_t direction);
BRENFOLD_API int X9JA_MEASURE_MANAGER_edit_distance(tag_t part, tag_t feature, tag_t object1, tag_t object2,
                                                  tag_t direction, int projection);
BRENFOLD_API int X12JA_MEASURE_MANAGER_edit_distance(tag_t part, const char* name, tag_t object1,
                                                   const double start1[3], tag_t object2, const double start2[3]);
BRENFOLD_API int X13JA_MEASURE_MANAGER_edit_distance(tag_t part, const char* name, tag_t object1, tag_t object2,
                                                   tag_t direction);
BRENFOLD_API int X14JA_MEASURE_MANAGER_edit_distance(tag_t part, const char* name, tag_t object1, tag_t object2,
                                                   tag_t direction, int projection);
BRENFOLD_API int X25JA_MEASURE_MANAGER_edit_angle(tag_t part, tag_t feature, tag_t object1, int qualifier1,
                                                  tag_t object2, int qualifier2, bool minor, bool true_angle);
BRENFOLD_API int X27JA_MEASURE_MANAGER_edit_angle(tag_t part, const char* name, tag_t object1, int qualifier1,
                                                  tag_t object2, int qualifier2, bool minor);
BRENFOLD_API int X28JA_MEASURE_MANAGER_edit_angle(tag_t part, const char* name, tag_t object1, int qualifier1,
                                                  tag_t object2, int qualifier2, bool minor, bool true_angle);
BRENFOLD_API int X29JA_MEASURE_MANAGER_edit_angle(tag_t part, const char* name, tag_t base, tag_t end1, tag_t end2,
                                                  bool minor);
BRENFOLD_API int X33JA_MEASURE_MANAGER_edit_face_properties(tag_t part, const char* name, int count,
                                                            const tag_t* objects);
// By feature without a measure: accuracy mode 1 at 0.99.
BRENFOLD_API int X37JA_MEASURE_MANAGER_edit_mass_properties(tag_t part, tag_t feature, int count,
                                                            const tag_t* objects);
BRENFOLD_API int X38JA_MEASURE_MANAGER_edit_mass_properties(tag_t part, const char* name, int count,
                                                            const tag_t* objects);
BRENFOLD_API int JAX_MEASURE_MANAGER_initialize_mass_properties(tag_t part, tag_t feature, DLOG__ja_data_t** data);

}  // extern "C"
