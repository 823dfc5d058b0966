#pragma once
// The curve-mesh surface of an older constructor: a B-surface filled from
// the boundary curves of a curve network, through its interior curves when
// it has them, with sides held tangent to walls.

#include "reckon/curve.h"
#include "reckon/surface.h"

extern "C" {

// Result codes of mesh_bsurf_constr.
enum {
  MESH_BSURF_orders_not_held = -2,  // a surface, but a side below its asked order
  MESH_BSURF_bad_input = 1,         // null arguments, counts other than 2 or 3, a curve not convertible,
                                    // a side count other than 3 or 4 (3 without a point), end conditions
                                    // that are none (no unit tangent or speed, or given for a point)
  MESH_BSURF_open_network = 2,      // the boundary curves do not meet at the four corners, or curves do not cross
  MESH_BSURF_fill_failed = 3,       // no surface fills the boundary
  MESH_BSURF_interior_curves = 4,   // an interior curve not crossing strictly between its family's boundary curves
  MESH_BSURF_wall_query = 5         // a wall's normal could not be found along its side
};

// The surface of the network (part units). The n_u curves run along u and lie
// at v = 0 and v = 1, the n_v curves run along v at u = 0 and u = 1; the first
// u curve starts where the first v curve starts. A v curve may be a point
// (a three-sided patch, that side collapsed). A family may have a third,
// interior curve between its two (a 2 x 3, 3 x 2 or 3 x 3 network): every
// curve of one family must cross every curve of the other within ten times
// the distance tolerance, and the surface runs through all of them, its
// network parameters the averaged crossings. Sides are numbered first u,
// last u, first v, last v curve; side k is held to its wall with order
// orders[k]: 0 position, 1 or more the wall's tangent plane, the wall being
// the constraint surface of the side when one is given, else the kernel body
// sides[k] (0 none). Four curves with no walled side asked above tangency
// are filled by the constrained fill; a network with interior curves, or
// with a walled side asked curvature, holds tangency and, for order 2, the
// wall's normal curvature across the side; an order above 2 (held 2), or
// one without a wall, is not held. The network curves are kept as they are,
// so a side holds near a curve crossing it only as far as that curve meets
// its wall, and near a side held before it only as that side allows. The
// tolerances are distance, angle (degrees), and two more accepted as callers
// pass them. The end conditions are fourteen doubles a curve, in the order
// of its family (BSRF_cal_bc_end_cnd: at the start then the end, the unit
// tangent, the curvature vector and the speed), all zero for none (a point
// has none): a polynomial curve with conditions is reshaped at both ends to
// them for the fill (its first derivative speed times the tangent, its
// second the speed squared times the curvature vector; the end points
// stay; a curve that meets them already is kept as it is), a rational one
// is kept; the report measures the given conditions
// against the curves' own ends. n_sides is 4, or 3 for a
// network whose first or last v curve is a point (4 takes such a network
// too). report non-zero prints the report of the surface made at once.
// mode (3) and version are accepted as callers pass them.
// *result 0 (every side held), MESH_BSURF_orders_not_held (a surface with a
// side not held) or one of the failures above with null returned. *held (may
// be null) is the number of sides held. The surface is the caller's (ev4350).
BSURF_DATA* mesh_bsurf_constr(int n_u, OZ_CURVE_struct_s* const* u_curves, int n_v,
                              OZ_CURVE_struct_s* const* v_curves, int mode, const double tolerances[4],
                              const double* u_end_conditions, const double* v_end_conditions, int version,
                              BSURF_DATA* const constraint_surfaces[4], const int sides[4], const int orders[4],
                              int report, int n_sides, int* result, int* held);

// Prints the largest distance and angle of each side of the last surface
// mesh_bsurf_constr made to its boundary curve and wall, one line a side,
// then, when end conditions were given, the largest angle (degrees) and
// curvature difference of them to the curves' own ends, on standard output;
// nothing before the first surface.
void mesh_bsurf_constraint_error_report(void);

}  // extern "C"
