#pragma once
// Where the line through two points meets a plane.

#ifdef __cplusplus
extern "C" {
#endif

enum {
  H633_meets = 1,     // the line crosses the plane at point, parameter t
  H633_parallel = 2,  // the line runs parallel to the plane (or lies in it)
  H633_bad_input = 3, // the two points coincide, or the normal is zero or not finite
};

// The line a + t (b - a) and the plane through plane_point with normal
// normal. On H633_meets, point and t (0 at a, 1 at b) are written; otherwise
// both are left alone. Parallel: |sine of the angle| at most 1e-12.
void h633(const double a[3], const double b[3], const double plane_point[3], const double normal[3], int* status,
          double point[3], double* t);

#ifdef __cplusplus
}
#endif
