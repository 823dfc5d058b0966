// The quilt's tolerance validation.

#include "sheets/shaping/quilt.h"

extern "C" void QUILT_verify_tolerances(const double tols[5], int* status) {
  const bool bad = !(tols[0] > 0.0) || !(tols[1] >= 0.0) || !(tols[2] > 0.0) || !(tols[3] >= 0.0) || !(tols[4] >= 0.0);
  *status = bad ? 1 : (tols[1] > 90.0 || tols[3] > 90.0) ? 2 : 0;
}
