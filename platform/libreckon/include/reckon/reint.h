#pragma once
// The re-interpolation setting of kernel-to-model curve conversion: a
// process-wide choice that a feature sets for its run and resets to mode 0
// on every exit. ints {mode, a, b}: {4, degree, segments} rebuild, {1, 1, 0}
// mode 1, {0, 0, 0} none; reals {tolerance, 0}.

extern "C" {

typedef struct KFP_reint_s {
  int ints[3];
  double reals[2];
} KFP_reint_t;

void kfp_crv_reint_set(const int ints[3], const double reals[2]);
// The setting in force (the whole record, so that a caller can restore it).
void kfp_ask_reint_version(KFP_reint_t* saved);

}  // extern "C"
