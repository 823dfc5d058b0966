#pragma once
// Kernel functions of the surface lines: plane imprints, wire bodies of
// edges, local and array ranges, edge extremes, hole removal, sheets of face
// sets, principal curvature, trimmed curves and isocline imprints. Same
// conventions as vx.h.

#include "vxengine/vx_types.h"

typedef struct VX_EDGE_make_wire_body_o_s {
  int o_t_version;
  int flag;          // 256 as the callers pass it; accepted
  double tolerance;  // gap closed between consecutive edges
} VX_EDGE_make_wire_body_o_s;
#define VX_EDGE_make_wire_body_o_m { 1, 256, 1e-5 }

typedef struct VX_FACE_make_sheet_bodies_o_s {
  int o_t_version;
  logical allow_disjoint;
  logical track;
  int token_1;  // 23980 or 23981
  int token_2;  // 23991
} VX_FACE_make_sheet_bodies_o_s;
#define VX_FACE_make_sheet_bodies_o_m { 2, true, true, 23981, 23991 }

typedef struct VX_FACE_imprint_cus_isoclin_o_s {
  int o_t_version;
  int value_1;  // 256 as the callers pass it; accepted
  int value_2;  // 1; accepted
} VX_FACE_imprint_cus_isoclin_o_s;
#define VX_FACE_imprint_cus_isoclin_o_m { 1, 256, 1 }

extern "C" {

// Unit vector perpendicular to v: in the plane of v and d on d's side when d
// is given and not parallel to v, any perpendicular otherwise.
// VX_ERROR_bad_value for a zero v.
int VX_VECTOR_perpendicular(const VX_VECTOR_s* v, const VX_VECTOR_s* d, VX_VECTOR_s* perpendicular);

// A trimmed curve of the basis over the interval (a periodic basis may wrap).
int VX_TRCURVE_create(int basis, VX_INTERVAL_s interval, int* trimmed);

// Imprints the section of the plane surface on the body in place; the new
// edges lying in the plane (the caller frees the array). No section: zero
// edges, the body unchanged.
int VX_BODY_imprint_plane(int body, int plane, double tolerance, int* n_edges, int** edges);

// A new wire body of copies of the edges, joined in the given order where
// consecutive edges meet within the tolerance (a compound otherwise).
int VX_EDGE_make_wire_body(int n_edges, const int* edges, const VX_EDGE_make_wire_body_o_s* options, int* body);

// Every local minimum of the distance between a curve and a surface (a
// curve crossing the surface gives its crossings at distance 0), in curve
// parameter order; end[0] on the curve, end[1] on the surface. The caller
// frees the array.
int VX_GEOM_range_local(int curve, int surf, const VX_range_o_s* options, int* n_ranges, VX_range_r_s** ranges);

// Least distance between any geometry of the first set and any of the
// second; end[i].entity names the geometry of that end.
int VX_GEOM_range_array(int n_geoms_1, const int* geoms_1, int n_geoms_2, const int* geoms_2,
                        const VX_range_o_s* options, int* result, VX_range_r_s* range);

// Extreme point of the edge along d1; ties broken along d2, then d3.
int VX_EDGE_find_extreme(int edge, const VX_VECTOR_s* d1, const VX_VECTOR_s* d2, const VX_VECTOR_s* d3,
                         VX_VECTOR_s* point);

// Removes inner loops of sheet faces whose edges are all laminar, filling
// the holes. VX_ERROR_bad_value for an outer loop, a loop of a solid or one
// with an edge shared by two faces (nothing removed).
int VX_LOOP_delete_from_sheet_body(int n_loops, const int* loops);

// One new sheet per edge-connected set of the faces (copies; the originals
// stay), in the order of each set's first face. Tracking, when asked: one
// record per face, original the face, product its copy.
int VX_FACE_make_sheet_bodies(int n_faces, const int* faces, const VX_FACE_make_sheet_bodies_o_s* options,
                              int* n_bodies, int** bodies, VX_TOPOL_track_r_s* tracking);

// Unit normal, principal directions and curvatures at (u, v): the first
// curvature the larger (signed against the normal). VX_ERROR_general_failure
// at a singular point.
int VX_SURF_eval_curvature(int surf, VX_UV_s uv, VX_VECTOR_s* normal, VX_VECTOR_s* direction_1,
                           VX_VECTOR_s* direction_2, double* curvature_1, double* curvature_2);

// Imprints on the faces the isoclines of the direction at a draft angle
// (radians): the curves where the face normal n meets the unit direction d
// with n . d = sin(angle), i.e. at 90 degrees less the angle; angle 0 gives
// the curves where the faces turn parallel to d. Traced by contouring each
// face; the new edges (the caller frees the array).
int VX_FACE_imprint_cus_isoclin(int n_faces, const int* faces, const VX_VECTOR_s* direction, double angle,
                                double tolerance, const VX_FACE_imprint_cus_isoclin_o_s* options, int* n_edges,
                                int** edges);

}  // extern "C"
