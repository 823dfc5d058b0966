#pragma once
// Law curves: the plane curve (x the law's parameter, y its value) behind a
// registered law, built from a run-time law record and checked before it is
// registered. B-curves made here lie in z = 0, carry weight 1 and the flag
// word 1.

#include "laws/modl_law_rd_ini.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"

namespace Vorn::laws {

// Law curve of a run-time record, or null with *status non-zero (-1 for
// equation and periodic laws). Type 7 and unknown types give null with
// status 0 (type 7 takes its curve from the record).
OZ_CURVE_struct_s* law_curve_from_rd(const MODL_law_r_data* record, const double* tolerances, int* status);

// Kind 1 straight, 2 zero end slopes, 3 S shape (x[2] shape factor, x[3]
// centre), 4 end slopes (x[2], x[3]) as one cubic Bezier from (x0, y0) to
// (x1, y1); kind 0 the polyline through n points.
BCURVE_DATA* law_bc_simple(int n, int kind, const double* x, const double* y, int* status);
BCURVE_DATA* law_bc_conic_3pt(const double* x, const double* y, int* status);
// Re-expresses the curve in the frame of its base line; *error 1 for a base
// direction shorter than 1e-8 (the curve unchanged).
void law_curve_to_base_frame(OZ_CURVE_struct_s** curve, int kind, const double* point, const double* direction,
                             int* error);
// Status 0 to 6 of the curve's B-curve form (see MODL_law_ck_law_bc); a
// converted curve with status 1 is replaced by its reversed B-curve form.
int law_curve_check(OZ_CURVE_struct_s** curve);

// Laws along a spine.
OZ_CURVE_struct_s* law_curve_along_spine(const MODL_law_r_data* record, int* status);
BCURVE_DATA* law_bc_cubic_runs(int n, const double* x, const double* v, int* status);
BCURVE_DATA* law_bc_interpolate(int n, const double* x, const double* v, const int ends[2], const double derivs[4],
                                int* status);
BCURVE_DATA* law_bc_interpolate_flat(int flag, int n, const double* x, const double* v, int* status);
void law_end_derivs_rescale(int n, const double* x, const int ends[2], double derivs[4]);
BCURVE_DATA* law_bc_typed_points(int n, const int* types, const double* x, const double* v, int version,
                                 int* status);

// Flag word 1, weights 1 and a wrapper record.
OZ_CURVE_struct_s* wrap_law_bc(BCURVE_DATA* bc);

}  // namespace Vorn::laws
