#pragma once
// Differential geometry and B-spline services of the styled blend: unit
// tangent and section derivatives, radius derivatives along a centre curve,
// the closest point on a wall, surface evaluation, arc-length parameters,
// least-squares refits with fixed ends, the end-condition law curve and the
// law tube.
//
// Lengths are part units. Every routine answers 0 or -2 (degenerate input:
// lengths and determinants below 1e-10) unless it says otherwise; outputs
// are written only on success.

#include <stdint.h>

#include "brenfold_export.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/surface.h"
#include "surfaces/styled/blend/stybld_end_data.h"

extern "C" {

// Record (point, D1, D2, D3 by any parameter) to arc-length derivatives up
// to order (0..3): point, unit tangent, curvature vector, its rate.
BRENFOLD_API int STYBLD_unit_tangent_derivs(const double* record, int order, double* out);

// The section of a wall through its point by the plane with normal
// plane_normal (made unit): point, unit tangent (normal x plane normal),
// curvature vector and its rate by arc length, as far as order (0..3).
// normal_or_null: the wall's unit normal, else unit(Pa x Pb).
BRENFOLD_API int STYBLD_section_derivs(const STYBLD_wall_point_s* wall, const double* normal_or_null,
                                       double* plane_normal, int order, double* out);

// Derivatives of the radius of a section circle about the rail (its start
// with at_start, else its end) that keeps the circle on the adjacent
// boundary: boundary holds its point, unit tangent and curvature
// vector at the trim point (nine doubles), kappa the wall's normal curvature
// along that tangent and wall_normal the wall's unit normal. out[0] = r'
// and out[1] = r'' by the rail's arc-length fraction. -2 for a rail shorter
// than 1e-10 or with a vanishing tangent, a point on the rail or a tangent
// that cannot fix the radius; r'' is 0 where its own system degenerates.
BRENFOLD_API int STYBLD_radius_derivs_along_curve(const OZ_CURVE_struct_s* rail, const double* wall_normal,
                                                  double kappa, int at_start, const double* boundary, double* out);

// Closest point on a wall: a kernel surface (use_surface; first derivatives,
// the normal negated) or the nearest face of a body (derivatives up to
// order in the wall-point order Pa, Pb, Paa, Pab, Pbb, Paaa, ..., the normal
// oriented as the face). Outputs may be null; *failed is set when the
// normal cannot be made unit. A kernel failure is raised with this site.
BRENFOLD_API void STYBLD_closest_wall_point(int use_surface, const double* point, uint32_t body_or_surface,
                                            int order, double* out_point, double* out_normal, double* out_derivs,
                                            int* failed);

// Point, unit normal (zero when singular), (Su, Sv), (Suu, Suv, Svv) and
// (Suuu, Suuv, Suvv, Svvv) at (u, v) as far as order (0..3) reaches; any
// output may be null.
BRENFOLD_API void STYBLD_evaluate_bsurf(const BSURF_DATA* s, double u, double v, int order, double* point,
                                        double* normal, double* d1, double* d2, double* d3);

// count parameters equally spaced in arc length over the curve's range (by
// 1000 chords), the ends exact; points (may be null) the curve there.
BRENFOLD_API int STYBLD_arc_length_params(const OZ_CURVE_struct_s* curve, int count, double* points,
                                          double* params);

// Least-squares refit of the curve's poles fixed_start .. n - 1 - fixed_end
// to the points (three doubles each) whose basis values and first indices
// are given (basis[order i + j], spans[i]); the other poles stay. Refitted
// poles take weight 1.
BRENFOLD_API int STYBLD_refit_bcurve(const double* points, int count, int fixed_start, int fixed_end,
                                     const double* basis, const int* spans, BCURVE_DATA* curve);

// Largest distance from the points to their feet on the curve.
BRENFOLD_API double STYBLD_fit_deviation(const BCURVE_DATA* curve, const double* points, int count);

// Parameters for sampling from knot index s on: the distinct knots (a knot
// within 1e-6 of the range from its predecessor skipped), each span cut
// into b + 1 parts, b raised so that there are at least c parameters. -2
// for fewer than two distinct knots or s beyond the knots. The caller frees
// *params with SM_free.
BRENFOLD_API int STYBLD_refine_knots(const double* knots, int n_knots, int s, int b, int c, int* count,
                                     double** params);

// Index of the widest knot interval (the first at equal width); -2 when
// none is wider than 0.
BRENFOLD_API int STYBLD_largest_span(const double* knots, int n_knots);

// The quintic law curve on [0, 1] with value, first and second derivative
// (y0, d0, s0) at the start and (y1, d1, s1) at the end, in the x
// coordinates of its six poles. *out: a new record (evcrvf).
BRENFOLD_API int STYBLD_end_condition_law_crv(const double* start, const double* end, OZ_CURVE_struct_s** out);

// The tube of circles about the rail whose radius is the law curve's x
// coordinate at the arc-length fraction, lofted into *out (ev4350).
BRENFOLD_API int STYBLD_create_tube_by_law(const OZ_CURVE_struct_s* rail, const OZ_CURVE_struct_s* law,
                                           double tolerance, BSURF_DATA** out);

}  // extern "C"

namespace Vorn::ModlSurface::Styled {
// Unit perpendiculars (e1, e2) of a direction; false when it is degenerate.
bool SectionFrame(const double* direction, double* e1, double* e2);
// cos and sin of the start of the section about centre in (e1, e2) of
// radius r that follows the previous section's first point (null: none).
void SectionRotation(const double* centre, const double* e1, const double* e2, double r, const double* previous,
                     double* cosine, double* sine);
}  // namespace Vorn::ModlSurface::Styled
