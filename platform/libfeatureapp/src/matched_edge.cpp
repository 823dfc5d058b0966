// An edge on a boundary of its face's surface: samples of the edge placed
// on the surface must all lie on one side of the surface's parameter box,
// and the surface there must meet the edge's points.

#include "featureapp/matched_edge.h"

#include <cmath>

#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

constexpr int kMatchSamples = 7;
constexpr double kOnEdge = 1e-7;  // kernel units

// The side of the box that every sample lies on, or 0.
int SideOnSurface(int surf, int curve, const VX_INTERVAL_s& interval) {
  VX_UVBOX_s box{};
  if (VX_SURF_ask_uvbox(surf, &box) != 0) return 0;
  for (double b : box.param)
    if (!std::isfinite(b) || std::fabs(b) > 1e90) return 0;
  // Candidate sides in the order 1 u min, 2 u max, 3 v min, 4 v max.
  const double ends[4] = {box.param[0], box.param[2], box.param[1], box.param[3]};
  bool possible[4] = {true, true, true, true};
  for (int k = 0; k < kMatchSamples; ++k) {
    const double t = interval.low + (interval.high - interval.low) * k / (kMatchSamples - 1);
    VX_VECTOR_s p{};
    VX_UV_s uv{};
    if (VX_CURVE_eval(curve, t, 0, &p) != 0 || VX_SURF_parameterise_vector(surf, &p, &uv) != 0) return 0;
    for (int s = 0; s < 4; ++s) {
      if (!possible[s]) continue;
      VX_UV_s on = uv;
      (s < 2 ? on.u : on.v) = ends[s];
      VX_VECTOR_s q{};
      if (VX_SURF_eval(surf, on, 0, 0, false, &q) != 0) return 0;
      const double d = std::hypot(q.x - p.x, q.y - p.y, q.z - p.z);
      if (d > kOnEdge) possible[s] = false;
    }
  }
  for (int s = 0; s < 4; ++s)
    if (possible[s]) return s + 1;
  return 0;
}

}  // namespace

extern "C" int MATCHEDGE_valid_matched_edge(int edge, int* side) {
  if (side) *side = 0;
  int curve = 0, curve_class = 0;
  VX_VECTOR_s ends[2];
  VX_INTERVAL_s interval{};
  logical sense = true;
  if (VX_EDGE_ask_geometry(edge, true, &curve, &curve_class, ends, &interval, &sense) != 0 || !curve)
    return FEATAPP_ERR_no_iso_edge;
  int n = 0;
  Vorn::KernelArray<int> faces;
  if (VX_EDGE_ask_faces(edge, &n, faces.out()) != 0) return FEATAPP_ERR_no_iso_edge;
  for (int i = 0; i < n; ++i) {
    int surf = 0;
    if (VX_FACE_ask_surf(faces.get()[i], &surf) != 0 || !surf) continue;
    if (const int s = SideOnSurface(surf, curve, interval)) {
      if (side) *side = s;
      return 0;
    }
  }
  return FEATAPP_ERR_no_iso_edge;
}
