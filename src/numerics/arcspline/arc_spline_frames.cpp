// Section frames and their inverses.

#include <cmath>

#include "arc_spline_frames.h"

extern "C" {

// Fills a pair of 4x4 matrices for row vectors, one from section to absolute coordinates and one
// back. The axes form the upper three rows and the origin the fourth. The inverse comes from
// cofactors over the determinant, so the axes need not be perpendicular or of unit length.
void OPTCRV_sec_to_abs_matrices(const double origin[3], const double first[3], const double second[3],
                                const double normal[3], MTX4_s* sec_to_abs, MTX4_s* abs_to_sec) {
  const double* rows[3] = {first, second, normal};
  double* m = sec_to_abs->m;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m[4 * r + c] = rows[r][c];
    m[4 * r + 3] = 0.0;
  }
  for (int c = 0; c < 3; ++c) m[12 + c] = origin[c];
  m[15] = 1.0;
  // [x y z 1] A = [p 1] with A = [R 0; o 1]: the inverse is [R^-1 0; -o R^-1 1].
  const double a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], k = m[10];
  const double det = a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
  // A vanishing determinant keeps this identity, and the inverse then only subtracts the origin.
  double inv[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (std::fabs(det) > 1e-300) {
    inv[0] = (e * k - f * h) / det;
    inv[1] = (c * h - b * k) / det;
    inv[2] = (b * f - c * e) / det;
    inv[3] = (f * g - d * k) / det;
    inv[4] = (a * k - c * g) / det;
    inv[5] = (c * d - a * f) / det;
    inv[6] = (d * h - e * g) / det;
    inv[7] = (b * g - a * h) / det;
    inv[8] = (a * e - b * d) / det;
  }
  double* n = abs_to_sec->m;
  for (int r = 0; r < 3; ++r) {
    for (int col = 0; col < 3; ++col) n[4 * r + col] = inv[3 * r + col];
    n[4 * r + 3] = 0.0;
  }
  // With axes of length 2 along x, y, z and origin (4,0,0), this gives -2 in x, so absolute x = 6
  // maps to 3 - 2 = 1.
  for (int col = 0; col < 3; ++col)
    n[12 + col] = -(origin[0] * inv[col] + origin[1] * inv[3 + col] + origin[2] * inv[6 + col]);
  n[15] = 1.0;
}

}  // extern "C"
