// Kernel B-surfaces of B-surface data.

#include "docutil/bsurface.h"

#include <cmath>
#include <vector>

#include "numerics/scale.h"
#include "vxengine/vx.h"

namespace {

// Distinct knots and their multiplicities.
void Compress(const double* knots, int n, std::vector<double>& values, std::vector<int>& mults) {
  for (int i = 0; i < n; ++i) {
    // Knots must not decrease. Each is compared with the first of its run, within a tolerance that
    // grows with its size: 0 0 0 1 1 1 gives values 0 1 with multiplicities 3 3.
    if (!values.empty() && knots[i] - values.back() <= 1e-14 * (1.0 + std::abs(knots[i]))) {
      ++mults.back();
    } else {
      values.push_back(knots[i]);
      mults.push_back(1);
    }
  }
}

}  // namespace

extern "C" {

int pxbss1(const BSURF_DATA* bs, int* surface, int* errors) {
  // Outputs are cleared before any check, so an early return leaves no stale tag.
  if (surface) *surface = 0;
  if (errors) *errors = 0;
  if (!bs || !surface || !bs->knots_u || !bs->knots_v || !bs->poles) {
    if (errors) *errors = 1;
    return VX_ERROR_bad_value;
  }
  const int nu = bs->num_poles_u, nv = bs->num_poles_v;
  const bool rational = bs->rational != 0;
  const int dim = rational ? 4 : 3;
  std::vector<double> vertices(static_cast<size_t>(nu) * nv * dim);
  for (int i = 0; i < nu * nv; ++i) {
    const double* h = bs->poles + 4 * i;
    // Rational poles keep their stored coordinates and only these are scaled, not the weight.
    // Otherwise the weight is divided out: (2, 4, 6, 2) becomes (1, 2, 3) before scaling.
    for (int c = 0; c < 3; ++c) vertices[i * dim + c] = (rational ? h[c] : h[c] / h[3]) * pxsfac[0];
    if (rational) vertices[i * dim + 3] = h[3];
  }
  std::vector<double> uk, vk;
  std::vector<int> um, vm;
  Compress(bs->knots_u, nu + bs->order_u, uk, um);
  Compress(bs->knots_v, nv + bs->order_v, vk, vm);
  // The form holds pointers into the local vectors, so they must stay alive and unresized until
  // the create call returns. Degree is order minus one.
  VX_BSURF_sf_s sf{bs->order_u - 1, bs->order_v - 1, nu, nv, dim, rational, vertices.data(), VX_BSURF_form_unset_c,
                   static_cast<int>(uk.size()), static_cast<int>(vk.size()), um.data(), vm.data(), uk.data(),
                   vk.data(), VX_knot_unset_c, VX_knot_unset_c, false, false, false, false, VX_self_int_unset_c,
                   VX_convexity_unset_c};
  const int rc = VX_BSURF_create(&sf, surface);
  if (rc != 0) {
    *surface = 0;
    if (errors) *errors = 1;
  }
  return rc;
}

}  // extern "C"
