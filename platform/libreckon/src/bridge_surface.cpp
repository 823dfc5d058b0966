// Face records for the bridge curves, parameter boxes and sampled projection.

#include "reckon/bridge_surface.h"

#include <cstring>
#include <limits>

#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "reckon/entity.h"

extern "C" {

// Gives bridge code its view of a face: the surface record, its parameter box, a grid of samples
// over that box and the closest sample to a point. The grid is built on the box and filled by
// evaluating the surface at each node; the caller owns it and releases it with em0159_free. A
// separate entry projects a point starting from a given parameter pair.
SURF* evsrfu(tag_t face) { return evsrfu_01(face); }

SURF* evsrfu_ver(tag_t face, int version) {
  (void)version;
  return evsrfu_01(face);
}

int evsrfp(const SURF* surf, double box[4], int periodic[2]) {
  if (!surf) return 1;
  double b[4] = {surf->u_range[0], surf->u_range[1], surf->v_range[0], surf->v_range[1]};
  // The record's own ranges count only if both increase; otherwise both directions are taken from
  // the B-surface knots, not just the bad one.
  if (!(b[1] > b[0]) || !(b[3] > b[2])) {
    if (surf->kind != SURF_BSURF || !surf->data) return 1;
    const auto* bs = static_cast<const BSURF_DATA*>(surf->data);
    // The valid span runs from knot order - 1 to knot num_poles: order 4 with 6 poles has 10 knots
    // and uses indices 3 to 6.
    b[0] = bs->knots_u[bs->order_u - 1];
    b[1] = bs->knots_u[bs->num_poles_u];
    b[2] = bs->knots_v[bs->order_v - 1];
    b[3] = bs->knots_v[bs->num_poles_v];
    if (!(b[1] > b[0]) || !(b[3] > b[2])) return 1;
  }
  if (box) std::memcpy(box, b, sizeof b);
  if (periodic) {
    periodic[0] = surf->periodic[0];
    periodic[1] = surf->periodic[1];
  }
  return 0;
}

EM_surf_samples_s* em0159(const SURF* surf, int nu, int nv) {
  double box[4];
  if (nu < 2 || nv < 2 || evsrfp(surf, box, nullptr) != 0) return nullptr;
  auto* s = static_cast<EM_surf_samples_s*>(SM_alloc(sizeof(EM_surf_samples_s)));
  s->count = nu * nv;
  s->values = static_cast<double*>(SM_alloc(sizeof(double) * EM_SAMPLE_SIZE * s->count));
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      // Dividing by nu - 1 and nv - 1 puts samples on both box edges, which is why fewer than two
      // per direction is refused.
      const double u = box[0] + (box[1] - box[0]) * i / (nu - 1), v = box[2] + (box[3] - box[2]) * j / (nv - 1);
      EVM_surf_eval_data_s e{};
      if (evsrfe(surf, u, v, 1, &e) != 0) {
        em0159_free(s);
        return nullptr;
      }
      // v runs fastest: with nv = 5, node (2, 3) is sample 13.
      double* out = s->values + EM_SAMPLE_SIZE * (i * nv + j);
      out[0] = u;
      out[1] = v;
      std::memcpy(out + 2, e.point, 3 * sizeof(double));
      std::memcpy(out + 5, e.du, 3 * sizeof(double));
      std::memcpy(out + 8, e.dv, 3 * sizeof(double));
    }
  return s;
}

void em0159_free(EM_surf_samples_s* samples) {
  if (!samples) return;
  SM_free(samples->values);
  SM_free(samples);
}

int em0154(const EM_surf_samples_s* samples, const double point[3], double uv[2]) {
  if (!samples || !point || !uv || samples->count < 1) return 1;
  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i < samples->count; ++i) {
    const double* s = samples->values + EM_SAMPLE_SIZE * i;
    // Squared distances order the samples just as distances do; on a tie the earlier sample stays.
    const double d = Vorn::Math::distance2(s + 2, point);
    if (d < best) {
      best = d;
      uv[0] = s[0];
      uv[1] = s[1];
    }
  }
  return 0;
}

int em0158ss(const SURF* surf, const double point[3], double uv[2], double* out, int* status) {
  if (!surf || !point || !uv || !out || !status) return 1;
  // Works on a copy, so uv keeps the caller's values when the projection fails. That failure still
  // returns 0, and only status -1 reports it.
  double p[2] = {uv[0], uv[1]}, foot[3], su[3], sv[3];
  if (em0158(surf, point, p, foot, su, sv, status) != 0 || *status != 1) {
    *status = -1;
    return 0;
  }
  uv[0] = out[0] = p[0];
  uv[1] = out[1] = p[1];
  std::memcpy(out + 2, foot, sizeof foot);
  std::memcpy(out + 5, su, sizeof su);
  std::memcpy(out + 8, sv, sizeof sv);
  return 0;
}

}  // extern "C"
