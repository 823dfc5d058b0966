// Point queries of the flange against lists of faces.

#include "surfaces/sflange_queries.h"

#include "foundry/errors.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "surfaces/section/secsrf_internal.h"
#include "vxengine/vx.h"

using Vorn::Error::KernelCode;

// Finds the face in a list nearest to a point, then evaluates that face once for the closest point
// and unit normal. Points are scaled by pxsfac[0] for the kernel and back by pxsfac[1]. It returns
// 0 on success, otherwise 1 with *index at -1; closest may already be written by then.
extern "C" int SFLANGE_find_closest_point(const double point[3], int n, const int* faces, double tolerance,
                                          int* index, double closest[3], double normal[3]) {
  *index = -1;
  if (n < 1 || !faces) return 1;
  const double s = pxsfac[0];
  const double kernel_point[3] = {point[0] * s, point[1] * s, point[2] * s};
  const double stop = (tolerance * s) * (tolerance * s);
  // Since this bounds the squared distance, a face 1e6 kernel units away or more is not kept.
  double best = 1e12, best_uv[2] = {0.0, 0.0};
  int kept = -1;
  for (int i = 0; i < n; ++i) {
    double foot[3], d = 0.0, uv[2] = {0.0, 0.0};
    {
      secsrf::TagList nearest, params, tokens;
      if (KernelCode([&] {
            return KI_clpten(faces[i], kernel_point, 0, nullptr, nullptr, foot, &d, &nearest.list, &params.list,
                             &tokens.list);
          }) != 0)
        continue;
      if (params.list && KernelCode([&] { return KI_gtrlli(params.list, 1, 2, uv); }) != 0) continue;
    }
    // The search compares squared distances.
    const double value = d * d;
    if (value < best) {
      best = value;
      kept = i;
      best_uv[0] = uv[0];
      best_uv[1] = uv[1];
    }
    // The first face within tolerance ends the search, even if a later one is nearer: distances
    // 0.5, 0.001 and 0 with tolerance 0.01 give index 1.
    if (value <= stop) break;
  }
  if (kept < 0) return 1;
  int surf = 0;
  logical same = 1;
  VX_VECTOR_s p{}, nv{};
  if (KernelCode([&] { return VX_FACE_ask_oriented_surf(faces[kept], &surf, &same); }) != 0) return 1;
  if (KernelCode([&] {
        return VX_SURF_eval_with_normal(surf, VX_UV_s{best_uv[0], best_uv[1]}, 0, 0, 0, &p, &nv);
      }) != 0)
    return 1;
  const double to_part = pxsfac[1];
  closest[0] = p.x * to_part;
  closest[1] = p.y * to_part;
  closest[2] = p.z * to_part;
  // The surface normal is reversed when the face runs against its surface.
  const double sense = same ? 1.0 : -1.0;
  const double raw[3] = {nv.x * sense, nv.y * sense, nv.z * sense};
  if (VEC3_unitize(raw, 1e-10, nullptr, normal) != 0) return 1;
  *index = kept;
  return 0;
}
