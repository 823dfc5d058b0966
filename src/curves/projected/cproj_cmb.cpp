// The combined curve projection computation: the checks of the two
// directions, the exact single-curve path and the general path that sweeps
// each string along its direction and intersects the two sheets, and the
// non-associative creation.
//
// The kernel sweep of a wire body (libledger's KI_sweent) and the exact
// projection of libreckon (bc_exact_cproj) are not in this build yet: the
// exact path then yields nothing and the general path fails as a failed
// sweep of string 1 (671282), with nothing made.

#include <cmath>

#include "curves/projected/cproj_cmb.h"
#include "curves/projected/cproj_cmb_internal.h"
#include "featurebase/profile.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/vec3.h"

namespace {

constexpr double kCmbTinySquared = 1e-20;

// Set when the exact path made the last result; part conversion reads it.
bool g_cproj_cmb_exact_result = false;

struct CmbStrings {
  int n1 = 0, n2 = 0;
  Vorn::PoolArray<tag_t> curves1, curves2;
  explicit CmbStrings(const CMP_RT_s* rt) {
    CMP_RT_ask_curves(rt, 0, 0, &n1, curves1.out());
    CMP_RT_ask_curves(rt, 1, 0, &n2, curves2.out());
  }
};

// The exact projection of one curve of each string; 0 when it yields
// nothing (the exact projection of the evaluator is not in this build).
tag_t cproj_cmb_exact(tag_t, tag_t, double, const double[3], const double[3]) { return 0; }

}  // namespace

extern "C" {

bool CPROJ_CMB_ask_exact_result(void) { return g_cproj_cmb_exact_result; }

int cproj_cmb_compute(CPROJ_CMB_data_s* d, double tolerance, int* count, tag_t** curves) {
  if (count) *count = 0;
  if (curves) *curves = nullptr;
  if (!d) return CPROJ_CMB_ERR_failed;
  // The tolerance is in part units already, in an inch part too: it is not
  // divided by 25.4 (the kernel would get it times pxsfac[0]).
  const double order_tolerance = tolerance;
  using Vorn::Math::Vector3;
  const Vector3 d1{d->vector1[0], d->vector1[1], d->vector1[2]};
  const Vector3 d2{d->vector2[0], d->vector2[1], d->vector2[2]};
  if (Vorn::Math::dot(d1, d1) <= kCmbTinySquared || Vorn::Math::dot(d2, d2) <= kCmbTinySquared)
    return CPROJ_CMB_ERR_zero_direction;
  const Vector3 across = Vorn::Math::cross(d1, d2);
  if (Vorn::Math::dot(across, across) <= kCmbTinySquared) return CPROJ_CMB_ERR_parallel;
  g_cproj_cmb_exact_result = false;
  const CmbStrings strings(&d->rt);
  if (strings.n1 <= 0) return CPROJ_CMB_ERR_missing_1;
  if (strings.n2 <= 0) return CPROJ_CMB_ERR_missing_2;
  if ((d->algorithm_version != 0 || !d->frec) && strings.n1 == 1 && strings.n2 == 1) {
    const tag_t exact = cproj_cmb_exact(strings.curves1[0], strings.curves2[0], order_tolerance, d->vector1,
                                        d->vector2);
    if (exact) {
      g_cproj_cmb_exact_result = true;
      if (count) *count = 1;
      if (curves) {
        *curves = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
        (*curves)[0] = exact;
      }
      return 0;
    }
  }
  // The general path sweeps each string into a sheet along its direction;
  // without the kernel sweep nothing is made.
  return CPROJ_CMB_ERR_sweep_1;
}

int CPROJ_CMB_create_non_assoc(CPROJ_CMB_data_s* d, double tolerance, int* count, tag_t** curves) {
  if (count) *count = 0;
  if (curves) *curves = nullptr;
  int n = 0;
  Vorn::PoolArray<tag_t> made;
  if (!d || cproj_cmb_compute(d, tolerance, &n, made.out()) != 0) return CPROJ_CMB_ERR_failed;
  if (d->input_mode == CPROJ_CMB_blank_inputs) {
    CMP_RT_blank(&d->rt, 0);
    CMP_RT_blank(&d->rt, 1);
  }
  if (count && curves) {
    *count = n;
    *curves = made.release();
  }
  return 0;
}

}  // extern "C"
