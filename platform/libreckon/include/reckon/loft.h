#pragma once
// Lofts of B-curve sections into one B-surface: through every section, or
// fitted with end derivatives held along the loft direction.
//
// The surface: u along the sections (their common order and knots, mapped
// onto the first section's range), v across them over [0, 1]. Sections are
// made compatible first (copies raised to the highest order, their knots
// merged). Section i lies at the loft parameter v_i: the chord-length
// parameter of the sections (the sum of the distances between their
// corresponding poles, after dividing by the weights), 0 for the first and 1
// for the last; uniform when every section lies on the first.
//
// Options (callers pass (1, 1) or (1, 1, 1, 1, 0)) and the tolerances'
// further entries are accepted as callers pass them; tolerances[0] is the
// distance the loft must hold to every section. Results: 0 made; 1 made,
// but a section lies farther than tolerances[0] from the surface (the
// surface is given: the caller decides); -2 nothing made (fewer than two
// sections, a null section, a section or loft order above 25, no room for the
// poles the knots ask for, or a singular fit). *out (ev4350) is null on -2.

#include "reckon/bcurve.h"
#include "reckon/surface.h"

#ifdef __cplusplus
extern "C" {
#endif

// The loft through the sections, of the given degree along v (lowered to
// the number of sections less one). With a template knot vector (n_template
// knots, mapped onto [0, 1]; its order is the degree plus one) the poles along v are
// fitted to the sections by least squares; without one the surface passes
// through every section (knots by averaging the loft parameters).
// n_constraints must be 0 (the loft takes no constraints through this call).
int BSRF_loft_curves(BCURVE_DATA* const* sections, int count, const int* options, const double* tolerances,
                     int degree, const double* template_knots, int n_template, int n_constraints,
                     BSURF_DATA** out);

// The loft with the first r_lo and the last r_hi poles of every pole column
// along v fixed by derivatives at v = 0 and v = 1: start_matrix row i (27
// doubles: D0, D1, .. three each, r_lo of them, by the loft parameter) for
// the column of pole i along u, end_matrix likewise with r_hi; the other
// poles are fitted to all sections by least squares. The v knots are those
// of the template when given; else flags[i] (0 or a multiplicity) puts that
// many interior knots at section i's loft parameter (flags of the first and
// last sections only mark the ends; a multiplicity is at most the degree).
// The degree is at least r_lo - 1 and r_hi - 1.
// Weights are taken as 1 (the sections are polynomial). r_lo and r_hi are
// 0 to 9.
int BSRF_loft_curves_constraint(BCURVE_DATA* const* sections, int count, const int* flags, const int* options,
                                const double* tolerances, int degree, const double* template_knots, int n_template,
                                int r_lo, int r_hi, const double* start_matrix, const double* end_matrix,
                                BSURF_DATA** out);

#ifdef __cplusplus
}
#endif
