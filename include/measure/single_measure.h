#pragma once
// Non-associative distances of a measure record: minimum, local, maximum
// and clearance distances, radii and lengths, with the ruler that shows
// them (three points: on the first object, on the second, and the measured
// second point of a projected distance).

#include "brenfold_export.h"
#include "foundry/types.h"
#include "measure/measure_data.h"
#include "numerics/types.h"

extern "C" {

BRENFOLD_API int JAUTL_SINGLE_MEASURE_find_bounding_box(tag_t object, const double* point, bool exact,
                                                        double box[6]);
// Display transforms: a body shown moved. None here: false, the identity.
BRENFOLD_API bool JAUTL_SINGLE_MEASURE_check_geom(tag_t object, MTX4_s* matrix);
BRENFOLD_API int JAUTL_SINGLE_MEASURE_ask_minimum_dist(tag_t object1, const double* point1, tag_t object2,
                                                       const double* point2, bool exact, double out1[3],
                                                       double out2[3]);
BRENFOLD_API int JAUTL_SINGLE_MEASURE_ask_maximum_dist(tag_t object1, const double* point1, const MTX4_s* matrix1,
                                                       tag_t object2, const double* point2, const MTX4_s* matrix2,
                                                       bool exact, double out1[3], double out2[3]);
BRENFOLD_API int JAUTL_SINGLE_MEASURE_ask_clearance_dist(int mode, tag_t object1, const double* point1,
                                                         tag_t object2, const double* point2, bool exact,
                                                         const double direction[3], double out1[3],
                                                         double out2[3]);
BRENFOLD_API int JAUTL_SINGLE_MEASURE_ask_radius(tag_t object, bool exact, double centre[3], double point[3]);
BRENFOLD_API int JAUTL_SINGLE_MEASURE_ask_arc_length(tag_t object, tag_t from_unit, tag_t to_unit, bool exact,
                                                     double* length, bool* approximate);
BRENFOLD_API double JAUTL_SINGLE_MEASURE_compute_total_arc_length(DLOG__ja_data_t* data);
BRENFOLD_API int JAUTL_SINGLE_MEASURE_setup_ruler(DLOG__ja_data_t* data, bool compute, double ruler[9],
                                                  const double direction[3]);
BRENFOLD_API double JAUTL_SINGLE_MEASURE_get_distance_and_ruler(DLOG__ja_data_t* data, double ruler[9],
                                                                double direction[3]);
BRENFOLD_API double JAUTL_SINGLE_MEASURE_get_distance(DLOG__ja_data_t* data);
BRENFOLD_API double JAUTL_SINGLE_MEASURE_ruler_length(const double ruler[9], bool is_angle, tag_t from_unit,
                                                      tag_t to_unit);
BRENFOLD_API bool JAUTL_SINGLE_MEASURE_ask_approximate(void);
BRENFOLD_API double JAUTL_SINGLE_MEASURE_ask_accuracy(void);
BRENFOLD_API void JAUTL_SINGLE_MEASURE_ask_plane_offsets(const double origin[3], const double direction[3],
                                                         const double box[6], double* minimum, double* maximum);
BRENFOLD_API tag_t JAUTL_SINGLE_MEASURE_create_smart_point(tag_t part, const double point[3]);

// Angles. The value in the record's unit; 0 when a point and vector cannot be
// found (the checked form answers that failure as 3520002 instead).
BRENFOLD_API double JAUTL_SINGLE_MEASURE_compute_single_angle(DLOG__ja_data_t* data);
BRENFOLD_API int JAUTL_SINGLE_MEASURE_compute_single_angle_checked(DLOG__ja_data_t* data, double* value);
// The angle at ruler[3..5] between the rays to ruler[0..2] and ruler[6..8].
BRENFOLD_API double JAUTL_SINGLE_MEASURE_calculate_angle(DLOG__ja_data_t* data, tag_t from_unit, tag_t to_unit,
                                                         const double ruler[9]);
// Angle in degrees between two planar or linear objects (not two lines);
// first and second receive a point and a vector each.
BRENFOLD_API bool JAUTL_SINGLE_MEASURE_calculate_angle_of_objects(tag_t object1, double* first, tag_t object2,
                                                                  double* second, bool exact, double* angle);
BRENFOLD_API bool JAUTL_SINGLE_MEASURE_calculate_true_angle(DLOG__ja_data_t* data, double r0[3], double r1[3],
                                                            double r2[3]);
BRENFOLD_API bool JAUTL_SINGLE_MEASURE_calculate_point_and_vector(tag_t object, const double seed[3], int endpoint,
                                                                  bool exact, double point[3], double vector[3],
                                                                  point_types_t* kind, tag_t other);
BRENFOLD_API void JAUTL_MEASURE_MANAGER_get_seed_point(const double* reference, tag_t object, int endpoint,
                                                       bool tangent, bool exact, double point[3],
                                                       double point_copy[3], double vector[3]);
BRENFOLD_API void JAUTL_SINGLE_MEASURE_ask_coordinates_of_line(tag_t object, bool exact, double ends[6]);
BRENFOLD_API void JAUTL_SINGLE_MEASURE_update_ruler_line(DLOG__ja_data_t* data, const double r0[3],
                                                         const double r1[3], const double r2[3], double ruler[9]);
// The projected angles (work coordinate XY, YZ, XZ) computed while set.
BRENFOLD_API void JAUTL_SINGLE_MEASURE_set_projected_angles(bool on);
BRENFOLD_API void JAUTL_SINGLE_MEASURE_ask_projected_angles(double angles[3]);
BRENFOLD_API bool JAUTL_SINGLE_MEASURE_ask_projected_angles_set(void);

}  // extern "C"
