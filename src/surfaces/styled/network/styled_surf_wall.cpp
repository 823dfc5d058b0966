// Evaluation of the wall body nearest to a point for the curve-network
// fitter.

#include <cstring>

#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec.h"

#include "surfaces/section/secsrf_internal.h"
#include "surfaces/styled/network/styled_surf.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

constexpr int kMaxDerivs = 3;

// A kernel call whose failure ends the evaluation as a raised kernel error.
template <class Call>
void Kernel(int line, Call&& call) {
  // The caller passes its own line, so the raised error names the failing kernel call and not this
  // helper. Codes are offset into one range: kernel code 5 is raised as 820005.
  const int code = Vorn::Error::KernelCode(call);
  if (code != 0) ERROR_raise(__FILE__, line, 820000 + code, "curve network: kernel error %d", code);
}

}  // namespace

// The point and all results are in part units; the kernel works in its own, so lengths are scaled
// on the way in and out. The record needs room for 30 doubles, ten vectors in the order of the
// entries table, and derivs, which may be null, gets the last nine. An order outside 0 to 3 is
// clamped.
void curvenet_eval_wall(const double point[3], int wall_body, int order, double record[30], double normal[3],
                        double* derivs, bool* failed) {
  VORN_WITH_SITE({
    using namespace Vorn::Math;
    *failed = false;
    const int k = order < 0 ? 0 : order > kMaxDerivs ? kMaxDerivs : order;
    const double to_kernel = pxsfac[0], to_part = pxsfac[1];
    const double kernel_point[3] = {point[0] * to_kernel, point[1] * to_kernel, point[2] * to_kernel};
    int face = 0;
    double uv[2] = {0.0, 0.0};
    {
      int n_faces = 0;
      Vorn::KernelArray<int> faces;
      Kernel(__LINE__, [&] { return VX_BODY_ask_faces(wall_body, &n_faces, faces.out()); });
      secsrf::TagList list, nearest, params, tokens;
      Kernel(__LINE__, [&] { return KI_crlist(KI_list_tag_c, &list.list); });
      Kernel(__LINE__, [&] { return KI_pttgli(list.list, 1, n_faces, faces.get()); });
      double foot[3], distance = 0.0;
      Kernel(__LINE__, [&] {
        return KI_clpten(list.list, kernel_point, 0, nullptr, nullptr, foot, &distance, &nearest.list, &params.list,
                         &tokens.list);
      });
      Kernel(__LINE__, [&] { return KI_gttgli(nearest.list, 1, 1, &face); });
      if (params.list) KI_gtrlli(params.list, 1, 2, uv);
    }
    int surf = 0;
    logical same = 1;
    Kernel(__LINE__, [&] { return VX_FACE_ask_oriented_surf(face, &surf, &same); });
    VX_VECTOR_s results[(kMaxDerivs + 1) * (kMaxDerivs + 1)] = {};
    VX_VECTOR_s kernel_normal{};
    Kernel(__LINE__, [&] {
      // The face can be oriented against its surface. The surface normal that comes back here is
      // therefore negated further down when same is 0, before it is unitized.
      return VX_SURF_eval_with_normal(surf, VX_UV_s{uv[0], uv[1]}, k, k, 0, results, &kernel_normal);
    });
    // Record entries by (u order, v order), the kernel's grid v-major.
    static const int entries[10][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2}, {3, 0}, {2, 1}, {1, 2}, {0, 3}};
    std::memset(record, 0, sizeof(double) * 30);
    for (int e = 0; e < 10; ++e) {
      const int iu = entries[e][0], iv = entries[e][1];
      // Entries above the requested order keep the zeros set before the loop. With k = 1 just the
      // point and the two first derivatives are filled.
      if (iu + iv > k) continue;
      // The row length is k + 1, not the array's full width: for k = 2 the entry (1, 1) is
      // results[4], for k = 3 it is results[5].
      const VX_VECTOR_s& r = results[iv * (k + 1) + iu];
      record[3 * e] = r.x * to_part;
      record[3 * e + 1] = r.y * to_part;
      record[3 * e + 2] = r.z * to_part;
    }
    if (derivs) std::memcpy(derivs, record + 3, sizeof(double) * 27);
    double n[3] = {kernel_normal.x, kernel_normal.y, kernel_normal.z};
    if (!same) n[0] = -n[0], n[1] = -n[1], n[2] = -n[2];
    double length = 0.0;
    if (VEC3_unitize(n, 1e-10, &length, normal) != 0) *failed = true;
  });
}
