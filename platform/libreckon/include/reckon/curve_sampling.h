#pragma once
// Sample lists of curve records, the nearest sample of a point, and the
// crossing of a line record with a curve record from start parameters.

#include "reckon/curve.h"

#ifdef __cplusplus
extern "C" {
#endif

// Samples of the curve over range (null: its limits): *samples receives
// *count records of four doubles (parameter, x, y, z) from the SM_ pool,
// the caller frees it with SM_free; 65 samples at even steps. Returns 0, or 1 (*samples null, *count 0) for
// a null curve or output, an empty range or a curve that cannot be evaluated.
int em0152(const OZ_CURVE_struct_s* curve, const double range[2], double** samples, int* count);

// The parameter of the sample nearest to point (the first on a tie); 0 for
// an empty list.
double em0156c(const double* samples, int count, const double point[3]);

// Where line and curve meet, by Gauss-Newton from the start parameters,
// each parameter kept within its record's limits: *line_t, *curve_t and
// point (the curve point, may be null) are written in any case. *status 1
// when the two come within the modelling distance tolerance, -1 otherwise.
// Returns 0, or 1 (*status -1) for null records or outputs.
int em0151(const OZ_CURVE_struct_s* line, const OZ_CURVE_struct_s* curve, double line_start, double curve_start,
           double* line_t, double* curve_t, double point[3], int* status);

#ifdef __cplusplus
}
#endif
