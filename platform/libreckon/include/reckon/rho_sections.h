#pragma once
// Section curves through points: lines, arcs about a centre, circles of a
// given radius and rho conics, as B-curves over [0, 1] (the caller frees
// them with ev0952).

#include "reckon/bcurve.h"

#ifdef __cplusplus
extern "C" {
#endif

// Kinds of BSRF_crv_by_rho_pts.
enum BSRF_rho_kind {
  BSRF_RHO_line = 0,    // the straight line from p1 to p2
  BSRF_RHO_arc = 1,     // the arc about the centre p1 from p2 to p3, radius |p2 - p1|
  BSRF_RHO_conic = 2,   // the conic from p1 to p3 with apex p2 and rho values[0]
  BSRF_RHO_circle = 3,  // the arc about the centre p1 of radius values[0] from p2's direction to p3's
};

// Statuses of BSRF_crv_by_rho_pts (the curve is null unless 0).
enum BSRF_rho_status {
  BSRF_RHO_ok = 0,
  BSRF_RHO_bad_input = 1,   // a null point or status, a kind out of range, a plane normal missing
  BSRF_RHO_degenerate = 2,  // a zero plane normal, coincident points, a point on the centre
  BSRF_RHO_radius = 3,      // a radius not above the tolerance; the arc's end off its radius
  BSRF_RHO_rho = 4,         // rho outside (0, 1); the apex on the chord
};

// One section curve. Arcs (kinds 1 and 3) lie in the plane through p1 with
// normal plane (three doubles, made unit); the start and end points are
// taken into that plane, and their directions from the centre fix the
// sweep, turning positively about the normal for option 0 and negatively
// otherwise (the right-hand rule); an end in the start's direction gives the
// full circle. An arc is made of rational quadratic spans of at most a
// quarter turn each, and of at least segments spans (a full circle: four,
// or segments when more); the line of segments spans (order 2); the conic
// is one rational quadratic span with middle weight rho / (1 - rho). For
// kind 1 the end must lie at the start's radius within tolerance; kind 3
// takes the radius values[0] (values[1] must agree within tolerance).
// The plane may be null for kinds 0 and 2, values for kinds 0 and 1.
BCURVE_DATA* BSRF_crv_by_rho_pts(int kind, int segments, int option, const double* plane, const double p1[3],
                                 const double p2[3], const double p3[3], const double* values, double tolerance,
                                 int* status);

#ifdef __cplusplus
}
#endif
