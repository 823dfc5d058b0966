#pragma once
// Curve queries on kernel curves (kernel units).

extern "C" {

// The point of the curve's interval nearest the point, and its parameter.
// Codes: 0; the kernel's code when the curve cannot be searched (outputs
// untouched).
int VUZ_CURVE_closest_point(int curve, const double point[3], double closest[3], double* parameter);
}
