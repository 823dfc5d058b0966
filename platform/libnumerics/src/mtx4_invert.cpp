// Inverse and comparison of 4x4 matrices, parallel 2D vectors.

#include <cmath>
#include <utility>

#include "numerics/mtx4.h"
#include "numerics/vec.h"

extern "C" {

int MTX4_invert(const double m[16], double inverse[16]) {
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = m[4 * r + c];
      a[r][4 + c] = r == c ? 1.0 : 0.0;
    }
  double scale = 0.0;
  for (int i = 0; i < 16; ++i) scale = std::fmax(scale, std::fabs(m[i]));
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    if (!(std::fabs(a[pivot][col]) > 1e-14 * scale)) {
      MTX4_init(inverse);
      return 1;
    }
    if (pivot != col) std::swap(a[pivot], a[col]);
    const double p = a[col][col];
    for (double& v : a[col]) v /= p;
    for (int r = 0; r < 4; ++r) {
      if (r == col || a[r][col] == 0.0) continue;
      const double f = a[r][col];
      for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
    }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) inverse[4 * r + c] = a[r][4 + c];
  return 0;
}

bool MTX4_is_equal(const double a[16], const double b[16], double tol) {
  for (int i = 0; i < 16; ++i)
    if (!(std::fabs(a[i] - b[i]) <= tol)) return false;
  return true;
}

bool VEC2_is_parallel(const double a[2], const double b[2], double sine) {
  const double la = std::hypot(a[0], a[1]), lb = std::hypot(b[0], b[1]);
  if (!(la > 0.0) || !(lb > 0.0)) return false;
  return std::fabs(a[0] * b[1] - a[1] * b[0]) < sine * la * lb;
}

}  // extern "C"
