#pragma once
// Section planes: their axes and frames, the collinearity of three points in
// section coordinates, the blend of two plane normals, and the intersection
// of a curve entity with a section plane.
#include "brenfold_export.h"
#include "foundry/types.h"
extern "C" {
// Filled by the collinearity test.
typedef struct OPTCRV_collinearity_side_data_s {
  double dir[2];  // unit direction from the first point to the third
  double len13;
  double len12;
  double len23;
  double cross;   // (p3 - p2) x (p1 - p2); 0 when collinear
} OPTCRV_collinearity_side_data_s;

// second = the direction projected into the plane, first = second x normal,
// both unit.
BRENFOLD_API void OPTCRV_cre_sec_csys_axes(const double direction[3], const double normal[3], double first[3],
                                           double second[3]);
// The section frame at origin moved along the second axis to the foot of
// point: the new origin, the axes, and the old origin (0, -v) and point
// (u, 0) in it. Raises 670156 "Section domain is single point." when the
// point does not lie ahead along the first axis.
BRENFOLD_API void OPTCRV_cre_sec_csys(const double direction[3], const double origin[3], const double point[3],
                                      const double normal[3], double new_origin[3], double first[3],
                                      double second[3], double old_origin_2d[2], double point_2d[2]);
// Whether three 2D points are collinear. tols: [0], [1] distances (the
// larger, at least 1e-10), [2] angle in degrees (at least 1e-6), [4] cosine
// limit of the alignment test. *state -1 asks (then 1 or 0), 1 or 0 are
// taken as known. With mode 2 and not collinear: the cross value and *side
// (0 positive, 1 negative; else -1). Raises 670156 "First and third points
// coincide.".
BRENFOLD_API void OPTCRV_3pts_are_collinear_2d(const double p1[2], const double p2[2], const double p3[2],
                                               const double* tols, int mode, int* state, int* side,
                                               OPTCRV_collinearity_side_data_s* data);
// The normal at point between two planes: the plane's own on the positive
// side of both (the first) or the negative side of both (the second), else
// weighted by the distances (tol: a distance counting as 0).
BRENFOLD_API void OPTCRV_interp_2_pl_normals(double tol, const double origin1[3], const double normal1[3],
                                             const double origin2[3], const double normal2[3],
                                             const double point[3], double normal[3], double* d1, double* d2);
// One intersection of the curve with the plane {origin, normal} chosen by
// method (1 the smallest x not more than tols[3] behind the origin, 2 the
// nearest the origin, 3 the largest x, 4 the smallest |x|; x along
// x_direction): point, unit tangent, parameter (-1 when none), *count (0
// none), *side of the point along normal x x_direction (0 within tols[0]).
// A touch at the curve's point nearest the origin counts; a failed
// intersection is retried on the curve trimmed about the crossing. Raises
// 670156 "The curve is not input.".
BRENFOLD_API void OPTCRV_int_curve_sec_plane(const double x_direction[3], const double normal[3],
                                             const double origin[3], tag_t curve, const double* tols, int method,
                                             int* count, int* side, double point[3], double tangent[3], double* t);
// Whether the start (end 0) or end of the curve lies within tol of the
// plane; its parameter and point.
BRENFOLD_API bool OPTCRV_curve_end_is_on_plane(const double normal[3], const double plane_point[3], tag_t curve,
                                               int end, double tol, double* t, double point[3]);
}  // extern "C"
