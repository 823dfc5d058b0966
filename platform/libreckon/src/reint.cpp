// The re-interpolation setting of kernel-to-model curve conversion.

#include "reckon/reint.h"

namespace {
KFP_reint_t g_reint = {{0, 0, 0}, {0.0, 0.0}};
}

extern "C" {

void kfp_crv_reint_set(const int ints[3], const double reals[2]) {
  for (int i = 0; i < 3; ++i) g_reint.ints[i] = ints ? ints[i] : 0;
  for (int i = 0; i < 2; ++i) g_reint.reals[i] = reals ? reals[i] : 0.0;
}

void kfp_ask_reint_version(KFP_reint_t* saved) {
  if (saved) *saved = g_reint;
}

}  // extern "C"
