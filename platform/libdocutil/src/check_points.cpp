// The check grid of a refit.

#include "docutil/check_points.h"

extern "C" void s4010init(int* mode, int sizes[2], double* values) {
  (void)mode;
  (void)values;
  if (!sizes) return;
  sizes[0] = 11;
  sizes[1] = 11;
}
