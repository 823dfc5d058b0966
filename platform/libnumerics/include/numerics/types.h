#pragma once
// Plain records of the numeric library. Every record is a flat block of
// doubles, so a caller may equally pass the address of its first member.

#ifdef __cplusplus
extern "C" {
#endif

// 3x3 matrix, row by row. As an orientation the rows are the X, Y and Z axes;
// as a map it applies to a column vector (each output component is the dot
// product of one row with the input).
typedef struct MTX3_s {
  double m[9];
} MTX3_s;

// 4x4 matrix m0..m15, four rows of four. A point is the row vector
// (x, y, z, 1) multiplied by the matrix: the translation sits in m12..m14 and
// the projective column in m3, m7, m11, m15.
typedef struct MTX4_s {
  double m[16];
} MTX4_s;

// Plane: a point on it, then its unit normal.
typedef struct PLN3_s {
  double origin[3];
  double normal[3];
} PLN3_s;

// Coordinate system: origin, then the orientation rows X, Y, Z.
typedef struct CSYS_s {
  double origin[3];
  double matrix[9];
} CSYS_s;

#ifdef __cplusplus
}
#endif
