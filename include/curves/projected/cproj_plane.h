#pragma once
// Points projected onto planes, faces and bodies, and curves projected onto
// planes by projection type. Planes are six values (a point of the plane,
// then its normal); points are part units unless said otherwise. New points
// and curves go into the caller's tag set; counts and flags start at 0.

#include "curves/projected/cproj.h"

extern "C" {

// The point moved along the line toward the point entity onto the plane;
// *flag 1 when the line meets the plane (a point in the plane stays).
BRENFOLD_API void CPROJ_point_to_pt_plane(const double point[3], const double plane[6], tag_t toward,
                                          double out[3], int* flag);
// The point moved along the perpendicular from the line entity onto the
// plane; *flag 1 when that meets the plane.
BRENFOLD_API void CPROJ_point_to_line_plane(const double point[3], const double plane[6], tag_t line,
                                            double out[3], int* flag);
// The closest point of the kernel face. point is in part units and becomes
// kernel units in place; out is in part units; *flag 1 when the foot is a
// perpendicular foot (on the boundary within the distance tolerance).
BRENFOLD_API void CPROJ_point_normal_face(double point[3], int face, double out[3], int* flag);
// The kernel face's hits of the line through the point along the direction:
// ahead only, or both ways for mode 2; as new points, or appended three
// doubles each to *coords (SM_realloc, the caller frees).
BRENFOLD_API void CPROJ_point_vector_face(const double point[3], int face, const double direction[3], int mode,
                                          Vorn::OM::Set* set, int* count);
BRENFOLD_API void CPROJ_point_data_vector_face(const double point[3], int face, const double direction[3], int mode,
                                               double** coords, int* count);

// One curve along the direction onto the plane: a spline of algorithm
// version above 2 by its control points, any other curve point by point.
BRENFOLD_API void CPROJ_vector_plane(tag_t curve, int algorithm_version, const double plane[6],
                                     const double direction[3], const double* tolerance, Vorn::OM::Set* set,
                                     int* count);
// A spline by its control points along the direction: a straight segment
// when it projects onto a line, pieces split at collapsed spans.
BRENFOLD_API void CPROJ_spline_vector_plane(tag_t curve, const double plane[6], const double direction[3],
                                            const double* tolerance, Vorn::OM::Set* set, int* count);
// Toward a point entity, toward a line entity, at an angle to the vector
// (radians; the tilt leans toward the reference point's side).
BRENFOLD_API void CPROJ_to_point_plane(tag_t curve, const double plane[6], tag_t point, double tolerance,
                                       Vorn::OM::Set* set, int* count);
BRENFOLD_API void CPROJ_to_line_plane(tag_t curve, const double plane[6], tag_t line, double tolerance,
                                      Vorn::OM::Set* set, int* count);
BRENFOLD_API void CPROJ_angle_plane(tag_t curve, const double plane[6], const double vector[3], const double* angle,
                                    const double ref_point[3], double tolerance, Vorn::OM::Set* set, int* count);

// The range of line parameters (0 at a corner of the curve's box, 1 one
// vector further along the tilted projection line) at which the lines of
// an angle projection from the box corners reach the plane; *ok 0 (range
// untouched) for an angle whose cosine vanishes, a zero vector, no box or
// a line missing the plane.
BRENFOLD_API void cproj_angvec_params_pln(tag_t curve, const double vector[3], double angle, const double ref_point[3],
                                          const double plane_point[3], const double plane_normal[3], double range[2],
                                          int* ok);

}  // extern "C"
