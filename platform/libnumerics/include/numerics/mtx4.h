#pragma once
// 4x4 matrices as sixteen doubles m0..m15, row by row.
//
// MTX4_ functions use the MTX4_s convention: a point is the row vector
// (x, y, z, 1) times the matrix, the translation in m12..m14.
// h114 instead applies a feature placement transform, which is row-major with
// the translation in the fourth column (m3, m7, m11) and acts on column vectors.

#ifdef __cplusplus
extern "C" {
#endif

void MTX4_init(double m[16]);

bool MTX4_is_identity(const double m[16]);

// A rigid feature placement transform: the upper-left 3x3 block has
// orthonormal rows (within 1e-9), the bottom row is (0, 0, 0, 1) and the
// translation is in the fourth column. A row-vector motion with a translation
// fails it (Vorn::Math::RowMotion::is_rigid checks that layout).
bool MTX4_is_ortho_normal(const double m[16]);

// The rigid motion that carries the frame (from_origin, from_x, from_y) onto
// the frame (to_origin, to_x, to_y), in the MTX4_s convention. The x and y
// directions of each frame are orthonormalised (x kept, y made perpendicular,
// z = x cross y). Returns 0, or 1 (out untouched) when a frame is degenerate.
int MTX4_csys_to_csys(const double from_origin[3], const double from_x[3], const double from_y[3],
                      const double to_origin[3], const double to_x[3], const double to_y[3], double out[16]);

// Maps a vector (no translation) by a feature placement transform:
// out_i = sum_j m[4 i + j] v_j.
void h114(const double v[3], const double m[16], double out[3]);

// Inverse of a 4x4 matrix (Gauss-Jordan with partial pivoting). Returns 0,
// or 1 (inverse the identity) for a singular matrix. inverse may be m.
int MTX4_invert(const double m[16], double inverse[16]);
// Every entry of a and b within tol.
bool MTX4_is_equal(const double a[16], const double b[16], double tol);
// out = a b (a point mapped by out is mapped by a, then by b). out may be a or b.
void MTX4_multiply(const double a[16], const double b[16], double out[16]);

#ifdef __cplusplus
}
#endif
