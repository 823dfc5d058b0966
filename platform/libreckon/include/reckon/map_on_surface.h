#pragma once
// Curves carried onto surfaces by arc length, the surface's iso curves with
// their arc lengths, and curves swept along a tilted vector.

#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/surface.h"

#ifdef __cplusplus
extern "C" {
#endif

enum BSRF_map_status_e {
  BSRF_MAP_ok = 0,
  BSRF_MAP_bad_input = 1,       // null argument, orientation pair or version not accepted
  BSRF_MAP_off_surface = 2,     // a point could not be carried (a degenerate iso direction, off the box)
  BSRF_MAP_off_tolerance = 3,   // the fitted B-curve misses the tolerance
};

// Develops a planar curve onto a surface keeping lengths along the iso
// curves. The curve lies in a plane parallel to xy through origin; its point
// origin + (x, y, z) goes to the surface point reached from (u, v) by the
// arc length x along the u iso curve and then y along the v iso curve
// (option 2: v first, then u; options 3 and 4: the mean of both orders'
// parameters; 0, 1 and any other: u first). orientation is {+1 or -1, +2 or
// -2}: the sense of u (v) against the plane's x (y) axis. On a developable
// surface whose iso curves are its rulings and their orthogonals (a
// cylinder, a plane) every length is kept; elsewhere the lengths along the
// iso curves through (u, v). A point carried off a non-periodic parameter
// box fails. tolerances[0] (part units, 1e-6 when not positive) bounds the
// fitted B-curve's distance from the carried curve; version is 1, 2 or 80
// (they carry alike). Returns the B-curve over [0, 1] (the caller frees it
// with ev0952) with *status 0, or null with a BSRF_map_status_e code.
BCURVE_DATA* BSRF_map_cv_on_sf(const OZ_CURVE_struct_s* curve, const SURF* surface, const double origin[3],
                               const double uv[2], const int orientation[2], int option, const double tolerances[2],
                               int version, int* status);

// The iso curve of the surface through (u, v): direction 1 along u (v
// fixed), direction 2 along v (u fixed), over the record's range in that
// direction, or [0, 2 pi] for a periodic direction without one. *iso gets a
// B-curve record (the caller frees it with evcrvf) fitted within 1e-7 of
// its length, *repar its arc-length reparameterisation (SM_free its
// arrays), and arc_range the arc lengths of its ends measured from (u, v)
// (the start's negative). Returns 0, or 1 (outputs cleared) for a null
// argument, another direction, a direction without range or a failed fit.
int BSRF_get_map_iso_cv(const SURF* surface, const double uv[2], int direction, OZ_CURVE_struct_s** iso,
                        EV_arclrepar_s* repar, double arc_range[2]);

// The curve swept by distance along the unit vector tilted by angle
// (radians) about the curve's tangent: each point P goes to
// P + distance (cos(angle) V + sin(angle) W), W the unit of T x V with T the
// tangent there; a positive angle leans to the side of T x V. tolerances[0]
// (1e-6 when not positive) bounds the fit. Returns the B-curve over [0, 1]
// (the caller frees it with ev0952) with *flag 0, or null with *flag 1 for a
// null argument, a zero vector, a tangent along the vector (when angle is
// not 0) or a fit that misses the tolerance.
BCURVE_DATA* bc_angvec(const OZ_CURVE_struct_s* curve, const double vector[3], double angle, double distance,
                       const double tolerances[2], int* flag);

#ifdef __cplusplus
}
#endif
