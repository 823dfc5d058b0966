#pragma once
// Kernel functions of curves lying in faces: curves on surfaces (SP-curves),
// fitted B-curves, G1 breaks, geometry checks, tracked imprints of curves on
// bodies, common edges of faces, polyline sampling, nearest geometry of a
// set, circles, single deletions, planar wire offsets and the curve
// simplification of the repair add-on. Same conventions as vx.h: kernel
// units, writing calls are atomic, arrays are the caller's to free.

#include "vxengine/vx_types.h"

extern "C" {

enum {
  VX_CLASS_spcurve = 3007,       // a curve on a surface: a (u, v) B-curve and the surface
  VX_fit_kind_curve_c = 23191,   // VX_BCURVE_create_fitted: refit a curve over an interval
  VX_fit_kind_points_c = 23192,  // VX_BCURVE_create_fitted: fit a curve through points (ours)
  VX_check_fault_degenerate_c = 18290,      // a curve of no length, a surface whose normal vanishes
  VX_check_fault_self_intersecting_c = 18291,  // a curve that crosses itself
  VX_check_fault_discontinuous_c = 18292,   // a B-curve with a gap at a knot, a B-surface whose normal turns at one
  VX_check_fault_bad_data_c = 18293,        // an empty range, a weight not positive
};

// --- SP-curves --------------------------------------------------------------
// An SP-curve evaluates as the surface at its (u, v) curve; the (u, v) curve
// is a B-curve entity whose points are (u, v, 0).

// The curve over the interval as curves on the surface: one per piece that the
// surface's seams cut it into (the caller frees the array).
int VX_CURVE_make_spcurves(int curve, VX_INTERVAL_s interval, int surf, double tolerance, int* n_spcurves,
                           int** spcurves);
// A new SP-curve of the (u, v) B-curve on the surface.
int VX_SPCURVE_create(int surf, int uv_bcurve, int* spcurve);
// The surface and a new copy of the (u, v) B-curve (the caller deletes it).
int VX_SPCURVE_ask(int spcurve, int* surf, int* uv_bcurve);

// --- fitting, breaks and checks -------------------------------------------------
typedef struct VX_BCURVE_create_fitted_o_s {
  int o_t_version;          // 2
  int fit_kind;             // VX_fit_kind_curve_c or VX_fit_kind_points_c
  int curve;                // curve to refit (curve kind)
  VX_INTERVAL_s interval;   // its interval
  double tolerance;         // kernel units
  double angle_tolerance;   // radians; accepted
  int min_degree;           // 0: 3
  int max_degree;           // 0: 8
  logical keep_ends;        // the fit passes through the end points
  int n_points;             // points kind: the points in order
  const VX_VECTOR_s* points;
} VX_BCURVE_create_fitted_o_s;
#define VX_BCURVE_create_fitted_o_m { 2, VX_fit_kind_curve_c, 0, {0.0, 1.0}, 1e-6, 0.0087, 0, 0, true, 0, nullptr }

// A B-curve within the tolerance of the curve, or through the points.
// *bcurve 0 (code 0) when no fit within the tolerance is found;
// *deviation (may be null) the largest distance reached.
int VX_BCURVE_create_fitted(const VX_BCURVE_create_fitted_o_s* options, int* bcurve, double* deviation);

// Parameters inside the interval where the curve's tangent turns by more than
// the angle (radians), in increasing order (the caller frees the array).
int VX_BCURVE_find_g1_discontinuity(int curve, VX_INTERVAL_s interval, double angle, int* n_params,
                                    double** params);

typedef struct VX_GEOM_check_o_s {
  int o_t_version;  // 1
  int max_faults;   // 0: all
  int level;        // 18282 or 18284; accepted
} VX_GEOM_check_o_s;
#define VX_GEOM_check_o_m { 1, 0, 18282 }

// Faults of a curve or surface: VX_check_fault_*_c tokens (the caller frees
// the array). A surface is sampled over its box for vanishing normals (more
// densely at level VX_check_geom_full_c), a B-surface's weights and the turn
// of its normal across interior knots are checked too.
int VX_GEOM_check(int geom, const VX_GEOM_check_o_s* options, int* n_faults, int** faults);

// --- imprints with tracking ------------------------------------------------------
typedef struct VX_BODY_imprint_cus_normal_o_s {
  int o_t_version;  // 6
  int edge_option;  // 22780 / 22781; accepted
  int face_option;  // 23330 / 23331; accepted
  int join_option;  // 23430 / 23431; accepted
  double tolerance; // 0: the call's tolerance
  logical keep_curves;  // false
  int track_option;     // 23153; accepted
} VX_BODY_imprint_cus_normal_o_s;
#define VX_BODY_imprint_cus_normal_o_m { 6, 22780, 23330, 23430, 0.0, false, 23153 }

// The curves, each over its interval (whole when intervals is null),
// projected onto the body along its face normals and imprinted. Tracking: one
// record of type create per curve that left edges, originals the face the
// first piece lies on and the curve, products the new edges in curve order.
// A curve that projects to nothing leaves no record.
int VX_BODY_imprint_cus_normal(int body, int n_curves, const int* curves, const VX_INTERVAL_s* intervals,
                               double tolerance, const VX_BODY_imprint_cus_normal_o_s* options,
                               VX_TOPOL_track_r_s* tracking);

typedef struct VX_BODY_imprint_cus_vec_o_s {
  int o_t_version;  // 5
  int face_option;  // 22810; accepted
  int edge_option;  // 22780; accepted
  logical keep_curves;  // false
  logical both_ways;    // false
  logical reserved;     // false
} VX_BODY_imprint_cus_vec_o_s;
#define VX_BODY_imprint_cus_vec_o_m { 5, 22810, 22780, false, false, false }

// The curves projected onto the body's faces along the direction and
// imprinted; tracking as VX_FACE_imprint_cus_vec gives it.
int VX_BODY_imprint_cus_vec(int body, int n_curves, const int* curves, const VX_INTERVAL_s* intervals,
                            double tolerance, const VX_VECTOR_s* direction, const VX_BODY_imprint_cus_vec_o_s* options,
                            VX_TOPOL_track_r_s* tracking);

// --- queries --------------------------------------------------------------------
// The edges the two faces share, in the first face's order.
int VX_FACE_find_edges_common(int face_1, int face_2, int* n_edges, int** edges);

typedef struct VX_CURVE_output_vectors_o_s {
  int o_t_version;     // 1
  double chord_tol;    // largest distance of the polyline from the curve
  double max_chord;    // longest segment; 0: no limit
  double angle_tol;    // largest turn between segments, degrees (20.0)
} VX_CURVE_output_vectors_o_s;
#define VX_CURVE_output_vectors_o_m { 1, 1e-5, 0.0, 20.0 }

// Points of a polyline along the curve over the interval within the limits,
// from the start to the end; params (may be null) their parameters.
int VX_CURVE_output_vectors(int curve, VX_INTERVAL_s interval, const VX_CURVE_output_vectors_o_s* options,
                            int* n_points, VX_VECTOR_s** points, double** params);

// The geometry of the set nearest to the point; end.entity names it, its
// parameters (t, 0) or (u, v). result as VX_GEOM_range_vector gives it.
int VX_GEOM_range_array_vector(int n_geoms, const int* geoms, const VX_VECTOR_s* point, const VX_range_o_s* options,
                               int* result, VX_range_1_r_s* range);

// --- making and deleting ----------------------------------------------------------
typedef struct VX_CIRCLE_sf_s {
  VX_AXIS2_sf_s basis_set;  // centre, axis, reference direction (angle 0)
  double radius;
} VX_CIRCLE_sf_s;
int VX_CIRCLE_create(const VX_CIRCLE_sf_s* circle_sf, int* circle);

// Deletes one free geometry entity (VX_ERROR_attached_geom when topology uses it).
int VX_GEOM_delete_single(int geom);

// Offsets of the chain of curves in the plane (origin, unit normal) by the
// distance, to the side normal x tangent (distance > 0) or the other
// (distance < 0): one wire offset whose corners are arcs (arcs true) or
// extended tangents met at their crossing. A closed chain gives a closed
// offset. clip_face non-zero: only the pieces inside that planar face stay.
// The new curves in order, and per new curve the index of the chain curve
// it came from (-1 for corner arcs: the chain curve before the corner).
int VX_CURVE_offset_in_plane(int n_curves, const int* curves, const VX_VECTOR_s* origin, const VX_VECTOR_s* normal,
                             double distance, logical arcs, int clip_face, int* n_offsets, int** offsets,
                             int** sources);

// --- the repair add-on's curve simplification -------------------------------------
typedef struct VX_REPAIR_simplify_o_s {
  int o_t_version;   // 2
  double tolerance;  // largest deviation of the simpler curve, kernel units
} VX_REPAIR_simplify_o_s;

// A line or circle that fits the curve within the tolerance by least squares,
// checked at samples: *simple 0 when none does (code 0); *same_sense whether
// the simple curve runs the curve's way.
int VX_REPAIR_simplify_curve(int curve, const VX_REPAIR_simplify_o_s* options, int* simple, logical* same_sense);
}
