#pragma once
// Joining chains of curves into one B-curve: the chain record the callers
// fill (curves in chain order with their senses and the joint points) and
// the join routines that turn it into B-curve data in part units.
//
// Every routine reads the entries' loaded curves, each taken with its sense,
// ends moved onto the middle of each joint's two points (gaps are within the
// caller's distance tolerance), and answers through *status:
//    1  joined; *bcurve holds new data (the caller frees it with ev0952)
//    0  nothing made: one curve that already has the routine's form
//   -1  a curve could not be converted, or the kernel refused a step
//   -2  no curve of the routine's form lies within the distance tolerance
// *bcurve is null unless the status is 1. Kernel failures come back as -1;
// other raised errors pass on, with nothing left behind.

#include "foundry/types.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"

extern "C" {

// One curve of a chain: 64 bytes.
typedef struct JOIN_CURVES_ENTRY_s {
  tag_t curve;                 // the curve entity
  int reserved_0;
  OZ_CURVE_struct_s* record;   // its loaded curve, owned by the entry
  int sense;                   // +1 as given, -1 reversed in the chain
  char reserved_1[36];
  int joint_status;            // with the next curve: -1 gap, 0 corner, 1 smooth
  int spline_count;            // tangent breaks inside a spline input (j00235)
} JOIN_CURVES_ENTRY;

// The chain: 32 bytes.
typedef struct JOIN_CURVES_HEADER_s {
  int n_curves;
  int max_order;                // largest order among the curves, at least 4
  JOIN_CURVES_ENTRY** entries;  // n_curves entries in chain order
  int n_points;                 // joint points filled, two per joint
  int reserved;
  double (*points)[3];          // per joint k: 2k the end of curve k, 2k + 1 the start of curve k + 1
} JOIN_CURVES_HEADER;

// Piecewise cubic polynomial: exact for polynomial pieces of degree 3 or
// less, approximated within tolerances[0] otherwise; corners are kept.
// tolerances: {distance (part units), angle (degrees)}.
void join_polycubic_bc(const JOIN_CURVES_HEADER* header, const double* tolerances, BCURVE_DATA** bcurve,
                       int* status);
// General B-spline: the pieces joined exactly, each keeping its degree
// (raised to the highest) and weights.
void join_general_bc_2(const JOIN_CURVES_HEADER* header, const double* tolerances, BCURVE_DATA** bcurve,
                       int* status);
// The same at the modelling distance tolerance.
void join_general_bc(const JOIN_CURVES_HEADER* header, BCURVE_DATA** bcurve, int* status);
// Piecewise quintic polynomial: exact for polynomial pieces of degree 5 or
// less; other pieces become quintic Hermite spans that match the piece's
// points, tangents and second derivatives at the span ends and lie within
// tolerances[0] of it.
void join_poly_quintic(const JOIN_CURVES_HEADER* header, const double* tolerances, BCURVE_DATA** bcurve,
                       int* status);

// --- chain helpers ------------------------------------------------------------

// The spline check: the number of interior knots of a B-curve where its
// tangent turns by more than the modelling angle tolerance (0 for a smooth
// spline and for a curve that is no B-curve). curve: a curve entity or a
// kernel curve.
void j00235(tag_t curve, int* count);

// One new curve entity (a spline) of count curves given in chain order, each
// running either way: the copy of a single curve, or the curves joined end
// to end exactly. 0 when a curve has no geometry, two consecutive curves do
// not meet within the modelling distance tolerance, or there is no work part.
tag_t es0905(const tag_t* curves, int count);

}  // extern "C"

#ifdef __cplusplus
static_assert(sizeof(JOIN_CURVES_ENTRY) == 64, "chain entries are 64 bytes");
static_assert(sizeof(JOIN_CURVES_HEADER) == 32, "the chain header is 32 bytes");
#endif
