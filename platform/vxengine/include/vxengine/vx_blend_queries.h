#pragma once
// Queries the face blend's sheet engine makes of geometry and topology: an
// iso line of a surface in either direction, the edges round a vertex in
// order, many points ranged to one curve or surface, and a curve lying on a
// face imprinted on it. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

enum {
  VX_SURF_iso_u_c = 22070,  // the line of constant u
  VX_SURF_iso_v_c = 22071,  // the line of constant v
  VX_SURF_iso_own_c = 24551,    // the curve of the surface's own kind
  VX_SURF_iso_bcurve_c = 24552, // a B-curve of it
};

typedef struct VX_SURF_make_curve_isoparam_o_s {
  int o_t_version;   // 1
  int kind;          // VX_SURF_iso_own_c or VX_SURF_iso_bcurve_c
  logical bounded;   // true: over the surface's box; false: over the line's own range
} VX_SURF_make_curve_isoparam_o_s;
#define VX_SURF_make_curve_isoparam_o_m { 1, VX_SURF_iso_own_c, true }

// The iso line of the surface at the value in the direction, made a curve,
// and the interval it runs over. VX_ERROR_bad_iso_param where there is
// none (a value outside the surface's range in that direction, a line of
// unbounded range asked unbounded); VX_ERROR_bad_value for other tokens.
int VX_SURF_make_curve_isoparam(int surf, double value, int direction,
                                const VX_SURF_make_curve_isoparam_o_s* options, int* curve,
                                VX_INTERVAL_s* interval);

// The edges at the vertex, once each, in turn round it: counter-clockwise
// seen from outside the body (against the mean of its faces' normals there);
// a sheet's or wire's vertex the same about the mean of what faces it has.
int VX_VERTEX_ask_oriented_edges(int vertex, int* n_edges, int** edges);

// VX_GEOM_range_vector of each point to the one geometry: results[i] and
// ranges[i] (caller's arrays of n). Every range is filled with the nearest
// point found, also where the result is not found in bound.
int VX_GEOM_range_vector_many(int geom, int n, const VX_VECTOR_s* vectors, const VX_range_o_s* options,
                              int* results, VX_range_1_r_s* ranges);

// The curve over the interval, lying on the face (within the face's edge
// tolerances and the precision, else VX_ERROR_not_on_surf), imprinted on
// the face: the face split where the curve crosses it, the new edges in
// curve order (caller's array).
int VX_FACE_imprint_curve(int face, int curve, VX_INTERVAL_s interval, int* n_new_edges, int** new_edges);

}  // extern "C"
