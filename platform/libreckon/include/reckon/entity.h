#pragma once
// Curve and surface records of tagged geometry, and the curve entities the
// fitters make.
//
// A tag is first offered to the entity services the host has set (the
// document layer's curve and face entities); a tag they do not claim is taken
// as a kernel tag: a curve, an edge, a fin, a face or a surface.
//
// Records of kernel geometry are in part units (kernel lengths times
// pxsfac[1]). Curve records keep the kernel curve's parameters: lines,
// circles and ellipses their kernel parameter, B-curves their knots; an edge
// gives the record of its curve over the edge's interval, running with the
// curve. Surface records keep angular parameters; length parameters (plane u
// and v, cylinder v, cone height) are part lengths. A face's record carries
// its parameter box in those parameters.
//
// Curve entities made here (fitters, kfp_kv_edge, em2000) are free kernel
// B-curves; EVM_free_wb_curve deletes them.

#include "foundry/types.h"
#include "reckon/curve.h"
#include "reckon/surface.h"

extern "C" {

// Services of the host's own entities. A function returns null (read) or -1
// (free, transform) for a tag that is not its own; a null function claims
// nothing.
typedef struct EVC_entity_services_s {
  OZ_CURVE_struct_s* (*read_curve)(tag_t entity);
  SURF* (*read_surface)(tag_t entity);
  int (*free_curve)(tag_t entity);                                   // 0 when deleted
  int (*transform_curve)(tag_t* entity, const double transform[16]);  // 0 when done
} EVC_entity_services_s;

// Sets (null: clears) the host's services; the record is copied.
void EVC_set_entity_services(const EVC_entity_services_s* services);

// Kernel tag as a record in part units: curves, edges and fins give curve
// records, faces and surfaces surface records. Null for anything else.
OZ_CURVE_struct_s* EVC_curve_of_kernel_tag(int tag);
SURF* EVC_surface_of_kernel_tag(int tag);

// Record of a curve entity, an edge or a kernel curve; the caller frees it
// (evcrvf). Null when the tag has no curve.
OZ_CURVE_struct_s* evcrvu(tag_t curve);

// Record of the prototype of an occurrence's curve: in a single part every
// curve is its own prototype, so the same record as evcrvu. The caller frees
// it (evcrvf).
OZ_CURVE_struct_s* evcrvu_p(tag_t curve);

// Evaluator on an object with a curve: a new record the caller frees with
// EVC_free; null when the object has none.
OZ_CURVE_struct_s* EVC_initialize(tag_t object);
// As EVC_initialize, the record converted to a B-curve (type 9) over the
// same parameter range (exact for lines, arcs, conics; a kernel curve of
// another class within 1e-6 part units).
OZ_CURVE_struct_s* EVC_initialize_as_bcurve(tag_t object);

// Surface record of a face entity, a kernel face or a kernel surface (a face
// record carries its box); the caller frees it (evsrff). Null otherwise.
SURF* evsrfu_01(tag_t face);

// Surface record of a kernel face with its parameter box. Returns 0, 1 for a
// null output, or the kernel's error (*surface null).
int kfp_srf(int face, SURF** surface, double tolerance);
// The same record, null when the face has none.
SURF* ev70u0p(int face);

// Iso curve of a kernel face as a record (part units, the caller frees it):
// direction 1 the curve of constant u = value running in v over the face's
// v range, direction 2 the curve of constant v = value running in u over its
// u range; value in the parameters of the face's surface record (kfp_srf).
// Exact for analytic faces and B-surfaces, so the tolerance is not needed.
// Null for another direction, a tag that is no face, or a value the kernel
// refuses.
OZ_CURVE_struct_s* kfp_iso(int face, int direction, double value, double tolerance);

// Parameters of a point on a face's surface. *status 1 when the point lies
// within the distance tolerance (TOLER_ask_distance_tol) of the surface, else
// 0; uv, the first derivatives du, dv and the foot on the surface are written
// whenever the surface could be inverted. Returns 0, or 1 for a null argument
// or a tag without surface.
int em700p(tag_t face, const double point[3], int* status, double uv[2], double du[3], double dv[3],
           double foot[3]);

// Nearest point of a curve to point: parameter, point, *status 1 when found.
// Returns 0, or 1 (*status 0) when the tag has no curve.
int em0150(tag_t curve, const double point[3], double* t, double closest[3], int* status);

// Intersection of two curves nearest to a help point: *status 1 where the
// curves meet within the distance tolerance inside both ranges, 0 when they do
// not meet; point and the two parameters are written for status 1. Returns 0,
// or 1 for a tag without curve or a null argument.
int em10(tag_t curve1, tag_t curve2, const double help[3], int* status, double point[3], double* t1, double* t2);

// Start and end point of a curve (at its parameter limits). Returns 0, or 1
// (outputs untouched) when the tag has no curve.
int em20(tag_t curve, double start[3], double end[3]);

// Moves a curve entity: transform holds the 3 x 3 linear part row by row, the
// translation, a scale (applied to the linear part) and three unused values.
// A kernel curve is replaced by a transformed B-curve (a line stays a line):
// *curve gets the new tag and the old curve is deleted. Returns 0, or 1
// (nothing changed) for a null argument, a tag without curve, a singular
// transform or a kernel refusal.
int em2000(tag_t* curve, const double transform[16]);

// Deletes a curve entity and zeroes the tag; 0 and dead tags are ignored.
void EVM_free_wb_curve(tag_t* curve);
// Deletes n curve entities, frees the array (SM_free) and nulls it.
void EVM_free_wb_curves(int n, tag_t** curves);

// Curve entity of a kernel edge: a B-curve over the edge's interval running
// from the edge's start to its end (exact for analytic curves, else within
// tolerances[0] part units). Returns 0, or 1 (*curve 0) on failure.
int kfp_kv_edge(int edge, const double* tolerances, tag_t* curve);
// Curve entity of an edge entity (a solid's edge, or a kernel edge): a
// B-curve running with the edge, exact for analytic curves; kfp_edge_disp
// is the form used while a part is edited in context (the same curve here).
// tolerance: part units, for curves the kernel fits. *error 0, or 1 (curve
// 0) when the edge gives no curve.
tag_t kfp_edge(tag_t edge, double tolerance, int* error);
tag_t kfp_edge_disp(tag_t edge, double tolerance, int* error);
// Record of a kernel edge's curve (part units, the caller frees it), the
// edge's interval on it and *sense 1 when the edge runs with the curve, else
// 0. Returns 0, or 1 (outputs cleared) on failure.
int kfp_kv_edge_ev(int edge, const double* tolerances, OZ_CURVE_struct_s** curve, double interval[2], int* sense);

// B-curve fitters. Points are n triples in part units (Point3 arrays may be
// passed); params, when given, n increasing values (else chord lengths).
// sizes = {degree, closed, n (, unused)}: degree 1 to 3; a closed input
// repeats its first point last and gets a periodic curve. options[1] is
// passed through and not interpreted. The new curve entity goes to *tag (0 on
// failure) and *fail is 0, or 1 on failure; the return value is *fail.
int BCRVFIT_thru_pts(const int* sizes, const int* options, const double* points, const double* params, tag_t* tag,
                     int* fail);
// As BCRVFIT_thru_pts for an open curve with the end derivatives' directions
// prescribed where use_slopes[0] (start) and use_slopes[1] (end) are set;
// slopes holds the start then the end vector (any non-zero length). A
// closed input is refused when a slope is used.
int BCRVFIT_thru_pts_endslopes(const int* sizes, const int* options, const double* points, const double* params,
                               const double* slopes, const int* use_slopes, tag_t* tag, int* fail);
// Least-squares B-curve of the given degree with the fewest spans whose
// distance to every point is within tolerance; the end points are kept, and
// start_slope / end_slope (may be null) fix the end tangent directions. A
// closed input gets coincident ends with a common tangent. *deviation is the
// largest point distance achieved and *index the point where it occurs (also
// when the tolerance could not be met: then *fail is 1 and no curve is made).
int BCRVFIT_least_squares_fit(const int* sizes, const int* options, const void* reserved, const double* points,
                              const double* start_slope, const double* end_slope, double tolerance,
                              const void* reserved_2, double* deviation, int* index, tag_t* tag, int* fail);

}  // extern "C"

extern "C" {

// Joins B-curves end to end, in order: orders are raised to the highest, each
// piece's weights are scaled to meet the previous piece's end weight, and the
// joint pole is the middle of the two end points. With keep_lengths 1 every
// piece keeps its parameter length (shifted to follow the previous one);
// with 0 the result runs over [0, 1]. With want_joints 1 and joints not null,
// *joints receives the count - 1 joint parameters as a new array (SM_free;
// null for one piece). *status (may be null) is 0 when joined, 1 when not.
// Null (*joints untouched) when count < 1, a piece is null or two ends are
// farther apart than tolerance.
BCURVE_DATA* bc_jnt_bcs(int count, BCURVE_DATA* const* pieces, int keep_lengths, int want_joints, double tolerance,
                        double** joints, int* status);

// Joins curve entities into one B-curve entity: each next curve is taken in
// the direction whose start is nearer the end reached so far, and must start
// within *distance (part units) of it. *status 0 with *tag the new curve, or
// 1 (*tag 0) on failure. option is accepted and not read.
int bc_jnt_cvs(const int* count, const tag_t* tags, const int* option, const double* distance, tag_t* tag,
               int* status);

// B-curve data with the shape and parameter range of a curve entity (exact
// for lines, arcs and conics), for joining or for making an entity of it;
// the caller frees it (ev0952). Null when the tag has no curve, or names a
// B-curve record narrower than its data.
BCURVE_DATA* bc_jnt_1(tag_t curve);


// Request switches of the evaluator, keyed by the argument: a switch answers
// its argument until a test sets another answer for that argument.
bool EVM_hide_logical_req(bool default_value);
int EVM_hide_int_req(int request);

}  // extern "C"

// The joiner as called without joint parameters or status.
inline BCURVE_DATA* bc_jnt_bcs(int count, BCURVE_DATA* const* pieces, int keep_lengths, int want_joints,
                               double tolerance) {
  return bc_jnt_bcs(count, pieces, keep_lengths, want_joints, tolerance, nullptr, nullptr);
}

// Test hooks of the request switches; clear restores every default answer.
void EVM_TEST_set_logical_req(bool request, bool answer);
void EVM_TEST_set_int_req(int request, int answer);
void EVM_TEST_clear_reqs();
