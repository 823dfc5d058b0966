#pragma once
// Points of kernel sheets: the nearest face with its surface data, points
// attracted onto a sheet, and the flatness curvature of an entity's size.

#include "reckon/surface.h"

#ifdef __cplusplus
extern "C" {
#endif

// The face of the sheet nearest to the point (kernel units): a boundary edge
// or vertex found nearest gives the first of its faces. Writes *face (0 when
// none) and, when found and foot is not null, the nearest point. Returns 1
// when a face was found, else 0.
int EVM_sheet_nearest_face(int sheet, const double point[3], int* face, double foot[3]);

// The face of the sheet nearest to the point (kernel units) and the surface
// data at the foot, in kernel units with the face's parameters: point, first
// and second derivatives and the unit normal (face sense applied). The angle
// tolerance is accepted and not read. Returns 0 with *face (0 when the sheet
// has no face near), or 1 for a tag that is no body or a null argument.
int EVM_kv_range_point_sheet(const double point[3], int sheet, double angle_tolerance, EVM_surf_eval_data_s* data,
                             int* face);

// The point (part units) moved onto the nearest point of the sheet.
// tolerances: distance (part units) and angle in degrees (accepted). *flag 1
// when attracted, 0 (attracted = point) when the sheet has no nearest point.
// Returns 0, or 1 for a null argument.
int EVM_attract_point_on_sheet(const double point[3], int sheet, const double tolerances[2], double attracted[3],
                               int* flag);

// Curvature of a circle whose chord of the entity's box diagonal turns by the
// angle (degrees): 2 sin(angle) / diagonal, in kernel units for 'p', part
// units otherwise; 0 for an entity without a box.
double EVM_ask_flatness_tol_from_kv_entity(int entity, double angle, char units);

#ifdef __cplusplus
}
#endif
