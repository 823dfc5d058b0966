#pragma once
// Cubic-spline scalar functions through value pairs.

#ifdef __cplusplus
extern "C" {
#endif

// y(x) through n pairs (x increasing): the natural cubic spline (linear for
// two pairs), constant beyond the ends' slopes. Made by PPS_interp_scalars,
// owned by the caller, freed with EVM_free_scalar_cubic_spline.
typedef struct EVM_scalar_cubic_spline_s {
  int count;
  double* x;
  double* y;
  double* second;  // second derivatives at the nodes
} EVM_scalar_cubic_spline_s;

// The interpolation method for count values: 3 (cubic) from three values,
// else 1 (linear). flag 0 (the only one).
int PPS_AskInterpMethod(int count, int flag);
// A parameter tolerance of the values: 1e-9 of their span (1e-12 at least).
double PPS_GetParmeterTolerance(int count, const double* values);
// The spline through (first[i], second[i]); pairs whose first values lie
// within tolerances[0] of the previous one are dropped. method 1 or 3.
// *dropped (may be null) the number dropped. Returns 0, or 1 (*law null) for
// fewer than two pairs left, values that do not increase, or another method.
int PPS_interp_scalars(int count, const double* first, const double* second, int method, const double tolerances[2],
                       int* dropped, EVM_scalar_cubic_spline_s** law);
// The value (and with derivative the slope) at x. Returns 0, or 1 for null.
int EVM_eval_scalar_cubic_spline(const EVM_scalar_cubic_spline_s* law, double x, double* value, double* derivative);
// Null is ignored.
void EVM_free_scalar_cubic_spline(EVM_scalar_cubic_spline_s* law);

#ifdef __cplusplus
}
#endif
