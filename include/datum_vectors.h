#pragma once
// Small vector and plane helpers shared by the datum calculations. Points and
// vectors are three doubles; nothing here touches an object.

#include "brenfold_export.h"
#include "foundry/types.h"

extern "C" {

// 1 when p1 or p2 coincides with p0 (squared distance at most 1e-20) or when
// the unit directions p0->p1 and p0->p2 are parallel within 1e-10; else 0.
BRENFOLD_API int are_three_points_collinear(const double p0[3], const double p1[3], const double p2[3]);

// unit(unit(p1 - p0) x unit(p2 - p0)), each unitised with 1e-10. Returns the
// status of the last unitising: non-zero when the cross product is shorter
// than 1e-10 (the output is then not a unit vector).
BRENFOLD_API int ask_normal_of_three_points(const double p0[3], const double p1[3], const double p2[3],
                                            double normal[3]);

// Foot of the perpendicular from point onto the line through base along the
// unit direction.
BRENFOLD_API void project_point_on_line(const double base[3], const double unit_direction[3], const double point[3],
                                        double out[3]);

// out = v - n (n.v): the part of v perpendicular to the unit vector n.
BRENFOLD_API void project_vector_onto_plane(const double v[3], const double n[3], double out[3]);

// Both vectors are unitised in place (1e-10; a vector that short becomes
// zero), then: parallel or antiparallel when ||a.b| - 1| <= 1e-7,
// perpendicular when |a.b| <= 1e-7.
BRENFOLD_API int are_parallel_normals(double a[3], double b[3]);
BRENFOLD_API int are_perpendicular_normals(double a[3], double b[3]);

}  // extern "C"

// Line of intersection of two resolved faces or planes. Kinds are surface
// classes (4001 a plane). Two planes: a point of the line on the coordinate
// plane chosen by the algorithm version, end = start + unit direction.
// Errors: 670294 parallel planes; 670292 when a face is not a plane (no
// face-surface intersection is available here).
BRENFOLD_API void calculate_int_2pl_data(tag_t first, int first_kind, tag_t second, int second_kind,
                                         const double first_point[3], const double second_point[3],
                                         const double first_normal[3], const double second_normal[3],
                                         double start[3], double end[3], double direction[3], int version,
                                         int* error);
