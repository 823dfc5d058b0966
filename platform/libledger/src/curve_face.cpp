// Line curves and curve-face intersections: the curve cut with the face's
// surface, kept where the face holds the parameters.

#include <algorithm>
#include <vector>

#include "ledger/ki.h"
#include "ledger/ki_curve_face.h"
#include "ledger_internal.h"
#include "lists.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

using namespace ledger;

extern "C" {

int KI_crlicu(const double start[3], const double end[3], int* line) {
  KiCall call;
  if (!start || !end || !line) return KI_ERROR_bad_position;
  *line = 0;
  double vertices[6] = {start[0], start[1], start[2], end[0], end[1], end[2]};
  int mults[2] = {2, 2};
  double knots[2] = {0.0, 1.0};
  const VX_BCURVE_sf_s sf{1,     2,     3,     false, vertices, VX_BCURVE_form_unset_c, 2, mults, knots,
                          VX_knot_unset_c, false, false, VX_self_int_unset_c};
  return VX_BCURVE_create(&sf, line);
}

int KI_incufa(int curve, int face, int* n_points, int* points, int* uvs) {
  KiCall call;
  if (!n_points || !points || !uvs) return KI_ERROR_bad_position;
  *n_points = *points = *uvs = 0;
  int surf = 0;
  int code = VX_FACE_ask_surf(face, &surf);
  if (code) return code;
  VX_INTERVAL_s interval{0.0, 0.0};
  code = VX_CURVE_ask_interval(curve, &interval);
  if (code) return code;
  int n = 0;
  Vorn::KernelArray<VX_VECTOR_s> hits;
  Vorn::KernelArray<VX_UV_s> params;
  Vorn::KernelArray<double> ts;
  Vorn::KernelArray<int> types;
  // The surface knows nothing of the face's boundary, so these hits may lie outside the face.
  // Entry i of hits, params and ts describes the same hit.
  code = VX_SURF_intersect_curve(surf, curve, interval, &n, hits.out(), params.out(), ts.out(), types.out());
  if (code) return code;
  std::vector<int> inside(static_cast<size_t>(n), 0);
  // Without hits the containment query is skipped and both outputs are built from empty vectors.
  if (n > 0) {
    const VX_FACE_contains_vectors_o_s options = VX_FACE_contains_vectors_o_m;
    code = VX_FACE_contains_vectors(face, &options, n, params.get(), inside.data());
    if (code) return code;
  }
  std::vector<int> order;
  for (int i = 0; i < n; ++i) {
    if (inside[size_t(i)]) order.push_back(i);
  }
  // Sorts indices rather than hits, so that the parallel arrays stay matched. With ts 0.8, 0.2,
  // 0.5 and the third hit outside the face, order goes from 0, 1 to 1, 0, which is the direction
  // of the curve's parameter.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return ts.get()[a] < ts.get()[b]; });
  std::vector<double> xyz, uv;
  for (int i : order) {
    const VX_VECTOR_s& p = hits.get()[i];
    xyz.push_back(p.x);
    xyz.push_back(p.y);
    xyz.push_back(p.z);
    uv.push_back(params.get()[i].u);
    uv.push_back(params.get()[i].v);
  }
  *n_points = static_cast<int>(uv.size() / 2);
  *points = new_reals(xyz);
  *uvs = new_reals(uv);
  return 0;
}

}  // extern "C"
