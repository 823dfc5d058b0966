// The u-v swap of a B-surface record, by hand: poles transposed, knot
// vectors and orders exchanged.

#include "shapes/ffu_swap_uv.h"

#include <cstring>

#include "shapes/ffu_records.h"

extern "C" BSURF_DATA* FFU_swap_uv_of_bsurf(const BSURF_DATA* data) {
  if (!data || !data->knots_u || !data->knots_v || !data->poles) return nullptr;
  const int nu = data->num_poles_u, nv = data->num_poles_v;
  BSURF_DATA* swapped =
      FFU_create_empty_BSURF_DATA(data->order_v, data->order_u, nv, nu, data->periodic_v, data->periodic_u);
  if (!swapped) return nullptr;
  std::memcpy(swapped->knots_u, data->knots_v, sizeof(double) * static_cast<size_t>(nv + data->order_v));
  std::memcpy(swapped->knots_v, data->knots_u, sizeof(double) * static_cast<size_t>(nu + data->order_u));
  // Pole (iu, iv) sits at 4 (iu nv + iv); swapped it is (iv, iu).
  for (int iu = 0; iu < nu; ++iu)
    for (int iv = 0; iv < nv; ++iv)
      std::memcpy(swapped->poles + 4 * (static_cast<size_t>(iv) * nu + iu),
                  data->poles + 4 * (static_cast<size_t>(iu) * nv + iv), 4 * sizeof(double));
  swapped->rational = data->rational;
  return swapped;
}
