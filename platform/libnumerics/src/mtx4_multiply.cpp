// Product of two 4x4 matrices.

#include "numerics/mtx4.h"

extern "C" {

// For row vectors a acts first, then b. The temporary m lets out be the same array as either
// factor.
void MTX4_multiply(const double a[16], const double b[16], double out[16]) {
  double m[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += a[4 * i + k] * b[4 * k + j];
      m[4 * i + j] = s;
    }
  for (int i = 0; i < 16; ++i) out[i] = m[i];
}

}  // extern "C"
