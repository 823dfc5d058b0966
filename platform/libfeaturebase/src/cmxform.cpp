// Classification of 4 x 4 transforms.

#include "featurebase/cmxform.h"

#include <cmath>

// Classifies a row-major matrix with translation in elements 3, 7 and 11. The tests run from the
// most general to the most special, and each relies on the earlier ones having passed. Scale is
// 1.0 for every result except a uniform scale.
extern "C" int CMXFORM_decompose_mtx4(const double m[16], double tolerance, double* scale) {
  const double tol = tolerance > 0.0 ? tolerance : 1e-10;
  if (scale) *scale = 1.0;
  if (std::fabs(m[12]) > tol || std::fabs(m[13]) > tol || std::fabs(m[14]) > tol || std::fabs(m[15] - 1.0) > tol)
    return CMXFORM_general;
  // L^T L = k I for a conformal linear part L.
  double g[9];
  // Each entry is the dot product of two columns of the linear part.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) g[3 * i + j] = m[i] * m[j] + m[4 + i] * m[4 + j] + m[8 + i] * m[8 + j];
  const double k = g[0];
  // The tolerance grows with k once k exceeds 1.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::fabs(g[3 * i + j] - (i == j ? k : 0.0)) > tol * std::fmax(1.0, k)) return CMXFORM_general;
  const double det = m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
                     m[2] * (m[4] * m[9] - m[5] * m[8]);
  const double s = std::sqrt(k);
  const bool diagonal = std::fabs(m[1]) <= tol && std::fabs(m[2]) <= tol && std::fabs(m[4]) <= tol &&
                        std::fabs(m[6]) <= tol && std::fabs(m[8]) <= tol && std::fabs(m[9]) <= tol &&
                        std::fabs(m[0] - m[5]) <= tol && std::fabs(m[0] - m[10]) <= tol && m[0] > 0.0;
  // A diagonal of 2, 2, 2 gives k = 4 and s = 2. Translation is allowed here, but scale combined
  // with rotation falls through to general.
  if (diagonal && std::fabs(s - 1.0) > tol) {
    if (scale) *scale = s;
    return CMXFORM_uniform_scale;
  }
  if (std::fabs(s - 1.0) > tol) return CMXFORM_general;
  // With unit scale settled, a negative determinant means a reflection.
  if (det < 0.0) return CMXFORM_mirror;
  const bool still = diagonal && std::fabs(m[3]) <= tol && std::fabs(m[7]) <= tol && std::fabs(m[11]) <= tol;
  return still ? CMXFORM_identity : CMXFORM_rigid;
}
