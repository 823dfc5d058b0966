// Joins of B-curves at given parameters, and cuts at C0 breaks.

#include <algorithm>
#include <cmath>
#include <vector>

#include "bcurve_work.h"
#include "foundry/memory.h"
#include "kernel_util.h"
#include "reckon/bcurve_ops.h"
#include "reckon/entity.h"

using namespace reckon_detail;

extern "C" {

// Copies of the pieces are mapped onto consecutive intervals ending at their joints and joined,
// then the whole is mapped onto [0, 1]; with joints 1 and 4 the inner joint ends up at 0.25.
// Joints must rise strictly, the first from above 0. *status stays 1 on every early return.
BCURVE_DATA* bc_jnt_2(int count, BCURVE_DATA* const* pieces, double tolerance, const double* joints, int* status) {
  int dummy;
  if (!status) status = &dummy;
  *status = 1;
  if (count < 1 || !pieces || !joints) return nullptr;
  std::vector<BCURVE_DATA*> mapped;
  auto release = [&]() {
    for (BCURVE_DATA* m : mapped) ev0952(m);
  };
  double start = 0.0;
  for (int i = 0; i < count; ++i) {
    if (!pieces[i] || !(joints[i] > start)) {
      release();
      return nullptr;
    }
    BcWork w = BcWork::of(*pieces[i]);
    w.remap(start, joints[i]);
    // Stored before the check, so release may meet a null here, which ev0952 ignores.
    mapped.push_back(w.make());
    if (!mapped.back()) {
      release();
      return nullptr;
    }
    start = joints[i];
  }
  BCURVE_DATA* out = bc_jnt_bcs(count, mapped.data(), 1, 0, tolerance, nullptr, nullptr);
  release();
  if (!out) return nullptr;
  // The result keeps the pieces' parameters; map it onto [0, 1] exactly.
  BcWork w = BcWork::of(*out);
  w.remap(0.0, 1.0);
  w.store(out);
  *status = 0;
  return out;
}

BCURVE_DATA* BSRF_join_2_bcv(const BCURVE_DATA* first, const BCURVE_DATA* second, int, int, int, double tolerance) {
  if (!first || !second) return nullptr;
  BCURVE_DATA* both[2] = {const_cast<BCURVE_DATA*>(first), const_cast<BCURVE_DATA*>(second)};
  return bc_jnt_bcs(2, both, 0, 0, tolerance, nullptr, nullptr);
}

int ev_bk_cv_at_c0(const OZ_CURVE_struct_s* curve, int* n_breaks, double** breaks, OZ_CURVE_struct_s*** pieces) {
  if (n_breaks) *n_breaks = 0;
  if (breaks) *breaks = nullptr;
  if (pieces) *pieces = nullptr;
  if (!curve || !n_breaks || !breaks || !pieces) return 1;
  int error = 0;
  BCURVE_DATA* d = em0960(curve, 1, &error);
  if (!d) return 1;
  std::vector<double> b(static_cast<size_t>(d->num_poles + d->order));
  const int n = find_c0_breaks(d, b.data());
  auto* bk = static_cast<double*>(SM_alloc(sizeof(double) * n));
  // Cleared, so after a failure the pieces not yet made are null when the cleanup walks the whole
  // array.
  auto* ps = static_cast<OZ_CURVE_struct_s**>(SM_calloc(static_cast<size_t>(std::max(1, n - 1)), sizeof(void*)));
  bool ok = bk && ps;
  // n breaks bound n - 1 pieces: piece i runs from b[i] to b[i + 1].
  for (int i = 0; ok && i + 1 < n; ++i) {
    BCURVE_DATA* p = em0941(d, b[i], b[i + 1]);
    ps[i] = p ? ev09p1(p) : nullptr;
    if (!ps[i]) {
      // Without a curve record to hold it, the cut data has to be freed here.
      ev0952(p);
      ok = false;
    }
  }
  ev0952(d);
  if (!ok) {
    for (int i = 0; ps && i + 1 < n; ++i) evcrvf(ps[i]);
    SM_free(ps);
    SM_free(bk);
    return 1;
  }
  // The outputs are set only once every piece exists; until then they hold the zero and nulls
  // given at the top.
  std::copy(b.begin(), b.begin() + n, bk);
  *n_breaks = n;
  *breaks = bk;
  *pieces = ps;
  return 0;
}

}  // extern "C"
