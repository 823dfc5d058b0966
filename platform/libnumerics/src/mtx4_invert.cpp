// Inverse and comparison of 4x4 matrices, parallel 2D vectors.

#include <cmath>

#include "numerics/dense.h"
#include "numerics/mtx4.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"

extern "C" {

// Elimination works on a copy, so m may also be the output. When factoring fails, inverse becomes
// the identity and the result is 1.
int MTX4_invert(const double m[16], double inverse[16]) {
  double lu[16];
  int piv[4];
  for (int i = 0; i < 16; ++i) lu[i] = m[i];
  if (!Vorn::Math::lu_factor(4, lu, piv, Vorn::Math::PivotTolerance{1e-14, 0.0})) {
    MTX4_init(inverse);
    return 1;
  }
  Vorn::Math::lu_inverse(4, lu, piv, inverse);
  return 0;
}

bool MTX4_is_equal(const double a[16], const double b[16], double tol) {
  for (int i = 0; i < 16; ++i)
    if (!(std::fabs(a[i] - b[i]) <= tol)) return false;
  return true;
}

// |cross| / (la lb) is the sine of the angle, so opposite directions count as parallel; a zero
// vector never does.
bool VEC2_is_parallel(const double a[2], const double b[2], double sine) {
  const double la = std::hypot(a[0], a[1]), lb = std::hypot(b[0], b[1]);
  if (!(la > 0.0) || !(lb > 0.0)) return false;
  return std::fabs(Vorn::Math::cross2(a, b)) < sine * la * lb;
}

}  // extern "C"
