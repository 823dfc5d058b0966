#pragma once
// A value between two others, for a knot to insert between two knots.

#ifdef __cplusplus
extern "C" {
#endif

// The midpoint of a and b: strictly between them when they differ by more
// than the rounding of their magnitude, a itself when they are equal.
double h128(double a, double b);

#ifdef __cplusplus
}
#endif
