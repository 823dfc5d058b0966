#pragma once
// Projection of one input onto one target face or body by the settings
// record's projection type. Curve and face arguments passed by pointer are
// tags of the caller; new curves and points go into the caller's tag set
// and *count is their number (0 first).

#include "curves/projected/cproj.h"

extern "C" {

// Every curve onto every target and every plane (six values each); the
// result of the last face projection (0, or 670615 of an arc-length one).
BRENFOLD_API int CPROJ_create_curves(int curve_count, const tag_t* curves, int target_count, const tag_t* targets,
                                     int plane_count, const double* planes, const double* tolerance, int unused,
                                     CPROJ_data_s* data, Vorn::OM::Set* set);
// One curve onto one face (a face entity); 0, or for type 6 the result of
// the arc-length projection.
BRENFOLD_API int CPROJ_create_curves_face(const tag_t* curve, const tag_t* face, const double* tolerance,
                                          CPROJ_data_s* data, Vorn::OM::Set* set, int* count);
// CPROJ_create_curves_face for every face of the body, counts summed.
BRENFOLD_API int CPROJ_create_curves_body(const tag_t* curve, const tag_t* body, const double* tolerance,
                                          CPROJ_data_s* data, Vorn::OM::Set* set, int* count);
// Projected points by the record's projection type onto a kernel face, or
// onto every face of a body.
BRENFOLD_API void CPROJ_create_points_face(tag_t point, int kernel_face, CPROJ_data_s* data, Vorn::OM::Set* set,
                                           int* count);
BRENFOLD_API void CPROJ_create_points_body(tag_t point, tag_t body, CPROJ_data_s* data, Vorn::OM::Set* set,
                                           int* count);

// Toward a point, toward a line and at an angle to a vector, onto a kernel
// face.
BRENFOLD_API void CPROJ_to_point_face(tag_t curve, int kernel_face, tag_t point, double tolerance,
                                      Vorn::OM::Set* set, int* count);
BRENFOLD_API void CPROJ_to_line_face(tag_t curve, int kernel_face, tag_t line, double tolerance, Vorn::OM::Set* set,
                                     int* count);
BRENFOLD_API void CPROJ_angle_face(tag_t curve, int kernel_face, const double vector[3], const double* angle,
                                   const double ref_point[3], double tolerance, Vorn::OM::Set* set, int* count);
// The curve mapped onto the face with its arc length kept; 0, or 670615
// when no pierce point is found.
BRENFOLD_API int CPROJ_arclength(tag_t curve, tag_t face, CPROJ_data_s* data, const double* tolerance,
                                 Vorn::OM::Set* set, int* count);

}  // extern "C"
