#pragma once
// Small geometric utilities: distance to a kernel edge, reversal of point
// arrays, body transforms, section normals at a singular corner and normal
// curvature in a direction.
#include "brenfold_export.h"
#include "numerics/types.h"
#include "reckon/curve.h"
extern "C" {
// Nearest point of the edge's whole curve to point (kernel units): its
// parameter, foot, unit tangent along the edge and distance; *sense the
// edge runs with its curve. Returns 0, 1 when the kernel finds no nearest
// point, 2 after a reported failure.
BRENFOLD_API int OPTCRV_ask_dist_pt_to_kv_edge(const double point[3], int edge, double* t, double foot[3],
                                               double tangent[3], double* distance, bool* sense);
// Each given array of n entries reversed in place (parameters reordered,
// not remapped); with negate every tangent negated too.
BRENFOLD_API void OPTCRV_reverse_parms_pts_tans(int negate, int n, double* parms, double* points,
                                                double* tangents);
// Moves the body by the 16 values read column-wise (kernel row i is m[i],
// m[4 + i], m[8 + i], m[12 + i]). Returns 0, or 1 after a reported failure.
BRENFOLD_API int OPTCRV_transform_body(double tolerance, const double matrix[16], int body);
// Moves the body from the system's frame (origin in part units) to the
// absolute frame. The status of OPTCRV_transform_body.
BRENFOLD_API int OPTCRV_transform_body_with_csys(const CSYS_s* csys, int body);
// Normals of sections through a corner of the curve at t that is singular
// about the reference direction (zero: z). Returns 0, or 1 for a missing
// curve or after a reported failure.
BRENFOLD_API int OPTCRV_compute_section_normals_at_singular_corner(
    double angle_tol, OZ_CURVE_struct_s* curve, double t, double reference[3], double plane_normal[3],
    double left[3], double right[3], double corner_normal[3], bool* tangents_parallel, bool* normal_accepted,
    bool* perpendicular, bool* computed, char* side, double section[3], double rotated[3]);
// Normal curvature in the direction from the principal curvatures k1 (along
// d1) and k2 (Euler: k1 cos^2 + k2 sin^2 of the angle from d1 about the
// normal). d2 is not read.
BRENFOLD_API double OPTCRV_ask_normal_curvature_in_a_direction(double k1, double k2, const double d1[3],
                                                               const double d2[3], const double normal[3],
                                                               const double direction[3]);
}  // extern "C"
