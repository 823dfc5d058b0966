#pragma once
// Curve-based section surfaces (family 1): conics, arcs and cubics through
// the points where the control curves cross each station plane, swept by the
// evaluator's sectional-sweep engine (reckon/section_surface.h gives the
// stations, section forms, output area and statuses).

#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/surface.h"

extern "C" {

// Arguments as BSRF_cre_conic_bsurf, with the seed surface records in place
// of the seed sheets (not read by family 1) and 0 in place of the direction
// indicator. family 1; a slope curve gives the tangent at its end point as
// the direction from that end point to the slope curve's station point.
// Methods and their control curves (curves[i]):
//   1 five points: [0] start, [1] [2] [3] interior points, [4] end; the
//     conic through the five points (projective construction).
//   2 four points, slope: [0] start, [1] start slope, [2] [3] interior, [4]
//     end; the conic through the four points tangent to the slope at the start.
//   3 ends, slopes, shoulder: [0] start, [1] start slope, [2] end, [3] end
//     slope, [4] shoulder.
//   4 ends, apex, shoulder: [0] start, [1] end, [2] apex, [3] shoulder.
//   5 ends, apex, rho: [0] start, [1] end, [2] apex; rho as the fillets'.
//   6 ends, slopes, rho: [0] start, [1] start slope, [2] end, [3] end slope.
//   7 ends, slope, arc: [0] start, [1] start slope, [2] end.
//   8 three points, arc: [0] start, [1] interior, [2] end.
//   9 ends, slopes, hilite: [0] start, [1] start slope, [2] end, [3] end
//     slope, [4] [5] hilite curves (the conic tangent to their line).
//   10 ends, apex, hilite: [0] start, [1] end, [2] apex, [3] [4] hilite.
//   11 two points, radius: [0] start, [1] end; the minor arc of the radius
//     law's radius (ints[1]) whose centre lies on the side of S'(s) x chord.
//   12 ends, slopes, cubic: [0] start, [1] start slope, [2] end, [3] end
//     slope; the cubic Hermite with tangents as long as the chord.
//   15 circle: [0] centre curve, [1] (optional) start point curve; the full
//     circle in the station plane of the radius law's radius (ints[1]; else
//     the distance to [1]'s point), starting towards [1]'s point.
// The conic methods (1 to 6, 9, 10) honour the cubic status (1 cubic, 2
// quintic with the same ends, tangents and shoulder point; rho at most
// 0.75). Methods 13, 14 and 16 give status 9 (16 is BSRF_cre_clay_sweeper).
BSURF_DATA* conic_bsurf(int family, int method, int cubic_status, const OZ_CURVE_struct_s* const curves[6],
                        const SURF* seed_1, const SURF* seed_2, const OZ_CURVE_struct_s* spine, int reserved_0,
                        const double tolerances[2], int reserved, int rho_method, const double* reals,
                        const int* ints, int* status, BCURVE_DATA** bcurve, double* area);
}
