#pragma once
// Bridge curves between two curve ends with continuity up to the rate of
// curvature, and the B-curve of Hermite defining data.
//
// End data (one array per end, part units): position, first, second and
// third derivative of the end's curve by its own parameter, three doubles
// each (12 doubles). With options[2] 2 the array is in curvature form (13
// doubles, as bc_soft_geometry writes it): indices 3 to 5 the tangent, 6 to
// 8 the unit principal normal, 9 to 11 the arc-length derivative of the
// curvature vector times the tangent's length cubed (read for flow
// continuity only) and 12 the curvature. The sense of an end (+1, -1) turns
// its tangent: the bridge leaves the start along sense[0] times the start's
// tangent and arrives at the end along sense[1] times the end's tangent.
//
// Options (4 ints): [0] continuity of the build: 3 flow (the rate of
// curvature too), 2 curvature, anything else (the callers pass -2) tangent;
// [1] the maker's variant (below); [2] 2 for end data in curvature form;
// [3] the symmetry of bc_symmetric_bridge.
// Shape record (6 doubles): [0] depth and [1] skew as fractions, [5] the
// minimum radius of bc_min_radius_bridge; the others are not read. A depth
// of 0.5 and a skew of 0.5 give end tangents as long as the chord. For
// tangent continuity the shorter tangent is F(depth) chords (F(x) = 4 (x -
// 0.5) + 1 from 0.5 on, 2 x below) and a skew below 0.5 lengthens the start
// tangent by the factor 1 + 2 (0.5 - skew), above 0.5 the end tangent by
// 1 + 2 (skew - 0.5). For curvature and flow continuity the tangents are
// 4 depth^2 / (skew + 0.5)^2 and 4 depth^2 / (1.5 - skew)^2 times the soft
// magnitudes of bc_soft_magnitude. Both rules are the inverses of the shape
// parameters the styled blend reads off a curve's ends.
//
// The curve is one Bezier segment over [0, 1]: degree 3 for tangent, 5 for
// curvature and 7 for flow continuity. Its end derivatives are those of the
// ends' curves reparameterised by arc length times the tangent length, so
// the tangents, curvature vectors and curvature-rate vectors at the ends are
// the ends' own.
//
// Statuses: 0 built; 1 a null argument, coincident ends or an end whose
// tangent is shorter than 1e-12; 2 (bc_min_radius_bridge) no bridge of the
// variant keeps the minimum radius; 3 (bc_symmetric_bridge) the start lies on
// the mirror, or a symmetry other than 1 or 2; 4 a template curve with
// coincident ends or a zero end tangent. Every maker returns a new B-curve
// (ev0952) on status 0, else null.

#include "numerics/bcdf.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"

#ifdef __cplusplus
extern "C" {
#endif

// The soft bridge: shaped by depth and skew, or, with a template curve, by
// the template's end tangent lengths relative to its chord (the template's
// shape is inherited). options[1] is accepted as callers pass it (1, 3).
BCURVE_DATA* bc_soft_bridge(const double* start, const double* end, const int senses[2], const int options[4],
                            const double shape[6], const OZ_CURVE_struct_s* shape_curve, int* status);

// A bridge symmetric about a mirror: the end data of the second end give
// the mirror's point and direction, options[3] 2 a plane through the point
// with the direction as normal, 1 an axis through the point along the
// direction (a half turn about it). The curve runs from the start to its
// image, which the start's end data give through the mirror; its end tangent
// lengths are equal (2 depth chord lengths; the skew is not read). With a
// template curve its start tangent length is used at both ends.
BCURVE_DATA* bc_symmetric_bridge(const double* start, const double* end, const int senses[2], const int options[4],
                                 const double shape[6], const OZ_CURVE_struct_s* shape_curve, int* status);

// A bridge whose radius of curvature stays at or above shape[5] (part
// units). options[1] 0 keeps both tangent lengths equal and searches their
// common length; 1 searches the two lengths apart. Of the bridges that keep
// the radius it takes the one whose tangent lengths are nearest the chord
// (in ratio); status 2 when none does. The template curve is not read.
BCURVE_DATA* bc_min_radius_bridge(const double* start, const double* end, const int senses[2], const int options[4],
                                  const double shape[6], const OZ_CURVE_struct_s* shape_curve, int* status);

// The end tangent lengths of the soft bridge of depth 0.5 and skew 0.5
// between two ends (end data as above; only the points and first
// derivatives are read; the continuity and senses are accepted as callers
// pass them, 3, 1, 1): both the chord. Returns 0
// (*status 0), or 1 (*status 1, magnitudes untouched) for a null argument,
// coincident ends or a tangent shorter than 1e-12. status may be null.
int bc_soft_magnitude(const double* start, const double* end, int continuity, int sense0, int sense1, double* m0,
                      double* m1, int* status);

// The cross-section of a surface by the plane through its point normal to
// direction (any length): partials are the surface's point and partial
// derivatives to the third order in the order of a triangular evaluation
// (P, Su, Suu, Suuu, Sv, Suv, Suuv, Svv, Suvv, Svvv; 30 doubles). section
// receives the point and the first three derivatives of the section curve
// by its arc length (12 doubles: point, unit tangent, curvature vector and
// its derivative), the curve running along (Su x Sv) x direction. Returns
// 0, or 1 (section untouched) for a null argument, a zero direction, a
// surface without a normal there or a plane tangent to the surface (its
// normal within 1e-9 radians of the direction).
int bc_soft_section(const double* partials, const double direction[3], double section[12]);

// The end geometry of a curve's point in the soft bridge's curvature form
// (options[2] 2): from the point and the first three derivatives by any
// parameter (12 doubles), the point, the unit tangent, the unit principal
// normal (zero where the curve is straight), the arc-length derivative of
// the curvature vector and the curvature (13 doubles). Returns 0, or 1
// (geometry untouched) for a null argument or a first derivative shorter
// than 1e-12.
int bc_soft_geometry(const double* derivatives, double geometry[13]);

// The smallest radius of curvature of the bridges made since the report
// was started (every maker adds the curve it returns). ask answers 0 with
// the radius, or 1 (radius untouched) when no bridge was made since.
void bc_min_radius_init_report(void);
int bc_min_radius_ask_report(double* radius);

// Smallest radius of curvature of B-curve data over its range, sampled at
// 64 points per span and refined around the sharpest sample; 1e19 for a
// straight curve. Returns 0, or 1 for null data.
int bc_ask_min_radius(const BCURVE_DATA* data, double* radius, double* at);

// The B-curve of Hermite defining data (libnumerics): the curve of the
// record's order through its points at its parameters, with the record's end
// slopes and curvatures, on the interior parameters as simple knots. Null
// when BCDF_check_defining_data refuses the record or the collocation is
// singular. The caller frees it (ev0952).
BCURVE_DATA* BCEV_create_exact(const BCDF_s* df);

#ifdef __cplusplus
}
#endif
