#pragma once
// A scalar function of one variable (a shifted polynomial, or the
// curve-based f(t) = (s - T(t)) . (C(t) - r)) and a root finder on a
// bracketing interval: bisection (1), false position (2), Newton with a
// bisection fallback (3) and Brent's method (4).

#include "brenfold_export.h"
#include "foundry/types.h"
#include "reckon/curve.h"

extern "C" {

typedef struct ARC_SPLINE_scalar_poly_s {
  int degree;
  double shift;         // x0
  double* coefficients;  // degree + 1, constant term first
} ARC_SPLINE_scalar_poly_s;

typedef struct ARC_SPLINE_scalar_curve_fn_s {
  OZ_CURVE_struct_s* curve;
  Vorn::Math::Point3* point;    // r
  Vorn::Math::Vector3* vector;  // s
} ARC_SPLINE_scalar_curve_fn_s;

typedef struct ARC_SPLINE_scalar_function1_s {
  int kind;    // 1 polynomial, 2 curve-based
  void* data;  // the caller's
} ARC_SPLINE_scalar_function1_s;

typedef struct ARC_SPLINE_scalar_value_s {
  double value, first, second;
} ARC_SPLINE_scalar_value_s;

// Value and derivatives up to order (0 to 2) at x. *status 0, 1 for an
// unrecognised kind. The curve-based second derivative is reported as 0.
BRENFOLD_API void ARC_SPLINE_eval_scalar_function1(const ARC_SPLINE_scalar_function1_s* function, int order,
                                                   double x, ARC_SPLINE_scalar_value_s* result, int* status);
// The root in interval {low, high} within tol; *root is written only for
// status 0 or -1 (Newton failed, the bisection found it). Status 1 reversed
// interval or tol below 1e-10, 2 a zero polynomial to normalise, 4 a failed
// evaluation, 5 one strict sign at both ends, 6/7/10 bisection, false
// position, Brent did not converge, 9 Newton and its fallback failed, 11
// unknown method. A limit of 0 is the number of halvings down to tol.
BRENFOLD_API void ARC_SPLINE_scalar_eqt_solver(const ARC_SPLINE_scalar_function1_s* function,
                                               const double interval[2], double tol, double guess, int use_guess,
                                               int limit, int method, int normalise, double* root, int* status);

}  // extern "C"
