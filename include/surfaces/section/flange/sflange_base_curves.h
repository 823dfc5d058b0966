#pragma once
// The base curves of a flange beside a parent or on a spine: the curve of
// the radius arcs' centres and the curve where the arcs touch the base
// faces, or on a spine the flange-side curve. Part units.

#include "brenfold_export.h"
#include "surfaces/section/flange/sflange_data.h"

extern "C" {

// The base curves' own failure codes (SFLANGE_ERR_no_parent_edge and
// SFLANGE_ERR_no_flange_curve of sflange_queries.h besides).
enum SFLANGE_base_error_e {
  SFLANGE_BASE_ERR_no_tube = 1,        // the offset tube is not built
  SFLANGE_BASE_ERR_no_tube_sheet = 2,  // the tube gives no sheet
  SFLANGE_BASE_ERR_no_offset = 3,      // the base sheet's copy does not offset
  SFLANGE_BASE_ERR_no_apex = 4,        // the centre curve does not project onto the base sheet
};

// The point at the fraction x of slot 0 moved towards slot 1 (away from it
// with flip_side) by the parent radius, the radius (their laws at x, the
// radius law over the used range) and the gap; slot 0's point when the two
// slots meet there (within 1e-10). The slots are read at the fraction x of
// their ranges.
BRENFOLD_API void SFLANGE_offset_point(const SFLANGE_data_t* data, double x, double point[3]);

// Fills the base curves for the record's flange type; nothing for type 0.
// Constant radii: the centre curve (start_curve) is where the tube about
// slot 0 at the gap and both radii meets the base sheet's copy offset by the
// radius, and its projection onto the base sheet along the normals is the
// apex curve; on a given spine (type 2) the spine itself is the flange-side
// curve (end_curve; projected along the reference vector below version 40).
// Kernel work is made on copies that are deleted: the base sheet stays as
// it was. Returns (and puts in *error) 0 or a code: SFLANGE_base_error_e,
// SFLANGE_ERR_no_parent_edge when the tube does not meet the offset sheet,
// SFLANGE_ERR_no_flange_curve, or the code of the curves' joining or of
// the parent law's transfer. A varying radius beside a parent is traced
// (SFLANGE_trace_base_curve) along the parent law carried over to slot 0,
// whose id replaces parent_radius_law_id.
BRENFOLD_API int SFLANGE_compute_base_curves(SFLANGE_data_t* data, int* error);

}  // extern "C"

#include "reckon/tracer.h"

extern "C" {

// What the tracer hands the flange's callbacks (104 bytes, kernel units
// where said).
typedef struct SFLANGE_trace_data_t {
  int sheet;                  // the base sheet
  double start[3];            // the offset point at 0, kernel units
  int side;                   // -1 when the offset side is 1, else 1
  double gap;
  int parent_law;             // parent radius law id
  int radius_law;             // radius law id
  double range[2];            // the used range of the spine
  OZ_CURVE_struct_s* curve;   // slot 0 (borrowed)
  OZ_CURVE_struct_s* spine;   // the spine (borrowed)
  double length;              // of slot 0
  double tolerance;           // distance tolerance, part units
} SFLANGE_trace_data_t;

// A varying radius beside a parent: the centre curve traced over the base
// sheet where a point lies R(t) above the faces and gap + parent radius +
// R(t) from slot 0 in its normal plane, lengthened by 5 percent of its
// length at each end (start_curve), and its projection onto the base sheet
// (apex_curve). 0, or the code of the tracer's set-up, of the tracing (1 no
// curve or a split one, 2 too few points or no fit) or of the projection.
BRENFOLD_API int SFLANGE_trace_base_curve(SFLANGE_data_t* data);
// Runs the tracer from start points of the seed parameters of list 1 and
// each face of list 3 (two passes from version 60, the first asking two
// circle crossings) until a curve is traced: 0, or 1 when none is.
BRENFOLD_API int SFLANGE_trace_from_seeds(BSRF_Trace_t* tracer, int version, BSRF_TraceCurve_t** traced);
// The tracer's start-point function: a start point on the face spline at
// the seed parameter t[0] (under the mark "Initial tracing point", rolled
// back). 0 with the point in a new array of *n (free the array with SM_free,
// the points with BSRF_TraceFreePoint); 1 no circle, 2 the sheet does not
// offset, 3 too few crossings or no face parameters.
BRENFOLD_API int SFLANGE_trace_start_point(BSRF_Trace_t* tracer, BSRF_TraceBspline_t* const seeds[3], int option,
                                           int first_pass, double t[2], double uv[2], BSRF_TracePoint_t*** points,
                                           int* n);
BRENFOLD_API int SFLANGE_trace_point_cb(void* data, BSRF_TracePoint_t* point);
// Newton steps on the face parameters: 0 converged (uv written), the
// solver's status, 1 stalled (a step below 1e-10), 2 not converged in ten.
BRENFOLD_API int SFLANGE_trace_correct_cb(void* data, BSRF_TracePoint_t* point, double uv[2]);
// The traced centre points (face point plus R(t) along the oriented
// normal, part units) fitted by a cubic: 0 with *curve, 1 no traced curve or
// a split one, 2 fewer than four points or no curve, or the fitter's status.
BRENFOLD_API int SFLANGE_trace_to_bcurve(const SFLANGE_trace_data_t* trace, const BSRF_TraceCurve_t* traced,
                                         BCURVE_DATA** curve);

}  // extern "C"
