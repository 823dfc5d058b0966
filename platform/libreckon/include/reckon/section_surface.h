#pragma once
// Section surfaces: the sectional-sweep makers.
//
// Every maker here sweeps one closed-form section along a spine and
// approximates the sweep by one B-surface (see reckon/section_sweep.h for
// the engine). Units are part units throughout; kernel sheets and faces are
// read through the kernel interface (faults there come back as statuses).
//
// The surface: u runs along the spine over the spine's own parameter range
// (stations), v across the section over [0, 1], from the section's start
// (the first contact or end point) to its end. BSURF_DATA u-major as in
// reckon/surface.h; the caller frees it (ev4350).
//
// Stations. At spine parameter s the station plane passes through the
// spine point S(s) with normal S'(s) / |S'(s)|. A control curve's point at
// the station is where the curve crosses the station plane (the crossing
// nearest to the previous station's). Without a spine (allowed for the
// bridges, methods 4, 8 and 9 of family 2) the stations run with the first
// control curve's normalised parameter, every control curve taken at the
// same normalised parameter, and the station normal is the first control
// curve's tangent.
//
// Laws. The integer bundle carries run-time law ids of the host's law
// services (reckon/law_fit.h, EVC_law_services_s::law_value); a law is
// evaluated at the station's normalised spine parameter in [0, 1]. An id of 0
// means no law: the constant of the real bundle (rho) or of the method
// applies.
//
// Section forms (the cubic status): 0 conic (a rational quadratic from the
// start to the end with the apex as middle pole and middle weight
// rho / (1 - rho)), 1 cubic Hermite, 2 quintic Hermite. Arcs are rational
// quadratics of two spans (the half-angle weights), full circles four spans.
//
// Statuses (every maker, *status; the surface is null unless 0 or 7):
//   0 built;
//   1 bad input: a null or missing curve the method needs, no seed sheet or
//     face where the method reads one, a tolerance not positive;
//   2 the spine (or the first control curve standing for it) is degenerate:
//     zero length or a zero tangent;
//   3 a station plane misses a control curve (no crossing);
//   4 a degenerate section: coincident ends, parallel tangents where an
//     apex is needed, points of a five-point conic not in general position,
//     a radius or angle out of range;
//   5 rho out of (0, 1), or a law the services cannot evaluate;
//   6 no seed face near a contact point (no normal);
//   7 the surface is usable but the approximation did not reach the
//     tolerance (the surface is returned; its deviation is area[0]);
//   8 the approximation failed (no surface);
//   9 a family or method this maker does not build.
// Raised errors (kernel failures the host raises, user abort) pass through
// after the maker has freed its work memory.

#include "foundry/types.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/surface.h"

#ifdef __cplusplus
extern "C" {
#endif

// Sizes of the argument bundles of the conic makers.
enum {
  BSRF_CONIC_REALS = 21,  // rho, 0.0, then 19 values
  BSRF_CONIC_INTS = 10,   // rho law, radius law, angle law, 0, version, i0..i3, 0
  BSRF_CONIC_AREA = 12,   // output area
};

// Output area of the conic makers (12 doubles; cleared by the caller, filled
// here when a surface is made):
//   [0] largest deviation of the approximation from the sections,
//   [1] [2] the spine parameter range swept,
//   [3] number of stations checked,
//   [4] [5] smallest and largest section radius (arcs; else 0),
//   [6] [7] smallest and largest rho used (conics; else 0),
//   [8]..[10] start point of the first section,
//   [11] 0.
enum {
  BSRF_AREA_DEVIATION = 0,
  BSRF_AREA_SPINE_START = 1,
  BSRF_AREA_SPINE_END = 2,
  BSRF_AREA_STATIONS = 3,
  BSRF_AREA_RADIUS_MIN = 4,
  BSRF_AREA_RADIUS_MAX = 5,
  BSRF_AREA_RHO_MIN = 6,
  BSRF_AREA_RHO_MAX = 7,
  BSRF_AREA_START_POINT = 8,
};

// Face-based section surfaces, family 2 (and family 1 through conic_bsurf of
// libshapes, which takes surface records instead of sheets; family 1 given
// here runs without seed surfaces, as its methods read only the curves).
//
// Arguments: family (2), method (below), cubic status (section form), six
// control curves (null where unused), the seed sheets of the first and
// second face sets (kernel sheet bodies, 0 where unused), the spine (null
// allowed for methods 4, 8, 9), the direction indicator (1, or -1 to
// reverse the side a flange or arc turns to; 2 and 3 are accepted as 1),
// tolerances {distance, angle (0: 0.5 degrees)}, reserved (0), the rho
// definition method (0 none, 1 constant, 4 least tension, 5 law), the real
// bundle, the integer bundle, the status, a B-curve result (set to null; may
// be null) and the output area (may be null).
//
// Methods of family 2 and their control curves (curves[i]):
//   1 fillet, shoulder: [0] contact on sheet 1, [1] contact on sheet 2,
//     [2] shoulder curve; the conic through the shoulder point.
//   2 fillet, rho: [0], [1] contacts; rho from the rho law (ints[0]), else
//     reals[0] (rho methods 1 and 0), least tension (method 4) rho 0.5.
//   3 fillet, hilite: [0], [1] contacts, [2], [3] hilite curves; the conic
//     tangent to the line through the two hilite points.
//   4 fillet bridge, matched tangencies: [0], [1] contacts; cubic Hermite
//     leaving each contact along its wall's tangent in the station plane,
//     tangent lengths from reals[2..7] (below); cubic whatever the status.
//   5 point, radius, angle, arc: [0] on sheet 1; the arc leaving the point
//     tangent to the wall, of radius from the radius law (ints[1]) and
//     sweep from the angle law (ints[2], degrees), turning towards the
//     wall's normal (away with direction -1).
//   7 ends, slope, arc (face variant): [0] on sheet 1, [1] end curve; the
//     arc leaving [0] tangent to the wall and passing through [1].
//   8 fillet bridge, matched curvatures: as 4 with a quintic Hermite whose
//     end curvatures are those of the walls' normal sections.
//   9 fillet bridge, inherited shape: [0], [1] contacts, [2] (and [3]) the
//     shape curves: the cubic's start tangent is 3 |X0 - P0| long and its end
//     tangent 3 |X1 - P2|, X0 the point of [2] and X1 that of [3] (of [2]
//     without it) at the station.
//   11 silhouette flange: [0] on sheet 1; a straight section of length from
//     the radius law (ints[1]) leaving the wall at the angle of the angle law
//     (ints[2], degrees; 0 along the wall's tangent away from the wall).
//   6 and 10 are built by BSRF_cre_tan_to_bsurf and the law extension
//     makers; they give status 9 here.
// The bridge tangent lengths (methods 4, 8, 9 with pre-scaling on, else the
// defaults): reals[2] depth and reals[3] skew as fractions, 0.5 and 0.5 when
// zero; the start tangent is 4 depth skew and the end tangent
// 4 depth (1 - skew) chord lengths (a cubic's derivative).
BSURF_DATA* BSRF_cre_conic_bsurf(int family, int method, int cubic_status, const OZ_CURVE_struct_s* const curves[6],
                                 tag_t sheet_1, tag_t sheet_2, const OZ_CURVE_struct_s* spine, int direction,
                                 const double tolerances[2], int reserved, int rho_method, const double* reals,
                                 const int* ints, int* status, BCURVE_DATA** bcurve, double* area);

// Tangent surfaces (family 2 methods 6 and 7): a sheet leaving the curve
// (on the faces) tangent to the faces, swept along the spine.
//   mode 0 linear: a straight section along the face tangent perpendicular
//     to the curve in the station plane, away from the face (the side where
//     no face lies), turned towards the face normal by the angle law ints[2]
//     when set (degrees); its length is the law ints[1] when set, else the
//     distance from the curve's point to the spine point;
//   mode 1 circular: an arc of that length as radius and the angle law's
//     sweep (90 degrees without it) leaving the face tangentially and
//     turning towards the face normal's side;
//   mode 2 circular, turning away from the normal's side.
// reserved is null; faces are kernel faces (face_count of them, at least
// one); cubic_status and the bundle's i0 are accepted as callers pass them.
// Statuses as above.
BSURF_DATA* BSRF_cre_tan_to_bsurf(const OZ_CURVE_struct_s* curve, const OZ_CURVE_struct_s* spine, const void* reserved,
                                  int face_count, const tag_t* faces, int mode, int cubic_status, const int* ints,
                                  const double tolerances[2], int* status);

// The clay sweeper (family 1 method 16): curves[0] the start curve,
// curves[1] the end curve, curves[2] the crown curve; each section is the
// conic from the start to the end point whose shoulder is the crown point,
// its apex where the section's tangents meet (the chord's perpendicular
// through the crown point, apex at twice the crown height). ints as the
// conic makers'; tolerances {distance, angle}. Statuses as above.
BSURF_DATA* BSRF_cre_clay_sweeper(const OZ_CURVE_struct_s* const curves[6], const OZ_CURVE_struct_s* spine,
                                  const int* ints, const double tolerances[2], int* status);

// The swoop (family 3 method 1): ints {0, version, i1, i0, cubic status};
// frame and shape reals[0..13]: [0..2] origin, [3..5] X, [6..8] Y, [9..11] Z
// unit axes, [12] length along X, [13] width along Y; shape[0..24]: [0]
// height of the crown along Z, [1] rho of the sections (0 or 0.5 gives a
// parabola), [2] taper (end width / start width, 0 gives 1). The sections lie
// in the planes X = const, from -width/2 to +width/2 along Y with the crown
// at the middle. Statuses as above (4 for a degenerate frame or size).
BSURF_DATA* BSRF_cre_swoop_sf(const int ints[5], const double reals[14], const double shape[25], int* status);

// Sections from the caller (BSRF_cre_sec_bsurf, BSRF_cre_m_sec_bsurf).
//
// The callback is asked, at each station, for the section B-curve (new
// data, ev0952; the maker frees it): x the station's normalised spine
// parameter (0 at the spine's start, 1 at its end), the spine point, the
// unit spine tangent (the station plane's normal), the number of section
// curves and their points at the station (three doubles each; where each
// crosses the station plane). It writes 0 to *error, or a code that ends
// the sweep. Sections of different degrees or knots (over their own range,
// mapped onto [0, 1]) are raised to the highest degree and given each
// other's knots; a section with a knot the surveyed sections lack cannot
// join them (status 4).
typedef BCURVE_DATA* (*BSRF_section_callback_f)(void* record, double x, const double point[3],
                                                const double tangent[3], int count, const double* points,
                                                int* error);

// The option record of the callback makers: two reserved eight-byte words,
// a reserved int, the merge code (11 or 0), the loft method and the
// caller's algorithm version; accepted as callers pass them.
typedef struct BSRF_sec_options_t {
  long long reserved[2];
  int reserved_2;
  int merge;
  int loft_method;
  int version;
} BSRF_sec_options_t;

// Sweeps the callback's sections along the spine over the part of its range
// that every section curve covers (spine_limits_1; all of it without
// section curves), within tolerances[0] (tolerances[1], [2] angles,
// accepted). pair (may be null): pair[0] above 0 caps the degree along the
// spine (3: a cubic polynomial), 0 leaves the approximation its own
// (up to 11); pair[1] is accepted. range (may
// be null) receives the spine parameters swept. The surface: u across the
// sections over [0, 1], v along the spine by x. The m_ maker cuts the
// approximation at the spine's interior knots (the surface may break there,
// C0); the other makes one smooth approximation over the range.
// Statuses: 0 built; 1 a degenerate spine (no range or a zero tangent);
// 2 bad input (no callback or spine, a null section curve, a tolerance not
// positive); 3 a section curve misses the station planes (no covered range
// or no crossing); 4 a section that is missing (null without an error) or
// cannot join the layout of the others; 5 the callback's error 1 to 8;
// 6 the surface misses the tolerance (it is returned); 7 the approximation
// failed; above 8 the callback's own error. The surface is null unless the
// status is 0 or 6. Raised errors of the callback pass through once the
// maker's memory is freed.
BSURF_DATA* BSRF_cre_sec_bsurf(void* record, BSRF_section_callback_f callback, const OZ_CURVE_struct_s* spine,
                               int count, const OZ_CURVE_struct_s* const* curves, const double tolerances[3],
                               const BSRF_sec_options_t* options, const int pair[2], double range[2], int* status);
BSURF_DATA* BSRF_cre_m_sec_bsurf(void* record, BSRF_section_callback_f callback, const OZ_CURVE_struct_s* spine,
                                 int count, const OZ_CURVE_struct_s* const* curves, const double tolerances[3],
                                 const BSRF_sec_options_t* options, const int pair[2], double range[2], int* status);

// Soft scaling of a bridge surface's sections: every v section (a cubic or
// quintic row of poles) gets its end tangents rescaled to depth and skew:
// start tangent 4 depth skew chord lengths, end 4 depth (1 - skew), the
// second legs of a quintic scaled by the square of the factor (curvature
// kept). mode 1; kinds {k, d}: k -1 tangency, otherwise curvature matched
// (k the continuity asked, 0 to 2), d the section degree accepted (3 or 5;
// the surface's own degree is used); option 1; signs {su, sv}: su -1 reads
// the sections from the end (skew becomes 1 - skew), sv -1 reverses the
// order of the rows (no effect on the result); values[0] depth, values[1]
// skew (0: 0.5), values[2..5] start and end depth and skew overrides (0:
// none). *scaled a new surface (ev4350). Returns 0, or 1 (*scaled null) for a
// null surface, a section of fewer than four poles, or a mode or option
// other than 1 (the only scaling there is: the sections' legs, by depth and
// skew).
int bs_scale_soft_c2(const BSURF_DATA* bs, int mode, const int kinds[2], int option, const int signs[2],
                     const double values[6], BSURF_DATA** scaled);
// bs_scale_soft_c2 with the depth (laws[0]) and skew (laws[1]) of each row
// read from run-time laws through the law services at the row's share of
// the u poles (0 to 1); a law id of 0 takes values[0] or values[1]. Returns
// 1 (*scaled null) also when a law cannot be evaluated or gives a value not
// above 0.
int bs_scale_law_soft_c2(const BSURF_DATA* bs, int mode, const int kinds[2], int option, const int signs[2],
                         const int laws[2], const double values[6], BSURF_DATA** scaled);

// The process-wide pre-scaling switch of soft (bridge) surfaces: with
// pre-scaling on, the bridge methods take their tangent lengths from the
// real bundle; off (at load), from the defaults, soft scaling following.
// mode 1 sets the switch to value (0 off); any other mode only asks. bs is
// the surface the caller holds (may be null; not changed). Returns the
// switch as it was.
int bs_pre_scale_soft(const BSURF_DATA* bs, int mode, int value);

#ifdef __cplusplus
}
#endif
