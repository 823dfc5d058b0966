#pragma once
// Sheet queries of the free-form deformation: ray hits on a sheet and the
// tangents of curves projected onto it. Kernel units.

#include "reckon/surface.h"

extern "C" {

// The sheet's nearest crossing of the line through the point along the
// direction (either way along it, kernel units): *face, *surf the face and
// its surface, uv the hit's surface parameters, evaluation the hit (u, v,
// point) and, with derivatives 2, the first and second derivatives and the
// unit normal of the face (its sense taken into account). Returns 0, or 1
// for no hit (face 0), 2 for a zero direction, 3 for a kernel failure.
int FFD_kv_rayfire_point_sheet(const double point[3], const double direction[3], int sheet, double tolerance,
                               int derivatives, EVM_surf_eval_data_s* evaluation, int* face, int* surf,
                               double uv[2]);
// The unit tangent of the curve's projection along the direction onto the
// tangent plane of the normal. Returns 0, or 1 when the direction lies in
// the tangent plane (within the angle tolerance, degrees) or the projected
// tangent vanishes.
int EVM_eval_unit_tan_of_projected_curve(double angle_tolerance, const double tangent[3], const double direction[3],
                                         const double normal[3], double unit_tangent[3]);

}  // extern "C"

#include "reckon/curve.h"

extern "C" {
// Whether the curve record is a point: nine points over its range all
// within 1e-6 (part units) of the first.
bool BC_is_point(const OZ_CURVE_struct_s* curve);
}
