#pragma once
// Sheets and faces at points: the side of a sheet at a laminar edge, the
// surface of a face at the point nearest a 3D point, and the direction
// along a face pointing away from it across an edge. Part units.
//
// Tolerance arrays here: [0] distance (stop distance of the closest-edge
// search), [2] probe offset from the edge, [3] angle in degrees of the
// point-to-sheet ranging.
#include "brenfold_export.h"
extern "C" {
// With *edge 0 the laminar edge nearest the point is found (and written
// back). At the edge point (nearest the point with use_closest, else the
// edge's midpoint) the side direction (unit, in the sheet, across the edge
// towards the sheet), the face point and normal of the inner probe and the
// outside probe. Returns 0, or 1 after a reported failure.
BRENFOLD_API int OPTCRV_ask_point_inside_sheet_body(const double* tols, int sheet, const double point[3],
                                                    bool use_closest, int* edge, double edge_point[3],
                                                    double face_point[3], double side[3], double normal[3],
                                                    double outside[3]);
// The face at the point nearest point: (u, v), foot, normal (of the face,
// negated against its surface), unit first derivatives, *orientation 0
// when the face runs against its surface, *over 1 when the point lies over
// the face; with analyse the two curvatures of the local analysis. Returns 0,
// or 2 after a reported failure.
BRENFOLD_API int OPTCRV_eval_surf_at_3d_pt(bool analyse, const double point[3], int face, double uv[2],
                                           double foot[3], double normal[3], double du[3], double dv[3],
                                           bool* orientation, bool* over, double analysis[2]);
// At the edge's midpoint: the unit direction, perpendicular to the edge,
// that points away from the face (a laminar edge: out of the sheet; a
// shared edge: into the other face) and the face's normal there (zero for a
// laminar edge). Returns 0, or 1 after a reported failure.
BRENFOLD_API int OPTCRV_ask_tangent_direction_away_from_face(const double* tols, int sheet, int edge, int face,
                                                             double edge_point[3], double normal[3],
                                                             double direction[3]);
}  // extern "C"
