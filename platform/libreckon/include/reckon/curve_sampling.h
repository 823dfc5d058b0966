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

// What a sampling by chord, angle and arc length starts from and may reach:
// the even samples it starts from, the most it makes, and the turning angle
// (radians) it keeps when no limit is set.
typedef struct EM_sampling_options_s {
  int min_samples;
  int max_samples;
  double default_angle;
} EM_sampling_options_s;

// The defaults: 9 samples to start from, at most 4097, 0.1 radians.
EM_sampling_options_s EM_sampling_default_options(void);

// Sampling parameters of the curve over its limits, in increasing order:
// the even start samples are halved until each span keeps its middle within
// chord of the chord, turns by at most angle (radians) from end to end and
// from either end to its middle, and is no longer than arclen (measured through its middle). A
// limit not above 0 (callers pass -1) is not set; with none set the
// options' angle is kept. options null: the defaults. *params a new array
// (SM_free) of *count parameters, the limits first and last. Returns 0, or
// 1 (nothing handed out) for a null curve or output, an empty range or a
// curve that cannot be evaluated.
int em0152_with_chord_angle_arclen_opt(const OZ_CURVE_struct_s* curve, double chord, double angle, double arclen,
                                       const EM_sampling_options_s* options, int* count, double** params);
// The same with the default options.
int em0152_with_chord_angle_arclen(const OZ_CURVE_struct_s* curve, double chord, double angle, double arclen,
                                   int* count, double** params);

// The parameter of the sample nearest to point (the first on a tie); 0 for
// an empty list.
double em0156c(const double* samples, int count, const double point[3]);

// The point of the curve nearest to point: the nearest of its samples (the
// caller's em0152 samples, or null to sample here) refined by em0157.
// *t and foot written. Returns 0, or 1 for a null argument or a curve that
// cannot be sampled.
int em0156(const OZ_CURVE_struct_s* curve, const double* samples, int count, const double point[3], double* t,
           double foot[3]);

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
