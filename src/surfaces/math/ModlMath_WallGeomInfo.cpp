// Nearest wall face of a point through the kernel's range search.

#include "surfaces/math/wall_geom_info.h"

#include "vxengine/vx.h"

namespace Vorn::ModlMath {

// Rejects a null or dead face before the range search, which runs with no options and thus no
// guess. The outputs are written only on success.
bool WallGeomInfo::GetClosestPointOnFace(int face, const VX_VECTOR_s& point, double& u, double& v,
                                         double& distance) const {
  logical alive = false;
  if (face == 0 || VX_ENTITY_is(face, &alive) != 0 || !alive) return false;
  int result = VX_range_result_no_result_c;
  VX_range_1_r_s range{};
  if (VX_TOPOL_range_vector(face, &point, nullptr, &result, &range) != 0 || result != VX_range_result_found_c)
    return false;
  u = range.end.parameters[0];
  v = range.end.parameters[1];
  distance = range.distance;
  return true;
}

int WallGeomInfo::GetClosestFaceFromWallsWithoutGuess(const VX_VECTOR_s& point, const std::vector<int>& faces,
                                                      double& u, double& v, double& distance, int& face) const {
  u = 0.0;
  v = 0.0;
  distance = 100000.0;
  face = 0;
  if (faces.empty()) return 1;
  // Only a face nearer than 1000 can be chosen. The strict comparison keeps the earlier face on a
  // tie: distances 5, 3, 3 pick the second. If none qualifies, distance stays 100000, face stays 0
  // and the return value is 1.
  double best = 1000.0;
  for (int candidate : faces) {
    if (candidate == 0) continue;
    double cu = 0.0, cv = 0.0, d = 0.0;
    if (!GetClosestPointOnFace(candidate, point, cu, cv, d) || d >= best) continue;
    best = d;
    u = cu;
    v = cv;
    distance = d;
    face = candidate;
  }
  return face ? 0 : 1;
}

}  // namespace Vorn::ModlMath
