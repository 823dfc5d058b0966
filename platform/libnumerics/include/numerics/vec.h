#pragma once
// Vector operations on arrays of two or three doubles. Output arrays may be
// the same storage as inputs.

#ifdef __cplusplus
extern "C" {
#endif

// Unit vector of v. Returns 0 and writes the unit vector when |v| > tol;
// returns 1 when |v| <= tol (also for a non-finite vector) and writes the zero
// vector: a vector that short has no direction. *length (may be null) always
// receives |v|.
int VEC3_unitize(const double v[3], double tol, double* length, double unit[3]);
int VEC2_unitize(const double v[2], double tol, double* length, double unit[2]);

// a and b parallel or antiparallel: |a x b| <= tol |a| |b|, tol being the sine
// of the angle allowed. A zero vector is parallel to nothing.
bool VEC3_is_parallel(const double a[3], const double b[3], double tol);
// a and b perpendicular: |a . b| <= tol |a| |b|. A zero vector is
// perpendicular to nothing.
bool VEC3_is_perpendicular(const double a[3], const double b[3], double tol);

// A unit vector perpendicular to v: the coordinate axis on which v has its
// smallest component, with its part along v removed. For (0, 0, 1) this is
// (1, 0, 0). A zero v gives (1, 0, 0).
void VEC3_ask_perpendicular(const double v[3], double perp[3]);

// Angle from a to b in radians. With a reference normal n (not null, not zero)
// the angle is measured counter-clockwise about n, in [0, 2 pi); otherwise the
// unsigned angle in [0, pi]. A zero a or b gives 0.
double VEC3_angle_between(const double a[3], const double b[3], const double n[3]);

// Three points on one line within tol: the nearer of b and c to a lies
// within tol of the line through a and the farther (points all within tol
// of a count as collinear).
bool PNT3_is_colinear(const double a[3], const double b[3], const double c[3], double tol);

// Distance between two points.
double h301(const double a[3], const double b[3]);

// Foot of the perpendicular from point on the infinite line through line_point
// along dir (dir need not be unit). A zero dir gives line_point. Returns the
// line parameter of the foot in units of dir.
double h431(const double point[3], const double line_point[3], const double dir[3], double foot[3]);

// Polar angle of the 2D direction (x, y), given y first: atan2(y, x) in
// [0, 2 pi); 0 for the origin.
double h053(double y, double x);

// Whether a value is zero within the number tolerance (EQ_ask_number_tolerance).
bool h805(double value);

// a and b parallel or antiparallel: |a x b| < sine |a| |b|. A zero vector is
// parallel to nothing.
bool VEC2_is_parallel(const double a[2], const double b[2], double sine);

#ifdef __cplusplus
}
#endif
