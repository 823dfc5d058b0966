#pragma once
// Small vector and plane helpers shared by the datum calculations. Points and
// vectors are three doubles; nothing here touches an object.

#include "brenfold_export.h"
#include "foundry/types.h"

extern "C" {

// The three-point predicates belong to the constraint-based datums'
// geometry (datum_constr.h), which defines them.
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
