#pragma once
// Surface records of faces for the bridge curves, their parameter boxes,
// and the sampled projection of a point onto a surface.

#include "foundry/types.h"
#include "reckon/surface.h"

#ifdef __cplusplus
extern "C" {
#endif

// Surface record of a face entity or kernel face with its parameter box
// (as evsrfu_01); null when the face has no surface. The version selects the
// loading of faces of records of older algorithm versions; every version
// loads the same record here. The caller frees it (evsrff).
SURF* evsrfu(tag_t face);
SURF* evsrfu_ver(tag_t face, int version);

// Parameter box {u min, u max, v min, v max} of a record and its periodic
// flags (either output may be null): the record's ranges when it has them,
// else a B-surface's knot box. Returns 0, or 1 (outputs untouched) for a
// null record or one without a box.
int evsrfp(const SURF* surf, double box[4], int periodic[2]);

// Samples of a surface: count samples of EM_SAMPLE_SIZE doubles each, (u,
// v), the point, Su and Sv, on a grid over the record's box.
enum { EM_SAMPLE_SIZE = 11 };
typedef struct EM_surf_samples_s {
  int count;
  double* values;  // count * EM_SAMPLE_SIZE (SM_alloc)
} EM_surf_samples_s;

// An nu x nv grid of samples (each at least 2) over the box; null for a
// record without a box or a failed evaluation. Freed with em0159_free.
EM_surf_samples_s* em0159(const SURF* surf, int nu, int nv);
void em0159_free(EM_surf_samples_s* samples);
// The (u, v) of the sample nearest to the point. Returns 0, or 1 for null
// arguments or no samples.
int em0154(const EM_surf_samples_s* samples, const double point[3], double uv[2]);
// Foot of the point on the surface from the start uv (em0158's descent): on
// *status 1, out holds (u, v), the foot, Su and Sv (EM_SAMPLE_SIZE doubles)
// and uv the foot's parameters; otherwise *status -1 and out untouched.
// Returns 0, or 1 for a null argument.
int em0158ss(const SURF* surf, const double point[3], double uv[2], double* out, int* status);

#ifdef __cplusplus
}
#endif
