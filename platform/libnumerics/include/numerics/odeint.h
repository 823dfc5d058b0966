#pragma once
// Adaptive integration of ordinary differential equations, and the
// three-point derivative estimate.

extern "C" {

// The derivative function: dydx at x for the state y. mode -1 is asked once
// before the first step (the start), -2 after each accepted step (x, y the
// state reached), 0 for every evaluation inside a step. A non-zero answer
// stops the integration with that code.
typedef int (*NR_derivs_f)(int mode, double x, const double* y, double* dydx, void* user);

// Integrates the n variables of ystart from x1 to x2 (Cash-Karp Runge-Kutta
// 4/5 with step control): first step h1, smallest step hmin, relative
// accuracy eps per step. ystart becomes the state at x2; *good and *bad
// (may be null) count the accepted and retried steps. Returns 0; 1 for bad
// arguments (n < 1 or above 16, null arrays); 2 when the step falls below
// hmin; 3 after 10000 steps; the derivative function's code when it stops.
int NR_odeint(double* ystart, int n, double x1, double x2, double eps, double h1, double hmin, int* good, int* bad,
              NR_derivs_f derivs, void* user);

// The derivative at point `at` (0 first, 1 middle, 2 last) of the parabola
// through three points at parameters t[0] < t[1] < t[2]. Returns 0, or 1
// (d untouched) for parameters that are not increasing.
int h550(const double p0[3], const double p1[3], const double p2[3], const double t[3], int at, double d[3]);

}  // extern "C"
