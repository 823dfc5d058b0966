#pragma once
// Typed layouts of 4x4 and 3x4 matrices. The same sixteen or twelve doubles
// mean different maps depending on where the translation sits, so each layout
// is its own type with its own apply, conversions and validity check. Raw
// arrays enter and leave through of() and store().

#ifndef __cplusplus
#error "numerics/layouts.h is C++ only"
#endif

#include "foundry/types.h"

namespace Vorn::Math {

struct Placement;

// Orientation (MTX3_s read as a frame): the axes X, Y, Z as rows, nine
// doubles. apply() gives the frame coordinates of a world vector (each
// output is the dot product of one row with the input, M v);
// apply_transpose() gives the world vector of frame coordinates (the rows
// weighted by them, M^T v). Outputs may be the inputs.
struct Orientation {
  double m[9];

  static Orientation identity();
  static Orientation of(const double raw[9]);
  void store(double raw[9]) const;

  const double* x() const { return m; }
  const double* y() const { return m + 3; }
  const double* z() const { return m + 6; }
  double* x() { return m; }
  double* y() { return m + 3; }
  double* z() { return m + 6; }
  // Row i (0, 1, 2): the X, Y or Z axis.
  const double* row(int i) const { return m + 3 * i; }
  double* row(int i) { return m + 3 * i; }

  void apply(const double v[3], double out[3]) const {
    const double a = m[0] * v[0] + m[1] * v[1] + m[2] * v[2];
    const double b = m[3] * v[0] + m[4] * v[1] + m[5] * v[2];
    const double c = m[6] * v[0] + m[7] * v[1] + m[8] * v[2];
    out[0] = a, out[1] = b, out[2] = c;
  }
  void apply_transpose(const double v[3], double out[3]) const {
    const double a = m[0] * v[0] + m[3] * v[1] + m[6] * v[2];
    const double b = m[1] * v[0] + m[4] * v[1] + m[7] * v[2];
    const double c = m[2] * v[0] + m[5] * v[1] + m[8] * v[2];
    out[0] = a, out[1] = b, out[2] = c;
  }
  Vector3 apply(const Vector3& v) const {
    Vector3 out;
    apply(&v.x, &out.x);
    return out;
  }
  Vector3 apply_transpose(const Vector3& v) const {
    Vector3 out;
    apply_transpose(&v.x, &out.x);
    return out;
  }
  Orientation transposed() const;
  // Rows of unit length and mutually perpendicular: |r_i . r_j - delta_ij|
  // <= tol for every pair.
  bool is_orthonormal(double tol = 1e-9) const;
};

// Row-vector motion (the MTX4_s layout): a point is the row vector
// (x, y, z, 1) times the matrix, so the rotation block acts from the right,
// the translation is m12..m14 and the projective column m3, m7, m11, m15.
struct RowMotion {
  double m[16];

  static RowMotion identity();
  static RowMotion of(const double raw[16]);
  void store(double raw[16]) const;

  // [p, 1] M divided by its weight; a weight in [0, 1e-19) counts as 1e-19,
  // one in (-1e-19, 0) as -1e-19.
  void apply_point(const double p[3], double out[3]) const;
  // v R: the rotation block only. out may be v.
  void apply_vector(const double v[3], double out[3]) const;
  // The rotation block row by row (rows m0..m2, m4..m6, m8..m10).
  void rotation(double out[9]) const;
  // Orthonormal rotation block, projective column (0, 0, 0, 1); within 1e-9.
  bool is_rigid() const;
  // The same map as a placement.
  Placement placement() const;
};

// Placement (feature transforms): row-major with the translation in the fourth
// column (m3, m7, m11), acting on column vectors; the bottom row of an affine
// placement is (0, 0, 0, 1).
struct Placement {
  double m[16];

  static Placement identity();
  static Placement of(const double raw[16]);
  // Rigid block: the three rows of the linear part, then the translation.
  static Placement of_block(const double block[12]);
  void store(double raw[16]) const;
  void store_block(double block[12]) const;

  // A p + t (no weight: the bottom row is not read).
  void apply_point(const double p[3], double out[3]) const;
  // A v. out may be v.
  void apply_vector(const double v[3], double out[3]) const;
  void translation(double out[3]) const;
  // Image of coordinate axis j (0, 1, 2): column j of the linear part.
  void axis_image(int j, double out[3]) const;
  // Orthonormal linear part, bottom row (0, 0, 0, 1); within 1e-9. A row-vector
  // motion with a translation fails it.
  bool is_rigid() const;
  // Affine inverse; false (out the identity) when the linear part is singular.
  bool inverse(Placement* out) const;
  RowMotion motion() const;
};

// Packed transform of curve moves: the 3x3 linear part row by row (m0..m8),
// the translation (m9..m11), a scale applied to the linear part (m12) and
// three unused values.
struct PackedTransform {
  double m[16];

  static PackedTransform of(const double raw[16]);
  static PackedTransform of_placement(const Placement& placement);
  void store(double raw[16]) const;

  // Scale times the linear part, row by row.
  void linear(double out[9]) const;
  void translation(double out[3]) const;
  void apply_point(const double p[3], double out[3]) const;
  void apply_vector(const double v[3], double out[3]) const;
  // Finite entries and a scaled linear part whose determinant exceeds 1e-12
  // in magnitude.
  bool is_valid() const;
  Placement placement() const;
};

// Frame (coordinate system of a face or a placed feature): the axes X, Y, Z
// as rows, then the origin, twelve doubles.
struct Frame {
  double axes[9];
  double origin[3];

  static Frame of(const double raw[12]);
  void store(double raw[12]) const;

  const double* x() const { return axes; }
  const double* y() const { return axes + 3; }
  const double* z() const { return axes + 6; }
  double* x() { return axes; }
  double* y() { return axes + 3; }
  double* z() { return axes + 6; }

  Orientation orientation() const { return Orientation::of(axes); }
  // origin + sum of local_i axis_i.
  void to_world(const double local[3], double out[3]) const;
  // Unit axes, mutually perpendicular, right-handed; within 1e-9.
  bool is_orthonormal() const;
  // The local-to-world map.
  Placement placement() const;
};

}  // namespace Vorn::Math
