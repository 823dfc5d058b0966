#pragma once
// Typed layouts of 4x4 and 3x4 matrices. The same sixteen or twelve doubles
// mean different maps depending on where the translation sits, so each layout
// is its own type with its own apply, conversions and validity check. Raw
// arrays enter and leave through of() and store().

#ifndef __cplusplus
#error "numerics/layouts.h is C++ only"
#endif

namespace Vorn::Math {

struct Placement;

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

  // origin + sum of local_i axis_i.
  void to_world(const double local[3], double out[3]) const;
  // Unit axes, mutually perpendicular, right-handed; within 1e-9.
  bool is_orthonormal() const;
  // The local-to-world map.
  Placement placement() const;
};

}  // namespace Vorn::Math
