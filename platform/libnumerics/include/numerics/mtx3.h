#pragma once
// 3x3 matrices as nine doubles, row by row (see MTX3_s). Orientation frames
// are right-handed with orthonormal rows X, Y, Z. Output arrays may be the
// same storage as inputs.

#ifdef __cplusplus
extern "C" {
#endif

// Orthonormal right-handed frame from an X and a Y vector: X = unit(x),
// Z = unit(x cross y), Y = Z cross X. Neither needs unit length or to be
// perpendicular. A zero x, or a y parallel to x (|x cross y| <= 1e-10 |x| |y|),
// writes rows that are not orthonormal (the undefined rows zero), so that
// MTX3_is_ortho_normal rejects the result.
void MTX3_init(const double x[3], const double y[3], double m[9]);

// The default frame around z: Z = unit(z), X = VEC3_ask_perpendicular(Z),
// Y = Z x X. For z = (0, 0, 1) this is the identity. Returns 0, or 1 when
// |z| <= 1e-10 (m is then the identity).
int MTX3_init_z(const double z[3], double m[9]);

// The default frame along x: X = unit(x), Y = VEC3_ask_perpendicular(X),
// Z = X x Y. Returns 0, or 1 when |x| <= 1e-10 (m is then the identity).
int MTX3_init_x(const double x[3], double m[9]);

// Frame with Z = unit(z) and Y = unit(part of y perpendicular to z),
// X = Y x Z. Returns 1 when built, or 0 (m untouched) when z is zero or y is
// parallel to z (lengths compared with 1e-10).
int MTX3_init_y_z(const double y[3], const double z[3], double m[9]);

// Rows x, y, z as given (not normalised). Returns 1 when the result is
// orthonormal (MTX3_is_ortho_normal), else 0; the rows are written in both
// cases. The same answer as MTX3_init_y_z: 1 means a frame.
int MTX3_init_x_y_z(const double x[3], const double y[3], const double z[3], double m[9]);

// Orthonormal frame with the unit direction dir as its Z row; the same frame
// as MTX3_init_z. Returns 0, or 1 for a zero direction (identity written).
int h099(const double dir[3], double m[9]);

bool MTX3_is_identity(const double m[9]);

// Rows of unit length and mutually perpendicular within 1e-9.
bool MTX3_is_ortho_normal(const double m[9]);

// Makes m a right-handed orthonormal frame keeping the direction of the Z row,
// then the part of the Y row perpendicular to it (X = Y x Z). When Y is
// parallel to Z, X is used instead (Y = Z x X); when both are, the default
// frame around Z. Returns 0, or 1 (m untouched) for a zero Z row.
int MTX3_ortho_normalize(double m[9]);

// out = a b.
void MTX3_multiply(const double a[9], const double b[9], double out[9]);

// Rotation by angle (radians, right-handed) about axis, applied as matrix
// times column vector. Returns 0, or 1 (identity written) for a zero axis.
int MTX3_rot_about_axis(double angle, const double axis[3], double m[9]);

// out = m v: maps a vector into the frame whose rows are those of m.
void h100(const double v[3], const double m[9], double out[3]);

// Transpose.
void h110(const double m[9], double out[9]);

// ---------------------------------------------------------------------------
// Rotations about a direction and moves of points.

// The rotation matrix about axis by angle (radians, right-handed; applied as
// matrix times column vector). The identity for a zero axis.
void h923(const double axis[3], double angle, double out[9]);
// The point moved by a transform in the placement layout (row-major, the
// translation in the fourth column; the bottom row is not read). out may be
// point.
void h956(const double point[3], const double transform[16], double out[3]);

#ifdef __cplusplus
}
#endif
