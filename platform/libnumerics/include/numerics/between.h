#pragma once
// Parameter values: a value between two others (a knot to insert between two
// knots) and a periodic parameter brought into its period.

#ifdef __cplusplus
extern "C" {
#endif

// The midpoint of a and b: strictly between them when they differ by more
// than the rounding of their magnitude, a itself when they are equal.
double h128(double a, double b);

// value shifted by whole periods into [low, low + period]: *out gets it and
// the answer is 1; 0 (*out untouched) for a period that is not positive and
// finite or a value that is not finite.
int h0063(double value, double low, double period, double* out);

#ifdef __cplusplus
}
#endif
